// The chi-square goodness-of-fit test after a likelihood fit: bins built
// from the fitted distribution, the observations counted into them, and the
// statistic.
#pragma once

#include "support/Real.hpp"

namespace kestrum {

class GenericRV;

// Builds the bins for n observations: edges[0..B] and returns B. b is the
// bin count to start from (below 1: about sqrt(n) bins). equalInP chooses
// bins of equal probability; otherwise the inner edges divide the observed
// range of the scores x[1..n] (clipped to the distribution's bounds) into
// equal widths, and the outer edges are the bounds (without scores, the whole
// range between the bounds is divided). Bins too sparse to test are merged
// and dropped.
int BuildGofBins(GenericRV& rv, int n, int b, bool equalInP, Real edges[],
                 const Real x[] = nullptr);

// props[i] := the proportion of the n scores x[1..n] in bin i; bin 1 also
// holds the scores at or below edges[0].
void CountIntoBins(int n, const Real x[], int b, const Real edges[], Real props[]);

// Probability of bin i as the report prints it: bin 1 takes everything up to
// its upper edge, bin i > 1 the mass between its edges.
Real GofBinProbability(GenericRV& rv, int i, const Real edges[]);

// The chi-square sum over the bins, computed from the same bin probabilities
// as the printed table and the proportions of CountIntoBins, with the term
// rules of BinsChiSquare and a tail bin above the last edge when the
// proportions leave mass unaccounted for. Multiply by N for the statistic.
Real GofChiSquare(GenericRV& rv, int b, const Real edges[], const Real props[]);

// Proportions within this of summing to 1 add no tail bin (the same
// tolerance as BinsChiSquare).
inline constexpr Real GofProportionSumTolerance = 1e-12L;

}  // namespace kestrum

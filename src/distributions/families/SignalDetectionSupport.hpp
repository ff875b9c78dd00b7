// Pieces shared by the signal-detection families: the nonparametric
// sensitivity A' of a hit rate and a false-alarm rate, and the value sets
// they build from pairs of counts: a list of the pairs' values, or, when
// there are too many pairs to list, a histogram of their probabilities
// whose bin centres stand for the values.
#pragma once
#include <cstdint>

#include "distributions/derived/BinGen.hpp"

#include "distributions/families/List.hpp"
#include "support/Real.hpp"

namespace kestrum {

// A' of hit rate h and false-alarm rate f: 0.5 - (f - h)(1 + f - h) / (4 f (1 - h))
// below the diagonal, 0.5 + (h - f)(1 + h - f) / (4 h (1 - f)) on or above
// it, and 0.5 when f = 1 or h = 0 there (where that ratio has no value).
inline Real APrimeOf(Real h, Real f) {
  if (h < f) return 0.5L - (f - h) * (1 + f - h) / (4 * f * (1 - h));
  if (f == 1 || h == 0) return 0.5L;
  return 0.5L + (h - f) * (1 + h - f) / (4 * h * (1 - f));
}

// The probability of the listed value x stands for: the list's (the nearest
// value's) inside its range, and beyond an end that of the end value when x
// lies within 0.4 of the spacing there (a value read back from a file with
// fewer digits may fall a little outside), else 0.
inline Real ListedProbability(ListRV& list, Real x) {
  const int32_t n = list.NValues;
  if (n < 1 || !(x == x)) return 0;
  const Real lo = list.Values[1];
  const Real hi = list.Values[static_cast<std::size_t>(n)];
  if (x < lo) {
    if (n < 2 || lo - x > 0.4L * (list.Values[2] - lo)) return 0;
    x = lo;
  } else if (x > hi) {
    if (n < 2 || x - hi > 0.4L * (hi - list.Values[static_cast<std::size_t>(n - 1)])) return 0;
    x = hi;
  }
  return list.PDF(x);
}

// The number of bins of a histogram of pair values.
inline constexpr int16_t PairHistogramBins = 1000;

// The probability of the bin of h that holds x (0 outside it).
inline Real BinProbability(const HistogramRV& h, Real x) {
  const int16_t b = h.BinOf(x);
  return b == 0 ? 0 : h.CDFVal[b] - h.CDFVal[b - 1];
}

// The centre of bin i of h.
inline Real BinCentre(const HistogramRV& h, int32_t i) { return h.LowerBound + (i - 0.5L) * h.BinWidth; }

}  // namespace kestrum

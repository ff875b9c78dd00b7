// The comparison of the candidate distributions fitted to one data set: one
// row per candidate with its criterion and number of free parameters and,
// for a likelihood fit, -2 ln L, n, AIC, AICc, BIC, the difference from the
// best AIC, the Akaike weight, the distance statistics of the empirical
// distribution function (continuous candidates) and the chi-square test of
// the goodness-of-fit bins when one was made. Ranked by AIC for a likelihood
// fit, by the criterion otherwise.
//
// A report fills one row per candidate (FillComparisonRow after the fit, or
// a skipped row), then RankComparisonRows settles the rest; the rows are
// plain values that any report can show.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "support/Real.hpp"

namespace kestrum {

class GenericRV;

struct ComparisonRow {
  // Filled for every candidate.
  int Number = 0;              // distribution number, from 1
  std::string Family;          // family name of the specification ("Normal")
  std::string Specification;   // the fitted description, or the text given when not fitted
  bool Fitted = false;         // false: skipped, or the fit ended at rejected parameters
  int FitKind = 0;             // as RunSettings.FitKind
  Real Criterion = 0;          // the fit's best error (-ln L for a likelihood fit)
  int K = 0;                   // free parameters of the fit
  int32_t N = 0;               // scores (likelihood fit)

  // Likelihood fits; set by RankComparisonRows from Criterion, K and N.
  Real MinusTwoLnL = 0;
  Real AIC = 0, AICc = 0, BIC = 0;  // AICc NaN when N <= K + 1
  Real DeltaAIC = 0;                 // AIC - the smallest AIC of the data set
  Real Weight = 0;                   // Akaike weight

  // Distance statistics of a continuous candidate (likelihood fit).
  bool HasEdf = false;
  Real D = 0, W2 = 0, A2 = 0;

  // The chi-square test of the goodness-of-fit bins, when the report made one.
  bool HasChiSquare = false;
  Real ChiSquare = 0;
  int Df = 0;
  bool HasP = false;
  Real P = 0;

  int Rank = 0;  // 1 for the best; 0 for a candidate that was not fitted
};

// The row of a fitted candidate: number g, the fit kind, the best error and
// the free parameters k; for a likelihood fit the n scores x[1..n] give the
// distance statistics of a continuous rv. A fit that ended at parameters the
// family rejects is not Fitted.
ComparisonRow FillComparisonRow(GenericRV& rv, int g, int fitKind, Real criterion, int k,
                                int32_t n, const Real x[]);

// The row of a candidate that was not fitted.
ComparisonRow SkippedComparisonRow(int g, int fitKind, const std::string& specification);

// Fills the information criteria, differences and weights and sorts the
// rows by rank: ascending AIC (likelihood) or criterion (other kinds); ties
// and candidates that were not fitted keep their number order, the latter
// last.
void RankComparisonRows(std::vector<ComparisonRow>& rows);

// Writes the table to the text report. dataSet is 0 for a run with one data
// set; errorDP is the decimals of the criteria (ERRORDP).
void WriteComparisonTable(std::ostream& out, const std::vector<ComparisonRow>& rows, int dataSet,
                          int errorDP);

}  // namespace kestrum

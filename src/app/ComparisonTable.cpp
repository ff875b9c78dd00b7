/*
 * Builds, ranks and prints the rows of a table that compares fitted distributions.
 * FillComparisonRow or SkippedComparisonRow makes a row, RankComparisonRows works on the whole
 * list at once, because AIC differences and weights need the other rows, and WriteComparisonTable
 * prints the list in the order it finds. Ranking must therefore come before writing. Both take the
 * fit kind from the first row alone, so one list must hold rows of a single kind.
 */
#include "app/ComparisonTable.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "app/ModelComparison.hpp"
#include "app/RunSettings.hpp"
#include "distributions/core/GenericRV.hpp"
#include "estimation/FitCriteria.hpp"
#include "support/Format.hpp"

namespace kestrum {

namespace {

// Without a parenthesis find gives npos and the whole text is kept; "Normal(0,1)" gives "Normal".
std::string FamilyOf(const std::string& text) { return text.substr(0, text.find('(')); }

// A number of the table, or "NA" / "inf" where it has none.
std::string Cell(Real x, int width, int decimals) {
  if (std::isnan(x)) return FmtText("NA", width);
  if (std::isinf(x)) return FmtText(x > 0 ? "inf" : "-inf", width);
  return FmtReal(x, width, decimals);
}

std::string LeftIn(const std::string& text, int width) {
  std::string s = text;
  if (static_cast<int>(s.size()) < width) s.append(static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

}  // namespace

ComparisonRow FillComparisonRow(GenericRV& rv, int g, int fitKind, Real criterion, int k,
                                int32_t n, const Real x[]) {
  ComparisonRow row;
  row.Number = g;
  row.Family = FamilyOf(rv.Description);
  row.Specification = rv.Description;
  row.FitKind = fitKind;
  row.Criterion = criterion;
  row.K = k;
  row.N = fitKind == LikelihoodFitKind ? n : 0;
  // A criterion that is not finite, or that reaches RejectedParmsError, marks the row as not
  // fitted; such a row sorts last and gets no rank.
  row.Fitted = rv.Initialized && std::isfinite(criterion) && criterion < RejectedParmsError;
  // The EDF statistics compare the fitted distribution with the individual observations in x, so
  // they are kept to continuous distributions fitted by likelihood to at least one observation.
  if (row.Fitted && fitKind == LikelihoodFitKind && rv.Kind == RVKind::Continuous && n > 0) {
    const EdfStatistics s = EdfStatisticsOf(rv, n, x);
    row.HasEdf = true;
    row.D = s.D;
    row.W2 = s.W2;
    row.A2 = s.A2;
  }
  return row;
}

ComparisonRow SkippedComparisonRow(int g, int fitKind, const std::string& specification) {
  ComparisonRow row;
  row.Number = g;
  row.Family = FamilyOf(specification);
  row.Specification = specification;
  row.FitKind = fitKind;
  return row;
}

void RankComparisonRows(std::vector<ComparisonRow>& rows) {
  std::vector<Real> aic;
  for (ComparisonRow& r : rows) {
    if (r.Fitted && r.FitKind == LikelihoodFitKind) {
      r.MinusTwoLnL = 2 * r.Criterion;
      const InformationCriteria c = Criteria(r.MinusTwoLnL, r.K, r.N);
      r.AIC = c.AIC;
      r.AICc = c.AICc;
      r.BIC = c.BIC;
    }
    // Rows without a fit still push a NAN, which keeps aic in step with rows so that w[i] below
    // belongs to rows[i]. That pairing holds only until the sort.
    aic.push_back(r.Fitted ? r.AIC : NAN);
  }
  const bool likelihood = !rows.empty() && rows.front().FitKind == LikelihoodFitKind;
  if (likelihood) {
    const std::vector<Real> w = AkaikeWeights(aic);
    Real best = INFINITY;
    for (const ComparisonRow& r : rows)
      if (r.Fitted && std::isfinite(r.AIC)) best = std::min(best, r.AIC);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      rows[i].Weight = w[i];
      // With AIC 204 and 207 the best is 204, so the differences are 0 and 3.
      rows[i].DeltaAIC = rows[i].Fitted ? rows[i].AIC - best : NAN;
    }
  }
  auto key = [likelihood](const ComparisonRow& r) { return likelihood ? r.AIC : r.Criterion; };
  // Fitted rows come first by key, ties by number, and the rest follow by number. If row 1 has AIC
  // 207, row 2 is not fitted and row 3 has 204, the order becomes 3, 1, 2 with ranks 1, 2, 0.
  std::stable_sort(rows.begin(), rows.end(), [&](const ComparisonRow& a, const ComparisonRow& b) {
    if (a.Fitted != b.Fitted) return a.Fitted;
    if (!a.Fitted) return a.Number < b.Number;
    const Real ka = key(a), kb = key(b);
    if (ka != kb) return ka < kb;
    return a.Number < b.Number;
  });
  int rank = 0;
  for (ComparisonRow& r : rows) r.Rank = r.Fitted ? ++rank : 0;
}

void WriteComparisonTable(std::ostream& out, const std::vector<ComparisonRow>& rows, int dataSet,
                          int errorDP) {
  if (rows.empty()) return;
  const bool likelihood = rows.front().FitKind == LikelihoodFitKind;
  int familyWidth = 6;
  for (const ComparisonRow& r : rows)
    familyWidth = std::max(familyWidth, static_cast<int>(r.Family.size()));
  familyWidth += 2;
  const int dp = std::max(errorDP, 0);
  // Columns widen with the decimals: dp 2 keeps the minimum of 12, dp 5 gives 14.
  const int numberWidth = std::max(12, dp + 9);
  out << "Comparison of the distributions";
  if (dataSet > 0) out << " for data set " << dataSet;
  if (likelihood) {
    int32_t n = 0;
    // SkippedComparisonRow sets no N, so the largest one is taken rather than that of the first
    // row.
    for (const ComparisonRow& r : rows) n = std::max(n, r.N);
    out << " (n = " << n << "), ranked by AIC:\n";
    out << "Rank  Dist  " << LeftIn("Family", familyWidth) << FmtText("-2 ln L", numberWidth)
        << FmtText("k", 4) << FmtText("AIC", numberWidth) << FmtText("AICc", numberWidth)
        << FmtText("BIC", numberWidth) << FmtText("Delta AIC", numberWidth)
        << FmtText("Weight", 10) << FmtText("KS D", 10) << FmtText("CvM W2", 10)
        << FmtText("AD A2", 10) << FmtText("ChiSquare", 12) << FmtText("df", 5)
        << FmtText("p", 8) << '\n';
  } else {
    out << ", ranked by the fit criterion:\n";
    out << "Rank  Dist  " << LeftIn("Family", familyWidth) << FmtText("Criterion", numberWidth)
        << FmtText("k", 4) << '\n';
  }
  for (const ComparisonRow& r : rows) {
    out << (r.Rank > 0 ? FmtInt(r.Rank, 4) : FmtText("-", 4)) << FmtInt(r.Number, 6) << "  "
        << LeftIn(r.Family, familyWidth);
    if (!r.Fitted) {
      out << "not fitted\n";
      continue;
    }
    if (!likelihood) {
      out << Cell(r.Criterion, numberWidth, dp) << FmtInt(r.K, 4) << '\n';
      continue;
    }
    out << Cell(r.MinusTwoLnL, numberWidth, dp) << FmtInt(r.K, 4) << Cell(r.AIC, numberWidth, dp)
        << Cell(r.AICc, numberWidth, dp) << Cell(r.BIC, numberWidth, dp)
        << Cell(r.DeltaAIC, numberWidth, dp) << Cell(r.Weight, 10, 4);
    // The dashes fill the same three widths of 10, so the chi-square columns stay in place.
    if (r.HasEdf)
      out << Cell(r.D, 10, 4) << Cell(r.W2, 10, 4) << Cell(r.A2, 10, 4);
    else
      out << FmtText("-", 10) << FmtText("-", 10) << FmtText("-", 10);
    if (r.HasChiSquare)
      out << Cell(r.ChiSquare, 12, 4) << FmtInt(r.Df, 5)
          << (r.HasP ? Cell(r.P, 8, 3) : FmtText("NA", 8));
    else
      out << FmtText("-", 12) << FmtText("-", 5) << FmtText("-", 8);
    out << '\n';
  }
  out << '\n';
}

}  // namespace kestrum

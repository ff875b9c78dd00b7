// The four fits of the main program over every registered family: a sample
// drawn with the family's own Random under a fixed seed is fitted by maximum
// likelihood, by moments, by percentiles and by chi-square over bins, each fit
// starting from parameters away from those the sample was drawn from. Every
// fit must end without a stop, leave the distribution initialised with a
// finite error and finite parameters and, where the criterion identifies the
// family's parameters, land within a generous band around the parameters the
// sample was drawn from (the expected values) and no worse by its own
// criterion than those parameters.
//
// Each fit's search is bounded by its own evaluation limit (the row's limit,
// or the family's when that is smaller), which bounds the time of the sweep.
// The rows come from the shared specification list; a family registered
// without an entry there fails the sweep, so that every new family is fitted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "NearReal.hpp"
#include "SpecificationList.hpp"
#include "TestSupport.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "estimation/SearchSettings.hpp"
#include "random/RNG.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::StopCode;

namespace {

// The rows come from the shared specification list, one per family.
using Row = kestrum::test::Fit;

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const kestrum::test::Specification& s : kestrum::test::Specifications()) rows.push_back(s.fit);
  return rows;
}

std::string FamilyOf(const std::string& spec) { return spec.substr(0, spec.find('(')); }

double D(Real x) { return static_cast<double>(x); }

// The end of the console text, for a failure message.
std::string Tail(const std::string& text) {
  return text.size() <= 600 ? text : "..." + text.substr(text.size() - 600);
}

// A sample and what the four criteria are given of it, as a user would
// prepare them: its moments, its deciles with their observed proportions,
// and bins between the deciles.
struct Data {
  std::vector<Real> x;                     // [1..n]
  std::vector<Real> moments;               // [1..4]: mean, variance, central moments 3 and 4
  std::vector<Real> pctValues, pctLevels;  // [1..P]
  std::vector<Real> tops, props;           // tops[0..B], props[1..B]
  int32_t Percentiles() const { return static_cast<int32_t>(pctValues.size()) - 1; }
  int32_t Bins() const { return static_cast<int32_t>(props.size()) - 1; }
};

Data DrawData(GenericRV& truth, int n) {
  Data d;
  TheMersenne().SeedMT(20240611);
  d.x.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) d.x[i] = truth.Random();
  Real mean = 0;
  for (int i = 1; i <= n; ++i) mean += d.x[i];
  mean /= n;
  d.moments = {0, mean, 0, 0, 0};
  for (int i = 1; i <= n; ++i) {
    const Real e = d.x[i] - mean;
    d.moments[2] += e * e / n;
    d.moments[3] += e * e * e / n;
    d.moments[4] += e * e * e * e / n;
  }
  std::vector<Real> sorted(d.x.begin() + 1, d.x.end());
  std::sort(sorted.begin(), sorted.end());
  // Proportion of the sample at or below v.
  auto below = [&](Real v) {
    return static_cast<Real>(std::upper_bound(sorted.begin(), sorted.end(), v) - sorted.begin()) /
           n;
  };
  // Each decile once (a discrete sample repeats them), below the maximum.
  d.pctValues = {0};
  d.pctLevels = {0};
  for (int k = 1; k <= 9; ++k) {
    const Real v = sorted[static_cast<std::size_t>(k * n / 10) - 1];
    if (v == d.pctValues.back() || below(v) >= 1) continue;
    d.pctValues.push_back(v);
    d.pctLevels.push_back(below(v));
  }
  // The outer edges just beyond the sample's range.
  const Real margin = 0.01L * (sorted.back() - sorted.front() + 1);
  d.tops = {sorted.front() - margin};
  d.tops.insert(d.tops.end(), d.pctValues.begin() + 1, d.pctValues.end());
  d.tops.push_back(sorted.back() + margin);
  d.props = {0};
  for (std::size_t b = 1; b < d.tops.size(); ++b)
    d.props.push_back(below(d.tops[b]) - below(d.tops[b - 1]));
  return d;
}

// Runs the fit of criterion c on rv; the exit code of a stop, or -1.
int RunFit(char c, GenericRV& rv, const Row& row, const Data& data, const std::string& letters) {
  return StopCode([&] {
    switch (c) {
      case 'L':
        rv.MLFit(row.n, data.x.data(), letters);
        break;
      case 'M':
        rv.MomentFit(row.moments, data.moments.data(), letters);
        break;
      case 'P':
        rv.PctileFit(data.Percentiles(), data.pctValues.data(), data.pctLevels.data(), letters);
        break;
      default:
        rv.ChiSqFit(data.Bins(), data.tops.data(), data.props.data(), letters);
    }
  });
}

class FitSweep : public testing::TestWithParam<Row> {};

TEST_P(FitSweep, FitsOfTheFamilysOwnSample) {
  const Row& row = GetParam();
  CapturedConsole console;
  std::unique_ptr<GenericRV> truth;
  ASSERT_TRUE(MakeDistributionOK(truth, row.truth)) << Tail(console.Output());
  const Data data = DrawData(*truth, row.n);
  for (const char c : std::string("LMPC")) {
    SCOPED_TRACE(std::string("criterion ") + c);
    std::unique_ptr<GenericRV> rv;
    ASSERT_TRUE(MakeDistributionOK(rv, row.start)) << Tail(console.Output());
    rv->SimplexMaxIter = std::min(rv->SimplexMaxIter, row.limit);
    LastFitError = 0;
    EXPECT_EQ(RunFit(c, *rv, row, data, row.fitControl), -1) << Tail(console.Output());
    const Real fitted = LastFitError;
    EXPECT_TRUE(std::isfinite(fitted)) << D(fitted);
    EXPECT_TRUE(rv->Initialized) << rv->Description;
    for (int16_t i = 1; i <= rv->NParms; ++i)
      EXPECT_TRUE(std::isfinite(rv->ithParm(i))) << "parameter " << i << " of " << rv->Description;
    if (row.checked.find(c) == std::string::npos) continue;
    for (int16_t i = 1; i <= rv->NParms; ++i) {
      const Real expected = truth->ithParm(i);  // the value the sample was drawn from
      const Real tolerance = row.band * (expected == 0 ? 1 : std::fabs(expected));
      EXPECT_NEAR_REAL(rv->ithParm(i), expected, tolerance)
          << "parameter " << i << " of " << rv->Description;
    }
    // The criterion at the truth: the same fit with every parameter fixed.
    std::unique_ptr<GenericRV> atTruth;
    ASSERT_TRUE(MakeDistributionOK(atTruth, row.truth));
    ASSERT_EQ(RunFit(c, *atTruth, row, data, std::string(row.fitControl.size(), 'F')), -1);
    EXPECT_LE(D(fitted), D(LastFitError + 1e-6L * std::fabs(LastFitError) + 1e-12L))
        << rv->Description << " fits worse than " << row.truth;
  }
}

std::string RowName(const testing::TestParamInfo<Row>& info) { return FamilyOf(info.param.truth); }

INSTANTIATE_TEST_SUITE_P(Families, FitSweep, testing::ValuesIn(Rows()), RowName);

TEST(FitSweepRows, EveryRegisteredFamilyHasOne) {
  const std::vector<Row> rows = Rows();
  for (int f = 1; f <= FamilyRegistry.Count(); ++f) {
    const std::string name = FamilyRegistry.Entry(f).Name;
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return FamilyOf(r.truth) == name; }))
        << "no fit sweep row for the registered family " << name;
  }
}

}  // namespace

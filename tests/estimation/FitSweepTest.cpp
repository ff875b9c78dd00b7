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
// A family registered without a row fails the sweep, so that every new family
// is fitted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "estimation/SearchSettings.hpp"
#include "random/RNG.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::StopCode;

namespace {

struct Row {
  std::string truth;       // the distribution the sample is drawn from
  std::string start;       // the distribution the fits start from
  std::string fitControl;  // the letters a user gives with it
  int n;                   // sample size
  int moments;             // observed moments given to the moment fit: mean, variance, 3, 4
  int32_t limit;           // evaluation limit of each search
  // Criteria whose estimates are checked: L likelihood, M moments,
  // P percentiles, C chi-square. The others run and must end cleanly.
  std::string checked;
  Real band;  // |estimate - truth| <= band * |truth| (band itself for a truth of 0)
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.truth; }

// List reads its values from a probability file: one written for the sweep
// and removed when the test program ends.
std::string ListSpec() {
  static const std::string path = [] {
    std::string name = "/tmp/kestrum-fitsweep-list-" + std::to_string(getpid()) + ".txt";
    std::ofstream(name) << "4\n-1 0.1\n0.5 0.2\n2 0.3\n3.25 0.4\n";
    return name;
  }();
  static const bool removedAtExit = std::atexit([] { std::remove(path.c_str()); }) == 0;
  (void)removedAtExit;
  return "List(" + path + ")";
}

// Integer parameters: the search moves the square root of the parameter's
// distance from its lower bound in steps that the family's rounding undoes,
// so from a typical start the parameter never moves. Gamma's and Binomial's
// rows start their integer parameter at the truth and check the others;
// the rows of the families with integer parameters only check nothing.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"Normal(10,2)", "Normal(9,3)", "RR", 2000, 2, 3000, "LMPC", 0.1L},
      {"Exponential(0.5)", "Exponential(1)", "R", 2000, 2, 3000, "LMPC", 0.1L},
      {"Uniform(2,5)", "Uniform(1,6)", "RR", 2000, 2, 3000, "LMPC", 0.1L},
      {"Gamma(3,0.5)", "Gamma(3,1)", "IR", 2000, 2, 3000, "LMPC", 0.15L},
      {"Beta(2,5)", "Beta(1,1)", "RR", 2000, 2, 3000, "LMPC", 0.15L},
      {"LogNormal(1,0.5)", "LogNormal(0,1)", "RR", 2000, 2, 3000, "LMPC", 0.15L},
      {"Weibull(2,2.5,1)", "Weibull(1,1.5,0.5)", "RRR", 2000, 3, 3000, "LMPC", 0.3L},
      // The third moment has a large sampling error: the moment estimates
      // wander furthest.
      {"ExGaussian(400,40,0.01)", "ExGaussian(350,60,0.02)", "RRR", 2000, 3, 3000, "LMPC", 0.3L},
      {"ExGaussMn(400,40,100)", "ExGaussMn(350,60,150)", "RRR", 2000, 3, 3000, "LMPC", 0.3L},
      {"ExGaussRat(400,40,2.5)", "ExGaussRat(350,60,1.5)", "RRR", 2000, 3, 3000, "LMPC", 0.3L},
      {"ExpoNo(0.5,1)", "ExpoNo(0,1.5)", "RR", 2000, 2, 3000, "LMPC", 0.15L},
      {"Wald3(2,1,3)", "Wald3(1,1,2)", "RFR", 2000, 2, 3000, "LMPC", 0.15L},
      // At this sample size the Wald stage's drift and boundary trade off
      // against the exponential stage: the likelihood of the sample is
      // higher at ExWald(0.86,1,2.94,6.7) than at the truth.
      {"ExWald(2,1,3,0.5)", "ExWald(1.5,1,2,1)", "RFRR", 2000, 3, 3000, "", 0},
      {"ExWaldMn(2,1,3,2)", "ExWaldMn(1.5,1,2,1)", "RFRR", 2000, 3, 3000, "", 0},
      {"ExWaldMSM(400,50,100)", "ExWaldMSM(350,70,150)", "RRR", 2000, 3, 3000, "LMPC", 0.3L},
      {"ExpSum(1,2)", "ExpSum(0.5,3)", "RR", 2000, 2, 3000, "LMPC", 0.3L},
      // Three moments leave the truncation poorly determined.
      {"ExpSumT(1,2,1)", "ExpSumT(0.5,3,1.5)", "RRR", 2000, 3, 3000, "LPC", 0.3L},
      {"t(10)", "t(5)", "I", 2000, 2, 3000, "LMPC", 0.3L},
      {"F(5,20)", "F(3,10)", "II", 2000, 2, 3000, "LMPC", 0.3L},
      {"ChiSquare(12)", "ChiSquare(8)", "R", 2000, 2, 3000, "LMPC", 0.15L},
      {"Chi(3)", "Chi(2)", "R", 2000, 2, 3000, "LMPC", 0.15L},
      // Generic densities and moments make every evaluation costly: a small
      // sample, two moments (which cannot determine three parameters), and
      // percentiles that say little about the denominator's df.
      {"NoncentralF(5,20,3)", "NoncentralF(4,15,2)", "RRR", 300, 2, 3000, "L", 0.3L},
      // Test statistics with integer sample sizes (see above).
      {"StudRng(10,3)", "StudRng(8,4)", "II", 300, 2, 3000, "", 0},
      {"rPearson(10)", "rPearson(15)", "I", 2000, 2, 3000, "", 0},
      {"Lilliefors(20)", "Lilliefors(30)", "I", 2000, 2, 3000, "", 0},
      {"Geary(25)", "Geary(15)", "I", 2000, 2, 3000, "", 0},
      // No moments: the moment fit refuses with its warning.
      {"Cauchy(1,2)", "Cauchy(0,1)", "RR", 2000, 2, 3000, "LPC", 0.15L},
      {"Logistic(1,2)", "Logistic(0,1)", "RR", 2000, 2, 3000, "LMPC", 0.15L},
      {"LaPlace(-1,0.5)", "LaPlace(0,1)", "RR", 2000, 2, 3000, "LMPC", 0.15L},
      {"ExtremeVal(3,2)", "ExtremeVal(2,1)", "RR", 2000, 2, 3000, "LMPC", 0.15L},
      {"Pareto1(2,5)", "Pareto1(1,3)", "RR", 2000, 2, 3000, "LMPC", 0.15L},
      {"Rayleigh(2)", "Rayleigh(1)", "R", 2000, 2, 3000, "LMPC", 0.15L},
      {"Triangular(1,5)", "Triangular(0,6)", "RR", 2000, 2, 3000, "LMPC", 0.15L},
      {"TriangularG(0,0.3,1)", "TriangularG(-0.5,0.5,1.5)", "RRR", 2000, 3, 3000, "LMPC", 0.15L},
      {"HyperTan(2)", "HyperTan(1)", "R", 2000, 2, 3000, "LMPC", 0.15L},
      // The variance of the distribution cut at its upper bound is all the
      // moment fit sees of the heavy tail.
      {"NakaRushton(1)", "NakaRushton(2)", "R", 2000, 2, 3000, "LPC", 0.15L},
      // Nine percentiles or ten bins hardly separate scale from shape.
      {"GenErr(1,2,1.5)", "GenErr(0,1,2)", "RRR", 2000, 4, 3000, "LM", 0.3L},
      // No parameters: every fit only evaluates its criterion.
      {"Cosine", "Cosine", "", 2000, 2, 3000, "", 0},
      {"Quick(2,3)", "Quick(1,2)", "RR", 2000, 2, 3000, "LMPC", 0.15L},
      {"UniGap(2)", "UniGap(1)", "R", 2000, 2, 3000, "LMPC", 0.15L},
      {"RNGamma(2.5,2)", "RNGamma(1.5,1)", "RR", 2000, 2, 3000, "LMPC", 0.15L},
      {"UniformInt(1,6)", "UniformInt(0,8)", "II", 2000, 2, 3000, "", 0},
      {ListSpec(), ListSpec(), "", 2000, 2, 3000, "", 0},
      {"Geometric(0.3)", "Geometric(0.5)", "R", 2000, 2, 3000, "LMPC", 0.15L},
      // A point mass: no search can move it onto the sample.
      {"Constant(2.5)", "Constant(2)", "R", 2000, 2, 3000, "", 0},
      {"Poisson(5)", "Poisson(3)", "R", 2000, 2, 3000, "LMPC", 0.15L},
      {"Binomial(20,0.3)", "Binomial(20,0.5)", "IR", 2000, 2, 3000, "LMPC", 0.15L},
      {"Quantal(3)", "Quantal(5)", "I", 2000, 2, 3000, "", 0},
  };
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
      EXPECT_NEAR(D(rv->ithParm(i)), D(expected), D(tolerance))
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
  for (int f = 1; f <= FamilyRegistry.Count(); ++f) {
    const std::string name = FamilyRegistry.Entry(f).Name;
    EXPECT_TRUE(std::any_of(Rows().begin(), Rows().end(),
                            [&](const Row& r) { return FamilyOf(r.truth) == name; }))
        << "no fit sweep row for the registered family " << name;
  }
}

}  // namespace

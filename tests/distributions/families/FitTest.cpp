// Fits of the core families: maximum likelihood on data drawn from the
// family itself with a fixed seed lands within sampling error of the truth
// (and on the closed-form estimate where one exists), and Uniform's own fits
// start from, or stop at, the observed range of the data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FamilyTestSupport.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "distributions/families/Uniform.hpp"
#include "estimation/SearchSettings.hpp"
#include "random/RNG.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;
using kestrum::test::MakeAs;

namespace {

// n values drawn from spec with a fixed seed, 1-based.
std::vector<Real> Draws(const std::string& spec, int n, int32_t seed) {
  auto rv = Make(spec);
  std::vector<Real> x(static_cast<std::size_t>(n) + 1, 0);
  if (!rv) return x;
  TheMersenne().SeedMT(seed);
  for (int i = 1; i <= n; ++i) x[static_cast<std::size_t>(i)] = rv->Random();
  return x;
}

struct Moments {
  Real mean = 0;
  Real sd = 0;  // with divisor n, the likelihood estimate of a normal
};

Moments SampleMoments(const std::vector<Real>& x, bool logs) {
  const int n = static_cast<int>(x.size()) - 1;
  Real s = 0;
  for (int i = 1; i <= n; ++i) s += logs ? std::log(x[i]) : x[i];
  Moments m;
  m.mean = s / n;
  Real ss = 0;
  for (int i = 1; i <= n; ++i) {
    const Real d = (logs ? std::log(x[i]) : x[i]) - m.mean;
    ss += d * d;
  }
  m.sd = std::sqrt(ss / n);
  return m;
}

constexpr int N = 2000;

// Where the likelihood estimate has a closed form, the fit must find it (to
// the search's own precision) and it must lie within sampling error of the
// truth.
TEST(MaximumLikelihood, NormalFindsTheSampleMeanAndSD) {
  CapturedConsole console;
  const std::vector<Real> x = Draws("Normal(10,2)", N, 1234);
  const Moments m = SampleMoments(x, false);
  auto rv = Make("Normal(9,3)");
  ASSERT_NE(rv, nullptr);
  rv->MLFit(N, x.data(), "RR");
  EXPECT_NEAR_REAL(rv->ithParm(1), m.mean, 1e-3);
  EXPECT_NEAR_REAL(rv->ithParm(2), m.sd, 1e-3);
  EXPECT_NEAR_REAL(rv->ithParm(1), 10, 4 * 2 / std::sqrt(N));
  EXPECT_NEAR_REAL(rv->ithParm(2), 2, 4 * 2 / std::sqrt(2.0 * N));
}

TEST(MaximumLikelihood, ExponentialFindsOneOverTheMean) {
  CapturedConsole console;
  const std::vector<Real> x = Draws("Exponential(0.5)", N, 99);
  const Moments m = SampleMoments(x, false);
  auto rv = Make("Exponential(1)");
  ASSERT_NE(rv, nullptr);
  rv->MLFit(N, x.data(), "R");
  EXPECT_NEAR_REAL(rv->ithParm(1) * m.mean, 1, 1e-3);
  EXPECT_NEAR_REAL(rv->ithParm(1), 0.5, 4 * 0.5 / std::sqrt(N));
}

TEST(MaximumLikelihood, GammaRateWithTheStagesFixed) {
  CapturedConsole console;
  const std::vector<Real> x = Draws("Gamma(3,2)", N, 7);
  const Moments m = SampleMoments(x, false);
  auto rv = Make("Gamma(3,1)");
  ASSERT_NE(rv, nullptr);
  rv->MLFit(N, x.data(), "FR");
  EXPECT_EQ(rv->ithParm(1), 3);
  EXPECT_NEAR_REAL(rv->ithParm(2) * m.mean / 3, 1, 1e-3);  // Rate = N / mean
  EXPECT_NEAR_REAL(rv->ithParm(2), 2, 4 * 2 / std::sqrt(3.0 * N));
}

TEST(MaximumLikelihood, LogNormalFindsTheMomentsOfTheLogs) {
  CapturedConsole console;
  const std::vector<Real> x = Draws("LogNormal(1,0.5)", N, 4321);
  const Moments m = SampleMoments(x, true);
  auto rv = Make("LogNormal(0,1)");
  ASSERT_NE(rv, nullptr);
  rv->MLFit(N, x.data(), "RR");
  EXPECT_NEAR_REAL(rv->ithParm(1), m.mean, 1e-3);
  EXPECT_NEAR_REAL(rv->ithParm(2), m.sd, 1e-3);
  EXPECT_NEAR_REAL(rv->ithParm(1), 1, 4 * 0.5 / std::sqrt(N));
}

// Without a closed form: within about four standard errors of the truth
// (the errors of the shape estimates here are near 3 per cent).
TEST(MaximumLikelihood, BetaShapesWithinSamplingError) {
  CapturedConsole console;
  const std::vector<Real> x = Draws("Beta(2,5)", N, 555);
  auto rv = Make("Beta(1,1)");
  ASSERT_NE(rv, nullptr);
  rv->MLFit(N, x.data(), "RR");
  EXPECT_NEAR_REAL(rv->ithParm(1), 2, 0.25);
  EXPECT_NEAR_REAL(rv->ithParm(2), 5, 0.6);
}

TEST(MaximumLikelihood, WeibullScaleAndPowerWithinSamplingError) {
  CapturedConsole console;
  const std::vector<Real> x = Draws("Weibull(2,1.5,0)", N, 2024);
  auto rv = Make("Weibull(1,1,0)");
  ASSERT_NE(rv, nullptr);
  rv->MLFit(N, x.data(), "RRF");
  EXPECT_NEAR_REAL(rv->ithParm(1), 2, 0.1);
  EXPECT_NEAR_REAL(rv->ithParm(2), 1.5, 0.12);
  EXPECT_EQ(rv->ithParm(3), 0);
}

// Uniform's likelihood fit takes the sample range, widened by 1e-6, without
// a search.
TEST(UniformFits, LikelihoodFitMatchesTheSampleRange) {
  const std::vector<Real> x = {0, 2.3L, 4.1L, 3.0L, 2.9L};
  struct Case {
    const char* codes;
    Real min;
    Real max;
  };
  const Case cases[] = {
      {"RR", 2.3L - 1e-6L, 4.1L + 1e-6L},
      {"FR", 1, 4.1L + 1e-6L},  // a fixed minimum keeps its value
      {"RF", 2.3L - 1e-6L, 5},
      {"IR", 2, 4.1L + 1e-6L},  // rounded outwards: round(2.299999 - 0.5)
      {"RI", 2.3L - 1e-6L, 5},  // round(4.100001 + 0.5)
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    auto rv = MakeAs<UniformRV>("Uniform(1,5)");
    ASSERT_NE(rv, nullptr);
    LastConvergenceMessage.clear();
    rv->MLFit(4, x.data(), c.codes);
    EXPECT_TRUE(rv->Initialized) << c.codes;
    EXPECT_NEAR_REAL(rv->Min, c.min, 1e-15) << c.codes;
    EXPECT_NEAR_REAL(rv->Max, c.max, 1e-15) << c.codes;
    EXPECT_EQ(LastConvergenceMessage, "Matched sample min and max.");
    // One console line with both ends in scientific notation.
    const std::string& out = console.Output();
    EXPECT_EQ(out.rfind("Observed min and max = ", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find('E'), std::string::npos) << out;
    // The likelihood of n observations under the fitted range.
    EXPECT_NEAR_REAL(LastFitError, 4 * std::log(c.max - c.min), 1e-12);
  }
}

// The other fits start from the range widened by a tenth at each end and
// then search as the base fit does: three percentile points of Uniform(1,9).
TEST(UniformFits, PercentileFitStartsFromTheWidenedRange) {
  CapturedConsole console;
  auto rv = MakeAs<UniformRV>("Uniform(0,1)");
  ASSERT_NE(rv, nullptr);
  const Real x[] = {0, 3, 5, 7};
  const Real p[] = {0, 0.25L, 0.5L, 0.75L};
  rv->PctileFit(3, x, p, "RR");
  const Real lo = 3 - 1e-6L;
  const Real hi = 7 + 1e-6L;
  EXPECT_NEAR_REAL(rv->ObsMin, lo - (hi - lo) * 0.1L, 1e-15);
  EXPECT_NEAR_REAL(rv->ObsMax, hi + (hi - (lo - (hi - lo) * 0.1L)) * 0.1L,
              1e-15);
  EXPECT_NEAR_REAL(rv->Min, 1, 1e-3);
  EXPECT_NEAR_REAL(rv->Max, 9, 1e-3);
}

TEST(UniformFits, ChiSquareFitUsesTheBinEdges) {
  CapturedConsole console;
  auto rv = MakeAs<UniformRV>("Uniform(0,1)");
  ASSERT_NE(rv, nullptr);
  // Four bins of Uniform(2,6), each holding a quarter.
  const Real tops[] = {2, 3, 4, 5, 6};
  const Real props[] = {0, 0.25L, 0.25L, 0.25L, 0.25L};
  rv->ChiSqFit(4, tops, props, "RR");
  EXPECT_NEAR_REAL(rv->ObsMin, 2 - 1e-6L - (4 + 2e-6L) * 0.1L, 1e-15);
  EXPECT_NEAR_REAL(rv->Min, 2, 2e-3);
  EXPECT_NEAR_REAL(rv->Max, 6, 2e-3);
}

}  // namespace

// The parametric bootstrap: a fixed seed gives the same replications run to
// run, the percentile interval of a simple case covers the truth and has the
// width the closed-form standard error predicts, a derived family refits,
// and the percentile points follow R's type 7 definition.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "NearReal.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "estimation/Bootstrap.hpp"
#include "estimation/SearchSettings.hpp"
#include "random/RNG.hpp"

namespace kestrum {
namespace {

std::unique_ptr<GenericRV> Make(const std::string& text) {
  std::unique_ptr<GenericRV> rv;
  EXPECT_TRUE(MakeDistributionOK(rv, text)) << text;
  return rv;
}

// n draws (1-based) from the distribution text with a fixed seed.
std::vector<Real> Draws(const std::string& text, int n, int32_t seed) {
  TheMersenne().SeedMT(seed);
  auto rv = Make(text);
  std::vector<Real> x(1, 0);
  for (int i = 0; i < n; ++i) x.push_back(rv->Random());
  return x;
}

TEST(SortedQuantile, RType7) {
  // quantile(c(1, 2, 4, 8), c(0.025, 0.5, 0.975), type = 7): h = 3p, then
  // linear between the order statistics around h.
  const std::vector<Real> v = {1, 2, 4, 8};
  EXPECT_NEAR_REAL(SortedQuantile(v, 0.025L), 1.075L, 1e-18L);
  EXPECT_NEAR_REAL(SortedQuantile(v, 0.5L), 3, 1e-18L);
  EXPECT_NEAR_REAL(SortedQuantile(v, 0.975L), 7.7L, 1e-17L);
  EXPECT_TRUE(std::isnan(SortedQuantile({}, 0.5L)));
}

TEST(Bootstrap, ExponentialIntervalCoversTheTruthAndIsReproducible) {
  const int n = 100;
  const std::vector<Real> x = Draws("Exponential(2)", n, 4357);
  auto rv = Make("Exponential(1)");
  rv->MLFit(n, x.data(), "R");
  const Real rate = rv->ithParm(1);
  const Real before = LastFitError;
  const BootstrapResult a = RunBootstrap(*rv, "Exponential(1)", "R", n, 200, 12345);
  // The fit's own results are left as they were.
  EXPECT_EQ(LastFitError, before);
  EXPECT_EQ(rv->ithParm(1), rate);
  ASSERT_EQ(a.Index.size(), 1u);
  EXPECT_EQ(a.Failed, 0);
  EXPECT_LT(a.Lower[0], 2);
  EXPECT_GT(a.Upper[0], 2);
  EXPECT_LT(a.Lower[0], a.Median[0]);
  EXPECT_LT(a.Median[0], a.Upper[0]);
  // About rate (1 +- 1.96/sqrt(n)): the closed-form standard error rate/sqrt(n).
  const Real width = a.Upper[0] - a.Lower[0];
  EXPECT_NEAR(static_cast<double>(width / (2 * 1.96L * rate / std::sqrt(static_cast<Real>(n)))), 1.0, 0.25);

  const BootstrapResult again = RunBootstrap(*rv, "Exponential(1)", "R", n, 200, 12345);
  EXPECT_EQ(again.Lower, a.Lower);
  EXPECT_EQ(again.Median, a.Median);
  EXPECT_EQ(again.Upper, a.Upper);
  const BootstrapResult other = RunBootstrap(*rv, "Exponential(1)", "R", n, 200, 54321);
  EXPECT_NE(other.Median, a.Median);
}

TEST(Bootstrap, DerivedFamilyRefitsAndFixedParametersStayOut) {
  const int n = 60;
  const std::string spec = "Truncated(Normal(0,1),-1,3)";
  const std::vector<Real> x = Draws("Truncated(Normal(0.5,1.2),-1,3)", n, 99);
  auto rv = Make(spec);
  rv->MLFit(n, x.data(), "RRFF");
  const BootstrapResult r = RunBootstrap(*rv, spec, "RRFF", n, 25, 7);
  ASSERT_EQ(r.Index, (std::vector<int16_t>{1, 2}));
  EXPECT_LT(r.Failed, 3);
  for (std::size_t q = 0; q < 2; ++q) {
    EXPECT_TRUE(std::isfinite(r.Lower[q]) && std::isfinite(r.Upper[q]));
    EXPECT_LE(r.Lower[q], rv->ithParm(r.Index[q]) + 0.5L);
    EXPECT_LT(r.Lower[q], r.Upper[q]);
  }
}

TEST(Bootstrap, EachFitHasItsOwnSeed) {
  EXPECT_NE(BootstrapSeedFor(1, 1, 1), BootstrapSeedFor(1, 1, 2));
  EXPECT_NE(BootstrapSeedFor(1, 1, 2), BootstrapSeedFor(1, 2, 1));
  EXPECT_NE(BootstrapSeedFor(1, 1, 1), BootstrapSeedFor(2, 1, 1));
  EXPECT_EQ(BootstrapSeedFor(5, 3, 2), BootstrapSeedFor(5, 3, 2));
}

}  // namespace
}  // namespace kestrum

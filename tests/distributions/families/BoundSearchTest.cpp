// Families whose practical bounds are points of the generic quantile search
// place them at each Init without running the search. The bounds must be the
// search's own points, to the bit, with the same warnings, over the
// parameter ranges a fit wanders through: each case below recomputes them
// with the generic search from the same provisional bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "TestSupport.hpp"
#include "distributions/families/Beta.hpp"
#include "distributions/families/Chi.hpp"
#include "distributions/families/ChiSquare.hpp"
#include "distributions/families/ExWald.hpp"
#include "distributions/families/Pareto1.hpp"
#include "distributions/families/Poisson.hpp"
#include "distributions/families/Wald3.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"

using namespace kestrum;
using namespace kestrum::test;

namespace {

std::string Show(long double v) { return std::to_string(static_cast<double>(v)); }

// Init by init, then the bounds again by search (the generic searches from
// the same provisional bounds, on the initialised object): the bounds and
// the console text of the two must agree.
template <class RV, class Init, class Search>
void ExpectSearchedBounds(const std::string& what, RV& rv, Init init, Search search, CapturedConsole& console) {
  SCOPED_TRACE(what);
  console.Clear();
  // The search's warnings name the description the object had before Init.
  const std::string description = rv.Description;
  init(rv);
  ASSERT_TRUE(rv.Initialized);
  const std::string initText = console.Output();
  const long double lower = rv.LowerBound;
  const long double upper = rv.UpperBound;
  console.Clear();
  rv.Description = description;
  search(rv);
  EXPECT_EQ(lower, rv.LowerBound) << Show(lower) << " against " << Show(rv.LowerBound);
  EXPECT_EQ(upper, rv.UpperBound) << Show(upper) << " against " << Show(rv.UpperBound);
  EXPECT_EQ(initText, console.Output());
}

// Wald3's bounds by the generic search from its provisional bounds.
void Wald3Searched(Wald3RV& rv) {
  rv.LowerBound = 1e-35L;
  rv.UpperBound = 100 * rv.A / rv.Mu;
  rv.LowerBound = rv.InverseCDFBySearch(1e-35L);
  rv.UpperBound = rv.InverseCDFBySearch(NearlyOne);
}

void ExpectWald3Bounds(long double mu, long double sigma, long double a, long double precision,
                       CapturedConsole& console) {
  Wald3RV rv;
  if (precision != 0) rv.InversePrecisionX = precision;
  ExpectSearchedBounds(
      "Wald3(" + Show(mu) + "," + Show(sigma) + "," + Show(a) + ") precision " + Show(precision), rv,
      [&](Wald3RV& r) { r.Init(mu, sigma, a); }, Wald3Searched, console);
}

}  // namespace

TEST(BoundSearch, Wald3OverAGridOfShapesAndScales) {
  CapturedConsole console;
  NoWarnings = false;
  const long double values[] = {0.002L, 0.05L, 0.7L, 1, 3, 40, 900};
  const long double sigmas[] = {0.1L, 1, 25};
  for (const long double sigma : sigmas)
    for (const long double mu : values)
      for (const long double a : values) ExpectWald3Bounds(mu, sigma, a, 0, console);
  // A value tolerance the user made fine, and one made coarse.
  ExpectWald3Bounds(0.8L, 1, 1.3L, 1e-12L, console);
  ExpectWald3Bounds(0.01L, 1, 600, 1e-12L, console);
  ExpectWald3Bounds(2, 1, 0.4L, 0.5L, console);
}

// Where the second term of the distribution function changes to its
// asymptotic form the function steps down by about 4e-4 of that term; for A
// between about 2.71604 and 2.71671 (Mu and Sigma 1) the step straddles
// 1 - 1e-6, which the function then crosses three times. The search's points
// there must be evaluated, not assumed from a band around one crossing.
TEST(BoundSearch, Wald3WhereTheDistributionFunctionSteps) {
  CapturedConsole console;
  for (int i = 0; i <= 300; ++i) {
    ExpectWald3Bounds(1, 1, 2.7159L + i * 3e-6L, 1e-9L, console);
    ExpectWald3Bounds(1, 1, 2.7159L + i * 3e-6L, 0, console);
  }
}

// Shapes so small that 100 A / Mu is below the 1 - 1e-6 point: the search
// warns that it cannot reach it, and so does Init.
TEST(BoundSearch, Wald3WarnsAsTheSearchDoes) {
  CapturedConsole console;
  NoWarnings = false;
  ExpectWald3Bounds(0.01L, 3, 0.02L, 0, console);
}

TEST(BoundSearch, Wald3OverRandomParameters) {
  CapturedConsole console;
  std::mt19937_64 gen(20261221);
  std::uniform_real_distribution<double> lnValue(std::log(1e-3), std::log(1e3));
  for (int i = 0; i < 1500; ++i) {
    const long double mu = std::exp(static_cast<long double>(lnValue(gen)));
    const long double a = std::exp(static_cast<long double>(lnValue(gen)));
    ExpectWald3Bounds(mu, 1, a, 0, console);
  }
}

// ExWald's bounds come from its Wald stage's.
TEST(BoundSearch, ExWaldFromItsWaldStage) {
  CapturedConsole console;
  struct Case {
    long double mu, sigma, a, lambda;
  };
  const Case cases[] = {{1, 1, 1, 0.2L}, {0.05L, 1, 30, 0.01L}, {3, 1, 0.5L, 40}, {0.2L, 1, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("ExWald " + Show(c.mu) + " " + Show(c.a) + " " + Show(c.lambda));
    ExWaldRV rv;
    rv.Init(c.mu, c.sigma, c.a, c.lambda);
    ASSERT_TRUE(rv.Initialized);
    Wald3RV wald;
    wald.Init(c.mu, c.sigma, c.a);
    Wald3Searched(wald);
    EXPECT_EQ(rv.LowerBound, (1 + 1e-6L) * (1e-35L / c.lambda + wald.LowerBound));
    EXPECT_EQ(rv.UpperBound, NearlyOne * (14 / c.lambda + wald.UpperBound));
  }
  EXPECT_EQ(console.Output(), "");
}

// Pareto1's upper bound: the search for 1 - 1e-6 from the provisional bound
// K 10^(6/A), which is that quantile in closed form, with a value tolerance
// widened to 1e-16 of it; shapes from tiny (a bound near the largest real)
// to large.
TEST(BoundSearch, Pareto1OverShapesAndMinima) {
  CapturedConsole console;
  NoWarnings = false;
  const long double ks[] = {1e-6L, 0.3L, 1, 2, 750};
  const long double as[] = {1e-4L, 0.003L, 0.05L, 0.5L, 1, 3, 17.5L, 400, 1e5L};
  for (const long double k : ks)
    for (const long double a : as)
      for (const long double precision : {0.0L, 1e-14L, 0.5L}) {
        Pareto1RV rv;
        if (precision != 0) rv.InversePrecisionX = precision;
        ExpectSearchedBounds(
            "Pareto1(" + Show(k) + "," + Show(a) + ") precision " + Show(precision), rv,
            [&](Pareto1RV& r) { r.Init(k, a); },
            [&](Pareto1RV& r) {
              // Init's K^A, which warns when it underflows.
              (void)PowerOf(k, a);
              r.LowerBound = k;
              const long double lnUpper = std::log(k) - std::log(1e-6L) / a;
              r.UpperBound = lnUpper < MaxLnArg ? std::exp(lnUpper) : BigReal;
              const long double tolerance = r.InversePrecisionX;
              r.InversePrecisionX = std::max(tolerance, r.UpperBound * 1e-16L);
              r.UpperBound = r.InverseCDFBySearch(NearlyOne);
              r.InversePrecisionX = tolerance;
            },
            console);
      }
}

// Chi's bounds: 4 doubled until the distribution function is 1, then the
// searches for 1e-35 and for 1 (1 - 1e-35 in extended precision), the last
// ending at the first point where the function is 1.
void ChiSearched(ChiRV& rv) {
  rv.LowerBound = 0;
  rv.UpperBound = 4;
  while (rv.CDF(rv.UpperBound) < 1) rv.UpperBound *= 2;
  rv.LowerBound = rv.InverseCDFBySearch(1e-35L);
  rv.UpperBound = rv.InverseCDFBySearch(1);
}

TEST(BoundSearch, ChiOverDegreesOfFreedom) {
  CapturedConsole console;
  NoWarnings = false;
  const long double dfs[] = {0.05L, 0.3L, 1, 1.7L, 2, 3, 5, 10, 33.3L, 100, 1000, 25000, 3e6L};
  for (const long double df : dfs)
    for (const long double precision : {0.0L, 1e-13L}) {
      ChiRV rv;
      if (precision != 0) rv.InversePrecisionX = precision;
      ExpectSearchedBounds("Chi(" + Show(df) + ") precision " + Show(precision), rv,
                           [&](ChiRV& r) { r.Init(df); }, ChiSearched, console);
    }
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> lnDf(std::log(0.1), std::log(500));
  for (int i = 0; i < 300; ++i) {
    const long double df = std::exp(static_cast<long double>(lnDf(gen)));
    ChiRV rv;
    ExpectSearchedBounds("Chi(" + Show(df) + ")", rv, [&](ChiRV& r) { r.Init(df); }, ChiSearched, console);
  }
}

// ChiSquare's bounds: 4 doubled until the distribution function is 1; above
// 10 degrees of freedom those stand, from 1 to 10 the searches for 1e-6 and
// 1 - 1e-6 follow, and at 1 or below they are fixed with coarser
// integration tolerances.
void ChiSquareSearched(ChiSquareRV& rv) {
  rv.LowerBound = 0;
  rv.UpperBound = 4;
  while (rv.CDF(rv.UpperBound) < 1) rv.UpperBound *= 2;
  if (rv.Df > 10) return;
  if (rv.Df > 1) {
    rv.LowerBound = rv.InverseCDFBySearch(1e-6L);
    rv.UpperBound = rv.InverseCDFBySearch(NearlyOne);
    return;
  }
  rv.LowerBound = 1e-8L;
  rv.UpperBound = 18;
}

TEST(BoundSearch, ChiSquareOverDegreesOfFreedom) {
  CapturedConsole console;
  NoWarnings = false;
  const long double dfs[] = {0.2L, 1, 1.0001L, 1.5L, 2, 2.5L, 4, 7, 10, 10.5L, 30, 400, 20000, 5e7L};
  for (const long double df : dfs)
    for (const long double precision : {0.0L, 1e-14L, 0.3L}) {
      ChiSquareRV rv;
      if (precision != 0) rv.InversePrecisionX = precision;
      ExpectSearchedBounds("ChiSquare(" + Show(df) + ") precision " + Show(precision), rv,
                           [&](ChiSquareRV& r) { r.Init(df); }, ChiSquareSearched, console);
      EXPECT_EQ(rv.IntegralPrecision1, df <= 1 ? 0.001L : 1e-8L);
      EXPECT_EQ(rv.IntegralPrecision2, df <= 1 ? 0.001L : 1e-8L);
    }
  std::mt19937_64 gen(11);
  std::uniform_real_distribution<double> df(1, 10);
  for (int i = 0; i < 300; ++i) {
    const long double d = df(gen);
    ChiSquareRV rv;
    ExpectSearchedBounds("ChiSquare(" + Show(d) + ")", rv, [&](ChiSquareRV& r) { r.Init(d); }, ChiSquareSearched,
                         console);
  }
}

// Beta's bounds: 1e-6 halved while the distribution function there exceeds
// 1e-6, and 1 - 1e-6 moved halfway to 1 while it is below 1 - 1e-6, at most
// 10001 steps each; small shapes take many steps, large ones none.
void BetaStepped(BetaRV& rv) {
  rv.LowerBound = 1e-6L;
  for (int k = 0; k < 10001 && rv.CDF(rv.LowerBound) > 1e-6L; ++k) rv.LowerBound /= 2;
  rv.UpperBound = 1 - 1e-6L;
  for (int k = 0; k < 10001 && rv.CDF(rv.UpperBound) < NearlyOne; ++k) rv.UpperBound = rv.UpperBound / 2 + 0.5L;
}

TEST(BoundSearch, BetaOverShapes) {
  CapturedConsole console;
  NoWarnings = false;
  const long double shapes[] = {0.002L, 0.03L, 0.2L, 0.5L, 0.9L, 1, 1.3L, 2, 7, 60, 3000, 1e6L};
  for (const long double a : shapes)
    for (const long double b : shapes) {
      BetaRV rv;
      ExpectSearchedBounds("Beta(" + Show(a) + "," + Show(b) + ")", rv, [&](BetaRV& r) { r.Init(a, b); },
                           BetaStepped, console);
    }
  std::mt19937_64 gen(3);
  std::uniform_real_distribution<double> lnShape(std::log(0.01), std::log(50));
  for (int i = 0; i < 400; ++i) {
    const long double a = std::exp(static_cast<long double>(lnShape(gen)));
    const long double b = std::exp(static_cast<long double>(lnShape(gen)));
    BetaRV rv;
    ExpectSearchedBounds("Beta(" + Show(a) + "," + Show(b) + ")", rv, [&](BetaRV& r) { r.Init(a, b); },
                         BetaStepped, console);
  }
}

// Poisson's upper bound: one beyond the first count m above which the mass
// is below 1e-20, found by stepping from a start above the mean: up while the
// mass above is not below 1e-20, then down while adding the count's own
// probability keeps it below. The start Init takes now lies near m; the
// reference starts 10 standard deviations (and 10) above the mean.
TEST(BoundSearch, PoissonUpperBoundOverMeans) {
  CapturedConsole console;
  const auto massAbove = [](PoissonRV& rv, long double k) {
    long double t = rv.PDF(k + 1);
    long double u = 0;
    for (long double i = k + 1; t > 0; i += 1) {
      u += t;
      if (t <= u * 1e-22L) break;
      t *= rv.Mu / (i + 1);
    }
    return u;
  };
  std::mt19937_64 gen(17);
  std::uniform_real_distribution<double> lnMu(std::log(20), std::log(2e6));
  for (int i = 0; i < 600; ++i) {
    const long double mu = i < 8 ? 100 * std::pow(10.0L, i) / 10 : std::exp(static_cast<long double>(lnMu(gen)));
    SCOPED_TRACE("Poisson(" + Show(mu) + ")");
    PoissonRV rv;
    rv.Init(mu);
    ASSERT_TRUE(rv.Initialized);
    long double m = std::floor(mu + 10 * std::sqrt(mu) + 10);
    long double u = massAbove(rv, m);
    while (!(u < 1e-20L)) u = massAbove(rv, ++m);
    while (m > 0 && u + rv.PDF(m) < 1e-20L) {
      u += rv.PDF(m);
      m -= 1;
    }
    EXPECT_EQ(rv.UpperBound, m + 1);
    EXPECT_EQ(rv.NValues, static_cast<int32_t>(m + 2));
  }
  EXPECT_EQ(console.Output(), "");
}

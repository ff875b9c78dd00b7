// Families whose practical bounds are points of the generic quantile search
// place them at each Init without running the search. The bounds must be the
// search's own points, to the bit, with the same warnings, over the
// parameter ranges a fit wanders through: each case below recomputes them
// with the generic search from the same provisional bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "TestSupport.hpp"
#include "distributions/families/ExWald.hpp"
#include "distributions/families/Wald3.hpp"
#include "support/Dat2Str.hpp"

using namespace kestrum;
using namespace kestrum::test;

namespace {

std::string Show(long double v) { return std::to_string(static_cast<double>(v)); }

// Wald3's bounds by the generic search from its provisional bounds.
void Wald3Searched(Wald3RV& rv, long double& lower, long double& upper) {
  rv.LowerBound = 1e-35L;
  rv.UpperBound = 100 * rv.A / rv.Mu;
  lower = rv.LowerBound = rv.InverseCDFBySearch(1e-35L);
  upper = rv.InverseCDFBySearch(NearlyOne);
}

// Init at (mu, sigma, a), then the search itself; the bounds and the console
// text of the two must agree.
void ExpectWald3Bounds(long double mu, long double sigma, long double a, long double precision,
                       CapturedConsole& console) {
  SCOPED_TRACE("Wald3(" + Show(mu) + "," + Show(sigma) + "," + Show(a) + ") precision " + Show(precision));
  Wald3RV rv;
  if (precision != 0) rv.InversePrecisionX = precision;
  console.Clear();
  // The search's warnings name the description the object had before Init.
  const std::string description = rv.Description;
  rv.Init(mu, sigma, a);
  ASSERT_TRUE(rv.Initialized);
  const std::string initText = console.Output();
  const long double lower = rv.LowerBound;
  const long double upper = rv.UpperBound;
  console.Clear();
  rv.Description = description;
  long double searchedLower = 0;
  long double searchedUpper = 0;
  Wald3Searched(rv, searchedLower, searchedUpper);
  EXPECT_EQ(lower, searchedLower) << Show(lower) << " against " << Show(searchedLower);
  EXPECT_EQ(upper, searchedUpper) << Show(upper) << " against " << Show(searchedUpper);
  EXPECT_EQ(initText, console.Output());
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
    long double lower = 0;
    long double upper = 0;
    Wald3Searched(wald, lower, upper);
    EXPECT_EQ(rv.LowerBound, (1 + 1e-6L) * (1e-35L / c.lambda + lower));
    EXPECT_EQ(rv.UpperBound, NearlyOne * (14 / c.lambda + upper));
  }
  EXPECT_EQ(console.Output(), "");
}

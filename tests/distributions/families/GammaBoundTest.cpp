// The integer-stage gamma's upper bound: Init retraces the generic search
// for probability 1 without running it, and must land on the very point the
// search finds, for few and many stages, small and large rates, and a value
// tolerance the user changed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FamilyTestSupport.hpp"
#include "TestSupport.hpp"
#include "distributions/families/Exponential.hpp"
#include "distributions/families/Gamma.hpp"

using namespace kestrum;
using namespace kestrum::test;

TEST(GammaUpperBound, IsTheGenericSearchsPoint) {
  CapturedConsole console;
  struct Case {
    int16_t n;
    long double rate;
    long double inversePrecisionX;  // 0: the family's own
  };
  const Case cases[] = {
      {1, 1, 0},      {1, 2, 0},       {2, 0.5L, 0},     {3, 1, 0},      {3, 0.02L, 0},   {4, 7.5L, 0},
      {10, 1, 0},     {25, 0.01L, 0},  {100, 3, 0},      {700, 1, 0},    {5000, 0.5L, 0}, {12000, 2, 0},
      {3, 1e-9L, 0},  {3, 1e9L, 0},    {50, 1e-300L, 0}, {7, 1, 1e-3L},  {7, 1, 1e-15L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " stages, rate " + std::to_string(static_cast<double>(c.rate)));
    GammaRV rv;
    if (c.inversePrecisionX != 0) rv.InversePrecisionX = c.inversePrecisionX;
    rv.Init(c.n, c.rate);
    ASSERT_TRUE(rv.Initialized);
    const long double bound = rv.UpperBound;
    // The search itself, from the provisional bound Init starts from.
    rv.UpperBound = c.n * StandardExponential->InverseCDF(1 - 1e-35L) / c.rate;
    const long double searched = rv.InverseCDFBySearch(1 - 1e-35L);
    EXPECT_EQ(bound, searched) << "bound " << static_cast<double>(bound) << ", search " << static_cast<double>(searched);
    EXPECT_EQ(rv.CDF(bound), 1);
    // A second Init of the same stages (the kept threshold) gives it again.
    rv.Init(c.n, c.rate);
    EXPECT_EQ(rv.UpperBound, searched);
  }
  EXPECT_EQ(console.Output(), "");
}

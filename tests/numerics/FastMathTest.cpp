// The fast exponential and logarithm against the C library's expl and logl:
// within 2 units in the last place over the whole range (at least a million
// arguments spread over every binade that matters), and the edges (overflow,
// underflow into subnormals, infinities, zeros, NaN) exactly as the library
// gives them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "numerics/FastMath.hpp"

using kestrum::FastExp;
using kestrum::FastExpDouble;
using kestrum::FastLog;
using kestrum::Real;

namespace {

// Units in the last place between a and b: counted on the significands
// within one binade, measured in the smaller one's ulp across a binade edge.
Real UlpDistance(Real a, Real b) {
  if (a == b) return 0;
  kestrum::fastmath_detail::Bits ba, bb;
  std::memcpy(&ba, &a, sizeof ba.Mantissa + sizeof ba.SignExponent);
  std::memcpy(&bb, &b, sizeof bb.Mantissa + sizeof bb.SignExponent);
  if (ba.SignExponent == bb.SignExponent) {
    const uint64_t d = ba.Mantissa > bb.Mantissa ? ba.Mantissa - bb.Mantissa : bb.Mantissa - ba.Mantissa;
    return static_cast<Real>(d);
  }
  // Across a binade edge: measure in the ulp of the smaller magnitude.
  const Real smaller = std::fabs(a) < std::fabs(b) ? a : b;
  int e;
  (void)std::frexp(smaller, &e);
  const Real ulp = std::ldexp(1.0L, e - 64);
  return std::fabs(a - b) / ulp;
}

TEST(FastMath, ExpIsWithinTwoUlpOfTheLibraryOverItsWholeRange) {
  std::mt19937_64 gen(20261221);
  std::uniform_real_distribution<Real> wide(-11399.0L, 11356.0L);
  std::uniform_real_distribution<Real> common(-710, 710);
  std::uniform_real_distribution<Real> unit(-1, 1);
  Real worst = 0;
  Real worstAt = 0;
  for (int i = 0; i < 1200000; ++i) {
    // A third spread uniformly over the whole range (the huge and subnormal
    // results included), a third over the arguments that densities meet, a
    // third small arguments of every size down to 2^-60, where e^x - 1 is
    // tiny.
    Real x;
    switch (i % 3) {
      case 0:
        x = wide(gen);
        break;
      case 1:
        x = common(gen);
        break;
      default:
        x = std::ldexp(unit(gen), -static_cast<int>(gen() % 61));
        break;
    }
    const Real d = UlpDistance(FastExp(x), std::exp(x));
    if (d > worst) {
      worst = d;
      worstAt = x;
    }
  }
  EXPECT_LE(worst, 2) << "at x = " << static_cast<double>(worstAt);
}

TEST(FastMath, LogIsWithinTwoUlpOfTheLibraryOverItsWholeRange) {
  std::mt19937_64 gen(1221);
  std::uniform_int_distribution<int> exponent(-16445, 16383);
  std::uniform_real_distribution<Real> unit(-1, 1);
  Real worst = 0;
  Real worstAt = 0;
  for (int i = 0; i < 1200000; ++i) {
    Real x;
    switch (i % 3) {
      case 0:  // every binade, subnormals included
        x = std::ldexp(1 + std::fabs(unit(gen)), exponent(gen));
        break;
      case 1:  // near 1, where ln x is tiny
        x = 1 + std::ldexp(unit(gen), -static_cast<int>(gen() % 60));
        break;
      default:  // ordinary scores and densities
        x = std::fabs(unit(gen)) * 1000 + 1e-300L;
        break;
    }
    if (!(x > 0)) continue;
    const Real d = UlpDistance(FastLog(x), std::log(x));
    if (d > worst) {
      worst = d;
      worstAt = x;
    }
  }
  EXPECT_LE(worst, 2) << "at x = " << static_cast<double>(worstAt);
}

TEST(FastMath, EdgesAreTheLibrarys) {
  const Real inf = std::numeric_limits<Real>::infinity();
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  const Real denormMin = std::numeric_limits<Real>::denorm_min();
  const Real largest = std::numeric_limits<Real>::max();

  EXPECT_EQ(FastExp(0), 1);
  EXPECT_EQ(FastExp(-0.0L), 1);
  EXPECT_EQ(FastExp(inf), inf);
  EXPECT_EQ(FastExp(-inf), 0);
  EXPECT_TRUE(std::isnan(FastExp(nan)));
  EXPECT_EQ(FastExp(11357), inf);  // overflow
  EXPECT_EQ(FastExp(-11410), 0);   // below half the smallest subnormal
  for (Real x : {11356.5L, 11356.52L, 11356.5234L, 11356.523406L, -11355.0L, -11360.0L, -11390.5L,
                 -11399.0L, -11399.4L, 708.0L, -708.0L, std::nextafter(708.0L, 0.0L),
                 std::nextafter(-708.0L, 0.0L), 1e-20L, -1e-20L, std::ldexp(1.0L, -64), -std::ldexp(1.0L, -64)}) {
    // Near the overflow threshold and through the subnormal range.
    EXPECT_LE(UlpDistance(FastExp(x), std::exp(x)), 2) << static_cast<double>(x);
  }

  EXPECT_EQ(FastLog(1), 0);
  EXPECT_EQ(FastLog(0), -inf);
  EXPECT_EQ(FastLog(-0.0L), -inf);
  EXPECT_EQ(FastLog(inf), inf);
  EXPECT_TRUE(std::isnan(FastLog(-1)));
  EXPECT_TRUE(std::isnan(FastLog(-inf)));
  EXPECT_TRUE(std::isnan(FastLog(nan)));
  for (Real x : {denormMin, 3 * denormMin, std::numeric_limits<Real>::min(), largest, 2.0L, 0.5L,
                 std::sqrt(2.0L), 1 / std::sqrt(2.0L), std::nextafter(1.0L, 0.0L), std::nextafter(1.0L, 2.0L)}) {
    EXPECT_LE(UlpDistance(FastLog(x), std::log(x)), 2) << static_cast<double>(x);
  }
}

TEST(FastMath, DoubleExpIsWithinAUlpOfTheExactValue) {
  // Against the extended library exp of the same argument, which is exact
  // far beyond double's last place: at most one ulp of double over the
  // arguments whose results are normal doubles; beyond them the library's
  // exp, edges included.
  std::mt19937_64 gen(2112);
  std::uniform_real_distribution<double> common(-699.9, 699.9);
  std::uniform_real_distribution<double> unit(-1, 1);
  double worst = 0;
  double worstAt = 0;
  for (int i = 0; i < 1000000; ++i) {
    const double x = i % 2 == 0 ? common(gen) : std::ldexp(unit(gen), -static_cast<int>(gen() % 55));
    const double y = FastExpDouble(x);
    const Real exact = std::exp(static_cast<Real>(x));
    int e;
    (void)std::frexp(exact, &e);
    const double ulps = static_cast<double>(std::fabs(y - exact) / std::ldexp(1.0L, e - 53));
    if (ulps > worst) {
      worst = ulps;
      worstAt = x;
    }
  }
  EXPECT_LE(worst, 1) << "at x = " << worstAt;
  const double inf = std::numeric_limits<double>::infinity();
  for (double x : {700.0, -700.0, 709.5, -709.0, -744.0, -746.0, 710.0, inf, -inf, 0.0, -0.0})
    EXPECT_EQ(FastExpDouble(x), std::exp(x)) << x;
  EXPECT_TRUE(std::isnan(FastExpDouble(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace

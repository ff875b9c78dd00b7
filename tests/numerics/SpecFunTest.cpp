// Special functions against independent values: closed forms where they exist,
// otherwise Boost.Math in long double (tgamma, lgamma, beta, gamma_p, ibeta,
// binomial_coefficient). Tolerances are the accuracy of each algorithm: the
// six-term Lanczos series is good to 2e-10 relative in Gamma (so 2e-10
// absolute in ln Gamma) for 0 < x < 1755; the incomplete gamma continued
// fraction and series stop at 1e-7; the incomplete beta series stops when a
// term falls below 1e-6 of the sum.
#include <gtest/gtest.h>

#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/binomial.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <limits>

#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::StopCode;

namespace {
constexpr Real kPi = 3.14159265358979323846264338327950288L;
constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();
}  // namespace

TEST(Gamma, LanczosSeriesAgainstBoost) {
  CapturedConsole con;
  // Closed forms Gamma(1) = Gamma(2) = 1, Gamma(5) = 24, Gamma(1/2) = sqrt(pi);
  // the rest from Boost. The range reaches 1750, where (y+5.5)^(y+0.5) alone
  // would overflow although Gamma itself fits.
  const Real xs[] = {0.01L, 0.1L, 0.5L, 1,     1.5L,  2,     3,     5,   7.25L,
                     10,    20.5L, 50,  100,   171.5L, 500,  1000,  1650, 1750};
  for (Real x : xs) {
    const Real g = boost::math::tgamma(x);
    EXPECT_NEAR_REAL(GammaFn(x) / g, 1, 2e-10L) << static_cast<double>(x);
    EXPECT_NEAR_REAL(LnGamma(x), boost::math::lgamma(x), 2e-10L) << static_cast<double>(x);
  }
  EXPECT_NEAR_REAL(GammaFn(5), 24, 24 * 2e-10L);
  EXPECT_NEAR_REAL(GammaFn(0.5L), std::sqrt(kPi), 2e-10L);
  EXPECT_NEAR_REAL(LnGamma(1), 0, 2e-10L);
  EXPECT_NEAR_REAL(LnGamma(2), 0, 2e-10L);
  EXPECT_EQ(con.Output(), "");
}

TEST(Gamma, BeyondExtendedRangeSaturatesWithOverflowWarning) {
  CapturedConsole con;
  // x = 1800.5: y + 5.5 = 1805 and y + 0.5 = 1800; Gamma(1800.5) > 1e4932.
  EXPECT_EQ(GammaFn(1800.5L), BigReal);
  EXPECT_EQ(LastWarningCode, 8);
  EXPECT_EQ(con.Output(), "   Warning:  PowerOf overflow with Base, Power = 1805 1800\n");
}

TEST(BetaFn, AgainstClosedFormsAndBoost) {
  struct Row {
    Real a, b, expected;
  } rows[] = {
      {1, 1, 1},                          // closed form
      {2, 3, 1.0L / 12},                  // 1! 2! / 4!
      {0.5L, 0.5L, kPi},                  // Gamma(1/2)^2
      {10, 20, boost::math::beta(10.0L, 20.0L)},
      {100, 0.5L, boost::math::beta(100.0L, 0.5L)},
  };
  // Three ln Gamma errors of 2e-10 each.
  for (const Row& r : rows) EXPECT_NEAR_REAL(BetaFn(r.a, r.b) / r.expected, 1, 6e-10L);
}

TEST(PowerOf, GuardedCasesAndClosedForms) {
  CapturedConsole con;
  struct Row {
    Real base, power, expected;
  } rows[] = {
      {0, 0, 1},       {0, -2, 0},     {0, 3, 0},      {-2, 3, -8},         {-2, 2, 4},
      {-2, -1, -0.5L}, {1.5L, 2, 2.25L}, {10, -3, 0.001L}, {4, 0.5L, 2},    {-1, 1e30L, 1},
      {2, 0.5L, 1.41421356237309504880168872420969808L},
  };
  for (const Row& r : rows)
    EXPECT_NEAR_REAL(PowerOf(r.base, r.power), r.expected, 1e-17L * std::fabs(r.expected))
        << static_cast<double>(r.base) << " " << static_cast<double>(r.power);
  EXPECT_EQ(con.Output(), "");
}

TEST(PowerOf, OverflowAndUnderflowWarnAndSaturate) {
  struct Row {
    Real base, power, expected;
    const char* message;
  } rows[] = {
      {10, 5000, BigReal, "PowerOf overflow with Base, Power = 10 5000"},
      {10, -5000, 0, "PowerOf underflow with Base, Power = 10 -5000"},
      {0.5L, 20000, 0, "PowerOf underflow with Base, Power = 0.5 20000"},
      {0.1L, -6000, BigReal, "PowerOf overflow with Base, Power = 0.1 -6000"},
      {-10, 5000, BigReal, "PowerOf overflow with Base, Power = -10 5000"},
      // An odd power of a negative base saturates on the negative side.
      {-10, 5001, -BigReal, "PowerOf overflow with Base, Power = -10 5001"},
      // Extreme numbers are written short, not with thousands of digits.
      {1e4900L, 2, BigReal, "PowerOf overflow with Base, Power = 1e+4900 2"},
      {1e-4900L, 1e30L, 0, "PowerOf underflow with Base, Power = 0 1e+30"},
  };
  for (const Row& r : rows) {
    CapturedConsole con;
    EXPECT_EQ(PowerOf(r.base, r.power), r.expected) << r.message;
    EXPECT_EQ(LastWarningCode, 8);
    EXPECT_EQ(con.Output(), std::string("   Warning:  ") + r.message + "\n");
  }
}

TEST(PowerOf, NegativeBaseWithFractionalPowerEndsTheRun) {
  {
    CapturedConsole con;
    EXPECT_EQ(StopCode([] { PowerOf(-8, 1.0L / 3); }), 1);
    EXPECT_EQ(LastWarningCode, 11);
    EXPECT_EQ(con.Output(),
              "   Warning:  PowerOf invalid arguments with Base, Power = -8 0.3333\n");
  }
  {
    // Also when the magnitude would be out of range: there is no real result.
    CapturedConsole con;
    EXPECT_EQ(StopCode([] { PowerOf(-1e100L, 200.5L); }), 1);
    EXPECT_EQ(LastWarningCode, 11);
    EXPECT_NE(con.Output().find("PowerOf invalid arguments with Base, Power = -"),
              std::string::npos);
  }
  {
    // A fatal stop is never silent, even with warnings switched off.
    CapturedConsole con;
    NoWarnings = true;
    EXPECT_EQ(StopCode([] { PowerOf(-8, 0.5L); }), 1);
    NoWarnings = false;
    EXPECT_EQ(LastWarningCode, 11);
    EXPECT_EQ(con.Output(), "   Warning:  PowerOf invalid arguments with Base, Power = -8 0.5\n");
  }
}

TEST(TimesExp, ProductBeyondTheRangeOfExp) {
  CapturedConsole con;
  // Closed form: ln(a e^b) = ln a + b. Beyond the range of exp the result goes
  // through a power of about 1.1, which costs about |b| ulps.
  struct Row {
    Real a, b;
  } rows[] = {{1e-30L, 11400}, {1e30L, -11400}, {1e-3L, 11360}, {1e-10L, 11360},
              {1e-200L, 11500}, {3, 2},         {3, -2}};
  for (const Row& r : rows) {
    const Real v = TimesExp(r.a, r.b);
    EXPECT_NEAR_REAL(std::log(v), std::log(r.a) + r.b, 1e-14L * std::fabs(r.b))
        << static_cast<double>(r.a) << " " << static_cast<double>(r.b);
  }
  // A negative factor keeps its sign.
  EXPECT_NEAR_REAL(std::log(-TimesExp(-1e-10L, 11360)), std::log(1e-10L) + 11360, 1e-10L);
  EXPECT_EQ(TimesExp(0, 12000), 0);
  EXPECT_NEAR_REAL(TimesExp(3, 2), 3 * 7.389056098930650227230427460575L, 1e-17L);  // 3 e^2
  EXPECT_EQ(con.Output(), "");
}

TEST(BinomCoef, SmallCasesAndBoost) {
  struct Row {
    int16_t n, k;
    Real expected;
  } rows[] = {
      {5, 2, 10}, {5, 5, 1}, {3, 4, 0}, {5, 0, 1}, {10, 3, 120}, {10, 7, 120}, {1, 1, 1},
      {50, 25, boost::math::binomial_coefficient<long double>(50, 25)},
      {1000, 500, boost::math::binomial_coefficient<long double>(1000, 500)},
      {1000, 3, boost::math::binomial_coefficient<long double>(1000, 3)},
  };
  // A few hundred rounded products and quotients.
  for (const Row& r : rows)
    EXPECT_NEAR_REAL(BinomCoef(r.n, r.k), r.expected, 1e-16L * r.expected) << r.n << " " << r.k;
}

TEST(LnBinomCoef, EdgesAndLargeArguments) {
  auto lnC = [](int n, int k) {
    return boost::math::lgamma(Real(n + 1)) - boost::math::lgamma(Real(k + 1)) -
           boost::math::lgamma(Real(n - k + 1));
  };
  struct Row {
    int16_t n, k;
    Real expected, tol;
  } rows[] = {
      {5, 0, 0, 0},  // no factors
      {5, 5, 0, 0},
      {5, 7, 0, 0},
      {5, -1, 0, 0},
      {5, 2, 2.30258509299404568401799145468436421L, 1e-18L},  // ln 10
      {5, 3, 2.30258509299404568401799145468436421L, 1e-18L},
      {1000, 500, lnC(1000, 500), 1e-13L},
      // The product passes 1e4900 and is folded into the logarithm.
      {32767, 16383, lnC(32767, 16383), 1e-12L},
      {32767, 32000, lnC(32767, 32000), 1e-12L},
      {32767, 100, lnC(32767, 100), 1e-12L},
  };
  for (const Row& r : rows)
    EXPECT_NEAR_REAL(LnBinomCoef(r.n, r.k), r.expected, r.tol) << r.n << " " << r.k;
}

TEST(GammaIntegral, BothBranchesAgainstBoost) {
  CapturedConsole con;
  struct Row {
    Real x, p;
  } rows[] = {
      // Series: x <= 1 or x < p.
      {0.5L, 0.1L}, {0.3L, 1}, {1, 1}, {1, 0.5L}, {5, 10}, {50, 100}, {999, 1000},
      {1e-5L, 2}, {0.9L, 30},
      // Continued fraction: x > 1 and x >= p; large p drives the rescaling.
      {1.5L, 0.5L}, {2, 1}, {3, 2.5L}, {20, 10}, {600, 500}, {1000, 1000}, {1e4L, 100},
      {1.05L, 0.5L}, {30, 0.1L},
      // Far lower tails keep their relative digits; huge shapes stay fast.
      {1, 50}, {100, 400}, {9e5L, 1e6L}, {1.001e6L, 1e6L}, {9.99e6L, 1e7L},
  };
  for (const Row& r : rows) {
    const Real expected = boost::math::gamma_p(r.p, r.x);
    // ln Gamma(p) of size p ln p carries its rounding into the result.
    const Real tol = 1e-18L * (1 + r.p * std::log(r.p + 1)) * expected;
    EXPECT_NEAR_REAL(GammaIntegral(r.x, r.p, boost::math::lgamma(r.p)), expected, tol)
        << static_cast<double>(r.x) << " " << static_cast<double>(r.p);
  }
  // Closed forms P(1, x) = 1 - e^-x.
  EXPECT_NEAR_REAL(GammaIntegral(1, 1, 0), 1 - 0.367879441171442321595523770161460867L, 1e-18L);
  EXPECT_NEAR_REAL(GammaIntegral(2, 1, 0), 1 - 0.135335283236612691893999494972484403L, 1e-18L);
  EXPECT_EQ(con.Output(), "");
}

TEST(GammaIntegral, EdgeArguments) {
  CapturedConsole con;
  EXPECT_EQ(GammaIntegral(0, 2.5L, LnGamma(2.5L)), 0);
  EXPECT_EQ(GammaIntegral(std::numeric_limits<Real>::infinity(), 2.5L, LnGamma(2.5L)), 1);
  EXPECT_TRUE(std::isnan(GammaIntegral(kNaN, 2.5L, LnGamma(2.5L))));  // and returns
  EXPECT_EQ(con.Output(), "");
  EXPECT_EQ(GammaIntegral(-1, 2.5L, LnGamma(2.5L)), 0);
  EXPECT_EQ(LastWarningCode, 10);
  EXPECT_EQ(con.Output(), "   Warning:  GammaIntegral received x < 0.\n");
}

TEST(BetaI, AgainstClosedFormsAndBoost) {
  CapturedConsole con;
  auto ib = [](Real p, Real q, Real x) { return boost::math::ibeta(p, q, x); };
  struct Row {
    Real p, q, x, expected, tol;
  } rows[] = {
      // Closed forms: I_x(1,1) = x; binomial sums for integer p, q;
      // I_x(1/2,1/2) = (2/pi) asin(sqrt x).
      {1, 1, 0.3L, 0.3L, 1e-6L},
      {2, 3, 0.6L, 0.8208L, 1e-6L},
      {2, 3, 0.4L, 0.5248L, 1e-6L},
      {0.5L, 0.5L, 0.25L, 1.0L / 3, 1e-6L},
      // q <= 1: no finite sum; non-integer q: both sums; x > 0.5: swapped.
      {0.1L, 0.1L, 0.2L, ib(0.1L, 0.1L, 0.2L), 1e-6L},
      {0.5L, 2.5L, 0.1L, ib(0.5L, 2.5L, 0.1L), 1e-6L},
      {2.5L, 0.5L, 0.9L, ib(2.5L, 0.5L, 0.9L), 1e-6L},
      {5, 10, 0.3L, ib(5, 10, 0.3L), 1e-6L},
      {10, 5, 0.7L, ib(10, 5, 0.7L), 1e-6L},
      {3.7L, 12.2L, 0.2L, ib(3.7L, 12.2L, 0.2L), 1e-6L},
      {12.2L, 3.7L, 0.8L, ib(12.2L, 3.7L, 0.8L), 1e-6L},
      {30, 30, 0.5L, ib(30, 30, 0.5L), 1e-6L},
      {100, 100, 0.45L, ib(100, 100, 0.45L), 1e-6L},
      // Leading term only for x <= 1e-6 (relative accuracy about 1e-6).
      {2, 3, 1e-7L, ib(2, 3, 1e-7L), 1e-6L * ib(2, 3, 1e-7L)},
      // The first finite-sum terms are below SmallReal and are carried scaled.
      {100, 40000, 0.5L, 1, 1e-6L},
      // With hundreds of slowly shrinking terms the neglected tail is a few
      // times the stopping threshold.
      {30, 500, 0.05L, ib(30, 500, 0.05L), 5e-6L},
      {500, 500, 0.49L, ib(500, 500, 0.49L), 5e-6L},
      // Below 1e-6 with (p + q) y above 1e-6 the leading term alone is off by
      // about (p + q) y: the sums, or for large q the continued fraction.
      {2, 2000, 5e-7L, ib(2, 2000, 5e-7L), 1e-6L * ib(2, 2000, 5e-7L)},
      {0.5L, 5e7L, 2.4e-7L, ib(0.5L, 5e7L, 2.4e-7L), 1e-6L},
      {1.5L, 5e7L, 1e-7L, ib(1.5L, 5e7L, 1e-7L), 1e-6L},
      // Large q, where the finite sum would take q steps: the continued
      // fraction, directly and through the complement.
      {0.5L, 5e5L, 1e-6L, ib(0.5L, 5e5L, 1e-6L), 1e-6L},
      {2.5L, 5e7L, 2e-8L, ib(2.5L, 5e7L, 2e-8L), 1e-6L},
      {1e6L, 1e6L, 0.4995L, ib(1e6L, 1e6L, 0.4995L), 1e-6L},
      {1e6L, 1e6L, 0.5005L, ib(1e6L, 1e6L, 0.5005L), 1e-6L},
  };
  for (const Row& r : rows)
    EXPECT_NEAR_REAL(BetaI(r.p, r.q, r.x), r.expected, r.tol)
        << static_cast<double>(r.p) << " " << static_cast<double>(r.q) << " "
        << static_cast<double>(r.x);
  // The swap: I_0.6(2,3) = 1 - I_0.4(3,2).
  EXPECT_NEAR_REAL(BetaI(2, 3, 0.6L), 1 - BetaI(3, 2, 0.4L), 1e-15L);
  for (Real p : {0.5L, 2.0L, 7.5L}) {
    EXPECT_EQ(BetaI(p, 3, 0), 0);
    EXPECT_EQ(BetaI(p, 3, 1), 1);
  }
  EXPECT_EQ(con.Output(), "");
}

// Relative accuracy in both tails, where a fixed absolute error would leave a
// floor: the continued fraction, the gamma limit for one shape far above the
// other, and the uniform normal form for two huge shapes. The front factor's
// Lanczos logarithms bound the relative accuracy at about 1e-9.
TEST(BetaI, BothTailsKeepTheirRelativeAccuracy) {
  CapturedConsole con;
  struct Row {
    Real p, q, x;
  } rows[] = {
      {3000, 30, 0.6L},    {3000, 30, 0.97L},  {30, 3000, 0.03L},   {0.1L, 0.1L, 1e-30L}, {2, 3, 1e-12L},
      {5, 1e-30L, 0.5L},   {1e-30L, 1, 0.5L},  {1.5L, 5e29L, 1e-29L}, {0.2L, 1e40L, 1e-40L}, {1e9L, 100, 1 - 1e-7L},
      {10, 1e7L, 1e-6L},   {1e5L, 10, 0.99999L}, {1e6L, 1e6L, 0.4995L}, {1e7L, 3e7L, 0.2499L}, {1e10L, 2e10L, 0.33334L},
      {500, 500, 0.45L},   {1e5L, 1e5L, 0.49L},
  };
  for (const Row& r : rows) {
    const Real lower = boost::math::ibeta(r.p, r.q, r.x);
    const Real upper = boost::math::ibetac(r.p, r.q, r.x);
    const std::string where = std::to_string(static_cast<double>(r.p)) + " " +
                              std::to_string(static_cast<double>(r.q)) + " " + std::to_string(static_cast<double>(r.x));
    EXPECT_NEAR_REAL(BetaI(r.p, r.q, r.x), lower, 1e-9L * lower) << where;
    EXPECT_NEAR_REAL(BetaIComplement(r.p, r.q, r.x), upper, 1e-9L * upper) << where;
    Real lo = -1, up = -1;
    BetaIPair(r.p, r.q, r.x, 1 - r.x, lo, up);
    EXPECT_EQ(lo, BetaI(r.p, r.q, r.x)) << where;
    EXPECT_EQ(up, BetaIComplement(r.p, r.q, r.x)) << where;
  }
  // With y = 1 - x given apart, a tiny y is not lost to rounding: I_x(0.2, 1e40)
  // at 1 - x = 1e-40 is the gamma limit P(0.2, 0.5 (1e40 - 0.4) 1e-40)...
  // stated instead through the swap I_x(p, q) = 1 - I_(1-x)(q, p).
  Real lo, up;
  BetaIPair(1e40L, 0.2L, 1, 1e-40L, lo, up);
  EXPECT_NEAR_REAL(up, boost::math::gamma_p(0.2L, 1.0L), 1e-9L);
  EXPECT_EQ(con.Output(), "");
}

// Huge shapes end in a bounded number of steps (the cases that used to run
// for seconds each) and still sum with their complement to 1.
TEST(BetaI, HugeShapesStayInTheUnitInterval) {
  for (Real q : {1e30L, 1e80L, 1e300L, 1e4000L}) {
    for (Real x : {1e-4000L, 1e-300L, 0.25L, 0.5L, 0.999L}) {
      const Real lower = BetaI(1.5L, q, x);
      const Real upper = BetaIComplement(1.5L, q, x);
      EXPECT_GE(lower, 0);
      EXPECT_LE(lower, 1);
      EXPECT_NEAR_REAL(lower + upper, 1, 1e-15L);
    }
  }
}

TEST(Gamma, LnGammaOfTinyArgumentsKeepsTheirDigits) {
  // ln Gamma(x) = -ln x - Euler's gamma x + O(x^2) for small x.
  constexpr Real kEuler = 0.577215664901532860606512090082402431L;
  for (Real x : {1e-7L, 1e-12L, 1e-20L, 1e-30L, 1e-300L})
    EXPECT_NEAR_REAL(LnGamma(x), -std::log(x) - kEuler * x, 2e-10L) << static_cast<double>(x);
}

TEST(BetaI, IllegalParametersEndTheRun) {
  {
    CapturedConsole con;
    EXPECT_EQ(StopCode([] { BetaI(0, 1, 0.5L); }), 1);
    EXPECT_EQ(con.Output(),
              "WARNING: Illegal parameters in call to BetaI.\n"
              "The values of P & Q must be positive.  They are 0 & 1\n"
              "The value  of X must be between 0 and 1. It is 0.5\n");
  }
  struct Row {
    Real p, q, x;
  } rows[] = {{1, -1, 0.5L}, {1, 1, 1.5L}, {1, 1, -0.1L}, {kNaN, 1, 0.5L}, {1, 1, kNaN},
              {std::numeric_limits<Real>::infinity(), 1, 0.5L}};
  for (const Row& r : rows) {
    CapturedConsole con;
    EXPECT_EQ(StopCode([&] { BetaI(r.p, r.q, r.x); }), 1);
    EXPECT_EQ(con.Output().rfind("WARNING: Illegal parameters in call to BetaI.\n", 0), 0u);
  }
}

TEST(ArcSin, RangeAndFailure) {
  struct Row {
    Real x, expected;
  } rows[] = {{1, kPi / 2},       {-1, -kPi / 2},      {0, 0},
              {0.5L, kPi / 6},    {-0.5L, -kPi / 6},   {0.999999L, std::asin(0.999999L)}};
  for (const Row& r : rows) EXPECT_NEAR_REAL(ArcSin(r.x), r.expected, 1e-17L);
  CapturedConsole con;
  EXPECT_EQ(StopCode([] { ArcSin(1.0001L); }), 1);
  EXPECT_EQ(con.Output(), "ArcSin argument 1.0001 out of range [-1,1]\n");
}

TEST(LogitLogistic, InverseInsideAndLimitsOutside) {
  CapturedConsole con;
  // ln((5 - 2)/(6 - 5)) / 0.5 = 2 ln 3.
  const Real twoLn3 = 2 * 1.09861228866810969139524523692252570L;
  EXPECT_NEAR_REAL(Logit(2, 6, 0.5L, 5), twoLn3, 1e-18L);
  EXPECT_NEAR_REAL(Logistic(2, 6, 0.5L, twoLn3), 5, 1e-18L);
  EXPECT_EQ(Logit(0, 1, 0.5L, 0.5L), 0);
  EXPECT_EQ(Logit(0, 1, 0.5L, 0), 0);  // lo
  EXPECT_EQ(Logit(0, 1, 0.5L, -3), 0);
  EXPECT_EQ(Logit(-1, 4, 0.5L, 4), 4);  // hi
  for (Real x : {-0.9L, -0.3L, 0.0L, 0.01L, 3.5L, 3.999L})
    EXPECT_NEAR_REAL(Logistic(-1, 4, 0.5L, Logit(-1, 4, 0.5L, x)), x, 1e-15L);
  EXPECT_EQ(con.Output(), "");
}

TEST(LogitLogistic, SaturationWarns) {
  struct Row {
    Real s, expected;
  } rows[] = {{30000, 1}, {-30000, 0}};
  for (const Row& r : rows) {
    CapturedConsole con;
    EXPECT_EQ(Logistic(0, 1, 0.5L, r.s), r.expected);
    EXPECT_EQ(LastWarningCode, 8);
    EXPECT_EQ(con.Output(), "   Warning:  Overflow in Logit.\n");
  }
}

TEST(LnTable, SmallLogarithms) {
  const auto& t = LnTable();
  EXPECT_EQ(t[1], 0);
  EXPECT_NEAR_REAL(t[2], 0.693147180559945309417232121458176568L, 1e-19L);  // ln 2
  EXPECT_NEAR_REAL(t[10], 2.30258509299404568401799145468436421L, 1e-18L);  // ln 10
  for (int i = 2; i <= 20; ++i) EXPECT_NEAR_REAL(std::exp(t[i]), i, 1e-17L * i) << i;
  SpecialFunctionsStart();  // cleared, refilled on the next request
  EXPECT_EQ(&LnTable(), &t);
  EXPECT_NEAR_REAL(t[20], t[2] + t[10], 1e-18L);
}

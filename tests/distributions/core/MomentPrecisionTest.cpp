// The generic moment integrals keep their precision relative to the
// moment's size: distributions whose moments are tiny (a narrow peak, a huge
// rate), huge (a huge scale) or carried by a far tail (a wide lognormal).
// Each case calls the base object's integral route directly on a family
// whose moment has a closed form: over the whole support, or over the
// practical support where that ends at a quantile that matters.
#include <gtest/gtest.h>

#include <boost/math/special_functions/binomial.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <memory>
#include <string>

#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "numerics/SpecFun.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;

namespace {

struct MomentCase {
  const char* spec;
  int16_t order;
  bool central;
  Real (*expected)();
};

// The moments over the practical support, which ends at a quantile: for
// X = Y^(1/k) / rate with Y standard exponential (the Weibull of power k and
// scale 1 / rate; the exponential for k = 1) cut at Y = c,
// E[X^m; Y < c] = Gamma(1 + m/k) P(1 + m/k, c) / rate^m, P the regularised
// incomplete gamma (Boost.Math); central moments about the full mean by the
// binomial sum.
Real CutPowerMoment(Real k, Real rate, Real c, int m) {
  return std::tgamma(1 + m / k) * boost::math::gamma_p(1 + m / k, c) / std::pow(rate, m);
}
Real CutCentralMoment(Real k, Real rate, Real c, int n) {
  const Real mean = std::tgamma(1 + 1 / k) / rate;
  Real s = 0;
  for (int j = 0; j <= n; ++j)
    s += boost::math::binomial_coefficient<Real>(n, j) * std::pow(-mean, n - j) * CutPowerMoment(k, rate, c, j);
  return s;
}

// Weibull's practical upper bound is its 1 - 1e-6 quantile, Y = ln(1e6);
// the exponential's is 14 / rate, Y = 14.
const Real WeibullCut = std::log(1e6L);

TEST(GenericMoments, KeepTheirPrecisionRelativeToTheMomentsSize) {
  const MomentCase cases[] = {
      // A peak of width 2.6e-3 at 1: variance 6.5e-6.
      {"Weibull(1,500,0)", 2, true, [] { return CutCentralMoment(500, 1, WeibullCut, 2); }},
      // Shape 10000, rate 0.001: variance n / rate^2 = 1e10 about a mean of 1e7.
      {"RNGamma(10000,0.001)", 2, true, [] { return 1e10L; }},
      // exp(2 mu + s^2) (exp(s^2) - 1), carried by scores near exp(23).
      {"LogNormal(5,3)", 2, true, [] { return std::exp(19.0L) * std::expm1(9.0L); }},
      // Rate 1e6: variance 1e-12, second raw moment 2e-12, third 6e-18.
      {"Exponential(1e6)", 2, true, [] { return CutCentralMoment(1, 1e6L, 14, 2); }},
      {"Exponential(1e6)", 2, false, [] { return CutPowerMoment(1, 1e6L, 14, 2); }},
      {"Exponential(1e6)", 3, false, [] { return CutPowerMoment(1, 1e6L, 14, 3); }},
      // Rates 1e6 and 2e6: variance 1e-12 + 0.25e-12.
      {"ExpSum(1e6,2e6)", 2, true, [] { return 1.25e-12L; }},
      // The third central moment of the exponential, 2 / rate^3, a sum of
      // terms of both signs.
      {"Exponential(0.01)", 3, true, [] { return CutCentralMoment(1, 0.01L, 14, 3); }},
  };
  for (const MomentCase& c : cases) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    ASSERT_TRUE(MakeDistributionOK(rv, c.spec)) << c.spec;
    const Real got = c.central ? rv->GenericRV::CenMoment(c.order) : rv->GenericRV::RawMoment(c.order);
    const Real expected = c.expected();
    EXPECT_NEAR_REAL(got, expected, 1e-6L * std::fabs(expected))
        << c.spec << (c.central ? " central moment " : " raw moment ") << c.order;
    EXPECT_EQ(console.Output(), "") << c.spec;
  }
}

// A symmetric distribution's odd central moments are 0: the integral's
// precision is relative to the size of its parts, so it stops.
TEST(GenericMoments, AnOddCentralMomentOfASymmetricDistributionIsZero) {
  CapturedConsole console;
  std::unique_ptr<GenericRV> rv;
  ASSERT_TRUE(MakeDistributionOK(rv, "Normal(1e-4,1e-6)"));
  EXPECT_NEAR_REAL(rv->GenericRV::CenMoment(3), 0, 1e-6L * 1e-18L);
  EXPECT_NEAR_REAL(rv->GenericRV::CenMoment(2), 1e-12L, 1e-6L * 1e-12L);
  EXPECT_NEAR_REAL(rv->GenericRV::CenMoment(4), 3e-24L, 1e-6L * 3e-24L);
  EXPECT_EQ(console.Output(), "");
}

}  // namespace

// Families at extreme but legal parameters: each is made and evaluated in
// bounded time (these used to run for minutes or for ever), and its values
// agree with independent limits: the normal limit of the gamma family at a
// huge shape, the chi-square limits of F as a df grows without bound, and
// Boost.Math's distributions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FamilyTestSupport.hpp"
#include "TestSupport.hpp"
#include "numerics/SpecFun.hpp"

#ifdef KESTRUM_HAVE_BOOST
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/non_central_f.hpp>
#include <boost/math/special_functions/gamma.hpp>
#endif

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;

namespace {

Real Phi(Real z) { return std::erfc(-z / std::sqrt(2.0L)) / 2; }

// At a shape of 1e20 and more the gamma family is normal to within about
// its skewness, 2 / sqrt(shape), far below the tolerance.
TEST(ExtremeParameters, HugeGammaShapesFollowTheNormalLimit) {
  struct Case {
    const char* spec;
    Real mean, sd;
  };
  const Case cases[] = {
      {"ChiSquare(1e30)", 1e30L, std::sqrt(2e30L)},
      {"RNGamma(1e30,1)", 1e30L, 1e15L},
      {"Chi(1e20)", 1e10L, std::sqrt(0.5L)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    auto rv = Make(c.spec);
    ASSERT_TRUE(rv);
    for (Real z : {-2.0L, -0.5L, 0.0L, 1.0L, 3.0L}) {
      // The point as rounded, and its own distance from the mean.
      const Real x = c.mean + z * c.sd;
      EXPECT_NEAR(rv->CDF(x), Phi((x - c.mean) / c.sd), 1e-6L) << z;
    }
  }
}

#ifdef KESTRUM_HAVE_BOOST
// Just above the shape where the incomplete gamma turns to its normal
// transform, against Boost's incomplete gamma.
TEST(ExtremeParameters, LargeGammaShapesAgreeWithBoost) {
  for (Real p : {2e7L, 1e9L}) {
    const Real lnG = LnGamma(p);
    for (Real z : {-3.0L, -1.0L, 0.0L, 0.5L, 2.5L}) {
      const Real x = p + z * std::sqrt(p);
      EXPECT_NEAR(GammaIntegral(x, p, lnG), boost::math::gamma_p(p, x), 1e-7L) << p << " " << z;
    }
  }
}
#endif

// Poisson at its largest mean: quantiles by bisection, near the normal
// limit (a count of 1e9 + sqrt(1e9) at one standard deviation).
TEST(ExtremeParameters, PoissonQuantilesAtTheLargestMean) {
  auto rv = Make("Poisson(1e9)");
  ASSERT_TRUE(rv);
  EXPECT_NEAR(rv->InverseCDF(0.5L), 1e9L, 1);
  const Real q = rv->InverseCDF(0.841344746068543L);
  EXPECT_NEAR(q, 1e9L + std::sqrt(1e9L), 3);
  // The smallest count that reaches the level.
  EXPECT_GE(rv->CDF(q), 0.841344746068543L);
  EXPECT_LT(rv->CDF(q - 1), 0.841344746068543L);
}

// NoncentralF at a large noncentrality is summed only where its terms
// matter; above 1e6 it is refused, naming the value (it used to convert
// 5e29 to a 32-bit index), and so are df beyond 1e12 (where its sums
// produced NaN and never ended).
TEST(ExtremeParameters, NoncentralFAtLargeNoncentralities) {
  {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    EXPECT_TRUE(MakeDistributionOK(rv, "NoncentralF(3,10,1e6)"));
    ASSERT_TRUE(rv);
#ifdef KESTRUM_HAVE_BOOST
    boost::math::non_central_f_distribution<long double> f(3, 10, 1e6L);
    for (Real x : {2e5L, 3e5L, 4.5e5L}) EXPECT_NEAR(rv->CDF(x), cdf(f, x), 1e-6L) << x;
#endif
  }
  struct Refused {
    const char* spec;
    const char* value;
  };
  for (const Refused& c : {Refused{"NoncentralF(3,10,2e6)", "noncentrality parameter=2000000"},
                           Refused{"NoncentralF(3,10,1e30)", "noncentrality parameter=1e+30"},
                           Refused{"NoncentralF(2,1e60,1000)", "dfdenom=1e+60"},
                           Refused{"NoncentralF(1e13,10,5)", "dfnum=10000000000000"}}) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    EXPECT_FALSE(MakeDistributionOK(rv, c.spec)) << c.spec;
    EXPECT_NE(console.Output().find(
                  "Trying to initialize NonCentralF distribution with " + std::string(c.value) +
                  "\n"),
              std::string::npos)
        << console.Output();
  }
}

// A GenErr shape so small that its normalising constant leaves the range of
// the numbers is refused, naming it.
TEST(ExtremeParameters, GenErrShapeTooSmallIsRefused) {
  CapturedConsole console;
  std::unique_ptr<GenericRV> rv;
  EXPECT_FALSE(MakeDistributionOK(rv, "GenErr(0,1,1e-30)"));
  EXPECT_NE(console.Output().find(
                "   Warning:  Tried to initialize GenErr distrib. with Shape 1e-30 < 0.01\n"),
            std::string::npos)
      << console.Output();
}

// The studentized range's mean is E[range] E[1/s]: the published control-chart
// constant d2 (to three decimals) times sqrt(v/2) Gamma((v-1)/2) / Gamma(v/2).
// Its moments end in reasonable time even for many samples.
TEST(ExtremeParameters, StudentizedRangeMeansEndAndMatchD2) {
  struct Case {
    int n;
    Real d2;
  };
  const Real v = 200;
  const Real inverseScale = std::sqrt(v / 2) * std::exp(std::lgamma((v - 1) / 2) - std::lgamma(v / 2));
  for (const Case& c : {Case{2, 1.128L}, Case{5, 2.326L}, Case{10, 3.078L}, Case{25, 3.931L}}) {
    auto rv = Make("StudRng(200," + std::to_string(c.n) + ")");
    ASSERT_TRUE(rv) << c.n;
    EXPECT_NEAR(rv->Mean(), c.d2 * inverseScale, 2e-3L) << c.n;
  }
  auto wide = Make("StudRng(4,1674)");
  ASSERT_TRUE(wide);
  EXPECT_TRUE(std::isfinite(wide->Mean()));
}

#ifdef KESTRUM_HAVE_BOOST
// F's likelihood keeps its digits as the denominator df grows: the scores
// 0.5, 1 and 2 against the limit 3 ChiSquare(3) density at 3x.
TEST(ExtremeParameters, FLikelihoodTendsToItsChiSquareLimit) {
  boost::math::chi_squared_distribution<long double> chi3(3);
  Real limit = 0;
  for (Real x : {0.5L, 1.0L, 2.0L}) limit += -2 * std::log(3 * pdf(chi3, 3 * x));
  for (const char* df2 : {"1e6", "1e16", "1e18", "1e20", "1e30", "1e80"}) {
    auto rv = Make(std::string("F(3,") + df2 + ")");
    ASSERT_TRUE(rv) << df2;
    Real m2lnL = 0;
    for (Real x : {0.5L, 1.0L, 2.0L}) m2lnL += -2 * std::log(rv->PDF(x));
    EXPECT_NEAR(m2lnL, limit, 1e-5L) << df2;
    EXPECT_NEAR(rv->CDF(1), cdf(chi3, 3.0L), 1e-6L) << df2;
    EXPECT_NEAR(rv->InverseCDF(0.5L), quantile(chi3, 0.5L) / 3, 1e-6L) << df2;
  }
  // A huge numerator df: 10 / ChiSquare(10).
  boost::math::chi_squared_distribution<long double> chi10(10);
  auto rv = Make("F(1e30,10)");
  ASSERT_TRUE(rv);
  for (Real x : {0.5L, 1.0L, 2.0L}) {
    EXPECT_NEAR(rv->PDF(x), 10 / (x * x) * pdf(chi10, 10 / x), 1e-9L) << x;
    EXPECT_NEAR(rv->CDF(x), cdf(complement(chi10, 10 / x)), 1e-6L) << x;
  }
}

// A variance that the raw moments lose to cancellation comes from the
// family's closed form; ln Gamma of a tiny argument is finite.
TEST(ExtremeParameters, TinyShapesHaveFiniteVariances) {
  auto beta = Make("Beta(2,1e-30)");
  ASSERT_TRUE(beta);
  EXPECT_NEAR(beta->Variance() / (2e-30L / (4 * 3)), 1, 1e-6L);
  EXPECT_NEAR(LnGamma(1e-30L), boost::math::lgamma(1e-30L), 1e-12L);
}
#endif

}  // namespace

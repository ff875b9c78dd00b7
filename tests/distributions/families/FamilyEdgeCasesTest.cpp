// The behaviour of particular families at their edges: tail cuts, bounds,
// clamped parameters, moments that do not exist, embedded objects and
// approximations that switch. Expected values are closed forms written out in
// the test, published constants, or Boost.Math where noted.
#include <gtest/gtest.h>

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "FamilyTestSupport.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "distributions/families/ChiSquare.hpp"
#include "distributions/families/F.hpp"
#include "distributions/families/Gamma.hpp"
#include "distributions/families/Lilliefors.hpp"
#include "distributions/families/NoncentralF.hpp"
#include "distributions/families/Normal.hpp"
#include "distributions/families/Weibull.hpp"
#include "distributions/families/t.hpp"
#include "support/Dat2Str.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;
using kestrum::test::MakeAs;

namespace {

constexpr Real Pi = std::numbers::pi_v<Real>;
std::string W(const std::string& text) { return "   Warning:  " + text + "\n"; }

TEST(NormalEdges, TailCutBoundsAndQuantileEnds) {
  CapturedConsole console;
  auto rv = Make("Normal(0,1)");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->CDF(0), 0.5L);
  // Beyond 7 SD the tails follow AS 66's tail form (Boost: 3.19089e-14)
  // instead of being cut to 0.
  EXPECT_NEAR_REAL(1 - rv->CDF(7.5L), 3.1908916729108e-14L, 1e-18L);
  EXPECT_NEAR_REAL(rv->CDF(-7.5L), 3.1908916729108e-14L, 1e-23L);
  EXPECT_EQ(rv->LowerBound, -20);
  EXPECT_EQ(rv->UpperBound, 20);
  // Beyond the practical bound the density still follows the formula.
  const long double z = 20.5L;
  EXPECT_NEAR_REAL(rv->PDF(z) / (std::exp(-z * z / 2) / std::sqrt(2 * std::numbers::pi_v<long double>)),
              1, 1e-15);
  // p = 0 and p = 1 are taken as 1e-6 and 1 - 1e-6: the 26.2.23 value there
  // is 4.7533 (the exact quantile is 4.753424, Boost.Math).
  EXPECT_NEAR_REAL(rv->InverseCDF(0), -4.7533, 5e-5);
  EXPECT_NEAR_REAL(rv->InverseCDF(1), 4.7533, 5e-5);
  EXPECT_NEAR_REAL(rv->InverseCDF(0),
              boost::math::quantile(boost::math::normal_distribution<long double>(), 1e-6L),
              4.5e-4);
  EXPECT_EQ(rv->InverseCDF(0.5L), 0);
  EXPECT_EQ(console.Output(), "");
  // A probability outside [0, 1] warns and the formula still applies.
  (void)rv->InverseCDF(1.2L);
  EXPECT_EQ(LastWarningCode, 5);
  EXPECT_EQ(console.Output(), W("Illegal probability requested from Normal.InverseCDF"));
}

TEST(NormalEdges, MomentsInClosedFormAndBeyond) {
  CapturedConsole console;
  auto rv = Make("Normal(2,3)");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->RawMoment(0), 1);
  EXPECT_EQ(rv->RawMoment(1), 2);
  EXPECT_EQ(rv->RawMoment(2), 13);
  // E[X^3] = mu^3 + 3 mu sigma^2 by the generic integral.
  EXPECT_NEAR_REAL(rv->RawMoment(3), 8 + 3 * 2 * 9, 1e-6);
  EXPECT_EQ(rv->CenMoment(3), 0);
  EXPECT_EQ(rv->CenMoment(4), 3 * 81);
  // E[(X - mu)^6] = 15 sigma^6 by the generic integral.
  EXPECT_NEAR_REAL(rv->CenMoment(6), 15 * 729, 1e-3);
  EXPECT_EQ(rv->SkewCubeRoot(), 0);
  EXPECT_EQ(rv->Kurtosis(), 3);
  EXPECT_EQ(console.Output(), "");
}

TEST(ExponentialEdges, MomentsAndTheUpperCut) {
  CapturedConsole console;
  auto rv = Make("Exponential(2)");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->Mean(), 0.5L);
  EXPECT_EQ(rv->Variance(), 0.25L);
  EXPECT_EQ(rv->Skewness(), 2);
  EXPECT_EQ(rv->Kurtosis(), 9);
  EXPECT_NEAR_REAL(rv->SkewCubeRoot(), std::cbrt(2.0 / 8), 1e-12);  // 0.62996
  // The generic search settles on the provisional cut 14 / Rate.
  EXPECT_EQ(rv->UpperBound, 7);
  EXPECT_EQ(rv->LowerBound, 1e-35L / 2);
  EXPECT_EQ(rv->InverseCDF(0.999999L), rv->UpperBound);
  EXPECT_EQ(rv->CDF(7), 1);
  EXPECT_EQ(console.Output(), "");
}

TEST(UniformEdges, MomentsInClosedForm) {
  CapturedConsole console;
  auto rv = Make("Uniform(0,4)");
  ASSERT_NE(rv, nullptr);
  EXPECT_NEAR_REAL(rv->RawMoment(2), 16.0 / 3, 1e-15);
  EXPECT_EQ(rv->ConditionalRawMoment(1, 3, 1), 2);
  EXPECT_NEAR_REAL(rv->ConditionalRawMoment(1, 3, 2), 26.0 / 6, 1e-15);
  EXPECT_EQ(rv->PDF(4), 0.25L);
  EXPECT_EQ(rv->PDF(4.001L), 0);
  EXPECT_EQ(console.Output(), "");
}

TEST(GammaEdges, OneStageIsTheExponential) {
  CapturedConsole console;
  auto g = Make("Gamma(1,2)");
  auto e = Make("Exponential(2)");
  ASSERT_NE(g, nullptr);
  ASSERT_NE(e, nullptr);
  for (Real x : {0.01L, 0.3L, 1.0L, 3.5L}) {
    EXPECT_NEAR_REAL(g->PDF(x), e->PDF(x), 1e-10 * e->PDF(x));
    EXPECT_NEAR_REAL(g->CDF(x), e->CDF(x), 1e-18);
  }
}

TEST(GammaEdges, MomentsOfThreeStages) {
  CapturedConsole console;
  auto rv = Make("Gamma(3,1)");
  ASSERT_NE(rv, nullptr);
  EXPECT_NEAR_REAL(rv->RawMoment(2), 12, 1e-15);
  EXPECT_NEAR_REAL(rv->RawMoment(3), 60, 1e-13);
  EXPECT_NEAR_REAL(rv->Skewness(), 2 / std::sqrt(3.0), 1e-15);
  EXPECT_NEAR_REAL(rv->Kurtosis(), 5, 1e-15);
  EXPECT_NEAR_REAL(rv->MGF(0.5L), 8, 1e-14);
  // E[X | 0.5 < X <= 2] for Gamma(2,1): [-(x^2 + 2x + 2) e^-x] / [-(x + 1) e^-x].
  auto g2 = Make("Gamma(2,1)");
  ASSERT_NE(g2, nullptr);
  auto primitive2 = [](Real x) { return -(x * x + 2 * x + 2) * std::exp(-x); };
  auto primitive1 = [](Real x) { return -(x + 1) * std::exp(-x); };
  const Real expected = (primitive2(2) - primitive2(0.5L)) / (primitive1(2) - primitive1(0.5L));
  EXPECT_NEAR_REAL(g2->ConditionalRawMoment(0.5L, 2, 1), expected, 1e-14);
  EXPECT_EQ(console.Output(), "");
}

TEST(GammaEdges, FactoryRoundsTheStageCount) {
  CapturedConsole console;
  auto rv = MakeAs<GammaRV>("Gamma(2.6,1)");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->N, 3);
  EXPECT_NEAR_REAL(rv->LnGammaN, std::log(2.0), 1e-10);
  // The upper bound is where the distribution function first reaches 1, at
  // most N times the standard exponential's cut.
  EXPECT_LE(rv->UpperBound, 3 * 14);
  EXPECT_EQ(rv->CDF(rv->UpperBound), 1);
  EXPECT_LT(rv->CDF(rv->UpperBound * 0.9L), 1);
}

// Many stages: far out the survival sum is carried with a scale and stays a
// probability instead of overflowing.
TEST(GammaEdges, ManyStagesStayFinite) {
  CapturedConsole console;
  auto rv = Make("Gamma(2000,1)");
  ASSERT_NE(rv, nullptr);
  const Real mean = rv->Mean();
  EXPECT_NEAR_REAL(rv->CDF(mean), 0.5, 0.01);
  EXPECT_GT(rv->CDF(mean + 300), 0.99999L);
  EXPECT_LT(rv->CDF(mean - 300), 1e-5L);
  EXPECT_EQ(console.Output(), "");
}

TEST(BetaEdges, SupportMomentsAndWarnings) {
  CapturedConsole console;
  auto rv = Make("Beta(2,3)");
  ASSERT_NE(rv, nullptr);
  EXPECT_NEAR_REAL(rv->Mean(), 0.4L, 1e-18);  // A / (A + B) = 2/5
  EXPECT_NEAR_REAL(rv->Variance(), 0.04L, 1e-18);  // AB / ((A + B)^2 (A + B + 1)) = 1/25
  EXPECT_EQ(rv->CDF(0), 0);
  EXPECT_EQ(rv->CDF(1), 1);
  // E[X^2] = A (A + 1) / ((A + B)(A + B + 1)) = 6 / 30.
  EXPECT_NEAR_REAL(rv->RawMoment(2), 0.2, 1e-12);
  // Skewness 2 (B - A) sqrt(A + B + 1) / ((A + B + 2) sqrt(A B)); kurtosis
  // 3 + 6 ((A - B)^2 (A + B + 1) - A B (A + B + 2)) / (A B (A + B + 2)(A + B + 3)).
  EXPECT_NEAR_REAL(rv->Skewness(), 2 * std::sqrt(6.0) / (7 * std::sqrt(6.0)), 1e-15);
  EXPECT_NEAR_REAL(rv->Kurtosis(), 3 + 6 * (6.0 - 6 * 7) / (6 * 7 * 8), 1e-15);
  EXPECT_EQ(console.Output(), "");
  EXPECT_EQ(rv->PDF(1.2L), 0);
  EXPECT_EQ(LastWarningCode, 10);
  EXPECT_EQ(console.Output(), W("Beta distribution goes from 0 to 1."));
  // The bounds are where the tails fall below 1e-6.
  EXPECT_LE(rv->CDF(rv->LowerBound), 1e-6L);
  EXPECT_GE(rv->CDF(rv->UpperBound), NearlyOne);
}

TEST(LogNormalEdges, MomentsBoundsAndWarnings) {
  CapturedConsole console;
  auto rv = Make("LogNormal(0,1)");
  ASSERT_NE(rv, nullptr);
  const Real e = std::exp(1.0L);
  EXPECT_NEAR_REAL(rv->Mean(), std::exp(0.5), 1e-15);
  EXPECT_NEAR_REAL(rv->Kurtosis(), e * e * e * e + 2 * e * e * e + 3 * e * e - 3,
              1e-12);
  EXPECT_NEAR_REAL(rv->Kurtosis(), 113.936, 5e-4);
  // Bounds: the normal quantile at 1e-35 and its mirror image, so that the
  // upper tail carries the moments.
  EXPECT_NEAR_REAL(rv->LowerBound, std::exp(-12.4213), 1e-4 * std::exp(-12.4213));
  EXPECT_NEAR_REAL(rv->UpperBound, std::exp(12.4213), 1e-4 * std::exp(12.4213));
  // E[X | 0.5 < X <= 2] = e^(1/2) (Phi(ln 2 - 1) - Phi(ln 0.5 - 1)) / (Phi(ln 2) - Phi(ln 0.5)),
  // with Phi from Boost.Math.
  const boost::math::normal_distribution<long double> z;
  const Real l2 = std::log(2.0L);
  const Real expected = std::exp(0.5L) * (boost::math::cdf(z, l2 - 1) - boost::math::cdf(z, -l2 - 1)) /
                        (boost::math::cdf(z, l2) - boost::math::cdf(z, -l2));
  EXPECT_NEAR_REAL(rv->ConditionalRawMoment(0.5L, 2, 1), expected, 1e-8);
  EXPECT_EQ(console.Output(), "");
  EXPECT_EQ(rv->PDF(-1), 0);
  EXPECT_EQ(LastWarningCode, 10);
  EXPECT_EQ(console.Output(), W("LogNormal does not contain negative values."));
}

TEST(WeibullEdges, PowerIsClampedAndMomentsAreClosed) {
  CapturedConsole console;
  auto rv = MakeAs<WeibullRV>("Weibull(1,1000,0)");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->Power, 500);
  EXPECT_EQ(rv->InvPower, 1 / 500.0L);
  EXPECT_EQ(rv->Description, "Weibull(1,500,0)");
  auto w = Make("Weibull(2,1,0)");
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR_REAL(w->Mean(), 2, 1e-9);
  EXPECT_NEAR_REAL(w->Variance(), 4, 1e-9);
  // Power 1 is the exponential with rate 1/Scale.
  EXPECT_NEAR_REAL(w->CDF(3), 1 - std::exp(-1.5), 1e-15);
  EXPECT_EQ(w->LowerBound, 0);
  EXPECT_EQ(console.Output(), "");
}

TEST(tEdges, MissingMomentsWarnOncePerObject) {
  CapturedConsole console;
  auto rv = Make("t(1)");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->Variance(), -919191.91L);
  EXPECT_EQ(LastWarningCode, 7);
  EXPECT_EQ(console.Output(), W("2nd & higher even moments do not exist for t distribution with 2 or fewer df."));
  console.Clear();
  LastWarningCode = 0;
  EXPECT_EQ(rv->Variance(), -919191.91L);
  EXPECT_EQ(rv->Kurtosis(), -919191.91L);  // the same flag: silent now
  EXPECT_EQ(LastWarningCode, 0);
  EXPECT_EQ(console.Output(), "");
  // Each object warns once of its own.
  auto other = Make("t(3)");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Variance(), 3);
  EXPECT_EQ(other->Kurtosis(), -919191.91L);
  EXPECT_EQ(console.Output(), W("4th & higher even moments do not exist for t distribution with 4 or fewer df."));
}

TEST(tEdges, ManyDegreesOfFreedomUseTheNormal) {
  CapturedConsole console;
  auto rv = MakeAs<tRV>("t(60000)");
  ASSERT_NE(rv, nullptr);
  EXPECT_TRUE(rv->UseNormal);
  ASSERT_TRUE(rv->NormalBuilt);
  const Real sd = std::sqrt(60000 / 59998.0L);
  EXPECT_EQ(rv->NormalPart->Mu, 0);
  EXPECT_NEAR_REAL(rv->NormalPart->Sigma, sd, 1e-18);
  EXPECT_EQ(rv->CDF(0), 0.5L);
  EXPECT_NEAR_REAL(rv->UpperBound, 20 * sd, 1e-15);
  EXPECT_EQ(rv->LowerBound, -rv->UpperBound);
  // Back below the switch the embedded F serves again, and the normal is kept.
  rv->ResetParm(1, 10);
  EXPECT_FALSE(rv->UseNormal);
  EXPECT_TRUE(rv->NormalBuilt);
  EXPECT_EQ(rv->CDF(0), 0.5L);
  EXPECT_EQ(console.Output(), "");
}

TEST(tEdges, BoundsComeFromTheEmbeddedF) {
  CapturedConsole console;
  auto rv = MakeAs<tRV>("t(10)");
  auto f = Make("F(1,10)");
  ASSERT_NE(rv, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(rv->CDF(0), 0.5L);
  EXPECT_EQ(rv->FPart.Description, "F(1,10)");
  EXPECT_EQ(rv->UpperBound, std::sqrt(f->UpperBound));
  EXPECT_EQ(rv->LowerBound, -rv->UpperBound);
}

// The F's bounds are its quantiles at 1e-6 and 1 - 1e-6 even where the
// embedded beta's quantile lies next to 0 or 1 (Boost.Math for the values).
TEST(FEdges, BoundsAreTheTailQuantiles) {
  CapturedConsole console;
  for (auto [d1, d2] : {std::pair{1.0L, 1.0L}, std::pair{5.0L, 10.0L}, std::pair{2.0L, 40.0L}}) {
    FRV f;
    f.Init(d1, d2);
    const boost::math::fisher_f_distribution<long double> ref(d1, d2);
    const Real lo = boost::math::quantile(ref, 1e-6L);
    const Real hi = boost::math::quantile(ref, 1 - 1e-6L);
    EXPECT_NEAR_REAL(f.LowerBound / lo, 1, 1e-3) << d1 << "," << d2;
    EXPECT_NEAR_REAL(f.UpperBound / hi, 1, 1e-3) << d1 << "," << d2;
  }
  EXPECT_EQ(console.Output(), "");
}

TEST(FEdges, InfiniteMomentsWarn) {
  CapturedConsole console;
  auto rv = Make("F(5,10)");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->Mean(), 1.25L);
  EXPECT_NEAR_REAL(rv->Variance(), 1.3541667, 1e-7);
  EXPECT_EQ(console.Output(), "");
  struct Case {
    const char* spec;
    Fn function;
    Real argument;
    const char* message;
  };
  const Case cases[] = {
      {"F(5,4)", Fn::Variance, 0, "Requested infinite variance of F distribution."},
      {"F(5,2)", Fn::Mean, 0, "Requested infinite mean of F distribution."},
      {"F(5,6)", Fn::RawMoment, 3, "Requested infinite raw moment of F distribution."},
  };
  for (const Case& c : cases) {
    auto f = Make(c.spec);
    ASSERT_NE(f, nullptr);
    console.Clear();
    const Real args[] = {c.argument};
    (void)f->ResultFromFuncType(static_cast<FuncType>(c.function), args);
    EXPECT_EQ(LastWarningCode, 7) << c.spec;
    EXPECT_EQ(console.Output(), W(c.message)) << c.spec;
  }
}

TEST(ChiSquareEdges, OneDegreeOfFreedomGetsFixedBoundsAndLooseIntegrals) {
  CapturedConsole console;
  auto rv = Make("ChiSquare(1)");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->LowerBound, 1e-8L);
  EXPECT_EQ(rv->UpperBound, 18);
  EXPECT_EQ(rv->IntegralPrecision1, 0.001L);
  EXPECT_EQ(rv->IntegralPrecision2, 0.001L);
  // Between 1 and 10 df the bounds are the generic quantiles at 1e-6 and
  // NearlyOne; above 10 the doubled cut stands, from 0.
  auto mid = Make("ChiSquare(4)");
  ASSERT_NE(mid, nullptr);
  EXPECT_NEAR_REAL(mid->CDF(mid->LowerBound), 1e-6, 1e-9);
  EXPECT_NEAR_REAL(mid->CDF(mid->UpperBound), 1 - 1e-6, 1e-9);
  EXPECT_EQ(mid->IntegralPrecision1, 1e-8L);
  auto many = Make("ChiSquare(30)");
  ASSERT_NE(many, nullptr);
  EXPECT_EQ(many->LowerBound, 0);
  EXPECT_EQ(many->CDF(many->UpperBound), 1);
  EXPECT_LT(many->CDF(many->UpperBound / 2), 1);
  EXPECT_EQ(console.Output(), "");
}

TEST(ChiSquareEdges, MomentsAndTheGeneratingFunction) {
  CapturedConsole console;
  auto rv = Make("ChiSquare(4)");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->RawMoment(2), 24);
  EXPECT_EQ(rv->RawMoment(3), 192);
  EXPECT_NEAR_REAL(rv->MGF(0.25L), 4, 1e-15);
  EXPECT_NEAR_REAL(rv->Kurtosis(), 6, 1e-18);
  EXPECT_EQ(console.Output(), "");
  EXPECT_EQ(rv->MGF(0.5L), 0);
  EXPECT_EQ(LastWarningCode, 7);
  EXPECT_EQ(console.Output(), W("MGF of ChiSquare only defined for theta<.5."));
}

TEST(ChiEdges, MeanOfOneDegreeOfFreedom) {
  CapturedConsole console;
  auto rv = Make("Chi(1)");
  ASSERT_NE(rv, nullptr);
  EXPECT_NEAR_REAL(rv->Mean(), std::sqrt(2 / Pi), 1e-10);  // 0.7979
  EXPECT_NEAR_REAL(rv->Variance(), 1 - 2 / Pi, 1e-10);
  EXPECT_NEAR_REAL(rv->RawMoment(2), 1, 1e-10);
  EXPECT_EQ(rv->CDF(-1), 0);
  EXPECT_EQ(rv->PDF(-1), 0);
  EXPECT_EQ(console.Output(), "");
}

TEST(NoncentralFEdges, ZeroNoncentralityIsTheCentralF) {
  CapturedConsole console;
  auto rv = MakeAs<NoncentralFRV>("NoncentralF(5,10,0)");
  auto f = Make("F(5,10)");
  ASSERT_NE(rv, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(rv->IsCentral);
  EXPECT_EQ(rv->LowerBound, f->LowerBound);
  EXPECT_EQ(rv->UpperBound, f->UpperBound);
  for (Real x : {0.1L, 0.8L, 1.25L, 3.0L, 9.0L}) EXPECT_EQ(rv->CDF(x), f->CDF(x)) << static_cast<double>(x);
  EXPECT_EQ(rv->Mean(), f->Mean());
  EXPECT_EQ(rv->Variance(), f->Variance());
  EXPECT_EQ(console.Output(), "");
}

TEST(NoncentralFEdges, InfiniteMomentsWarn) {
  CapturedConsole console;
  auto small = Make("NoncentralF(5,2,1)");
  auto four = Make("NoncentralF(5,4,1)");
  ASSERT_NE(small, nullptr);
  ASSERT_NE(four, nullptr);
  console.Clear();
  (void)small->Mean();
  EXPECT_EQ(LastWarningCode, 7);
  (void)four->Variance();
  EXPECT_EQ(LastWarningCode, 7);
  EXPECT_EQ(console.Output(), W("Requested infinite mean of NoncentralF distribution.") +
                                  W("Requested infinite variance of NoncentralF distribution."));
}

TEST(StudRngEdges, UpperBoundLeavesATenBillionthAbove) {
  CapturedConsole console;
  auto rv = Make("StudRng(10,3)");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->LowerBound, 0);
  EXPECT_NEAR_REAL(1 - rv->CDF(rv->UpperBound), 1e-10L, 1e-13L);
  EXPECT_EQ(rv->CDF(0), 0);
  EXPECT_EQ(console.Output(), "");
}

TEST(rPearsonEdges, ThreeObservationsGiveTheArcSineDensity) {
  CapturedConsole console;
  auto rv = Make("rPearson(3)");
  ASSERT_NE(rv, nullptr);
  for (Real r : {-0.9L, -0.3L, 0.0L, 0.5L, 0.99L})
    EXPECT_NEAR_REAL(rv->PDF(r), 1 / (Pi * std::sqrt(1 - r * r)), 1e-10);
  EXPECT_EQ(rv->PDF(1), 0);
  EXPECT_EQ(rv->CDF(0), 0.5L);
  EXPECT_EQ(rv->CDF(1), 1);
  EXPECT_EQ(rv->CDF(-1), 0);
  // P(R <= r) = 1/2 + arcsin(r) / pi for three observations.
  EXPECT_NEAR_REAL(rv->CDF(0.5L), 0.5 + std::asin(0.5) / 3.14159265358979323846, 1e-6);
  EXPECT_EQ(rv->Mean(), 0);
  EXPECT_EQ(console.Output(), "");
}

TEST(LillieforsEdges, LargeSamplesAreRescaledToOneHundred) {
  CapturedConsole console;
  auto big = Make("Lilliefors(200)");
  auto hundred = Make("Lilliefors(100)");
  ASSERT_NE(big, nullptr);
  ASSERT_NE(hundred, nullptr);
  EXPECT_EQ(big->LowerBound, 0);
  EXPECT_EQ(big->UpperBound, 1);
  const Real scale = std::pow(2.0L, 0.49L);
  for (Real d : {0.05L, 0.07L, 0.1L}) {
    EXPECT_NEAR_REAL(big->CDF(d), hundred->CDF(d * scale), 1e-15);
    // The Dallal-Wilkinson p value with m = 100 at the scaled statistic.
    const Real ds = d * scale;
    const Real p = std::exp(-7.01256L * ds * ds * 102.78019L + 2.99587L * ds * std::sqrt(102.78019L) - 0.122119L +
                            0.0974598L + 0.0167997L);
    EXPECT_NEAR_REAL(big->CDF(d), p <= 1 ? 1 - p : 0, 1e-15);
  }
  // For 20 observations the approximation exceeds 1 near 0 (exp(0.18) at
  // d = 0), where the distribution function is then 0.
  auto twenty = Make("Lilliefors(20)");
  ASSERT_NE(twenty, nullptr);
  EXPECT_EQ(twenty->CDF(0), 0);
  EXPECT_EQ(twenty->CDF(0.1L), 0);
  EXPECT_GT(twenty->CDF(0.15L), 0);
  EXPECT_EQ(console.Output(), "");
}

TEST(GearyEdges, NormalApproximationAroundTheRatio) {
  CapturedConsole console;
  auto rv = Make("Geary(25)");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->CDF(0.7979L), 0.5L);
  // 1.96 is the tabled normal 97.5% point; the quantile's own error is 4.5e-4 in z.
  EXPECT_NEAR_REAL(rv->InverseCDF(0.975L), 0.7979 + 0.2123 * 1.96 / 5, 0.2123 * 5e-4 / 5);
  EXPECT_EQ(rv->LowerBound, 0);
  EXPECT_NEAR_REAL(rv->UpperBound, 0.7979 + 0.2123 * 4.7533 / 5, 1e-5);
  EXPECT_EQ(console.Output(), "");
}

}  // namespace

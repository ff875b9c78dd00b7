// The generic routes of Random, PDF, CDF, MGF, InverseCDF and the power
// integrals, exercised through families that supply only part of them.
// Expected values are closed forms of the uniform and three-point
// distributions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestFamilies.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "distributions/core/GenericRV.hpp"
#include "random/RNG.hpp"

using namespace kestrum;
using namespace kestrum::test;

namespace {

// A generator that returns prepared draws, installed as CurrentRNG for its
// lifetime.
class ScriptedRNG : public RNG {
 public:
  explicit ScriptedRNG(std::vector<Real> draws) : draws_(std::move(draws)), saved_(CurrentRNG) {
    CurrentRNG = this;
  }
  ~ScriptedRNG() override { CurrentRNG = saved_; }
  Real RealRNG() override { return draws_[next_++ % draws_.size()]; }

 private:
  std::vector<Real> draws_;
  std::size_t next_ = 0;
  RNG* saved_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Continuous family with only a density.

TEST(PDFOnlyRoutes, CDFIntegratesTheDensity) {
  CapturedConsole con;
  PDFOnlyUniform rv;
  EXPECT_EQ(rv.CDF(1), 1);
  EXPECT_EQ(rv.CDF(5), 1);
  EXPECT_EQ(rv.CDF(-1), 0);
  EXPECT_EQ(rv.CDF(0), 0);
  EXPECT_EQ(rv.pdfCalls, 0);  // no integration at or beyond the bounds
  EXPECT_NEAR_REAL(rv.CDF(0.3L), 0.3, 1e-12);
  EXPECT_EQ(con.Output(), "");
}

TEST(PDFOnlyRoutes, InverseCDFBisectsToThePrecision) {
  CapturedConsole con;
  PDFOnlyUniform rv;
  for (Real p : {0.5L, 0.1L, 0.9L, 0.0001L}) {
    EXPECT_NEAR_REAL(rv.InverseCDF(p), p, 0.001)
        << static_cast<double>(p);
  }
  EXPECT_EQ(rv.InverseCDF(0), 0);  // p = CDF(LowerBound)
  EXPECT_EQ(con.Output(), "");
}

TEST(PDFOnlyRoutes, SecondIdenticalIntegralEvaluatesNoDensity) {
  PDFOnlyUniform rv;
  Real first = rv.IntegralXToNxPDF(0, 1, 2);
  int calls = rv.pdfCalls;
  EXPECT_GT(calls, 0);
  EXPECT_EQ(rv.IntegralXToNxPDF(0, 1, 2), first);
  EXPECT_EQ(rv.pdfCalls, calls);
  EXPECT_NEAR_REAL(first, 1.0 / 3.0, 1e-7);
  // Limits beyond the bounds are clamped before the lookup.
  EXPECT_EQ(rv.IntegralXToNxPDF(-5, 9, 2), first);
  EXPECT_EQ(rv.pdfCalls, calls);
  rv.ClearCaches();
  rv.IntegralXToNxPDF(0, 1, 2);
  EXPECT_GT(rv.pdfCalls, calls);
}

TEST(PDFOnlyRoutes, CentredIntegralIsKeyedByItsCentreToo) {
  PDFOnlyUniform rv;
  // Closed forms on [0, 1]: integral of x^2 is 1/3, of (x - 1/2)^2 is 1/12.
  EXPECT_NEAR_REAL(rv.IntegralX_muToNxPDF(0, 1, 0, 2), 1.0 / 3.0, 1e-7);
  EXPECT_NEAR_REAL(rv.IntegralX_muToNxPDF(0, 1, 0.5L, 2), 1.0 / 12.0, 1e-7);
  int calls = rv.pdfCalls;
  EXPECT_NEAR_REAL(rv.IntegralX_muToNxPDF(0, 1, 0.5L, 2), 1.0 / 12.0, 1e-7);
  EXPECT_EQ(rv.pdfCalls, calls);
}

TEST(PDFOnlyRoutes, EmptyOrReversedIntervalsAreZero) {
  PDFOnlyUniform rv;
  EXPECT_EQ(rv.IntegralXToNxPDF(0.5L, 0.5L, 1), 0);
  EXPECT_EQ(rv.IntegralXToNxPDF(0.7L, 0.2L, 1), 0);
  EXPECT_EQ(rv.IntegralX_muToNxPDF(2, 3, 0, 1), 0);  // clamped to [1, 1]
  EXPECT_EQ(rv.pdfCalls, 0);
}

TEST(PDFOnlyRoutes, MGFIntegratesOverTheSupport) {
  CapturedConsole con;
  PDFOnlyUniform rv;
  // E[exp(tX)] for the uniform on [0, 1] is (e^t - 1) / t.
  EXPECT_NEAR_REAL(rv.MGF(1), std::expm1(1.0), 1e-6);
  EXPECT_NEAR_REAL(rv.MGF(-2), std::expm1(-2.0) / -2.0, 1e-6);
  EXPECT_EQ(con.Output(), "");
}

TEST(PDFOnlyRoutes, RandomIsTheQuantileOfAUniformDraw) {
  PDFOnlyUniform rv;
  ScriptedRNG rng({0.25L, 0.8L});
  EXPECT_NEAR_REAL(rv.Random(), 0.25, 0.001);
  EXPECT_NEAR_REAL(rv.Random(), 0.8, 0.001);
}

// ---------------------------------------------------------------------------
// Continuous family with only a distribution function.

TEST(CDFOnlyRoutes, DensityIsADifferenceQuotient) {
  CDFOnlyUniform rv(2, 3);
  Real x = 2.5L;
  // A central difference with a step of 1e-5 of the nearest length: here the
  // distance 0.5 to either bound.
  const Real above = x + 5e-6L;
  const Real below = x - 5e-6L;
  Real expected = ((above - 2) - (below - 2)) / (above - below);  // the quotient of the closed form
  EXPECT_EQ(rv.PDF(x), expected);
  EXPECT_NEAR_REAL(rv.PDF(x), 1, 1e-9);
  rv.cdfCalls = 0;
  EXPECT_EQ(rv.PDF(1.9L), 0);
  EXPECT_EQ(rv.PDF(3.1L), 0);
  EXPECT_EQ(rv.cdfCalls, 0);  // outside the bounds without any call
}

// Where the true density is below 1e-17 (x^9 e^-x / 9! for x <= 0.05), the
// quotient of a rounded distribution function is noise of either sign: the
// density is never negative, and a likelihood over such observations is a
// number, not a stop.
TEST(CDFOnlyRoutes, DensityOfARoundedDistributionFunctionIsNeverNegative) {
  ComplementErlangCDF rv(10);
  std::vector<Real> x(1, 0);
  int dips = 0;
  for (int i = 1; i <= 5000; ++i) {
    const Real at = 0.05L * i / 5000;
    if (rv.CDF(at + rv.DerivStep) < rv.CDF(at)) ++dips;
    EXPECT_GE(rv.PDF(at), 0) << "at " << static_cast<double>(at);
    EXPECT_LE(rv.PDF(at), 1e-10L) << "at " << static_cast<double>(at);
    x.push_back(at);
  }
  ASSERT_GT(dips, 0);  // the rounding this test is about does occur
  Real lnL = 0;
  EXPECT_EQ(StopCode([&] { lnL = rv.LnLikelihood(5000, x.data()); }), -1);
  EXPECT_TRUE(std::isfinite(lnL));
}

TEST(CDFOnlyRoutes, QuantileBeyondZeroNeedsFewSteps) {
  // On [-1, 1] the bracket starts below 0 and the quantile lies above it.
  CapturedConsole con;
  CDFOnlyUniform rv(-1, 1);
  rv.cdfCalls = 0;
  EXPECT_NEAR_REAL(rv.InverseCDF(0.75L), 0.5, 0.001);
  EXPECT_LT(rv.cdfCalls, 100);
  rv.cdfCalls = 0;
  EXPECT_NEAR_REAL(rv.InverseCDF(0.25L), -0.5, 0.001);
  EXPECT_LT(rv.cdfCalls, 100);
  EXPECT_EQ(con.Output(), "");
}

TEST(CDFOnlyRoutes, QuantileBracketsByDoubling) {
  CDFOnlyUniform rv(0, 1000);
  EXPECT_NEAR_REAL(rv.InverseCDF(0.0001L), 0.1, 0.001);
  EXPECT_NEAR_REAL(rv.InverseCDF(0.999L), 999, 0.001);
}

namespace {

// A distribution function on [0, 1] that jumps from 0.4 to 0.6 at 1/2, so
// that no value has the probability 1/2 exactly.
class JumpCDF : public CDFOnlyUniform {
 public:
  JumpCDF() : CDFOnlyUniform(0, 1) { Description = "JumpCDF"; }
  Real CDF(Real x) override {
    Real f = CDFOnlyUniform::CDF(x);
    return x < 0.5L ? 0.8L * f : 0.2L + 0.8L * f;
  }
};

}  // namespace

TEST(CDFOnlyRoutes, ZeroPrecisionRunsAllBisectionsAndReports) {
  CapturedConsole con;
  JumpCDF rv;
  rv.InversePrecisionX = 0;
  rv.cdfCalls = 0;
  Real q = rv.InverseCDF(0.5L);
  EXPECT_NEAR_REAL(q, 0.5, 1e-18);
  // Two calls at the bounds, the bracket steps, then 10001 bisections.
  EXPECT_GT(rv.cdfCalls, 10001);
  EXPECT_LT(rv.cdfCalls, 10100);
  EXPECT_EQ(con.Output(),
            "   Warning:    Warning: JumpCDF.InverseCDF(0.5) did not converge.\n"
            "   Warning:   AboveX-BelowX = 0 compared with precision 0\n"
            "   Warning:   FHi-FLo = 0.2 compared with precision 0.0000001\n"
            "   Warning:   BelowX = 0.5, AboveX = 0.5\n"
            "   Warning:    FLo   =0.4, FHi   =0.6\n");
  EXPECT_EQ(LastWarningCode, 8);
}

namespace {

// A distribution function that leaves mass outside its bounds: 0.2 at the
// lower bound and 0.9 at the upper.
class ShortCDF : public CDFOnlyUniform {
 public:
  ShortCDF() : CDFOnlyUniform(0, 1) { Description = "ShortCDF"; }
  Real CDF(Real x) override { return 0.2L + 0.7L * CDFOnlyUniform::CDF(x); }
};

}  // namespace

TEST(CDFOnlyRoutes, UnreachableProbabilitiesGiveTheBounds) {
  CapturedConsole con;
  ShortCDF rv;
  EXPECT_EQ(rv.InverseCDF(0.1L), 0);
  EXPECT_EQ(con.Output(), "   Warning:  ShortCDF.InverseCDF unable to achieve desired low P.\n");
  EXPECT_EQ(LastWarningCode, 8);
  con.Clear();
  EXPECT_EQ(rv.InverseCDF(0.95L), 1);
  EXPECT_EQ(con.Output(), "   Warning:  ShortCDF.InverseCDF unable to achieve desired hi P.\n");
  con.Clear();
  EXPECT_NEAR_REAL(rv.InverseCDF(0.55L), 0.5, 0.001);
  EXPECT_EQ(con.Output(), "");
}

// ---------------------------------------------------------------------------
// Continuous family with only a quantile function.

TEST(InverseOnlyRoutes, CDFIsRefusedAndRandomUsesTheQuantile) {
  CapturedConsole con;
  InverseOnlyUniform rv;
  EXPECT_EQ(rv.CDF(0.5L), 0);
  EXPECT_EQ(LastWarningCode, 15);
  EXPECT_EQ(con.Output(), "   Warning:  CCDF needs PDF or InverseCDF.\n");
  con.Clear();
  ScriptedRNG rng({0.375L});
  EXPECT_EQ(rv.Random(), 0.375L);
  EXPECT_EQ(rv.inverseCalls, 1);
  EXPECT_EQ(con.Output(), "");
}

TEST(InverseOnlyRoutes, SearchRefusesWithoutDensityOrDistribution) {
  CapturedConsole con;
  InverseOnlyUniform rv;
  EXPECT_EQ(rv.InverseCDFBySearch(0.5L), 0);
  EXPECT_EQ(con.Output(), "   Warning:  CInverseCDF needs PDF or CDF.\n");
  EXPECT_EQ(LastWarningCode, 15);
}

TEST(GenericRefusals, FamiliesThatSupplyTooLittle) {
  CapturedConsole con;
  GenericRV rv;
  rv.Kind = RVKind::Continuous;
  rv.UpperBound = 1;
  EXPECT_EQ(rv.PDF(0.5L), 0);
  EXPECT_EQ(rv.Random(), 0);
  EXPECT_EQ(con.Output(),
            "   Warning:  CPDF needs CDF or InverseCDF.\n"
            "   Warning:  CRandom needs InverseCDF, CDF, or PDF.\n");
  EXPECT_EQ(LastWarningCode, 15);
}

// ---------------------------------------------------------------------------
// Discrete family on 0, 1, 2 with probabilities 0.25, 0.5, 0.25.

TEST(DiscreteRoutes, CDFAndQuantileWalkTheValues) {
  CapturedConsole con;
  ThreePoint rv;
  struct Row {
    Real x, cdf;
  } rows[] = {{-1, 0}, {0, 0.25L}, {0.5L, 0.25L}, {1, 0.75L}, {1.5L, 0.75L}, {2, 1}, {7, 1}};
  for (const Row& r : rows) EXPECT_EQ(rv.CDF(r.x), r.cdf) << static_cast<double>(r.x);
  struct QRow {
    Real p, q;
  } qrows[] = {{0, 0}, {0.25L, 0}, {0.6L, 1}, {0.75L, 1}, {0.8L, 2}, {1, 2}};
  for (const QRow& r : qrows) EXPECT_EQ(rv.InverseCDF(r.p), r.q) << static_cast<double>(r.p);
  EXPECT_EQ(con.Output(), "");
}

TEST(DiscreteRoutes, SumsOverTheValuesInTheInterval) {
  CapturedConsole con;
  ThreePoint rv;
  EXPECT_EQ(rv.IntegralXToNxPDF(0, 2, 1), 1);
  EXPECT_EQ(rv.IntegralXToNxPDF(0, 2, 2), 1.5L);  // 0.5 + 0.25 * 4
  EXPECT_EQ(rv.IntegralXToNxPDF(1, 1, 0), 0.5L);  // from = to counts the value there
  EXPECT_EQ(rv.IntegralXToNxPDF(0.5L, 1.5L, 1), 0.5L);
  EXPECT_EQ(rv.IntegralXToNxPDF(1.2L, 1.8L, 1), 0);
  EXPECT_EQ(rv.IntegralXToNxPDF(2, 1, 1), 0);
  EXPECT_EQ(rv.IntegralX_muToNxPDF(0, 2, 1, 2), 0.5L);  // the variance
  int calls = rv.pdfCalls;
  EXPECT_EQ(rv.IntegralXToNxPDF(0, 2, 1), 1);
  EXPECT_EQ(rv.pdfCalls, calls);
  EXPECT_EQ(con.Output(), "");
  EXPECT_EQ(LastWarningCode, 0);
}

TEST(DiscreteRoutes, ExcessProbabilityIsReported) {
  CapturedConsole con;
  ThreePoint rv(0.5L, 0.5L, 0.5L);
  EXPECT_EQ(rv.IntegralXToNxPDF(0, 2, 1), 1.5L);
  EXPECT_EQ(con.Output(),
            "FromI, ToI, IthValue(FromI), IthValue(ToI) = 1 3 0 2\n"
            " gives total probability of  1.5000000\n"
            "   Warning:  Incorrect probability sum in DIntegralXToNxPDF\n");
  EXPECT_EQ(LastWarningCode, 8);
}

TEST(DiscreteRoutes, RoundingInTheProbabilitySumIsNotAnError) {
  // Ten values of 0.1 sum to slightly more than 1 in extended precision.
  CapturedConsole con;
  class Tenths : public ThreePoint {
   public:
    Tenths() {
      NValues = 10;
      UpperBound = 9;
    }
    bool LegalValue(Real x) override { return x >= 0 && x <= 9 && x == std::floor(x); }
    Real PDF(Real x) override { return LegalValue(x) ? 0.1L : 0; }
  } rv;
  Real sum = 0;
  for (int i = 0; i < 10; ++i) sum += 0.1L;
  ASSERT_GT(sum, 1.0L);
  EXPECT_NEAR_REAL(rv.IntegralXToNxPDF(0, 9, 1), 4.5, 1e-15);
  EXPECT_EQ(con.Output(), "");
}

TEST(DiscreteRoutes, DensityFromTheJumpOfTheCDF) {
  CapturedConsole con;
  ThreePointCDF rv;
  EXPECT_EQ(rv.PDF(1), 0.5L);
  EXPECT_EQ(rv.PDF(0), 0.25L);
  EXPECT_EQ(rv.PDF(0.5L), 0);  // not a value
  EXPECT_EQ(rv.PDF(3), 0);
  EXPECT_EQ(con.Output(), "");
}

TEST(DiscreteRoutes, CDFNeedsADensity) {
  CapturedConsole con;
  ThreePointCDF cdfOnly;
  // The base CDF of a discrete family without a density refuses with code 11.
  EXPECT_EQ(cdfOnly.GenericRV::CDF(1), 0);
  EXPECT_EQ(con.Output(), "   Warning:  DCDF needs PDF.\n");
  EXPECT_EQ(LastWarningCode, 11);
}

TEST(DiscreteRoutes, MGFAndRandomWalkTheValues) {
  ThreePoint rv;
  // 0.25 + 0.5 e^t + 0.25 e^(2t)
  EXPECT_NEAR_REAL(rv.MGF(0.7L), 0.25 + 0.5 * std::exp(0.7) + 0.25 * std::exp(1.4),
              1e-15);
  ScriptedRNG rng({0.1L, 0.25L, 0.26L, 0.75L, 0.99L});
  EXPECT_EQ(rv.Random(), 0);
  EXPECT_EQ(rv.Random(), 0);
  EXPECT_EQ(rv.Random(), 1);
  EXPECT_EQ(rv.Random(), 1);
  EXPECT_EQ(rv.Random(), 2);
}

// ---------------------------------------------------------------------------

TEST(MixedRoutes, EveryGenericRouteRefuses) {
  CapturedConsole con;
  MixedNothing rv;
  EXPECT_EQ(rv.Random(), 0);
  EXPECT_EQ(rv.PDF(0.5L), 0);
  EXPECT_EQ(rv.CDF(0.5L), 0);
  EXPECT_EQ(rv.MGF(1), 0);
  EXPECT_EQ(rv.InverseCDF(0.5L), 0);
  EXPECT_EQ(rv.IntegralXToNxPDF(0, 1, 1), 0);
  EXPECT_EQ(rv.IntegralX_muToNxPDF(0, 1, 0.5L, 2), 0);
  EXPECT_EQ(con.Output(),
            "   Warning:  Cannot compute Random for a Mixed RV.\n"
            "   Warning:  Cannot compute PDF for a Mixed RV.\n"
            "   Warning:  Cannot compute CDF for a Mixed RV.\n"
            "   Warning:  Cannot compute MGF for a Mixed RV.\n"
            "   Warning:  Cannot compute InverseCDF for a Mixed RV.\n"
            "   Warning:  Cannot compute IntegralXToNxPDF for a Mixed RV.\n"
            "   Warning:  Cannot compute IntegralX_muToNxPDF for a Mixed RV.\n");
  EXPECT_EQ(LastWarningCode, 15);
}

// Moments, summaries and fit measures of the base object, through families
// that supply only part of their functions. Expected values are closed forms
// of the uniform and three-point distributions unless a row says otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestFamilies.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "distributions/core/GenericRV.hpp"
#include "support/Dat2Str.hpp"

using namespace kestrum;
using namespace kestrum::test;

namespace {

// Uniform on [0, 1] with its raw moments 1/(n + 1) in closed form.
class RawMomentUniform : public PDFOnlyUniform {
 public:
  RawMomentUniform() { MarkClosedForm({Fn::RawMoment}); }
  Real RawMoment(int16_t n) override { return 1.0L / (n + 1); }
};

// A continuous family that supplies nothing at all.
class NothingContinuous : public GenericRV {
 public:
  NothingContinuous() {
    Kind = RVKind::Continuous;
    Description = "Nothing";
    UpperBound = 1;
    Initialized = true;
  }
};

}  // namespace

// ---------------------------------------------------------------------------

TEST(MomentsOfPDFOnly, UniformOnUnitInterval) {
  CapturedConsole con;
  PDFOnlyUniform rv;
  // Uniform on [0, 1]: mean 1/2, variance 1/12, third central moment 0,
  // kurtosis (fourth central moment / variance^2) = (1/80) / (1/144) = 1.8.
  EXPECT_NEAR_REAL(rv.Mean(), 0.5, 1e-7);
  EXPECT_NEAR_REAL(rv.Variance(), 1.0 / 12.0, 1e-7);
  EXPECT_NEAR_REAL(rv.SD(), std::sqrt(1.0 / 12.0), 1e-7);
  EXPECT_NEAR_REAL(rv.CV(), std::sqrt(1.0 / 12.0) / 0.5, 1e-6);
  EXPECT_NEAR_REAL(rv.SkewCubeRoot(), 0, 1e-4);
  EXPECT_NEAR_REAL(rv.Skewness(), 0, 1e-9);
  EXPECT_NEAR_REAL(rv.Kurtosis(), 1.8, 1e-5);
  EXPECT_NEAR_REAL(rv.CenMoment(2), 1.0 / 12.0, 1e-7);
  EXPECT_NEAR_REAL(rv.RawMoment(3), 0.25, 1e-7);
  EXPECT_NEAR_REAL(rv.Median(), 0.5, 0.001);
  EXPECT_NEAR_REAL(rv.SemiIQR(), 0.25, 0.001);
  EXPECT_NEAR_REAL(rv.MeanMedianSkew(), 0, 0.01);
  EXPECT_NEAR_REAL(rv.PctileSkew(0.9L), 0, 0.01);
  EXPECT_EQ(con.Output(), "");
}

TEST(MomentsOfPDFOnly, ConditionalMomentsOnASubinterval) {
  PDFOnlyUniform rv;
  // Given 0 < X <= 1/2 the uniform has mean 1/4 and variance (1/2)^2 / 12.
  EXPECT_NEAR_REAL(rv.ConditionalRawMoment(0, 0.5L, 1), 0.25, 1e-7);
  EXPECT_NEAR_REAL(rv.ConditionalCenMoment(0, 0.5L, 2), 1.0 / 48.0, 1e-7);
  // An interval without mass gives 0.
  EXPECT_EQ(rv.ConditionalRawMoment(2, 3, 1), 0);
  EXPECT_EQ(rv.ConditionalCenMoment(2, 3, 2), 0);
}

TEST(MomentsOfCDFOnly, RawMomentIntegratesTheDistributionFunction) {
  CapturedConsole con;
  CDFOnlyUniform pos(2, 3);
  // E[X] = 2 + integral over [2, 3] of (1 - F) = 2.5; E[X^2] = (27 - 8) / 3.
  EXPECT_NEAR_REAL(pos.RawMoment(1), 2.5, 1e-7);
  EXPECT_NEAR_REAL(pos.RawMoment(2), 19.0 / 3.0, 1e-6);
  EXPECT_NEAR_REAL(pos.Variance(), 1.0 / 12.0, 1e-6);
  CDFOnlyUniform sym(-1, 1);
  // Split at 0: 1/4 from the positive part minus 1/4 from the negative.
  EXPECT_NEAR_REAL(sym.RawMoment(1), 0, 1e-9);
  EXPECT_NEAR_REAL(sym.RawMoment(2), 1.0 / 3.0, 1e-6);
  CDFOnlyUniform neg(-3, -2);
  // E[X] = -2 - integral over [-3, -2] of F = -2.5.
  EXPECT_NEAR_REAL(neg.RawMoment(1), -2.5, 1e-7);
  EXPECT_EQ(con.Output(), "");
}

TEST(MomentsOfCDFOnly, ZerothMomentIntegratesTheDifferenceQuotient) {
  // At the bounds the difference is taken inside the support, so the
  // integrand has no jump there and the trapezoid rule settles on 1.
  CapturedConsole con;
  CDFOnlyUniform pos(2, 3);
  LastWarningCode = 0;
  EXPECT_NEAR_REAL((pos.RawMoment(0)), 1, 1e-12);
  EXPECT_EQ(con.Output(), "");
  EXPECT_EQ(LastWarningCode, 0);
}

TEST(MomentsOfCDFOnly, CDFIntegralIsMemoised) {
  CDFOnlyUniform rv(-1, 1);
  Real first = rv.CDFIntegral(-1, 1, 2);
  int calls = rv.cdfCalls;
  EXPECT_EQ(rv.CDFIntegral(-1, 1, 2), first);
  EXPECT_EQ(rv.cdfCalls, calls);
  EXPECT_EQ(rv.CDFIntegralCache.Count, 1);
  EXPECT_EQ(rv.CDFIntegral(1, 1, 2), 0);
  EXPECT_EQ(rv.CDFIntegral(1, -1, 2), 0);
  // 2 * (integral over [0, 1] of x (1 - F) - integral over [-1, 0] of x F),
  // F = (x + 1)/2: 2 * (1/12 + 1/12) = 1/3.
  EXPECT_NEAR_REAL(first, 1.0 / 3.0, 1e-7);
}

TEST(MomentsOfDiscrete, SumsOverTheValues) {
  CapturedConsole con;
  ThreePoint rv;
  // Values 0, 1, 2 with 1/4, 1/2, 1/4: mean 1, variance 1/2, fourth central
  // moment 1/2, kurtosis 2.
  EXPECT_NEAR_REAL(rv.Mean(), 1, 1e-18);
  EXPECT_NEAR_REAL(rv.Variance(), 0.5, 1e-18);
  EXPECT_NEAR_REAL(rv.Kurtosis(), 2, 1e-17);
  EXPECT_NEAR_REAL(rv.RawMoment(3), 2.5, 1e-18);
  ThreePointCDF byCdf;
  EXPECT_NEAR_REAL(byCdf.RawMoment(1), 1, 1e-18);
  EXPECT_NEAR_REAL(byCdf.RawMoment(2), 1.5, 1e-18);
  EXPECT_EQ(con.Output(), "");
}

TEST(MomentsRoutes, CentralMomentsFromClosedRawMoments) {
  RawMomentUniform rv;
  // Central moments of the uniform on [0, 1]: 1/12, 0, 1/80.
  EXPECT_NEAR_REAL(rv.CenMoment(2), 1.0 / 12.0, 1e-17);
  EXPECT_NEAR_REAL(rv.CenMoment(3), 0, 1e-17);
  EXPECT_NEAR_REAL(rv.CenMoment(4), 1.0 / 80.0, 1e-17);
  EXPECT_EQ(rv.pdfCalls, 0);  // no integration on this route
}

TEST(MomentsRoutes, MeanAndVarianceInClosedFormServeTheFirstTwoRawMoments) {
  class MeanVarOnly : public NothingContinuous {
   public:
    MeanVarOnly() { MarkClosedForm({Fn::Mean, Fn::Variance}); }
    Real Mean() override { return 3; }
    Real Variance() override { return 4; }
  } rv;
  EXPECT_EQ(rv.RawMoment(1), 3);
  EXPECT_EQ(rv.RawMoment(2), 13);
}

TEST(MomentsRoutes, NoRouteEndsTheRun) {
  CapturedConsole con;
  NothingContinuous rv;
  EXPECT_EQ(StopCode([&] { rv.RawMoment(3); }), kestrum::HaltExitCode);
  EXPECT_EQ(con.Output(), "   Warning:  Unable to compute GenericRV.RawMoment 3 for Nothing\n");
  EXPECT_EQ(LastWarningCode, 11);
}

TEST(MomentsSummaries, ZeroDivisorsWarn) {
  CapturedConsole con;
  class MeanZero : public PDFOnlyUniform {
   public:
    MeanZero() : PDFOnlyUniform(-1, 1) {}
    Real Mean() override { return 0; }
  } sym;
  EXPECT_EQ(sym.CV(), 0);
  EXPECT_EQ(LastWarningCode, 6);
  EXPECT_EQ(con.Output(), "   Warning:  Cannot compute CV of distribution with mean = 0.\n");
  con.Clear();
  ThreePoint onePoint(0, 1, 0);
  EXPECT_EQ(onePoint.Kurtosis(), 0);
  EXPECT_EQ(LastWarningCode, 8);
  EXPECT_EQ(con.Output(), "   Warning:  Cannot compute Kurtosis because variance is zero.\n");
  con.Clear();
  EXPECT_EQ(onePoint.PctileSkew(0.9L), 0);
  EXPECT_EQ(con.Output(), "   Warning:  Tried to divide by zero in PctileSkew.\n");
  EXPECT_EQ(onePoint.MeanMedianSkew(), 0);  // SD 0
}

// A warning raised inside Variance makes Kurtosis fail, although the Mean
// inside CenMoment clears the warning code on the way.
TEST(MomentsSummaries, KurtosisFailsAfterAWarningOfVariance) {
  CapturedConsole con;
  class VarianceWarns : public PDFOnlyUniform {
   public:
    VarianceWarns() { MarkClosedForm({Fn::Variance}); }
    Real Variance() override {
      LastWarningCode = 0;
      Warning(8, "Variance did not converge.");
      return 0.1L;
    }
  } rv;
  EXPECT_EQ(rv.Kurtosis(), 0);
  EXPECT_EQ(LastWarningCode, 8);
  EXPECT_EQ(con.Output(), "   Warning:  Variance did not converge.\n");
}

TEST(MomentsSummaries, NegativeVarianceIsReported) {
  CapturedConsole con;
  class BadVariance : public NothingContinuous {
   public:
    BadVariance() { MarkClosedForm({Fn::CenMoment}); }
    Real CenMoment(int16_t) override { return -0.25L; }
  } rv;
  EXPECT_EQ(rv.SD(), 0);
  EXPECT_EQ(con.Output(), "   Warning:  Found negative variance of -0.25 when computing SD.\n");
  EXPECT_EQ(LastWarningCode, 8);
  // Skewness gives 0 when its SD warned.
  EXPECT_EQ(rv.Skewness(), 0);
}

TEST(MomentsSummaries, SkewCubeRootPrefersTheClosedForms) {
  CapturedConsole con;  // SkewCubeRoot reads LastWarningCode without clearing it
  class SkewedOnly : public NothingContinuous {
   public:
    SkewedOnly() { MarkClosedForm({Fn::Skewness, Fn::CenMoment}); }
    Real CenMoment(int16_t n) override { return n == 2 ? 4 : -8; }
    Real Skewness() override { return 99; }
  } rv;
  EXPECT_NEAR_REAL(rv.SkewCubeRoot(), -2, 1e-18);  // cube root of CenMoment(3)
  class ViaSkewness : public NothingContinuous {
   public:
    ViaSkewness() { MarkClosedForm({Fn::Skewness, Fn::Variance}); }
    Real Variance() override { return 4; }
    Real Skewness() override { return 2; }
  } rv2;
  EXPECT_NEAR_REAL(rv2.SkewCubeRoot(), 2 * std::cbrt(2.0), 1e-15);  // (2 * 4^1.5)^(1/3)
}

TEST(MomentsSummaries, HazardIsDensityOverSurvival) {
  CapturedConsole con;
  PDFOnlyUniform rv;
  // Uniform on [0, 1]: h(x) = 1 / (1 - x).
  EXPECT_NEAR_REAL(rv.Hazard(0.5L), 2, 1e-9);
  EXPECT_NEAR_REAL(rv.Hazard(0.75L), 4, 1e-8);
  EXPECT_EQ(rv.Hazard(1), 0);
  EXPECT_EQ(LastWarningCode, 9);
  EXPECT_EQ(con.Output(), "");  // the code is set without a message
  EXPECT_NEAR_REAL(rv.ProbInterval(0.2L, 0.5L), 0.5, 1e-12);
}

// ---------------------------------------------------------------------------

TEST(LnLikelihoodMeasure, SumsLogDensities) {
  PDFOnlyUniform rv(0, 4);  // density 1/4
  Real x[] = {0, 0.5L, 1, 3.9L};
  EXPECT_NEAR_REAL(rv.LnLikelihood(3, x), 3 * std::log(0.25), 1e-15);
  // Many small densities: the sum of logarithms, with no underflow on the way.
  PDFOnlyUniform wide(0, 100000);
  static Real many[2001];
  for (int i = 1; i <= 2000; ++i) many[i] = i;
  EXPECT_NEAR_REAL(wide.LnLikelihood(2000, many), 2000 * std::log(1e-5), 1e-9);
}

TEST(LnLikelihoodMeasure, DensitiesOfEveryMagnitudeKeepTheirDigits) {
  // The density at x is 3 * 2^x (0.7 at x = 0.5), so the log-likelihood is
  // known in closed form: the sum of ln 3 + x ln 2. Runs of tiny and huge
  // densities drive the running product far from 1 both ways, and a
  // subnormal density must not lose its digits to the product.
  class PowersOfTwo : public PDFOnlyUniform {
   public:
    Real PDF(Real x) override { return x == 0.5L ? 0.7L : std::ldexp(3.0L, static_cast<int>(x)); }
  };
  struct Case {
    const char* what;
    std::vector<Real> exponents;
  };
  std::vector<Real> tinyRun(40, -900.0L);
  std::vector<Real> hugeRun(40, 1100.0L);
  std::vector<Real> mixed;
  for (int i = 0; i < 300; ++i) mixed.push_back((i % 3 == 0) ? 1500.0L : (i % 3 == 1) ? -1200.0L : -20.0L);
  const Case cases[] = {
      {"ordinary", {-3, 0, 2, 5, -1}},
      {"a run of tiny densities", tinyRun},
      {"a run of huge densities", hugeRun},
      {"alternating beyond 2^1000 both ways", mixed},
      {"a subnormal density after 0.7", {0.5L, -16440}},
      {"the largest and the smallest", {16382, -16444, 16382, -16444}},
  };
  PowersOfTwo rv;
  for (const Case& c : cases) {
    std::vector<Real> x{0};
    x.insert(x.end(), c.exponents.begin(), c.exponents.end());
    Real expected = 0;
    for (Real k : c.exponents) expected += k == 0.5L ? std::log(0.7L) : std::log(3.0L) + k * std::log(2.0L);
    const int32_t n = static_cast<int32_t>(c.exponents.size());
    EXPECT_NEAR_REAL(rv.GenericRV::LnLikelihood(n, x.data()), expected, 1e-15 * std::fabs(expected)) << c.what;
  }
}

TEST(LnLikelihoodMeasure, ImpossibleObservationsCostMoreFartherOut) {
  PDFOnlyUniform rv(0, 1);
  Real below[] = {0, -3};
  EXPECT_NEAR_REAL(rv.LnLikelihood(1, below), std::log(1e-35 / 40), 1e-12);
  Real above[] = {0, 1.5L};
  EXPECT_NEAR_REAL(rv.LnLikelihood(1, above), std::log(1e-35 / 15), 1e-12);
  class ZeroInside : public PDFOnlyUniform {
   public:
    Real PDF(Real) override { return 0; }
  } zero;
  Real inside[] = {0, 0.5L};
  EXPECT_NEAR_REAL(zero.LnLikelihood(1, inside), std::log(1e-35), 1e-12);
}

TEST(LnLikelihoodMeasure, UninitialisedAndNegativeDensity) {
  PDFOnlyUniform rv;
  rv.Initialized = false;
  Real x[] = {0, 0.5L};
  EXPECT_EQ(rv.LnLikelihood(1, x), MinLnArg);
  EXPECT_EQ(rv.pdfCalls, 0);
  class Negative : public PDFOnlyUniform {
   public:
    Real PDF(Real) override { return -1; }
  } neg;
  CapturedConsole con;
  EXPECT_EQ(StopCode([&] { neg.LnLikelihood(1, x); }), 1);
  EXPECT_EQ(con.Output(), "Halted by URunAbor because:\nNegative PDF obtained in LnLikelihood.\n");
}

TEST(YNMeasures, GroupedYesNoData) {
  CDFOnlyUniform rv(0, 1);
  Real x[] = {0, 0.2L, 0.5L, 2};  // q = 0.2, 0.5 and NearlyOne (clamped)
  int16_t trials[] = {0, 10, 20, 5};
  int16_t counts[] = {0, 7, 10, 0};
  const double q3 = 1 - 1e-6;
  double ll = std::log(0.2) * 3 + std::log(0.8) * 7 + std::log(0.5) * 10 + std::log(0.5) * 10 +
              std::log(q3) * 5;
  EXPECT_NEAR_REAL(rv.YNLnLikelihood(3, x, trials, counts), ll, 1e-12);
  // (q - (1 - c/t))^2 t / (q (1 - q)): (0.2 - 0.3)^2 10 / 0.16 + 0 + (q3 - 1)^2 5 / (q3 (1 - q3)).
  double chi = 0.01 * 10 / 0.16 + (q3 - 1) * (q3 - 1) * 5 / (q3 * (1 - q3));
  EXPECT_NEAR_REAL(rv.YNChiSquare(3, x, trials, counts), chi, 1e-12);
  // With 2 alternatives the probability is 1/2 + q/2.
  double g1 = 0.6, g2 = 0.75, g3 = 0.5 + q3 / 2;
  double llg = std::log(g1) * 3 + std::log(1 - g1) * 7 + std::log(g2) * 10 + std::log(1 - g2) * 10 +
               std::log(g3) * 5;
  EXPECT_NEAR_REAL(rv.YNLnLikelihoodGuess(2, 3, x, trials, counts), llg, 1e-12);
  double chig = (g1 - 0.3) * (g1 - 0.3) * 10 / (g1 * (1 - g1)) +
                (g2 - 0.5) * (g2 - 0.5) * 20 / (g2 * (1 - g2)) +
                (g3 - 1) * (g3 - 1) * 5 / (g3 * (1 - g3));
  EXPECT_NEAR_REAL(rv.YNChiSquareGuess(2, 3, x, trials, counts), chig, 1e-12);
}

TEST(BinsChiSquareMeasure, TailBinOnlyForAShortfall) {
  CDFOnlyUniform rv(0, 1);
  {
    Real tops[] = {0, 0.5L, 1};
    Real props[] = {0, 0.4L, 0.6L};
    // (0.4 - 0.5)^2 / 0.5 twice; the proportions sum to 1: no tail.
    EXPECT_NEAR_REAL(rv.BinsChiSquare(2, tops, props), 0.04, 1e-15);
  }
  {
    Real tops[] = {0, 0.25L, 0.5L};
    Real props[] = {0, 0.4L, 0.5L};
    // Bins (0.4 - 0.25)^2 / 0.25 and (0.5 - 0.25)^2 / 0.25, tail (0.1 - 0.5)^2 / 0.5.
    EXPECT_NEAR_REAL(rv.BinsChiSquare(2, tops, props), 0.09 + 0.25 + 0.32, 1e-15);
  }
  {
    // Below tops[0] the probability does not enter; an empty expected bin
    // with observations costs (p * 1000)^2.
    Real tops[] = {0.5L, 1, 2};
    Real props[] = {0, 0.9L, 0.1L};
    EXPECT_NEAR_REAL(rv.BinsChiSquare(2, tops, props), 0.32 + 10000, 1e-9);
  }
}

TEST(BinsChiSquareMeasure, SevenEqualBinsAddNoSpuriousTail) {
  // Seven bins of 1/7 each over [0, 7] of a uniform on [0, 10]: the observed
  // proportions sum to 1, so the 0.3 of expected probability above 7 has no
  // observations to compare with and adds no term.
  CDFOnlyUniform rv(0, 10);
  Real tops[8];
  Real props[8];
  Real sum = 0;
  tops[0] = 0;
  for (int i = 1; i <= 7; ++i) {
    tops[i] = i;
    props[i] = 1.0L / 7.0L;
    sum += props[i];
  }
  ASSERT_LT(sum, 1.0L);  // the rounding that used to add a tail bin
  // Closed form: 7 (1/7 - 1/10)^2 / (1/10) = 9/70.
  EXPECT_NEAR_REAL(rv.BinsChiSquare(7, tops, props), 9.0 / 70.0, 1e-15);
}

TEST(MomentFitErrorMeasure, SquaredMomentMisfits) {
  RawMomentUniform rv;
  // Mean 1/2, variance 1/12, third central moment 0.
  Real targets[] = {0, 1, 0.25L, 0.5L};
  double expected = 0.25 + (1.0 / 12 - 0.25) * (1.0 / 12 - 0.25) + 0.25;
  EXPECT_NEAR_REAL(rv.MomentFitError(3, targets), expected, 1e-15);
}

TEST(PctileFitErrorMeasure, MisfitsByRegion) {
  CDFOnlyUniform rv(0, 1);
  // The value-axis rows use the generic quantile, good to 0.001 in x, so
  // 100 (x - Q(p))^2 is good to about 0.1 there.
  struct Row {
    Real x, p;
    double expected, tolerance;
    const char* why;
  } rows[] = {
      {-0.5L, 0.2L, 100 * 0.49, 0.15, "below the support with p > 0: value-axis misfit 100 (x - Q(p))^2"},
      {-0.5L, 0, 0, 1e-15, "below the support with p = 0: probability misfit F - p = 0"},
      {1.5L, 0.5L, 100 * 1.0, 0.2, "above the support with p < 1: value-axis misfit"},
      {0.3L, 0.5L, 0.04, 1e-15, "inside: (F - p)^2"},
      {0, 0.5L, 100 * 0.25, 0.1, "F = 0 with p > 1e-6: value-axis misfit 100 (x - Q(p))^2"},
      {1, 0.5L, 100 * 0.25, 0.1, "F = 1 with p < NearlyOne: value-axis misfit"},
  };
  for (const Row& r : rows) {
    Real x[] = {0, r.x};
    Real p[] = {0, r.p};
    EXPECT_NEAR_REAL(rv.PctileFitError(1, x, p), r.expected, r.tolerance) << r.why;
  }
  // Several points add up.
  Real x[] = {0, -0.5L, 0.3L};
  Real p[] = {0, 0.2L, 0.5L};
  EXPECT_NEAR_REAL(rv.PctileFitError(2, x, p), 49.04, 0.15);
}

// ---------------------------------------------------------------------------

TEST(Plots, RangeSnapsToNearbyBounds) {
  PDFOnlyUniform rv(0, 1);
  Real lo = -9, hi = -9;
  rv.PlotRange(lo, hi);
  EXPECT_EQ(lo, 0);  // 0.01 is within a tenth of the range of the bound
  EXPECT_EQ(hi, 1);
  CDFOnlyUniform wide(0, 1000);
  wide.LowerBound = -1000;  // far from the 1% point: kept
  wide.UpperBound = 2000;
  wide.PlotRange(lo, hi);
  EXPECT_NEAR_REAL(lo, 10, 0.01);
  EXPECT_NEAR_REAL(hi, 990, 0.01);
}

TEST(Plots, EmptyRangeOnlyWarns) {
  CapturedConsole con;
  PDFOnlyUniform rv;
  rv.PlotFunction(1, 0.5L, 0.5L);
  EXPECT_EQ(con.Output(), "   Warning:  Upper bound fails to exceed lower bound.\n");
  EXPECT_EQ(LastWarningCode, 4);
}

TEST(Plots, SixtyPointsOnSixteenRows) {
  CapturedConsole con;
  CDFOnlyUniform rv(0, 1);
  rv.PlotFunction(2, 0, 1);  // the distribution function, a straight line
  const std::string& out = con.Output();
  std::size_t stars = 0, lines = 0;
  for (char c : out) {
    stars += (c == '*');
    lines += (c == '\n');
  }
  EXPECT_EQ(stars, 60u);
  EXPECT_EQ(lines, 18u);                      // 16 rows, the axis and the range labels
  EXPECT_EQ(out.find("           1 |"), 0u);  // top row labelled with the largest value
  EXPECT_NE(out.find("\n           0 |*"), std::string::npos);
  con.Clear();
  ThreePoint flat(1.0L / 3, 1.0L / 3, 1.0L / 3);
  flat.PlotFunction(1, 0, 2);  // equal values: one row
  std::size_t rows = 0;
  for (char c : con.Output()) rows += (c == '\n');
  EXPECT_EQ(rows, 3u);
}

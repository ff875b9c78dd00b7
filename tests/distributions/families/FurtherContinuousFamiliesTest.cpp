// The further continuous families: reference values, the family pattern
// (checks and their messages, counts, parameter access, parameter vectors,
// descriptions, closed-form entries), the edge cases of each family, and a
// fixed-seed sample of each.
// (Registration rows, examples with their parameters and descriptions,
// illegal indexes, refusals and count messages of every family are checked
// by ConformanceTest.cpp from the shared specification list.)
//
// Expected values come from Boost.Math (cauchy, logistic, laplace,
// extreme_value, pareto, rayleigh, triangular, gamma, weibull and normal
// distributions, and the regularised incomplete gamma) or from closed forms
// worked out by hand and written next to the row. Tolerances follow the
// algorithm a row exercises: closed forms in extended precision, the
// Lanczos gamma (about 1e-10 relative), the incomplete gamma AS 32 (about
// 1e-7), and the generic quantile search (its value tolerance).
#include <gtest/gtest.h>

#include <boost/math/distributions/cauchy.hpp>
#include <boost/math/distributions/extreme_value.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/laplace.hpp>
#include <boost/math/distributions/logistic.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/pareto.hpp>
#include <boost/math/distributions/rayleigh.hpp>
#include <boost/math/distributions/triangular.hpp>
#include <boost/math/distributions/weibull.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "FamilyTestSupport.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "distributions/families/Cauchy.hpp"
#include "distributions/families/Cosine.hpp"
#include "distributions/families/GenErr.hpp"
#include "distributions/families/Pareto1.hpp"
#include "distributions/families/RNGamma.hpp"
#include "distributions/families/Triangular.hpp"
#include "distributions/families/TriangularG.hpp"
#include "distributions/families/UniGap.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"

using namespace kestrum;
namespace bm = boost::math;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;
using kestrum::test::MakeAs;
using kestrum::test::StopCode;
using L = long double;

namespace {

constexpr Real Pi = std::numbers::pi_v<Real>;
constexpr Real Ln2 = std::numbers::ln2_v<Real>;

// Accuracies of what the rows exercise.
constexpr Real Exact = 1e-15L;    // closed forms in extended precision
constexpr Real Lanczos = 1e-10L;  // gamma function, relative
constexpr Real AS32 = 1e-7L;      // incomplete gamma
const char* const Boost = "Boost.Math";
const char* const Closed = "closed form";

Real Value(GenericRV& rv, Fn f, Real argument) {
  const Real args[] = {argument};
  return rv.ResultFromFuncType(static_cast<FuncType>(f), args);
}

// The text of one warning line.
std::string WarningLine(const std::string& text) { return "   Warning:  " + text + "\n"; }

// ---------------------------------------------------------------------------
// Reference values

struct Row {
  std::string spec;
  Fn function;
  Real argument;
  Real expected;
  Real tolerance;  // absolute
  const char* source;
};

std::vector<Row> Rows() {
  const bm::cauchy_distribution<L> cauchy(2, 3);
  const bm::logistic_distribution<L> logistic(1, 2);
  const bm::laplace_distribution<L> laplace(-1, 0.5L);
  const bm::extreme_value_distribution<L> gumbel(3, 2);
  const bm::pareto_distribution<L> pareto(2, 3);  // scale K, shape A
  const bm::rayleigh_distribution<L> rayleigh(2);
  const bm::triangular_distribution<L> tri(1, 3, 5);
  const bm::triangular_distribution<L> trig(0, 1, 4);
  const bm::gamma_distribution<L> g25(2.5L, 0.5L);  // shape, scale 1/Rate
  const bm::gamma_distribution<L> ghalf(0.5L, 0.5L);
  const bm::normal_distribution<L> errNormal(5, 2);  // GenErr(5,4,2): variance Scale
  const bm::laplace_distribution<L> errLaplace(0, 2);  // GenErr(0,1,1): scale 2 Scale
  // Quick(Scale, Shape) is a Weibull of that shape with scale
  // Scale ln(2)^(-1/Shape).
  const bm::weibull_distribution<L> quick(1.5L, 2 * std::pow(Ln2, -1 / 1.5L));

  // GenErr(0,1,3): 1/2 + P(1/3, |y|^3 / 2) / 2 above 0; density
  // exp(-|y|^3/2) / (2^(4/3) Gamma(4/3)).
  const L errNorm3 = 1 / (std::pow(2.0L, 4 / 3.0L) * std::tgamma(4 / 3.0L));
  // HyperTan(2): CDF tanh(2x), density 2 sech^2(2x), quantile atanh(p)/2.
  auto sech2 = [](L u) { return 1 / (std::cosh(u) * std::cosh(u)); };

  return {
      {"Cauchy(2,3)", Fn::PDF, 4, bm::pdf(cauchy, 4.0L), Exact, Boost},
      {"Cauchy(2,3)", Fn::CDF, -7, bm::cdf(cauchy, -7.0L), Exact, Boost},
      {"Cauchy(2,3)", Fn::CDF, 4, bm::cdf(cauchy, 4.0L), Exact, Boost},
      {"Cauchy(2,3)", Fn::InverseCDF, 0.9L, bm::quantile(cauchy, 0.9L), 1e-14L, Boost},
      {"Cauchy(2,3)", Fn::InverseCDF, 0.5L, 2, 1e-15L, Closed},
      {"Cauchy(0,1)", Fn::CDF, 1, 0.75L, Exact, Closed},
      {"Cauchy(0,1)", Fn::InverseCDF, 0.75L, 1, 1e-15L, Closed},
      {"Cauchy(0,1)", Fn::RawMoment, 0, 1, 0, Closed},

      {"Logistic(1,2)", Fn::PDF, 0.2L, bm::pdf(logistic, 0.2L), Exact, Boost},
      {"Logistic(1,2)", Fn::CDF, 0.2L, bm::cdf(logistic, 0.2L), Exact, Boost},
      {"Logistic(1,2)", Fn::CDF, 9, bm::cdf(logistic, 9.0L), Exact, Boost},
      {"Logistic(1,2)", Fn::InverseCDF, 0.3L, bm::quantile(logistic, 0.3L), 1e-14L, Boost},
      {"Logistic(1,2)", Fn::Mean, 0, bm::mean(logistic), Exact, Boost},
      {"Logistic(1,2)", Fn::Variance, 0, bm::variance(logistic), 1e-14L, Boost},
      {"Logistic(1,2)", Fn::Kurtosis, 0, bm::kurtosis(logistic), 1e-15L, Boost},

      {"LaPlace(-1,0.5)", Fn::PDF, -0.2L, bm::pdf(laplace, -0.2L), Exact, Boost},
      {"LaPlace(-1,0.5)", Fn::CDF, -1.7L, bm::cdf(laplace, -1.7L), Exact, Boost},
      {"LaPlace(-1,0.5)", Fn::CDF, 0, bm::cdf(laplace, 0.0L), Exact, Boost},
      {"LaPlace(-1,0.5)", Fn::InverseCDF, 0.1L, bm::quantile(laplace, 0.1L), 1e-15L, Boost},
      {"LaPlace(-1,0.5)", Fn::InverseCDF, 0.95L, bm::quantile(laplace, 0.95L), 1e-15L, Boost},
      {"LaPlace(-1,0.5)", Fn::Variance, 0, bm::variance(laplace), Exact, Boost},
      {"LaPlace(-1,0.5)", Fn::Kurtosis, 0, bm::kurtosis(laplace), Exact, Boost},
      // The quantile is clamped to the tail probabilities 1e-8 and 1 - 1e-8.
      {"LaPlace(0,1)", Fn::InverseCDF, 0, std::log(2e-8L), 1e-12L, Closed},
      {"LaPlace(0,1)", Fn::InverseCDF, 1, -std::log(2e-8L), 1e-10L, Closed},

      {"ExtremeVal(3,2)", Fn::PDF, 4, bm::pdf(gumbel, 4.0L), Exact, Boost},
      {"ExtremeVal(3,2)", Fn::CDF, 1, bm::cdf(gumbel, 1.0L), Exact, Boost},
      {"ExtremeVal(3,2)", Fn::CDF, 10, bm::cdf(gumbel, 10.0L), Exact, Boost},
      {"ExtremeVal(3,2)", Fn::InverseCDF, 0.8L, bm::quantile(gumbel, 0.8L), 1e-14L, Boost},
      // The mean uses Euler's constant to six places.
      {"ExtremeVal(3,2)", Fn::Mean, 0, bm::mean(gumbel), 2 * 5e-7L, Boost},
      {"ExtremeVal(3,2)", Fn::Variance, 0, bm::variance(gumbel), 1e-14L, Boost},
      {"ExtremeVal(3,2)", Fn::Kurtosis, 0, bm::kurtosis(gumbel), 1e-15L, Boost},
      {"ExtremeVal(0,1)", Fn::CDF, 0, std::exp(-1.0L), Exact, Closed},

      {"Pareto1(2,3)", Fn::PDF, 2.5L, bm::pdf(pareto, 2.5L), Exact, Boost},
      {"Pareto1(2,3)", Fn::CDF, 2.5L, bm::cdf(pareto, 2.5L), Exact, Boost},
      {"Pareto1(2,3)", Fn::CDF, 40, bm::cdf(pareto, 40.0L), Exact, Boost},
      {"Pareto1(2,3)", Fn::InverseCDF, 0.6L, bm::quantile(pareto, 0.6L), 1e-8L, Boost},  // generic search
      {"Pareto1(2,3)", Fn::Mean, 0, bm::mean(pareto), Exact, Boost},
      {"Pareto1(2,3)", Fn::Variance, 0, bm::variance(pareto), 1e-14L, Boost},
      {"Pareto1(1,3)", Fn::Mean, 0, 1.5L, Exact, Closed},
      {"Pareto1(1,3)", Fn::Variance, 0, 0.75L, Exact, Closed},

      {"Rayleigh(2)", Fn::PDF, 1.5L, bm::pdf(rayleigh, 1.5L), Exact, Boost},
      {"Rayleigh(2)", Fn::CDF, 3, bm::cdf(rayleigh, 3.0L), Exact, Boost},
      {"Rayleigh(2)", Fn::InverseCDF, 0.9L, bm::quantile(rayleigh, 0.9L), 1e-14L, Boost},
      {"Rayleigh(2)", Fn::Mean, 0, bm::mean(rayleigh), 1e-15L, Boost},
      {"Rayleigh(2)", Fn::Variance, 0, bm::variance(rayleigh), 1e-15L, Boost},
      // The shape constants are given to six places.
      {"Rayleigh(2)", Fn::Skewness, 0, bm::skewness(rayleigh), 1e-6L, Boost},
      {"Rayleigh(2)", Fn::Kurtosis, 0, bm::kurtosis(rayleigh), 1e-5L, Boost},

      {"Triangular(1,5)", Fn::PDF, 2, bm::pdf(tri, 2.0L), Exact, Boost},
      {"Triangular(1,5)", Fn::PDF, 4.5L, bm::pdf(tri, 4.5L), Exact, Boost},
      {"Triangular(1,5)", Fn::CDF, 2, bm::cdf(tri, 2.0L), Exact, Boost},
      {"Triangular(1,5)", Fn::CDF, 4.5L, bm::cdf(tri, 4.5L), Exact, Boost},
      {"Triangular(1,5)", Fn::InverseCDF, 0.2L, bm::quantile(tri, 0.2L), 1e-15L, Boost},
      {"Triangular(1,5)", Fn::InverseCDF, 0.7L, bm::quantile(tri, 0.7L), 1e-15L, Boost},
      {"Triangular(1,5)", Fn::Variance, 0, bm::variance(tri), Exact, Boost},
      {"Triangular(1,5)", Fn::Kurtosis, 0, bm::kurtosis(tri), 1e-15L, Boost},
      {"Triangular(0,2)", Fn::CDF, 1, 0.5L, Exact, Closed},
      {"Triangular(0,2)", Fn::InverseCDF, 0.125L, 0.5L, Exact, Closed},

      {"TriangularG(0,1,4)", Fn::PDF, 0.5L, bm::pdf(trig, 0.5L), Exact, Boost},
      {"TriangularG(0,1,4)", Fn::PDF, 1, bm::pdf(trig, 1.0L), Exact, Boost},
      {"TriangularG(0,1,4)", Fn::PDF, 3, bm::pdf(trig, 3.0L), Exact, Boost},
      {"TriangularG(0,1,4)", Fn::CDF, 0.5L, bm::cdf(trig, 0.5L), Exact, Boost},
      {"TriangularG(0,1,4)", Fn::CDF, 1, bm::cdf(trig, 1.0L), Exact, Boost},
      {"TriangularG(0,1,4)", Fn::CDF, 3, bm::cdf(trig, 3.0L), Exact, Boost},
      // Generic routes: the quantile search to the default value tolerance
      // (0.001), the moments by integration.
      {"TriangularG(0,1,4)", Fn::InverseCDF, 0.6L, bm::quantile(trig, 0.6L), 1e-3L, Boost},
      {"TriangularG(0,1,4)", Fn::Mean, 0, bm::mean(trig), 1e-6L, Boost},
      {"TriangularG(0,1,4)", Fn::Variance, 0, bm::variance(trig), 1e-6L, Boost},
      {"TriangularG(0,0,1)", Fn::PDF, 0.5L, 1, Exact, Closed},

      {"HyperTan(2)", Fn::PDF, 0.3L, 2 * sech2(0.6L), Exact, Closed},
      {"HyperTan(2)", Fn::CDF, 0.3L, std::tanh(0.6L), Exact, Closed},
      {"HyperTan(2)", Fn::InverseCDF, 0.4L, std::atanh(0.4L) / 2, 1e-15L, Closed},
      // Mean ln2 / Scale; variance pi^2 / (12 Scale^2) - Mean^2 (the second
      // moment is 2 int x (1 - tanh(Scale x)) dx).
      {"HyperTan(2)", Fn::Mean, 0, Ln2 / 2, Exact, Closed},
      {"HyperTan(2)", Fn::Variance, 0, Pi * Pi / 48 - Ln2 * Ln2 / 4, Exact, Closed},
      // The median is atanh(1/2) / Scale to four places.
      {"HyperTan(1)", Fn::Median, 0, std::atanh(0.5L), 1e-5L, Closed},
      {"HyperTan(1)", Fn::Mean, 0, Ln2, Exact, Closed},

      // NakaRushton(2): CDF y / (1 + y) with y = 4x^2, density 8x / (1 + y)^2,
      // quantile sqrt(p / (4 (1 - p))), mean pi / 4.
      {"NakaRushton(2)", Fn::PDF, 0.7L, 8 * 0.7L / (2.96L * 2.96L), Exact, Closed},
      {"NakaRushton(2)", Fn::CDF, 0.7L, 1.96L / 2.96L, Exact, Closed},
      {"NakaRushton(2)", Fn::InverseCDF, 0.8L, 1, 1e-15L, Closed},
      {"NakaRushton(2)", Fn::Mean, 0, Pi / 4, Exact, Closed},
      {"NakaRushton(1)", Fn::CDF, 1, 0.5L, Exact, Closed},
      {"NakaRushton(1)", Fn::InverseCDF, 0.5L, 1, Exact, Closed},

      // GenErr with Shape 2 is a normal with variance Scale; with Shape 1 a
      // Laplace with scale 2 Scale. Its distribution function goes through
      // the incomplete gamma, its quantile through the generic search of the
      // embedded gamma (value tolerance 1e-8, on a scale of about 1).
      {"GenErr(5,4,2)", Fn::PDF, 6.5L, bm::pdf(errNormal, 6.5L), 1e-10L, Boost},
      {"GenErr(5,4,2)", Fn::CDF, 6.5L, bm::cdf(errNormal, 6.5L), AS32, Boost},
      {"GenErr(5,4,2)", Fn::CDF, 2, bm::cdf(errNormal, 2.0L), AS32, Boost},
      {"GenErr(5,4,2)", Fn::InverseCDF, 0.9L, bm::quantile(errNormal, 0.9L), 1e-6L, Boost},
      {"GenErr(5,4,2)", Fn::InverseCDF, 0.5L, 5, 1e-7L, Closed},
      {"GenErr(5,4,2)", Fn::Median, 0, 5, 0, Closed},
      // The variance integrates over the cut support, which holds all but
      // about 2e-7 of the mass.
      {"GenErr(5,4,2)", Fn::Variance, 0, 4, 1e-4L, Boost},
      {"GenErr(0,1,1)", Fn::PDF, -1.5L, bm::pdf(errLaplace, -1.5L), 1e-10L, Boost},
      {"GenErr(0,1,1)", Fn::CDF, -1.5L, bm::cdf(errLaplace, -1.5L), AS32, Boost},
      {"GenErr(0,1,1)", Fn::InverseCDF, 0.3L, bm::quantile(errLaplace, 0.3L), 1e-6L, Boost},
      {"GenErr(0,1,3)", Fn::PDF, 0.8L, errNorm3 * std::exp(-0.256L), 1e-10L, Closed},
      {"GenErr(0,1,3)", Fn::CDF, 0.8L, 0.5L + bm::gamma_p(1 / 3.0L, 0.256L) / 2, AS32, Boost},
      {"GenErr(0,1,3)", Fn::CDF, -1.2L, 0.5L - bm::gamma_p(1 / 3.0L, 0.864L) / 2, AS32, Boost},
      {"GenErr(5,1,2)", Fn::CDF, 5, 0.5L, 0, Closed},

      {"Cosine", Fn::PDF, 0.5L, std::cos(0.5L), Exact, Closed},
      {"Cosine", Fn::CDF, Pi / 4, std::sqrt(0.5L), Exact, Closed},
      {"Cosine", Fn::CDF, 2, 1, 0, Closed},
      // Mean pi/2 - 1 (int x cos x over [0, pi/2]), second moment pi^2/4 - 2.
      {"Cosine", Fn::Mean, 0, Pi / 2 - 1, 1e-7L, Closed},
      {"Cosine", Fn::Variance, 0, Pi * Pi / 4 - 2 - (Pi / 2 - 1) * (Pi / 2 - 1), 1e-7L, Closed},

      {"Quick(2,1.5)", Fn::PDF, 1.3L, bm::pdf(quick, 1.3L), Exact, Boost},
      {"Quick(2,1.5)", Fn::CDF, 1.3L, bm::cdf(quick, 1.3L), Exact, Boost},
      {"Quick(2,1.5)", Fn::CDF, 2, 0.5L, Exact, Closed},
      {"Quick(2,1.5)", Fn::InverseCDF, 0.9L, bm::quantile(quick, 0.9L), 1e-15L, Boost},
      {"Quick(2,1.5)", Fn::Mean, 0, bm::mean(quick), 2 * Lanczos, Boost},
      {"Quick(2,1.5)", Fn::Variance, 0, bm::variance(quick), 8 * Lanczos, Boost},
      // E X^3 = Scale^3 ln(2)^(-3/Shape) Gamma(1 + 3/Shape) = 8 ln(2)^-2 Gamma(3).
      {"Quick(2,1.5)", Fn::RawMoment, 3, 8 / (Ln2 * Ln2) * 2, 40 * Lanczos, Closed},
      {"Quick(1,1)", Fn::CDF, 1, 0.5L, Exact, Closed},

      // UniGap(2): density 1/4 on [-2, 0] and [2, 4]; raw moments the mean of
      // those of the two pieces, (b^(k+1) - a^(k+1)) / ((b - a)(k + 1)).
      {"UniGap(2)", Fn::PDF, -1, 0.25L, Exact, Closed},
      {"UniGap(2)", Fn::PDF, 1, 0, 0, Closed},
      {"UniGap(2)", Fn::CDF, -1, 0.25L, Exact, Closed},
      {"UniGap(2)", Fn::CDF, 3, 0.75L, Exact, Closed},
      {"UniGap(2)", Fn::InverseCDF, 0.125L, -1.5L, Exact, Closed},
      {"UniGap(2)", Fn::InverseCDF, 0.875L, 3.5L, Exact, Closed},
      {"UniGap(2)", Fn::Mean, 0, 1, Exact, Closed},
      {"UniGap(2)", Fn::RawMoment, 2, (8 / 6.0L + 56 / 6.0L) / 2, 1e-14L, Closed},
      {"UniGap(1)", Fn::CDF, 0.5L, 0.5L, 0, Closed},
      {"UniGap(1)", Fn::CDF, 1.5L, 0.75L, Exact, Closed},
      {"UniGap(1)", Fn::CDF, 3, 1, 0, Closed},
      {"UniGap(1)", Fn::InverseCDF, 0.5L, 0.5L, 0, Closed},

      {"RNGamma(2.5,2)", Fn::PDF, 1.1L, bm::pdf(g25, 1.1L), bm::pdf(g25, 1.1L) * Lanczos, Boost},
      {"RNGamma(2.5,2)", Fn::CDF, 1.1L, bm::cdf(g25, 1.1L), AS32, Boost},
      {"RNGamma(2.5,2)", Fn::CDF, 4, bm::cdf(g25, 4.0L), AS32, Boost},
      {"RNGamma(2.5,2)", Fn::InverseCDF, 0.5L, bm::quantile(g25, 0.5L), 1e-6L, Boost},  // generic search
      {"RNGamma(2.5,2)", Fn::Mean, 0, 1.25L, Exact, Closed},
      {"RNGamma(2.5,2)", Fn::Variance, 0, 0.625L, Exact, Closed},
      {"RNGamma(0.5,2)", Fn::PDF, 0.1L, bm::pdf(ghalf, 0.1L), bm::pdf(ghalf, 0.1L) * Lanczos, Boost},
      {"RNGamma(0.5,2)", Fn::CDF, 0.1L, bm::cdf(ghalf, 0.1L), AS32, Boost},
      {"RNGamma(2.5,1)", Fn::Mean, 0, 2.5L, Exact, Closed},
      // The support starts at 0, whatever the rate: with rate 1e6 (mean
      // 1e-6) the distribution function at 5e-7 is 1 - e^-0.5.
      {"RNGamma(1,1000000)", Fn::CDF, 5e-7L, 1 - std::exp(-0.5L), AS32, Closed},
      // Below one stage the support reaches 14 / Rate: at 1.3 the true
      // distribution function of 0.1 stages is still some 2% short of 1.
      {"RNGamma(0.1,1)", Fn::CDF, 1.3L, bm::gamma_p(0.1L, 1.3L), AS32, Boost},
  };
}

TEST(FurtherContinuousReference, EveryRowMatchesItsSource) {
  CapturedConsole console;
  for (const Row& row : Rows()) {
    std::unique_ptr<GenericRV> rv = Make(row.spec);
    ASSERT_NE(rv, nullptr) << row.spec;
    LastWarningCode = 0;
    const Real got = Value(*rv, row.function, row.argument);
    EXPECT_NEAR_REAL(got, row.expected, row.tolerance)
        << row.spec << " function " << static_cast<int>(row.function) << " at " << static_cast<double>(row.argument)
        << " (expected from " << row.source << ")";
    EXPECT_EQ(LastWarningCode, 0) << row.spec << " function " << static_cast<int>(row.function) << " warned";
  }
  EXPECT_EQ(console.Output(), "");
}

// ---------------------------------------------------------------------------
// The family pattern

// The registry entry of a family, and a default-constructed object of it.
const FamilyEntry& EntryOf(const std::string& name) {
  const int i = FindFamily(FamilyRegistry, name);
  EXPECT_GE(i, 1) << name << " is not registered";
  return FamilyRegistry.Entry(i);
}

std::unique_ptr<GenericRV> MakeDefault(const std::string& name) {
  std::unique_ptr<GenericRV> rv;
  EntryOf(name).CreateDefault(rv);
  return rv;
}

TEST(FurtherContinuousPattern, ConstructorsSetKindFitControlClosedFormsAndSettings) {
  struct Case {
    const char* name;
    const char* fitControl;
    std::vector<Fn> closed;
    Real inverseP, inverseX, integral;  // 0: the base default
    Real tol1, tol2;
    int32_t maxIter;  // 0: the base default
    Real tailLow, tailHigh;
  };
  const std::vector<Case> cases = {
      {"Cauchy", "RR", {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::RawMoment, Fn::CenMoment, Fn::LnLikelihood},
       1e-8L, 1e-8L, 1e-4L, 0.1L, 1e-7L, 10000, 1e-4L, 1 - 1e-4L},
      {"Logistic", "RR", {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance, Fn::SkewCubeRoot, Fn::Kurtosis, Fn::LnLikelihood},
       1e-8L, 1e-8L, 1e-8L, 0, 0, 0, 0, 0},
      {"LaPlace", "RR", {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance, Fn::SkewCubeRoot, Fn::Kurtosis, Fn::LnLikelihood},
       1e-8L, 1e-8L, 1e-8L, 0, 0, 0, 1e-8L, 1 - 1e-8L},
      {"ExtremeVal", "RR", {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Variance, Fn::Kurtosis, Fn::LnLikelihood},
       1e-8L, 1e-8L, 1e-8L, 0.1L, 1e-7L, 10000, 0, 0},
      {"Pareto1", "RR", {Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::RawMoment, Fn::CenMoment, Fn::LnLikelihood}, 1e-8L, 1e-8L, 1e-8L, 0, 0, 0, 0, 0},
      {"Rayleigh", "R", {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance, Fn::Skewness, Fn::Kurtosis, Fn::LnLikelihood},
       0, 0, 0, 0, 0, 0, 0, 0},
      {"Triangular", "RR",
       {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance, Fn::SkewCubeRoot, Fn::Kurtosis, Fn::Random},
       0, 0, 0, 0, 0, 0, 0, 0},
      {"TriangularG", "RRR", {Fn::PDF, Fn::CDF}, 0, 0, 0, 0, 0, 0, 0, 0},
      {"HyperTan", "R", {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance, Fn::Median},
       0, 0, 0, 0, 0, 0, 0, 0},
      {"NakaRushton", "R", {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance, Fn::RawMoment, Fn::CenMoment}, 1e-8L, 1e-8L, 1e-8L, 0, 0, 0, 0, 0},
      {"GenErr", "RRR",
       {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance, Fn::CenMoment, Fn::SkewCubeRoot, Fn::Kurtosis,
        Fn::Median},
       1e-8L, 1e-8L, 1e-8L, 0.1L, 1e-7L, 10000, 1e-8L, 0},
      {"Cosine", "", {Fn::PDF, Fn::CDF}, 1e-8L, 1e-8L, 1e-8L, 0, 0, 0, 0, 0},
      {"Quick", "RR", {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::RawMoment}, 0, 0, 0, 0, 0, 0, 0, 0},
      {"UniGap", "R", {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::RawMoment, Fn::Random}, 0, 0, 0, 0, 0, 0, 0, 0},
      {"RNGamma", "RR", {Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::CenMoment, Fn::Random, Fn::LnLikelihood},
       1e-8L, 1e-8L, 1e-8L, 0.1L, 1e-7L, 10000, 0, 0},
  };
  // The base defaults, from an object of a family that keeps them all.
  const std::unique_ptr<GenericRV> base = MakeDefault("TriangularG");
  ASSERT_NE(base, nullptr);
  for (const Case& c : cases) {
    const std::unique_ptr<GenericRV> rv = MakeDefault(c.name);
    ASSERT_NE(rv, nullptr) << c.name;
    EXPECT_EQ(rv->Kind, RVKind::Continuous) << c.name;
    EXPECT_EQ(rv->NParms, static_cast<int16_t>(std::string(c.fitControl).size())) << c.name;
    EXPECT_EQ(rv->FitControl, c.fitControl) << c.name;
    EXPECT_EQ(rv->Parms.Codes, c.fitControl) << c.name;
    EXPECT_TRUE(rv->Parms.Transform) << c.name;
    EXPECT_EQ(rv->Description, c.name);
    EXPECT_FALSE(rv->Initialized) << c.name;
    for (int f = 0; f < 32; ++f) {
      bool expected = f == 17 || f == 18;
      for (Fn g : c.closed) expected = expected || static_cast<int>(g) == f;
      EXPECT_EQ(rv->ClosedForm[f], expected) << c.name << " ClosedForm[" << f << "]";
    }
    EXPECT_EQ(rv->InversePrecisionP, c.inverseP != 0 ? c.inverseP : base->InversePrecisionP) << c.name;
    EXPECT_EQ(rv->InversePrecisionX, c.inverseX != 0 ? c.inverseX : base->InversePrecisionX) << c.name;
    EXPECT_EQ(rv->IntegralPrecision1, c.integral != 0 ? c.integral : base->IntegralPrecision1) << c.name;
    EXPECT_EQ(rv->IntegralPrecision2, c.integral != 0 ? c.integral : base->IntegralPrecision2) << c.name;
    EXPECT_EQ(rv->SimplexTol1, c.tol1 != 0 ? c.tol1 : base->SimplexTol1) << c.name;
    EXPECT_EQ(rv->SimplexTol2, c.tol2 != 0 ? c.tol2 : base->SimplexTol2) << c.name;
    EXPECT_EQ(rv->SimplexMaxIter, c.maxIter != 0 ? c.maxIter : base->SimplexMaxIter) << c.name;
    EXPECT_EQ(rv->TailLow, c.tailLow) << c.name;
    EXPECT_EQ(rv->TailHigh, c.tailHigh) << c.name;
  }
}

TEST(FurtherContinuousPattern, UniGapInitRefusesANonPositiveGap) {
  // UniGap's factory refuses a non-positive argument before Init sees it;
  // Init's own check answers a direct call.
  CapturedConsole console;
  UniGapRV gap;
  gap.Init(0);
  EXPECT_EQ(LastWarningCode, 4);
  EXPECT_EQ(console.Output(), WarningLine("Trying to initialize UniGap distrib. with T <= 0"));
  EXPECT_FALSE(gap.Initialized);
}

TEST(FurtherContinuousPattern, FailedInitKeepsTheEarlierParameters) {
  CapturedConsole console;
  const auto tri = MakeAs<TriangularRV>("Triangular(0,2)");
  ASSERT_NE(tri, nullptr);
  tri->Init(3, 1);
  EXPECT_EQ(LastWarningCode, 4);
  EXPECT_FALSE(tri->Initialized);
  EXPECT_EQ(tri->Min, 0);
  EXPECT_EQ(tri->Max, 2);
  EXPECT_EQ(tri->Description, "Triangular(0,2)");
  // The next good Init is accepted again.
  tri->Init(1, 5);
  EXPECT_TRUE(tri->Initialized);
  EXPECT_EQ(tri->Peak, 3);
}

// HyperTan, Quick and UniGap clear LastWarningCode before their Init; the
// others leave an earlier code standing.
TEST(FurtherContinuousPattern, SomeFactoriesClearTheWarningCodeFirst) {
  struct Case {
    const char* spec;
    bool clears;
  };
  const Case cases[] = {{"HyperTan(1)", true}, {"Quick(1,2)", true}, {"UniGap(1)", true},
                        {"Cauchy(0,1)", false}, {"RNGamma(2,1)", false}, {"Cosine", false}};
  for (const Case& c : cases) {
    std::string text = c.spec;
    ParsedCommand parsed;
    ASSERT_TRUE(ParseCommand(text, parsed));
    std::unique_ptr<GenericRV> rv;
    LastWarningCode = 9;
    EntryOf(parsed.Name).CreateFromParsed(rv, parsed);
    ASSERT_NE(rv, nullptr) << c.spec;
    EXPECT_TRUE(rv->Initialized) << c.spec;
    EXPECT_EQ(LastWarningCode, c.clears ? 0 : 9) << c.spec;
  }
  LastWarningCode = 0;
}

struct ParmCase {
  const char* spec;
  std::vector<Real> parms;   // in registration order
  std::vector<Real> vector;  // ParmsToVector with every parameter free
};

// The vector entries come from the kinds of each family: plain stores the
// value, lower bound b stores sqrt(value - b).
const std::vector<ParmCase>& ParmCases() {
  static const std::vector<ParmCase> cases = {
      {"Cauchy(2,9)", {2, 9}, {2, 3}},
      {"Logistic(-1,4)", {-1, 4}, {-1, 2}},
      {"LaPlace(3,0.25)", {3, 0.25L}, {3, 0.5L}},
      {"ExtremeVal(0.5,2)", {0.5L, 2}, {0.5L, 2}},
      {"Pareto1(4,9)", {4, 9}, {2, 3}},
      {"Rayleigh(16)", {16}, {4}},
      {"Triangular(1,5)", {1, 5}, {1, 2}},
      {"TriangularG(1,2,6)", {1, 2, 6}, {1, 1, 2}},
      {"HyperTan(9)", {9}, {3}},
      {"NakaRushton(0.25)", {0.25L}, {0.5L}},
      {"GenErr(-2,4,9)", {-2, 4, 9}, {-2, 2, 3}},
      {"Quick(4,0.25)", {4, 0.25L}, {2, 0.5L}},
      {"UniGap(4)", {4}, {2}},
      {"RNGamma(2.25,4)", {2.25L, 4}, {1.5L, 2}},
  };
  return cases;
}

TEST(FurtherContinuousPattern, ParameterVectorsHoldTheFamiliesEntries) {
  for (const ParmCase& c : ParmCases()) {
    std::unique_ptr<GenericRV> rv = Make(c.spec);
    ASSERT_NE(rv, nullptr) << c.spec;
    ParmVector v;
    v.Init(rv->FitControl, true);
    rv->ParmsToVector(v);
    ASSERT_EQ(v.ValuePos, static_cast<int16_t>(c.vector.size() + 1)) << c.spec;
    for (std::size_t i = 0; i < c.vector.size(); ++i)
      EXPECT_NEAR_REAL(v.ParmValues[i + 1], c.vector[i], 1e-18)
          << c.spec << " entry " << i + 1;

    // Read back into a fresh object of the family: the same parameters.
    std::unique_ptr<GenericRV> back = MakeDefault(rv->Description.substr(0, rv->Description.find('(')));
    ASSERT_NE(back, nullptr);
    v.Rewind();
    LastWarningCode = 7;
    back->ParmsFromVector(v);
    EXPECT_EQ(LastWarningCode, 0) << c.spec;
    EXPECT_TRUE(back->Initialized) << c.spec;
    for (int16_t i = 1; i <= static_cast<int16_t>(c.parms.size()); ++i)
      EXPECT_NEAR_REAL(back->ithParm(i), c.parms[i - 1],
                  1e-15 * std::fabs((c.parms[i - 1])))
          << c.spec << " parameter " << i;
  }
}

TEST(FurtherContinuousPattern, FixedParametersStayOutOfTheVector) {
  // TriangularG with Peak fixed: Min plain, then Max above the kept Peak.
  const auto tri = MakeAs<TriangularGRV>("TriangularG(1,2,6)");
  ASSERT_NE(tri, nullptr);
  ParmVector v;
  v.Init("RFR", true);
  tri->ParmsToVector(v);
  ASSERT_EQ(v.ValuePos, 3);
  EXPECT_EQ(v.ParmValues[1], 1);
  EXPECT_EQ(v.ParmValues[2], 2);  // sqrt(6 - 2)
  v.ParmValues[1] = 0;
  v.ParmValues[2] = 3;
  v.Rewind();
  tri->ParmsFromVector(v);
  EXPECT_EQ(tri->Min, 0);
  EXPECT_EQ(tri->Peak, 2);
  EXPECT_EQ(tri->Max, 11);  // 2 + 3^2

  // Triangular's Max is read above the Min just read.
  const auto sym = MakeAs<TriangularRV>("Triangular(1,5)");
  ASSERT_NE(sym, nullptr);
  ParmVector w;
  w.Init("RR", true);
  w.PutPlain(-4);
  w.PutLowerBounded(0, -100);  // stores 10
  w.Rewind();
  sym->ParmsFromVector(w);
  EXPECT_EQ(sym->Min, -4);
  EXPECT_EQ(sym->Max, 96);  // -4 + 10^2
}

TEST(FurtherContinuousPattern, CosineHasNoParametersToExchange) {
  CapturedConsole console;
  const auto cosine = MakeAs<CosineRV>("Cosine");
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine->Description, "Cosine");
  EXPECT_EQ(cosine->NParms, 0);
  ParmVector v;
  v.Init("", true);
  cosine->ParmsToVector(v);
  EXPECT_EQ(v.ValuePos, 1);
  // Reading does not even re-initialise.
  CosineRV fresh;
  fresh.ParmsFromVector(v);
  EXPECT_FALSE(fresh.Initialized);
  // Its parameter access is the base object's.
  LastWarningCode = 0;
  cosine->ResetParm(1, 2);
  EXPECT_EQ(LastWarningCode, 15);
  EXPECT_EQ(console.Output(), WarningLine("Cannot set parameters for requested distrib."));
  console.Clear();
  EXPECT_EQ(StopCode([&] { cosine->ithParm(1); }), kestrum::HaltExitCode);
  EXPECT_EQ(console.Output(), WarningLine("ithParm function not implemented for Cosine distributions."));
}

// ---------------------------------------------------------------------------
// Edge cases of the families

TEST(FurtherContinuousEdges, CauchyRefusesMomentsMGFAndMomentFits) {
  CapturedConsole console;
  std::unique_ptr<GenericRV> rv = Make("Cauchy(0,1)");
  ASSERT_NE(rv, nullptr);
  // Bounds at tan(-+(0.5 - 1e-4) pi) = -+1 / tan(1e-4 pi).
  EXPECT_NEAR_REAL(rv->UpperBound, 1 / std::tan(1e-4L * Pi), 1e-9);
  EXPECT_NEAR_REAL(rv->LowerBound, -1 / std::tan(1e-4L * Pi), 1e-9);
  EXPECT_NEAR_REAL(rv->UpperBound, 3183.1, 0.05);

  LastWarningCode = 0;
  EXPECT_EQ(rv->RawMoment(0), 1);
  EXPECT_EQ(rv->CenMoment(0), 1);
  EXPECT_EQ(LastWarningCode, 0);
  EXPECT_EQ(console.Output(), "");

  struct Case {
    std::function<Real()> call;
    const char* message;
  };
  const Case cases[] = {
      {[&] { return rv->RawMoment(1); }, "Raw moments do not exist for Cauchy distribution."},
      {[&] { return rv->RawMoment(2); }, "Raw moments do not exist for Cauchy distribution."},
      {[&] { return rv->CenMoment(2); }, "Central moments do not exist for Cauchy distribution."},
      {[&] { return rv->MGF(0.5L); }, "MGF does not exist for Cauchy distribution."},
      // The generic mean and variance go through the refused moments.
      {[&] { return rv->Mean(); }, "Raw moments do not exist for Cauchy distribution."},
      {[&] { return rv->Variance(); }, "Central moments do not exist for Cauchy distribution."},
      {[&] {
         const Real targets[] = {0, 1, 2};
         rv->MomentFit(2, targets, "RR");
         return Real{0};
       },
       "Cannot estimate from moments with Cauchy distribution."},
  };
  for (const Case& c : cases) {
    console.Clear();
    LastWarningCode = 0;
    EXPECT_EQ(c.call(), 0) << c.message;
    EXPECT_EQ(LastWarningCode, 7) << c.message;
    EXPECT_EQ(console.Output(), WarningLine(c.message));
  }
  // The moment fit changed nothing.
  EXPECT_EQ(rv->Description, "Cauchy(0,1)");
  EXPECT_TRUE(rv->Initialized);
}

// Where a closed-form quantile runs off to infinity (or is undefined) at
// p = 0 or 1, it answers with the end of the practical support, so that a
// uniform draw of exactly 0 or 1 still gives a finite random value.
TEST(FurtherContinuousEdges, QuantilesAtTheEndsGiveTheBounds) {
  const char* const specs[] = {"Logistic(1,2)", "ExtremeVal(3,2)", "Rayleigh(2)", "HyperTan(2)",
                               "NakaRushton(1)", "Quick(2,1.5)", "LaPlace(0,1)"};
  for (const char* spec : specs) {
    std::unique_ptr<GenericRV> rv = Make(spec);
    ASSERT_NE(rv, nullptr) << spec;
    LastWarningCode = 0;
    const Real lo = rv->InverseCDF(0);
    const Real hi = rv->InverseCDF(1);
    EXPECT_EQ(LastWarningCode, 0) << spec;
    EXPECT_NEAR_REAL(lo, rv->LowerBound, 1e-12) << spec;
    EXPECT_NEAR_REAL(hi, rv->UpperBound, 1e-9) << spec;
    EXPECT_TRUE(std::isfinite(static_cast<double>(lo)) && std::isfinite(static_cast<double>(hi))) << spec;
  }
  // The bounds themselves: ExtremeVal(0,1) at the 1e-35 and 1 - 1e-6
  // quantiles, -ln ln 1e35 and -ln(-ln(1 - 1e-6)); Rayleigh(2) from 0 to
  // 2 sqrt(ln 1e12); HyperTan(1) from atanh(1e-6) to atanh(1 - 1e-6).
  std::unique_ptr<GenericRV> ev = Make("ExtremeVal(0,1)");
  ASSERT_NE(ev, nullptr);
  EXPECT_NEAR_REAL(ev->LowerBound, -std::log(35 * std::log(10.0L)), 1e-12);
  EXPECT_NEAR_REAL(ev->UpperBound, -std::log(-std::log1p(-1e-6L)), 1e-9);
  std::unique_ptr<GenericRV> ray = Make("Rayleigh(2)");
  ASSERT_NE(ray, nullptr);
  EXPECT_EQ(ray->LowerBound, 0);
  EXPECT_NEAR_REAL(ray->UpperBound, 2 * std::sqrt(12 * std::log(10.0L)), 1e-8);
  std::unique_ptr<GenericRV> ht = Make("HyperTan(1)");
  ASSERT_NE(ht, nullptr);
  EXPECT_NEAR_REAL(ht->LowerBound, 1e-6, 1e-15);
  EXPECT_NEAR_REAL(ht->UpperBound, std::atanh(1 - 1e-6L), 1e-8);
}

TEST(FurtherContinuousEdges, ParetoBoundsAndMomentsForSmallShapes) {
  CapturedConsole console;
  // The upper bound is where the distribution function is 1 - 1e-6,
  // K 10^(6/A); for A = 0.5 that is 1e12, where extended reals are spaced
  // more widely than the value tolerance of the search.
  struct Case {
    const char* spec;
    Real upper;
  };
  const Case cases[] = {{"Pareto1(1,1)", 1e6L}, {"Pareto1(1,3)", 100}, {"Pareto1(1,0.5)", 1e12L},
                        {"Pareto1(1e10,3)", 1e12L}, {"Pareto1(2,0.25)", 2e24L}};
  for (const Case& c : cases) {
    std::unique_ptr<GenericRV> rv = Make(c.spec);
    ASSERT_NE(rv, nullptr) << c.spec;
    EXPECT_NEAR_REAL(rv->UpperBound / c.upper, 1, 1e-9) << c.spec;
    EXPECT_EQ(rv->LowerBound, rv->ithParm(1)) << c.spec;
  }
  // A = 0.001 puts the quantile beyond the largest real: the search from
  // there still settles on a finite bound without a warning.
  std::unique_ptr<GenericRV> tiny = Make("Pareto1(1,0.001)");
  ASSERT_NE(tiny, nullptr);
  EXPECT_GT(tiny->UpperBound, 1e4900L);
  EXPECT_LE(tiny->UpperBound, BigReal);
  EXPECT_EQ(console.Output(), "");

  // Without a finite mean (A <= 1) or variance (A <= 2) the moment is
  // reported as not existing (code 7 and 0), not as an integral over the cut
  // support (for A = 1 that would be ln U, about 13.8).
  std::unique_ptr<GenericRV> a1 = Make("Pareto1(1,1)");
  ASSERT_NE(a1, nullptr);
  console.Clear();
  LastWarningCode = 0;
  EXPECT_EQ(a1->Mean(), 0);
  EXPECT_EQ(LastWarningCode, 7);
  EXPECT_EQ(console.Output(), "   Warning:  Requested infinite mean of Pareto1 distribution.\n");
  std::unique_ptr<GenericRV> a2 = Make("Pareto1(1,2)");
  ASSERT_NE(a2, nullptr);
  EXPECT_NEAR_REAL((a2->Mean()), 2, 1e-15);
  LastWarningCode = 0;
  EXPECT_EQ(a2->Variance(), 0);
  EXPECT_EQ(LastWarningCode, 7);
  // The k-th moments exist for k < A: K^k A / (A - k).
  std::unique_ptr<GenericRV> a35 = Make("Pareto1(2,3.5)");
  ASSERT_NE(a35, nullptr);
  LastWarningCode = 0;
  EXPECT_NEAR_REAL((a35->RawMoment(3)), 8 * 3.5 / 0.5, 1e-13);
  EXPECT_EQ(LastWarningCode, 0);
  EXPECT_EQ(a35->RawMoment(4), 0);
  EXPECT_EQ(LastWarningCode, 7);
  EXPECT_EQ(a35->CenMoment(4), 0);
  EXPECT_EQ(LastWarningCode, 7);
}

TEST(FurtherContinuousEdges, TriangularQuantileOutsideTheUnitInterval) {
  CapturedConsole console;
  const auto tri = MakeAs<TriangularRV>("Triangular(0,2)");
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->InverseCDF(-0.5L), 0);
  EXPECT_EQ(LastWarningCode, 5);
  EXPECT_EQ(tri->InverseCDF(1.25L), 2);
  EXPECT_EQ(LastWarningCode, 5);
  EXPECT_EQ(console.Output(), WarningLine("Requested TriangularRV.InverseCDF of P = -0.5") +
                                  WarningLine("Requested TriangularRV.InverseCDF of P = 1.25"));
  // The ends themselves are legal.
  console.Clear();
  EXPECT_EQ(tri->InverseCDF(0), 0);
  EXPECT_EQ(tri->InverseCDF(1), 2);
  EXPECT_EQ(console.Output(), "");
}

TEST(FurtherContinuousEdges, TriangularGWithThePeakAtAnEnd) {
  struct Case {
    const char* spec;
    Real x, pdf, cdf;  // from the triangle with height 2 / (Max - Min)
  };
  const Case cases[] = {
      {"TriangularG(0,0,1)", 0, 0, 0},        {"TriangularG(0,0,1)", 0.5L, 1, 0.75L},
      {"TriangularG(0,0,1)", 1e-9L, 2 * (1 - 1e-9L), 1 - (1 - 1e-9L) * (1 - 1e-9L)},
      {"TriangularG(0,1,1)", 0.5L, 1, 0.25L}, {"TriangularG(0,1,1)", 1, 0, 1},
      {"TriangularG(2,3,6)", 3, 0.5L, 0.25L},
  };
  for (const Case& c : cases) {
    std::unique_ptr<GenericRV> rv = Make(c.spec);
    ASSERT_NE(rv, nullptr) << c.spec;
    EXPECT_NEAR_REAL(rv->PDF(c.x), c.pdf, 1e-15) << c.spec << " at " << c.x;
    EXPECT_NEAR_REAL(rv->CDF(c.x), c.cdf, 1e-15) << c.spec << " at " << c.x;
  }
}

// Below 0 the Naka-Rushton and Quick formulas would give a negative density
// (and a distribution function that falls again) or stop the run in the
// power function; there is no mass there.
TEST(FurtherContinuousEdges, NoMassBelowZeroForTheFamiliesOnThePositiveLine) {
  CapturedConsole console;
  const char* const specs[] = {"NakaRushton(1)", "Quick(1,1)", "Quick(2,0.5)", "Quick(1,3)", "RNGamma(0.5,1)",
                               "RNGamma(1,2)", "HyperTan(1)", "Rayleigh(1)"};
  for (const char* spec : specs) {
    std::unique_ptr<GenericRV> rv = Make(spec);
    ASSERT_NE(rv, nullptr) << spec;
    for (Real x : {Real{-2}, Real{-1e-9L}}) {
      int code = StopCode([&] {
        EXPECT_EQ(rv->PDF(x), 0) << spec << " at " << x;
        EXPECT_EQ(rv->CDF(x), 0) << spec << " at " << x;
      });
      EXPECT_EQ(code, -1) << spec << " stopped the run at " << x;
    }
    // At the origin itself the density is taken as 0.
    if (std::string(spec).starts_with("Quick") || std::string(spec).starts_with("RNGamma")) {
      EXPECT_EQ(rv->PDF(0), 0) << spec;
    }
    EXPECT_EQ(rv->CDF(0), 0) << spec;
  }
  EXPECT_EQ(console.Output(), "");
  // A likelihood with a negative observation is penalised, not stopped.
  std::unique_ptr<GenericRV> nr = Make("NakaRushton(1)");
  ASSERT_NE(nr, nullptr);
  const Real data[] = {0, 0.5L, -1, 2};  // 1-based
  EXPECT_EQ(StopCode([&] { EXPECT_TRUE(std::isfinite(static_cast<double>(nr->LnLikelihood(3, data)))); }), -1);
}

TEST(FurtherContinuousEdges, NakaRushtonAndQuickBounds) {
  std::unique_ptr<GenericRV> nr = Make("NakaRushton(1)");
  ASSERT_NE(nr, nullptr);
  EXPECT_EQ(nr->LowerBound, 0);
  EXPECT_NEAR_REAL(nr->UpperBound, std::sqrt(999999.0L), 1e-9);
  EXPECT_EQ(nr->InverseCDF(0.9999995L), nr->UpperBound);
  // Quick(1,1): 1 - 2^-64 is still below 1 in extended precision, 1 - 2^-128
  // is not, so the doubling stops at 128; the lower bound is the 1e-6
  // quantile -log2(1 - 1e-6).
  std::unique_ptr<GenericRV> q = Make("Quick(1,1)");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->UpperBound, 128);
  EXPECT_NEAR_REAL(q->LowerBound, -std::log1p(-1e-6L) / Ln2, 1e-18);
  // A vanishing shape puts that point beyond the range of reals; the
  // doubling then stops at the largest power of two.
  CapturedConsole console;
  std::unique_ptr<GenericRV> flat = Make("Quick(1,0.0001)");
  ASSERT_NE(flat, nullptr);
  EXPECT_TRUE(std::isfinite(static_cast<double>(std::log(flat->UpperBound))));
  EXPECT_GT(flat->UpperBound, 1e4000L);
}

TEST(FurtherContinuousEdges, GenErrIsSymmetricAndItsGammaPartFollowsInit) {
  const auto err = MakeAs<GenErrRV>("GenErr(5,1,2)");
  ASSERT_NE(err, nullptr);
  EXPECT_LT(err->LowerBound, 5);
  EXPECT_EQ(err->UpperBound, 10 - err->LowerBound);
  EXPECT_EQ(err->CDF(5), 0.5L);
  EXPECT_NEAR_REAL(err->CDF(3.5L) + err->CDF(6.5L), 1, 1e-15);
  EXPECT_EQ(err->PDF(3.5L), err->PDF(6.5L));
  EXPECT_EQ(err->GammaPart.N, 0.5L);
  EXPECT_EQ(err->GammaPart.Rate, 2);
  // The lower bound is the 1e-8 quantile as far as the embedded gamma
  // reaches: its support ends at 14 / Rate = 7, so |x - 5| <= sqrt(4 * 7).
  EXPECT_NEAR_REAL(err->LowerBound, 5 - std::sqrt(28.0L), 1e-6);

  // A new Init re-initialises the embedded gamma: the object then agrees
  // with a fresh one of the new parameters.
  err->Init(0, 1, 4);
  EXPECT_TRUE(err->Initialized);
  EXPECT_EQ(err->GammaPart.N, 0.25L);
  EXPECT_EQ(err->GammaPart.Rate, 4);
  const auto fresh = MakeAs<GenErrRV>("GenErr(0,1,4)");
  ASSERT_NE(fresh, nullptr);
  for (Real x : {Real{-0.9L}, Real{0.3L}, Real{1.1L}}) {
    EXPECT_EQ(err->CDF(x), fresh->CDF(x)) << x;
    EXPECT_EQ(err->PDF(x), fresh->PDF(x)) << x;
  }
  EXPECT_EQ(err->LowerBound, fresh->LowerBound);
  EXPECT_EQ(err->Description, "GenErr(0,1,4)");
}

TEST(FurtherContinuousEdges, GenErrPlotRangeWidensByTenths) {
  // GenErr(5,1,2) is the standard normal about 5: the density falls to a
  // hundredth of its peak at sqrt(2 ln 100) = 3.035, first passed by
  // 1.1^12 = 3.138 (1.1^11 = 2.853 is short of it).
  std::unique_ptr<GenericRV> rv = Make("GenErr(5,1,2)");
  ASSERT_NE(rv, nullptr);
  Real lo = 0;
  Real hi = 0;
  rv->PlotRange(lo, hi);
  const Real w = std::pow(1.1L, 12);
  EXPECT_NEAR_REAL(lo, 5 - w, 1e-14);
  EXPECT_NEAR_REAL(hi, 5 + w, 1e-14);
}

TEST(FurtherContinuousEdges, UniGapGapAndRandomPieces) {
  std::unique_ptr<GenericRV> rv = Make("UniGap(1)");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->LowerBound, -1);
  EXPECT_EQ(rv->UpperBound, 2);
  for (Real x : {Real{0.25L}, Real{0.5L}, Real{0.99L}}) {
    EXPECT_EQ(rv->PDF(x), 0) << x;
    EXPECT_EQ(rv->CDF(x), 0.5L) << x;
  }
  EXPECT_EQ(rv->PDF(0), 0.5L);
  EXPECT_EQ(rv->PDF(1), 0.5L);
  EXPECT_EQ(rv->PDF(2.01L), 0);
  TheMersenne().SeedMT(20240607);
  for (int i = 0; i < 2000; ++i) {
    const Real x = rv->Random();
    EXPECT_TRUE((x >= -1 && x <= 0) || (x >= 1 && x <= 2)) << x;
  }
}

TEST(FurtherContinuousEdges, RNGammaDrawsByBothMethods) {
  // N < 1 rejects from E^(1/N); N >= 1 is Best's method, with one stage
  // (b = 0) as its edge. Every value is finite and positive.
  const char* const specs[] = {"RNGamma(0.5,2)", "RNGamma(0.05,1)", "RNGamma(1,1)", "RNGamma(30,3)"};
  for (const char* spec : specs) {
    std::unique_ptr<GenericRV> rv = Make(spec);
    ASSERT_NE(rv, nullptr) << spec;
    TheMersenne().SeedMT(77);
    for (int i = 0; i < 2000; ++i) {
      const Real x = rv->Random();
      ASSERT_TRUE(x >= 0 && std::isfinite(static_cast<double>(x))) << spec << " drew " << x;
    }
  }
}

// ---------------------------------------------------------------------------
// A fixed-seed sample of each family

TEST(FurtherContinuousDraws, SamplesHaveTheFamiliesMeanVarianceAndQuantiles) {
  struct Case {
    const char* spec;
    Real mean;      // NaN: none
    Real variance;  // NaN: none
    Real kurtosis;  // for the spread of the sample variance
    Real x;         // a point with a known distribution function
    Real cdf;
  };
  const L nan = std::numeric_limits<L>::quiet_NaN();
  const bm::extreme_value_distribution<L> gumbel(3, 2);
  const bm::gamma_distribution<L> g25(2.5L, 0.5L);
  const bm::gamma_distribution<L> ghalf(0.5L, 0.5L);
  const bm::weibull_distribution<L> quick(1.5L, 2 * std::pow(Ln2, -1 / 1.5L));
  const bm::normal_distribution<L> z01(0, 1);
  const std::vector<Case> cases = {
      {"Cauchy(2,3)", nan, nan, nan, 5, 0.75L},  // arctan(1) / pi + 1/2
      {"Cauchy(2,3)", nan, nan, nan, -1, 0.25L},
      {"Logistic(1,2)", 1, 4 * Pi * Pi / 3, 4.2L, 3, 1 / (1 + std::exp(-1.0L))},
      {"LaPlace(-1,0.5)", -1, 0.5L, 6, -1.5L, std::exp(-1.0L) / 2},
      {"ExtremeVal(3,2)", bm::mean(gumbel), bm::variance(gumbel), 5.4L, 3, std::exp(-1.0L)},
      // Pareto A = 5: mean 5/4 K, variance K^2 5 / (16 3), kurtosis 3 + 70.8.
      {"Pareto1(2,5)", 2.5L, 4 * 5 / 48.0L, 73.8L, 2.5L, 1 - std::pow(0.8L, 5)},
      {"Rayleigh(2)", 2 * std::sqrt(Pi / 2), (4 - Pi) * 2, 3.245089L, 2, 1 - std::exp(-0.5L)},
      {"Triangular(1,5)", 3, 16 / 24.0L, 2.4L, 2, 0.125L},
      // TriangularG(0,1,4): mean (a + b + c)/3, variance
      // (a^2 + b^2 + c^2 - ab - ac - bc)/18, kurtosis 2.4.
      {"TriangularG(0,1,4)", 5 / 3.0L, 13 / 18.0L, 2.4L, 1, 0.25L},
      // HyperTan(2): E X^4 = 7 pi^4 / 240 / 16 bounds the spread; 12 is ample.
      {"HyperTan(2)", Ln2 / 2, Pi * Pi / 48 - Ln2 * Ln2 / 4, 12, 0.5L, std::tanh(1.0L)},
      // NakaRushton has no variance; its cut support gives a spread of about
      // 10 around the mean pi / 2 (int_0^1000 2x^3/(1+x^2)^2 = ln(1e6 + 1) - 1 + 1/(1e6 + 1)).
      {"NakaRushton(1)", Pi / 2, nan, nan, 1, 0.5L},
      {"GenErr(5,4,2)", 5, 4, 3, 6, bm::cdf(z01, 0.5L)},
      {"Cosine", Pi / 2 - 1, Pi * Pi / 4 - 2 - (Pi / 2 - 1) * (Pi / 2 - 1), 3, Pi / 6, 0.5L},
      {"Quick(2,1.5)", bm::mean(quick), bm::variance(quick), 3 + bm::kurtosis_excess(quick), 2, 0.5L},
      // UniGap(2): E X^2 = (4/3 + 28/3) / 2.
      {"UniGap(2)", 1, 16 / 3.0L - 1, 2, -1, 0.25L},
      {"RNGamma(2.5,2)", 1.25L, 0.625L, 3 + 6 / 2.5L, 1, bm::cdf(g25, 1.0L)},
      {"RNGamma(0.5,2)", 0.25L, 0.125L, 3 + 6 / 0.5L, 0.1L, bm::cdf(ghalf, 0.1L)},
      {"RNGamma(1,1)", 1, 1, 9, 1, 1 - std::exp(-1.0L)},
  };
  constexpr int n = 20000;
  std::vector<Real> sample(n);
  for (const Case& c : cases) {
    std::unique_ptr<GenericRV> rv = Make(c.spec);
    ASSERT_NE(rv, nullptr) << c.spec;
    TheMersenne().SeedMT(4357);
    LastWarningCode = 0;
    Real sum = 0;
    int below = 0;
    for (Real& x : sample) {
      x = rv->Random();
      sum += x;
      if (x <= c.x) ++below;
    }
    EXPECT_EQ(LastWarningCode, 0) << c.spec;
    const Real mean = sum / n;
    Real ss = 0;
    for (Real x : sample) ss += (x - mean) * (x - mean);
    const Real variance = ss / (n - 1);
    // Six standard errors either way.
    const double p = static_cast<double>(c.cdf);
    EXPECT_NEAR_REAL(static_cast<Real>(below) / n, p, 6 * std::sqrt(p * (1 - p) / n)) << c.spec << " at " << c.x;
    if (!std::isnan(static_cast<double>(c.mean))) {
      const double spread = std::isnan(static_cast<double>(c.variance)) ? 10.35 : static_cast<double>(c.variance);
      EXPECT_NEAR_REAL(mean, c.mean, 6 * std::sqrt(spread / n)) << c.spec;
    }
    if (!std::isnan(static_cast<double>(c.variance))) {
      const double se = static_cast<double>(c.variance) * std::sqrt(static_cast<double>(c.kurtosis - 1) / n);
      EXPECT_NEAR_REAL(variance, c.variance, 6 * se) << c.spec;
    }
  }
}

}  // namespace

// Values of the discrete families and of Quantal: probabilities and
// distribution functions against Boost.Math (binomial, Poisson, geometric,
// gamma) and closed forms, the supports and their enumeration, the four
// binomial approximations, the edge cases that fix the behaviour at the
// ends, and the generic discrete routes (quantile walk, random walk,
// moments by enumeration) run on these families.
#include <gtest/gtest.h>

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/geometric.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "NearReal.hpp"
#include "FamilyTestSupport.hpp"
#include "TestSupport.hpp"
#include "distributions/families/Binomial.hpp"
#include "distributions/families/Constant.hpp"
#include "distributions/families/Geometric.hpp"
#include "distributions/families/Poisson.hpp"
#include "distributions/families/Quantal.hpp"
#include "distributions/families/UniformInt.hpp"
#include "random/RNG.hpp"

using namespace kestrum;
namespace bm = boost::math;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;
using kestrum::test::MakeAs;
using L = long double;

namespace {

const char* const Boost = "Boost.Math";
const char* const Closed = "closed form";

struct Row {
  std::string spec;
  Fn function;
  Real argument;
  Real expected;
  Real tolerance;  // absolute
  const char* source;
};

// "Name(value)" with the value written out in full.
std::string Spec(const char* name, L value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s(%.21Lg)", name, value);
  return text;
}

// Boost's geometric counts the failures before the first success; the
// family counts the trial that brings it.
L GeometricPdf(L p, L trial) { return bm::pdf(bm::geometric_distribution<L>(p), trial - 1); }

std::vector<Row> Rows() {
  const bm::binomial_distribution<L> b10(10, 0.5L);
  const bm::binomial_distribution<L> b20(20, 0.3L);
  const bm::binomial_distribution<L> b100(100, 0.5L), b1e5(100000, 0.3L);
  const bm::binomial_distribution<L> b50(50, 0.9L);
  const bm::binomial_distribution<L> b2000(2000, 0.01L);
  const bm::poisson_distribution<L> p5(5);
  const bm::poisson_distribution<L> p03(0.3L);
  const bm::poisson_distribution<L> p250(250);
  const bm::poisson_distribution<L> p5000(5000);
  const bm::poisson_distribution<L> p20000(20000);
  const bm::gamma_distribution<L> g3(3, 1);
  const bm::gamma_distribution<L> g5(5, 1);
  const bm::gamma_distribution<L> g40(40, 1);
  return {
      // Exact binomials: C(N,k) P^k Q^(N-k) from tabled log-factorials, and
      // sums of neighbouring probabilities.
      {"Binomial(10,0.5)", Fn::PDF, 0, bm::pdf(b10, 0), 1e-18L, Boost},
      {"Binomial(10,0.5)", Fn::PDF, 5, bm::pdf(b10, 5), 1e-15L, Boost},
      {"Binomial(10,0.5)", Fn::PDF, 10, bm::pdf(b10, 10), 1e-18L, Boost},
      {"Binomial(10,0.5)", Fn::CDF, 3, bm::cdf(b10, 3), 1e-16L, Boost},
      {"Binomial(10,0.5)", Fn::CDF, 7.5L, bm::cdf(b10, 7), 1e-16L, Boost},
      {"Binomial(10,0.5)", Fn::CDF, -0.5L, 0, 0, Closed},
      {"Binomial(10,0.5)", Fn::CDF, 10, 1, 0, Closed},
      {"Binomial(20,0.3)", Fn::PDF, 6, bm::pdf(b20, 6), 1e-15L, Boost},
      {"Binomial(20,0.3)", Fn::PDF, 19, bm::pdf(b20, 19), 1e-22L, Boost},
      {"Binomial(20,0.3)", Fn::CDF, 4, bm::cdf(b20, 4), 1e-16L, Boost},
      {"Binomial(20,0.3)", Fn::CDF, 15, bm::cdf(b20, 15), 1e-16L, Boost},
      {"Binomial(50,0.9)", Fn::PDF, 45, bm::pdf(b50, 45), 1e-15L, Boost},
      {"Binomial(50,0.9)", Fn::CDF, 40, bm::cdf(b50, 40), 1e-16L, Boost},
      {"Binomial(50,0.9)", Fn::CDF, 47, bm::cdf(b50, 47), 1e-16L, Boost},
      {"Binomial(2000,0.01)", Fn::PDF, 20, bm::pdf(b2000, 20), 1e-15L, Boost},
      {"Binomial(2000,0.01)", Fn::CDF, 25, bm::cdf(b2000, 25), 1e-15L, Boost},
      {"Binomial(2000,0.01)", Fn::CDF, 1990, 1, 1e-18L, Boost},
      {"Binomial(20,0.3)", Fn::Mean, 0, 6, 1e-17L, Closed},
      {"Binomial(20,0.3)", Fn::Variance, 0, 4.2L, 1e-17L, Closed},
      {"Binomial(20,0.3)", Fn::Skewness, 0, bm::skewness(b20), 1e-17L, Boost},
      // Kurtosis is the plain ratio, Boost's kurtosis_excess + 3.
      {"Binomial(20,0.3)", Fn::Kurtosis, 0, 3 + bm::kurtosis_excess(b20), 1e-16L, Boost},
      {"Binomial(20,0.3)", Fn::MGF, 0.1L, std::pow(0.3L * std::exp(0.1L) + 0.7L, 20.0L), 1e-15L, Closed},

      // With N P and N Q above 20 the values are exact (log-factorials for
      // the probabilities); large N P or N Q no longer means the normal
      // approximation, which was 1.5% off at 60 for Binomial(100, 0.5). For
      // a small N P or N Q the family computes the Poisson of N P or the
      // mirrored Poisson of N Q.
      {"Binomial(100,0.5)", Fn::CDF, 50, bm::cdf(b100, 50), 1e-17L, Boost},
      {"Binomial(100,0.5)", Fn::CDF, 60, bm::cdf(b100, 60), 1e-17L, Boost},
      {"Binomial(100,0.5)", Fn::CDF, 42, bm::cdf(b100, 42), 1e-17L, Boost},
      {"Binomial(100,0.5)", Fn::PDF, 50, bm::pdf(b100, 50), 1e-17L, Boost},
      {"Binomial(100,0.5)", Fn::PDF, 45, bm::pdf(b100, 45), 1e-17L, Boost},
      // Beyond 1000 terms on the shorter side the distribution function is the
      // incomplete beta, whose ln Gamma factors are good to about 1e-9 relative.
      {"Binomial(100000,0.3)", Fn::CDF, 29000, bm::cdf(b1e5, 29000), 1e-9L * bm::cdf(b1e5, 29000), Boost},
      {"Binomial(100000,0.3)", Fn::CDF, 30100, bm::cdf(b1e5, 30100), 1e-9L, Boost},
      {"Binomial(100000,0.3)", Fn::PDF, 30000, bm::pdf(b1e5, 30000), 1e-15L, Boost},
      {"Binomial(1000,0.005)", Fn::PDF, 5, bm::pdf(p5, 5), 1e-17L, Boost},
      {"Binomial(1000,0.005)", Fn::PDF, 0, bm::pdf(p5, 0), 1e-17L, Boost},
      {"Binomial(1000,0.005)", Fn::CDF, 7, bm::cdf(p5, 7), 1e-17L, Boost},
      {"Binomial(1000,0.995)", Fn::PDF, 995, bm::pdf(p5, 5), 1e-17L, Boost},
      {"Binomial(1000,0.995)", Fn::PDF, 1000, bm::pdf(p5, 0), 1e-17L, Boost},
      {"Binomial(1000,0.995)", Fn::CDF, 993, 1 - bm::cdf(p5, 6), 1e-17L, Boost},
      {"Binomial(1000,0.995)", Fn::CDF, 1000, 1, 0, Closed},

      // Poisson: one exponential per probability, sums from the largest term.
      {"Poisson(5)", Fn::PDF, 0, bm::pdf(p5, 0), 1e-19L, Boost},
      {"Poisson(5)", Fn::PDF, 5, bm::pdf(p5, 5), 1e-17L, Boost},
      {"Poisson(5)", Fn::PDF, 12, bm::pdf(p5, 12), 1e-18L, Boost},
      {"Poisson(5)", Fn::PDF, 5.5L, 0, 0, Closed},
      {"Poisson(5)", Fn::PDF, -1, 0, 0, Closed},
      {"Poisson(5)", Fn::PDF, 60, bm::pdf(p5, 60), 1e-50L, Boost},
      {"Poisson(5)", Fn::CDF, 5, bm::cdf(p5, 5), 1e-17L, Boost},
      {"Poisson(5)", Fn::CDF, 5.7L, bm::cdf(p5, 5), 1e-17L, Boost},
      {"Poisson(5)", Fn::CDF, 30, bm::cdf(p5, 30), 1e-17L, Boost},
      {"Poisson(5)", Fn::CDF, -0.1L, 0, 0, Closed},
      {"Poisson(5)", Fn::Mean, 0, 5, 0, Closed},
      {"Poisson(5)", Fn::Variance, 0, 5, 0, Closed},
      {"Poisson(0.3)", Fn::PDF, 2, bm::pdf(p03, 2), 1e-18L, Boost},
      {"Poisson(0.3)", Fn::CDF, 1, bm::cdf(p03, 1), 1e-18L, Boost},
      {"Poisson(250)", Fn::PDF, 250, bm::pdf(p250, 250), 1e-16L, Boost},
      {"Poisson(250)", Fn::CDF, 230, bm::cdf(p250, 230), 1e-16L, Boost},
      // Large means: e^-Mu alone underflows beyond about 11355.
      {"Poisson(5000)", Fn::PDF, 5000, bm::pdf(p5000, 5000), 1e-16L, Boost},
      {"Poisson(5000)", Fn::CDF, 4900, bm::cdf(p5000, 4900), 1e-14L, Boost},
      {"Poisson(5000)", Fn::CDF, 5100, bm::cdf(p5000, 5100), 1e-14L, Boost},
      {"Poisson(20000)", Fn::PDF, 20050, bm::pdf(p20000, 20050), 1e-16L, Boost},
      {"Poisson(20000)", Fn::CDF, 20100, bm::cdf(p20000, 20100), 1e-14L, Boost},
      {"Poisson(20000)", Fn::CDF, 19800, bm::cdf(p20000, 19800), 1e-14L, Boost},

      // Geometric: P Q^(x-1) on the trials 1, 2, ...
      {"Geometric(0.3)", Fn::PDF, 1, 0.3L, 1e-18L, Closed},
      {"Geometric(0.3)", Fn::PDF, 4, GeometricPdf(0.3L, 4), 1e-18L, Boost},
      {"Geometric(0.3)", Fn::PDF, 0, 0, 0, Closed},
      {"Geometric(0.3)", Fn::Mean, 0, 1 / 0.3L, 1e-17L, Closed},

      // UniformInt: the distribution function takes the integer part.
      {"UniformInt(1,5)", Fn::PDF, 3, 0.2L, 1e-18L, Closed},
      {"UniformInt(1,5)", Fn::PDF, 3.5L, 0, 0, Closed},
      {"UniformInt(1,5)", Fn::PDF, 6, 0, 0, Closed},
      {"UniformInt(1,5)", Fn::CDF, 2.9L, 0.4L, 1e-18L, Closed},
      {"UniformInt(1,5)", Fn::CDF, 5, 1, 0, Closed},
      {"UniformInt(-3,3)", Fn::CDF, -2.5L, 1 / 7.0L, 1e-18L, Closed},
      {"UniformInt(-3,3)", Fn::CDF, -3.5L, 0, 0, Closed},
      {"UniformInt(1,6)", Fn::Mean, 0, 3.5L, 0, Closed},
      {"UniformInt(1,6)", Fn::RawMoment, 2, 91 / 6.0L, 1e-17L, Closed},
      {"UniformInt(1,6)", Fn::RawMoment, 0, 1, 0, Closed},
      // (n^2 - 1)/12 and (n^2 - 1)(3n^2 - 7)/240 for n = 6 equally likely values.
      {"UniformInt(1,6)", Fn::Variance, 0, 35 / 12.0L, 1e-16L, Closed},
      {"UniformInt(1,6)", Fn::CenMoment, 4, 35 * 101 / 240.0L, 1e-15L, Closed},
      {"UniformInt(1,6)", Fn::Kurtosis, 0, 0.6L * 101 / 35, 1e-15L, Closed},

      // Constant: all the mass at one point.
      {"Constant(2.5)", Fn::PDF, 2.5L, 1, 0, Closed},
      {"Constant(2.5)", Fn::PDF, 2.6L, 0, 0, Closed},
      {"Constant(2.5)", Fn::CDF, 2.4L, 0, 0, Closed},
      {"Constant(2.5)", Fn::CDF, 2.5L, 1, 0, Closed},
      {"Constant(2.5)", Fn::InverseCDF, 0.3L, 2.5L, 0, Closed},
      {"Constant(2.5)", Fn::RawMoment, 0, 1, 0, Closed},
      {"Constant(2.5)", Fn::RawMoment, 3, 15.625L, 0, Closed},
      {"Constant(2.5)", Fn::CenMoment, 2, 0, 0, Closed},
      {"Constant(2.5)", Fn::Mean, 0, 2.5L, 0, Closed},
      {"Constant(2.5)", Fn::Variance, 0, 0, 0, Closed},
      {"Constant(2.5)", Fn::MGF, 1, std::exp(2.5L), 1e-17L, Closed},

      // Quantal is the unit-rate Erlang: its distribution function is the
      // regularised lower incomplete gamma; density and quantile are generic
      // (a difference quotient with step 1e-8, a bisection to 1e-8).
      {"Quantal(1)", Fn::CDF, 0.5L, 1 - std::exp(-0.5L), 1e-18L, Closed},
      {"Quantal(1)", Fn::CDF, 2, 1 - std::exp(-2.0L), 1e-18L, Closed},
      {"Quantal(5)", Fn::CDF, 3.2L, bm::cdf(g5, 3.2L), 1e-18L, Boost},
      {"Quantal(5)", Fn::CDF, 14, bm::cdf(g5, 14.0L), 1e-18L, Boost},
      {"Quantal(40)", Fn::CDF, 35, bm::cdf(g40, 35.0L), 1e-17L, Boost},
      {"Quantal(3)", Fn::CDF, 0, 0, 0, Closed},
      {"Quantal(3)", Fn::PDF, 2, bm::pdf(g3, 2.0L), 1e-8L, Boost},
      {"Quantal(3)", Fn::InverseCDF, 0.5L, bm::quantile(g3, 0.5L), 1e-8L, Boost},
      {"Quantal(3)", Fn::Mean, 0, 3, 1e-6L, Closed},
  };
}

TEST(DiscreteReferenceValues, EveryRowMatchesItsSource) {
  CapturedConsole console;
  for (const Row& row : Rows()) {
    auto rv = Make(row.spec);
    ASSERT_NE(rv, nullptr) << row.spec;
    const Real args[] = {row.argument};
    LastWarningCode = 0;
    const Real got = rv->ResultFromFuncType(static_cast<FuncType>(row.function), args);
    EXPECT_NEAR_REAL(got, row.expected, row.tolerance)
        << row.spec << " function " << static_cast<int>(row.function) << " at " << row.argument << " ("
        << row.source << ")";
    EXPECT_EQ(LastWarningCode, 0) << row.spec << " warned";
  }
  EXPECT_EQ(console.Output(), "");
}

TEST(DiscreteReferenceValues, LogFactorialsMatchTheLogGammaAcrossTheTableEnd) {
  // ln k! = lgamma(k + 1) (Boost); the table ends at 2047, Stirling's series
  // takes over beyond.
  for (Real k : {0.0L, 1.0L, 2.0L, 20.0L, 170.0L, 2046.0L, 2047.0L, 2048.0L, 2049.0L, 5000.0L, 1e6L}) {
    const L expected = bm::lgamma(k + 1);
    EXPECT_NEAR_REAL(LnFactorial(k), expected, 4e-19L * std::max<L>(1, expected)) << k;
  }
}

// ---------------------------------------------------------------------------
// Supports and enumeration

TEST(DiscreteSupports, BoundsAndNumbersOfValues) {
  struct Case {
    const char* spec;
    Real lower;
    Real upper;
    int32_t nValues;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"UniformInt(3,3)", 3, 3, 1, "one value"},
      {"UniformInt(-3,3)", -3, 3, 7, "Low..High"},
      {"Geometric(1)", 1, 2, 2, "trial 2 is the first with probability below 1e-35 (it has 0)"},
      {"Geometric(0.5)", 1, 117, 117, "0.5^116 = 1.2e-35, 0.5^117 = 6.0e-36"},
      {"Poisson(0)", 0, 1, 2, "the first term makes the sum 1"},
      // P(X > 36) = 1.4e-20, P(X > 37) = 1.8e-21 for Poisson(5) (Boost).
      {"Poisson(5)", 0, 38, 39, "one past the first count with less than 1e-20 above it"},
      {"Constant(7)", 7, 7, 1, "one value"},
  };
  for (const Case& c : cases) {
    auto rv = Make(c.spec);
    ASSERT_NE(rv, nullptr);
    EXPECT_EQ(rv->LowerBound, c.lower) << c.spec << ": " << c.why;
    EXPECT_EQ(rv->UpperBound, c.upper) << c.spec << ": " << c.why;
    EXPECT_EQ(rv->NValues, c.nValues) << c.spec << ": " << c.why;
  }
}

TEST(DiscreteSupports, PoissonUpperBoundLeavesANegligibleMassAbove) {
  // For every mean the upper bound is one past the smallest count m with
  // P(X > m) < 1e-20 (Boost), below half the spacing of extended reals under
  // 1, on both sides of the switch to sums that start at the largest term
  // (mean 1000) and where e^-Mu underflows.
  for (Real mu : {0.01L, 0.7L, 3.0L, 20.0L, 999.5L, 1000.0L, 4321.0L, 12000.0L}) {
    const bm::poisson_distribution<L> pois(mu);
    L m = 0;
    while (!(bm::cdf(bm::complement(pois, m)) < 1e-20L)) m += 1;
    auto rv = Make(Spec("Poisson", mu));
    ASSERT_NE(rv, nullptr);
    EXPECT_EQ(rv->UpperBound, m + 1) << mu;
    EXPECT_EQ(rv->NValues, static_cast<int32_t>(m + 2)) << mu;
  }
}

TEST(DiscreteSupports, GeometricBoundIsTheFirstNegligibleTrialEvenForSmallP) {
  // The bound k has P Q^(k-1) < 1e-35 <= P Q^(k-2); for P = 1e-6 that is
  // about 7.4e7 trials, found without walking them.
  for (Real p : {0.9L, 0.3L, 0.01L, 1e-6L, 1e-12L}) {
    auto rv = MakeAs<GeometricRV>(Spec("Geometric", p));
    ASSERT_NE(rv, nullptr);
    // P Q^j = P e^(j ln(1 - P)), with ln(1 - P) taken without rounding 1 - P
    // (neighbouring trials differ by the factor 1 - P, here as small as 1e-12).
    const auto trial = [&](L j) { return rv->P * std::exp((j - 1) * std::log1p(-rv->P)); };
    const L k = rv->UpperBound;
    EXPECT_LT(trial(k), 1e-35L) << p;
    EXPECT_GE(trial(k - 1), 1e-35L) << p;
    EXPECT_EQ(rv->NValues, static_cast<int32_t>(std::min<L>(k, INT32_MAX))) << p;
  }
  // Beyond 2^60 trials the bound is the estimate ln(1e-35 / P) / ln Q + 1,
  // rounded up; the number of values stops at the largest 32-bit count.
  auto tiny = MakeAs<GeometricRV>("Geometric(1e-30)");
  ASSERT_NE(tiny, nullptr);
  EXPECT_NEAR_REAL(tiny->UpperBound, 1 + std::ceil(std::log(1e-5L) / std::log1p(-1e-30L)), 1);
  EXPECT_EQ(tiny->NValues, INT32_MAX);
}

TEST(DiscreteSupports, PoissonOfTheLargestMeanHasItsBoundNearTheQuantile) {
  // 1e9 + 9.262 sqrt(1e9) is the normal approximation of the 1 - 1e-20
  // quantile; the skewness 1/sqrt(Mu) moves it by (z^2 - 1)/6, about 14
  // counts, and the rounding of z by a few more.
  auto rv = Make("Poisson(1e9)");
  ASSERT_NE(rv, nullptr);
  EXPECT_NEAR_REAL(rv->UpperBound, 1e9L + 9.262L * std::sqrt(1e9L) + 14 + 1, 40);
  EXPECT_EQ(rv->NValues, static_cast<int32_t>(rv->UpperBound + 1));
}

// The trimming rule, run on Boost's binomial probabilities: widen [lo, hi]
// around round(N P) until all but 1e-6 is held or all counts are.
void ExpectedTrim(int32_t n, L p, L& lo, L& hi) {
  const bm::binomial_distribution<L> b(n, p);
  auto pdf = [&](L k) { return bm::pdf(b, k); };
  const L h = std::round(n * p);
  lo = h == n ? n - 1 : h;
  hi = h == n ? n : h + 1;
  L sum = pdf(lo) + pdf(hi);
  while (sum < 1 - 1e-6L && !(lo < 1 && hi >= n)) {
    if (lo >= 1) sum += pdf(--lo);
    if (hi < n) sum += pdf(++hi);
  }
}

TEST(BinomialSupport, TrimsToTheCountsHoldingAllButOneMillionth) {
  struct Case {
    int32_t n;
    L p;
  };
  // Exact cases, where the family's probabilities are Boost's.
  for (const Case& c : std::vector<Case>{{10, 0.5L}, {1, 0.3L}, {1, 0.7L}, {20, 0.3L}, {60, 0.98L}, {300, 0.05L}}) {
    auto rv = MakeAs<BinomialRV>("Binomial(" + std::to_string(c.n) + "," + std::to_string(static_cast<double>(c.p)) + ")");
    ASSERT_NE(rv, nullptr);
    ASSERT_EQ(rv->Approximation, BinomialRV::Exact);
    L lo = 0;
    L hi = 0;
    ExpectedTrim(c.n, c.p, lo, hi);
    EXPECT_EQ(rv->LowerBound, lo) << c.n << " " << static_cast<double>(c.p);
    EXPECT_EQ(rv->UpperBound, hi) << c.n << " " << static_cast<double>(c.p);
    EXPECT_EQ(rv->NValues, static_cast<int32_t>(hi - lo + 1));
    EXPECT_EQ(rv->IthValue(1), lo);
    EXPECT_EQ(rv->IthValue(rv->NValues), hi);
  }
  // Binomial(10,0.5) keeps every count (P(0) = P(10) = 1/1024 > 1e-6).
  auto b = Make("Binomial(10,0.5)");
  EXPECT_EQ(b->LowerBound, 0);
  EXPECT_EQ(b->UpperBound, 10);
}

TEST(BinomialSupport, ApproximationsAreChosenInOrder) {
  struct Case {
    const char* spec;
    int16_t approximation;
    Real poissonMean;  // of the embedded Poisson, when used
  };
  const std::vector<Case> cases = {
      {"Binomial(10,0.5)", BinomialRV::Exact, 0},
      {"Binomial(100,0.5)", BinomialRV::Exact, 0},
      // N P = 21.78 and N Q above 20: exact although P < 0.01.
      {"Binomial(2200,0.0099)", BinomialRV::Exact, 0},
      // N P = 20 is not above 20 and P = 0.01 is not below 0.01: exact.
      {"Binomial(2000,0.01)", BinomialRV::Exact, 0},
      {"Binomial(1000,0.005)", BinomialRV::PoissonOfNP, 5},
      {"Binomial(1000,0.995)", BinomialRV::PoissonOfNQ, 5},
      // N Q = 20 is not above 20, and Q = 0.2 is not small: exact.
      {"Binomial(100,0.8)", BinomialRV::Exact, 0},
  };
  for (const Case& c : cases) {
    auto rv = MakeAs<BinomialRV>(c.spec);
    ASSERT_NE(rv, nullptr);
    EXPECT_EQ(rv->Approximation, c.approximation) << c.spec;
    if (c.poissonMean > 0) {
      EXPECT_TRUE(rv->PoissonPart.Initialized) << c.spec;
      EXPECT_NEAR_REAL(rv->PoissonPart.Mu, c.poissonMean, 1e-15L) << c.spec;
    }
  }
}

TEST(BinomialSupport, ProbabilitiesOfEveryApproximationSumToOneOverTheCounts) {
  // The jumps of each approximation's distribution function take up all
  // the probability of 0..N (the tails beyond the ends go to the end
  // counts), so the enumeration loses nothing.
  for (const char* spec : {"Binomial(10,0.5)", "Binomial(100,0.5)", "Binomial(1000,0.005)", "Binomial(1000,0.995)",
                           "Binomial(30,0.995)"}) {
    auto rv = MakeAs<BinomialRV>(spec);
    ASSERT_NE(rv, nullptr);
    L sum = 0;
    for (int32_t k = 0; k <= rv->N; ++k) sum += rv->PDF(k);
    EXPECT_NEAR_REAL(sum, 1, 1e-15L) << spec;
    EXPECT_EQ(rv->CDF(rv->N), 1) << spec;
    // Each jump is the difference of the distribution function.
    for (int32_t k : {0, 1, rv->N / 2, rv->N - 1, rv->N})
      EXPECT_NEAR_REAL(rv->PDF(k), rv->CDF(k) - rv->CDF(k - 1), 1e-15L) << spec << " at " << k;
  }
}

// A binomial whose probabilities are only half as large, so that its
// support trimming cannot catch enough of them.
class HalvedBinomial : public BinomialRV {
 public:
  Real PDF(Real x) override { return BinomialRV::PDF(x) / 2; }
};

TEST(BinomialSupport, CatchingTooLittleProbabilityEndsTheRunWithTheReport) {
  CapturedConsole console;
  HalvedBinomial rv;
  EXPECT_EQ(kestrum::test::StopCode([&] { rv.Init(10, 0.5L); }), kestrum::HaltExitCode);
  EXPECT_EQ(console.Output(),
            "Failed to catch all probability in BinomialRV.Init.\n"
            "N = 10, P =    0.50000\n"
            "SumPr = 0.5, StartLow, StartUp = 0 10\n");
}

TEST(BinomialSupport, DegenerateProbabilitiesHaveOnePointOfMass) {
  CapturedConsole console;
  auto zero = Make("Binomial(8,0)");
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->PDF(0), 1);
  EXPECT_EQ(zero->PDF(1), 0);
  EXPECT_EQ(zero->CDF(0), 1);
  EXPECT_EQ(zero->Skewness(), 0);
  auto one = Make("Binomial(8,1)");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->PDF(8), 1);
  EXPECT_EQ(one->CDF(7), 0);
  EXPECT_EQ(one->CDF(8), 1);
  // No variance, no kurtosis: the warning the generic summary gives.
  EXPECT_EQ(one->Kurtosis(), 0);
  EXPECT_EQ(LastWarningCode, 8);
  EXPECT_EQ(console.Output(), "   Warning:  Cannot compute Kurtosis because variance is zero.\n");
}

// ---------------------------------------------------------------------------
// Edge cases

TEST(DiscreteEdgeCases, UniformIntWithOneValueAlwaysDrawsIt) {
  auto rv = Make("UniformInt(3,3)");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->PDF(3), 1);
  EXPECT_EQ(rv->CDF(2.99L), 0);
  EXPECT_EQ(rv->CDF(3), 1);
  TheMersenne().SeedMT(77);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(rv->Random(), 3);
}

TEST(DiscreteEdgeCases, UniformIntLegalValuesAndNearest) {
  auto rv = Make("UniformInt(-2,4)");
  ASSERT_NE(rv, nullptr);
  EXPECT_TRUE(rv->LegalValue(-2));
  EXPECT_TRUE(rv->LegalValue(4));
  EXPECT_FALSE(rv->LegalValue(1.5L));
  EXPECT_FALSE(rv->LegalValue(5));
  EXPECT_EQ(rv->NearestLegal(1.6L), 2);
  EXPECT_EQ(rv->NearestLegal(-7), -2);
  EXPECT_EQ(rv->NearestLegal(1e30L), 4);
  EXPECT_EQ(rv->IthValue(1), -2);
  EXPECT_EQ(rv->IthValue(7), 4);
}

TEST(DiscreteEdgeCases, ConstantSitsAtTheDoubleNearestItsArgument) {
  auto rv = MakeAs<ConstantRV>("Constant(0.1)");
  ASSERT_NE(rv, nullptr);
  const double nearest = 0.1;  // the double nearest 0.1
  EXPECT_EQ(rv->Value, nearest);
  EXPECT_EQ(rv->ithParm(1), static_cast<Real>(nearest));
  EXPECT_EQ(rv->PDF(nearest), 1);
  // The extended real nearest 0.1 is another number and has no mass.
  ASSERT_NE(0.1L, static_cast<Real>(nearest));
  EXPECT_EQ(rv->PDF(0.1L), 0);
  EXPECT_EQ(rv->Description, "Constant(0.1)");
  EXPECT_TRUE(rv->LegalValue(nearest));
  EXPECT_FALSE(rv->LegalValue(0.1L));
  EXPECT_EQ(rv->NearestLegal(-50), static_cast<Real>(nearest));
  EXPECT_EQ(rv->ConditionalRawMoment(0, 1, 2), static_cast<Real>(nearest) * nearest);
  EXPECT_EQ(rv->ConditionalRawMoment(0.2L, 1, 2), 0);
}

TEST(DiscreteEdgeCases, PoissonOfZeroHasAllItsMassAtZero) {
  auto rv = Make("Poisson(0)");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->PDF(0), 1);
  EXPECT_EQ(rv->PDF(1), 0);
  EXPECT_EQ(rv->CDF(0), 1);
  EXPECT_EQ(rv->Mean(), 0);
}

TEST(DiscreteEdgeCases, PoissonIsExactBeyondItsUpperBound) {
  // The bound only limits the enumeration: counts above it keep their
  // probabilities (Boost).
  auto rv = Make("Poisson(2)");
  ASSERT_NE(rv, nullptr);
  ASSERT_LT(rv->UpperBound, 40);
  const bm::poisson_distribution<L> p2(2);
  EXPECT_NEAR_REAL(rv->PDF(40), bm::pdf(p2, 40), 1e-40L);
  EXPECT_NEAR_REAL(rv->CDF(40), bm::cdf(p2, 40), 1e-18L);
  EXPECT_TRUE(rv->LegalValue(1000));
  EXPECT_FALSE(rv->LegalValue(2.5L));
  EXPECT_EQ(rv->NearestLegal(0.49L), 0);
  EXPECT_EQ(rv->NearestLegal(2.5L), 3);
}

TEST(DiscreteEdgeCases, GeometricEnumerationIgnoresIntegrality) {
  auto rv = Make("Geometric(0.5)");
  ASSERT_NE(rv, nullptr);
  EXPECT_TRUE(rv->LegalValue(2.5L));
  EXPECT_FALSE(rv->LegalValue(0.9L));
  EXPECT_FALSE(rv->LegalValue(118));
  EXPECT_EQ(rv->NearestLegal(1.49L), 1);
  EXPECT_EQ(rv->NearestLegal(-4), 1);
  EXPECT_EQ(rv->NearestLegal(3.5L), 4);
  EXPECT_EQ(rv->IthValue(1), 1);
  EXPECT_EQ(rv->IthValue(117), 117);
  auto certain = Make("Geometric(1)");
  EXPECT_EQ(certain->PDF(1), 1);
  EXPECT_EQ(certain->PDF(2), 0);
}

TEST(DiscreteEdgeCases, QuantalOfOneIsTheUnitExponential) {
  auto rv = MakeAs<QuantalRV>("Quantal(1)");
  ASSERT_NE(rv, nullptr);
  for (Real x : {0.001L, 0.3L, 1.0L, 4.0L, 20.0L}) EXPECT_NEAR_REAL(rv->CDF(x), 1 - std::exp(-x), 1e-19L) << x;
  EXPECT_EQ(rv->ThresholdMinusOne, 0);
  // The upper bound is a point where the distribution function has reached
  // 1, within the provisional bound 10 stepped up by 5 until it is reached
  // (e^-45 = 2.9e-20 still leaves 1 - 5.4e-20; e^-50 does not).
  EXPECT_EQ(rv->CDF(rv->UpperBound), 1);
  EXPECT_LE(rv->UpperBound, 50);
}

TEST(DiscreteEdgeCases, QuantalUpperBoundReachesOneForLargeThresholds) {
  // The generic search stops at the first point it meets where the
  // distribution function is 1; that lies beyond the mean by many standard
  // deviations and not beyond the provisional 10 Threshold.
  for (int threshold : {7, 300, 20000}) {
    auto rv = Make("Quantal(" + std::to_string(threshold) + ")");
    ASSERT_NE(rv, nullptr);
    EXPECT_EQ(rv->CDF(rv->UpperBound), 1) << threshold;
    EXPECT_GT(rv->UpperBound, threshold + 8 * std::sqrt(threshold)) << threshold;
    EXPECT_LE(rv->UpperBound, 10 * threshold) << threshold;
  }
  // Mean 20000: half the mass below about 19999.67 (Boost's gamma median).
  auto big = Make("Quantal(20000)");
  const bm::gamma_distribution<L> g(20000, 1);
  EXPECT_NEAR_REAL(big->CDF(20000), bm::cdf(g, 20000.0L), 1e-14L);
}

// ---------------------------------------------------------------------------
// Generic discrete routes on these families

// The smallest value of a discrete distribution whose cumulated probability
// reaches p, with Boost's distribution function.
template <class Cdf>
L SmallestReaching(L p, L first, Cdf cdf) {
  L k = first;
  while (cdf(k) < p) k += 1;
  return k;
}

TEST(GenericDiscreteRoutes, InverseCDFWalksToTheFirstValueReachingP) {
  const bm::binomial_distribution<L> b10(10, 0.5L);
  const bm::poisson_distribution<L> p5(5);
  const bm::geometric_distribution<L> g3(0.3L);
  auto bin = Make("Binomial(10,0.5)");
  auto pois = Make("Poisson(5)");
  auto geo = Make("Geometric(0.3)");
  for (L p : {0.001L, 0.05L, 0.377L, 0.5L, 0.9L, 0.999L}) {
    EXPECT_EQ(bin->InverseCDF(p), SmallestReaching(p, 0, [&](L k) { return bm::cdf(b10, k); })) << p;
    EXPECT_EQ(pois->InverseCDF(p), SmallestReaching(p, 0, [&](L k) { return bm::cdf(p5, k); })) << p;
    EXPECT_EQ(geo->InverseCDF(p), SmallestReaching(p, 1, [&](L k) { return bm::cdf(g3, k - 1); })) << p;
  }
}

TEST(GenericDiscreteRoutes, GeometricDistributionFunctionIsTheSumOfItsProbabilities) {
  // The generic sum over the trials up to x: 1 - Q^floor(x).
  auto geo = Make("Geometric(0.3)");
  for (Real x : {1.0L, 3.0L, 3.7L, 10.0L}) EXPECT_NEAR_REAL(geo->CDF(x), 1 - std::pow(0.7L, std::floor(x)), 1e-17L) << x;
  EXPECT_EQ(geo->CDF(0.5L), 0);
}

TEST(GenericDiscreteRoutes, MomentsByEnumerationOverTheSupport) {
  // The generic moments sum over IthValue(1..NValues): exact where the
  // support holds all the mass, the truncated sums where it does not.
  auto geo = Make("Geometric(0.5)");
  EXPECT_NEAR_REAL(geo->Variance(), 0.5L / (0.5L * 0.5L), 1e-15L);  // Q / P^2; the rest beyond 117 is 1e-33
  auto bin = Make("Binomial(10,0.5)");
  EXPECT_NEAR_REAL(bin->CenMoment(3), 0, 1e-15L);
  // N P Q (1 + 3 (N - 2) P Q) for the fourth central moment.
  EXPECT_NEAR_REAL(bin->CenMoment(4), 2.5L * (1 + 3 * 8 * 0.25L), 1e-14L);
  EXPECT_NEAR_REAL(bin->RawMoment(2), 25 + 2.5L, 1e-14L);

  // Poisson(5) is enumerated over 0..38 (the upper bound), which leaves a
  // mass below 1e-20 out: the moment is the full 30 to extended precision.
  auto pois = Make("Poisson(5)");
  ASSERT_EQ(pois->UpperBound, 38);
  EXPECT_NEAR_REAL(pois->RawMoment(2), 30, 1e-15L);
}

TEST(GenericDiscreteRoutes, RandomValuesHaveTheFamiliesMeansAndVariances) {
  struct Case {
    const char* spec;
    L mean;
    L variance;
  };
  const std::vector<Case> cases = {
      {"Binomial(20,0.3)", 6, 4.2L},
      {"Binomial(1000,0.995)", 995, 1000 * 0.995L * 0.005L},
      {"Poisson(5)", 5, 5},
      {"Geometric(0.3)", 1 / 0.3L, 0.7L / 0.09L},
      {"UniformInt(1,6)", 3.5L, 35 / 12.0L},
  };
  constexpr int Draws = 40000;
  for (const Case& c : cases) {
    auto rv = Make(c.spec);
    ASSERT_NE(rv, nullptr);
    TheMersenne().SeedMT(20240611);
    L sum = 0;
    L sumSq = 0;
    for (int i = 0; i < Draws; ++i) {
      const L x = rv->Random();
      ASSERT_TRUE(rv->LegalValue(x)) << c.spec << " drew " << static_cast<double>(x);
      sum += x;
      sumSq += x * x;
    }
    const L mean = sum / Draws;
    const L variance = sumSq / Draws - mean * mean;
    // Five standard errors of the mean; the variance within 5%.
    EXPECT_NEAR_REAL(mean, c.mean, 5 * std::sqrt(c.variance / Draws)) << c.spec;
    EXPECT_NEAR_REAL(variance, c.variance, 0.05L * c.variance) << c.spec;
  }
}

TEST(GenericDiscreteRoutes, QuantalRandomValuesComeFromTheGenericQuantile) {
  // Erlang(3) has mean 3 and variance 3.
  auto rv = Make("Quantal(3)");
  ASSERT_NE(rv, nullptr);
  TheMersenne().SeedMT(99);
  constexpr int Draws = 4000;
  L sum = 0;
  for (int i = 0; i < Draws; ++i) sum += rv->Random();
  EXPECT_NEAR_REAL(sum / Draws, 3, 5 * std::sqrt(3.0L / Draws));
}

}  // namespace

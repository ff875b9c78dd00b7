// Accuracy sweep at extreme parameters and far-tail points. Each row is a
// specification text as a user types it, the function, its argument, the
// expected value from an independent source and a tolerance (relative, and
// absolute for values near 0) that is the accuracy of the algorithm that
// computes the value. Values are compared in extended precision.
//
// Sources: Boost.Math in long double; where a parameter is so large that
// the distribution is its limit to far below the tolerance (F with 1e30
// denominator df is a chi-square over its df to within 1e-30), the limit's
// closed form through Boost.
#include <gtest/gtest.h>

#include <boost/math/distributions/beta.hpp>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "FamilyTestSupport.hpp"
#include "ResponseTimeOracles.hpp"
#include "TestSupport.hpp"

using namespace kestrum;
namespace bm = boost::math;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;

namespace {

using L = long double;

struct Row {
  std::string spec;
  Fn function;
  Real argument;
  Real expected;
  Real relTol;
  Real absTol;
  const char* source;
};

// Accuracies of the algorithms the rows exercise. The incomplete beta's
// continued fraction and its gamma limit are exact to extended precision but
// for their front factors, whose Lanczos logarithms are each good to 2e-10;
// its uniform normal form for two huge shapes leaves out terms of relative
// order 1 / (a + b).
constexpr Real IncBeta = 1e-9L;
constexpr Real IncBetaLimit = 1e-9L;
// A quantile found by a search on an incomplete beta of that accuracy.
constexpr Real IncBetaQuantile = 1e-8L;
constexpr Real Lanczos = 1e-9L;  // a density with ln Gamma terms, relative
constexpr Real AS66Tail = 1e-10L;  // the normal tail form, relative
// The generic density: a central difference of the distribution function
// with a step of 1e-5 of the local length scale.
constexpr Real GenericDensity = 1e-7L;

const char* const Boost = "Boost.Math";
const char* const Limit = "Boost.Math, limiting distribution";

// The smallest count whose distribution function reaches p.
template <class Discrete>
L SmallestCountReaching(const Discrete& d, L p) {
  L k = 0;
  while (bm::cdf(d, k) < p) k += 1;
  return k;
}

// ExpoNo(mu, sigma): the logit of the variable is normal, so the density is
// phi(z) / (sigma x (1 - x)) with z = (logit x - mu) / sigma.
L ExpoNoDensity(L mu, L sigma, L x, L oneMinusX) {
  const L z = (std::log(x / oneMinusX) - mu) / sigma;
  return std::exp(-z * z / 2) / std::sqrt(2 * std::numbers::pi_v<L>) / (sigma * x * oneMinusX);
}

// ExpSumT(r1, r2, c): Exponential(r1) cut to [0, c] plus Exponential(r2);
// the convolution integral in closed form for r1 != r2.
L ExpSumTDensity(L r1, L r2, L c, L x) {
  const L m = std::min(x, c);
  const L d = r2 - r1;
  return r1 * r2 * std::exp(-r2 * x) * std::expm1(d * m) / (d * -std::expm1(-r1 * c));
}

std::vector<Row> Rows() {
  const bm::beta_distribution<L> b3000(3000, 30);
  const bm::students_t_distribution<L> t1000(1000), t98(98);
  const bm::fisher_f_distribution<L> f198(1, 98);
  const bm::chi_squared_distribution<L> c3(3), c1e4(1e4L);
  auto chi3over3 = [&](L x) { return bm::cdf(c3, 3 * x); };
  const bm::normal_distribution<L> z01(0, 1), n100(100, 15);
  return {
      // Normal tails beyond 7 SD follow the tail form instead of being 0.
      {"Normal(0,1)", Fn::CDF, -7.5L, bm::cdf(z01, -7.5L), AS66Tail, 0, Boost},
      {"Normal(0,1)", Fn::CDF, -15, bm::cdf(z01, -15.0L), AS66Tail, 0, Boost},
      {"Normal(100,15)", Fn::CDF, -185, bm::cdf(n100, -185.0L), AS66Tail, 0, Boost},
      {"Normal(100,15)", Fn::CDF, 385, bm::cdf(n100, 385.0L), AS66Tail, 0, Boost},
      // The Erlang lower tail directly, not as 1 minus a sum near 1.
      {"Gamma(3,1)", Fn::CDF, 1e-7L, bm::gamma_p(3.0L, 1e-7L), Lanczos, 0, Boost},
      {"Gamma(3,2)", Fn::CDF, 1e-4L, bm::gamma_p(3.0L, 2e-4L), Lanczos, 0, Boost},
      {"Gamma(30000,1)", Fn::CDF, 29000, bm::gamma_p(30000.0L, 29000.0L), Lanczos, 0, Boost},
      {"Gamma(30000,1)", Fn::CDF, 29990, bm::gamma_p(30000.0L, 29990.0L), 1e-15L, 0, Boost},
      // Binomial probabilities are exact where the normal approximation
      // stood in (1.5% off at 60 for Binomial(100, 0.5)); for a long sum the
      // distribution function is the incomplete beta.
      {"Binomial(100,0.5)", Fn::CDF, 60, bm::cdf(bm::binomial_distribution<L>(100, 0.5L), 60), 1e-17L, 0, Boost},
      {"Binomial(100,0.5)", Fn::CDF, 30, bm::cdf(bm::binomial_distribution<L>(100, 0.5L), 30), 1e-15L, 0, Boost},
      {"Binomial(100,0.5)", Fn::PDF, 60, bm::pdf(bm::binomial_distribution<L>(100, 0.5L), 60), 1e-15L, 0, Boost},
      {"Binomial(1000000,0.4)", Fn::CDF, 398000,
       bm::cdf(bm::binomial_distribution<L>(1000000, 0.4L), 398000), IncBeta, 0, Boost},
      {"Binomial(1000000,0.4)", Fn::CDF, 395000,
       bm::cdf(bm::binomial_distribution<L>(1000000, 0.4L), 395000), IncBeta, 0, Boost},
      // Quick made where its bound search used to overflow: F = 1 - 2^-(x/s)^k.
      {"Quick(1e-6,1)", Fn::CDF, 1e-6L, 0.5L, 1e-18L, 0, "closed form"},
      {"Quick(1e-6,1)", Fn::PDF, 3e-6L, std::exp(-3 * std::numbers::ln2_v<L>) * std::numbers::ln2_v<L> / 1e-6L,
       1e-15L, 0, "closed form"},
      {"Quick(1,50)", Fn::CDF, 1, 0.5L, 1e-18L, 0, "closed form"},
      {"Quick(1,50)", Fn::PDF, 1, 0.5L * 50 * std::numbers::ln2_v<L>, 1e-15L, 0, "closed form"},
      // ExWald's upper tail follows its embedded Wald distribution function
      // beyond that one's practical bound, 19.9 (survival 1.3e-7 and 8.1e-9).
      {"ExWald(1,1,1,1)", Fn::CDF, 25, kestrum::test::oracle::ExWaldCdf(1, 1, 1, 1, 25), 0, 1e-11L, "integration"},
      {"ExWald(1,1,1,1)", Fn::CDF, 30, kestrum::test::oracle::ExWaldCdf(1, 1, 1, 1, 30), 0, 5e-11L, "integration"},
      // Poisson quantiles and moments from an enumeration that covers all but
      // a negligible mass, not only 0.999 of it.
      {"Poisson(3)", Fn::InverseCDF, 1 - 1e-6L, SmallestCountReaching(bm::poisson_distribution<L>(3), 1 - 1e-6L), 0, 0,
       Boost},
      {"Poisson(3)", Fn::InverseCDF, 1 - 1e-12L,
       SmallestCountReaching(bm::poisson_distribution<L>(3), 1 - 1e-12L), 0, 0, Boost},
      {"Poisson(3)", Fn::CenMoment, 2, 3, 1e-15L, 0, "closed form"},
      {"Poisson(10000)", Fn::CenMoment, 2, 10000, 1e-12L, 0, "closed form"},
      {"Poisson(10000)", Fn::InverseCDF, 1 - 1e-9L,
       SmallestCountReaching(bm::poisson_distribution<L>(10000), 1 - 1e-9L), 0, 0, Boost},
      // The generic density's step follows the point and its distance from
      // the bound instead of being 1e-8 everywhere.
      {"ExpoNo(0,5)", Fn::PDF, 1 - 9.3e-11L, ExpoNoDensity(0, 5, 1 - 9.3e-11L, 9.3e-11L), GenericDensity, 0,
       "closed form"},
      {"ExpoNo(0,5)", Fn::PDF, 1e-10L, ExpoNoDensity(0, 5, 1e-10L, 1 - 1e-10L), GenericDensity, 0, "closed form"},
      {"ExpoNo(0,5)", Fn::PDF, 0.5L, ExpoNoDensity(0, 5, 0.5L, 0.5L), GenericDensity, 0, "closed form"},
      {"ExpSumT(1,2,1)", Fn::PDF, 2e-6L, ExpSumTDensity(1, 2, 1, 2e-6L), GenericDensity, 0, "closed form"},
      {"ExpSumT(1,2,1)", Fn::PDF, 1.5e-6L, ExpSumTDensity(1, 2, 1, 1.5e-6L), GenericDensity, 0, "closed form"},
      {"ExpSumT(1,2,1)", Fn::PDF, 3, ExpSumTDensity(1, 2, 1, 3), GenericDensity, 0, "closed form"},
      {"Quantal(50)", Fn::PDF, 15.0420838318328L, bm::gamma_p_derivative(50.0L, 15.0420838318328L), GenericDensity, 0,
       Boost},
      {"Quantal(50)", Fn::CDF, 15.0420838318328L, bm::gamma_p(50.0L, 15.0420838318328L), 1e-15L, 0, Boost},
      {"Quantal(50)", Fn::InverseCDF, 1e-12L, bm::gamma_p_inv(50.0L, 1e-12L), 1e-8L, 0, Boost},
      // Densities whose normalising constant and power are each beyond the
      // extended range while their product is not.
      {"ChiSquare(1e4)", Fn::PDF, 1e4L, bm::pdf(c1e4, 1e4L), Lanczos, 0, Boost},
      {"ChiSquare(1e4)", Fn::PDF, 9000, bm::pdf(c1e4, 9000.0L), Lanczos, 0, Boost},
      {"ChiSquare(1e4)", Fn::PDF, 11000, bm::pdf(c1e4, 11000.0L), Lanczos, 0, Boost},
      {"Chi(1e4)", Fn::PDF, 99.5L, 2 * 99.5L * bm::pdf(c1e4, 99.5L * 99.5L), Lanczos, 0, Boost},
      {"Chi(1e4)", Fn::PDF, 103, 2 * 103 * bm::pdf(c1e4, 103.0L * 103), Lanczos, 0, Boost},
      // Far lower tail of Beta(3000, 30): the distribution function keeps its
      // relative accuracy down to 1e-97 and its quantile at 1e-12.
      {"Beta(3000,30)", Fn::CDF, 0.6L, bm::cdf(b3000, 0.6L), IncBeta, 0, Boost},
      {"Beta(3000,30)", Fn::CDF, 0.9L, bm::cdf(b3000, 0.9L), IncBeta, 0, Boost},
      {"Beta(3000,30)", Fn::CDF, 0.97L, bm::cdf(b3000, 0.97L), IncBeta, 0, Boost},
      {"Beta(3000,30)", Fn::CDF, 0.995L, bm::cdf(b3000, 0.995L), IncBeta, 0, Boost},
      {"Beta(3000,30)", Fn::InverseCDF, 1e-12L, bm::quantile(b3000, 1e-12L), IncBetaQuantile, 0, Boost},
      {"Beta(3000,30)", Fn::InverseCDF, 1 - 1e-9L, bm::quantile(b3000, 1 - 1e-9L), IncBetaQuantile, 0, Boost},
      {"Beta(3000,30)", Fn::PDF, 0.9L, bm::pdf(b3000, 0.9L), Lanczos, 0, Boost},
      // Huge shapes: one small against one of 1e40, and both huge.
      {"Beta(0.2,1e40)", Fn::CDF, 1e-41L, bm::gamma_p(0.2L, 0.1L), IncBetaLimit, 0, Limit},
      {"Beta(0.2,1e40)", Fn::CDF, 1e-39L, bm::gamma_p(0.2L, 10.0L), IncBetaLimit, 0, Limit},
      {"Beta(0.2,1e40)", Fn::InverseCDF, 0.5L, bm::gamma_p_inv(0.2L, 0.5L) * 1e-40L, IncBetaQuantile, 0, Limit},
      {"Beta(0.2,1e40)", Fn::Mean, 0, 0.2L / (1e40L + 0.2L), 1e-18L, 0, "closed form"},
      {"Beta(1e7,3e7)", Fn::CDF, 0.2499L, bm::ibeta(1e7L, 3e7L, 0.2499L), IncBetaLimit, 0, Boost},
      {"Beta(1e7,3e7)", Fn::CDF, 0.2485L, bm::ibeta(1e7L, 3e7L, 0.2485L), IncBetaLimit, 0, Boost},
      // F with a huge denominator df is chi-square(d1) / d1.
      {"F(3,1e30)", Fn::CDF, 0.8L, chi3over3(0.8L), IncBetaLimit, 0, Limit},
      {"F(3,1e30)", Fn::CDF, 1e-6L, chi3over3(1e-6L), IncBetaLimit, 0, Limit},
      {"F(3,1e30)", Fn::CDF, 12, chi3over3(12), IncBetaLimit, 0, Limit},
      {"F(3,1e30)", Fn::PDF, 1, 3 * bm::pdf(c3, 3.0L), Lanczos, 0, Limit},
      {"F(3,1e30)", Fn::InverseCDF, 0.5L, bm::quantile(c3, 0.5L) / 3, IncBetaQuantile, 0, Limit},
      {"F(3,1e30)", Fn::InverseCDF, 1e-12L, bm::quantile(c3, 1e-12L) / 3, IncBetaQuantile, 0, Limit},
      {"F(3,1e80)", Fn::CDF, 0.8L, chi3over3(0.8L), IncBetaLimit, 0, Limit},
      {"F(3,1e80)", Fn::InverseCDF, 0.999999L, bm::quantile(c3, 0.999999L) / 3, IncBetaQuantile, 0, Limit},
      // Tails that used to come out as 1 - (a sum near 1), below 0 or above 1.
      {"t(1000)", Fn::CDF, -7.12L, bm::cdf(t1000, -7.12L), IncBeta, 0, Boost},
      {"t(1000)", Fn::CDF, 7.12L, bm::cdf(t1000, 7.12L), IncBeta, 0, Boost},
      {"rPearson(100)", Fn::CDF, -0.631L, bm::cdf(t98, -0.631L * std::sqrt(98 / (1 - 0.631L * 0.631L))), IncBeta, 0,
       Boost},
      {"F(1,98)", Fn::CDF, 64.6L, bm::cdf(f198, 64.6L), IncBeta, 0, Boost},
      {"F(1,98)", Fn::InverseCDF, 1e-12L, bm::quantile(f198, 1e-12L), IncBetaQuantile, 0, Boost},
  };
}

TEST(AccuracySweep, EveryRowWithinTheAccuracyOfItsAlgorithm) {
  CapturedConsole console;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.spec + " function " + std::to_string(static_cast<int>(row.function)) + " (expected from " +
                 row.source + ")");
    std::unique_ptr<GenericRV> rv = Make(row.spec);
    ASSERT_NE(rv, nullptr);
    const Real args[] = {row.argument};
    LastWarningCode = 0;
    const Real got = rv->ResultFromFuncType(static_cast<FuncType>(row.function), args);
    const Real tol = row.absTol + row.relTol * std::fabs(row.expected);
    char text[200];
    std::snprintf(text, sizeof text, "at %.6Lg: got %.21Lg, expected %.21Lg, tolerance %.3Lg", row.argument, got,
                  row.expected, tol);
    EXPECT_LE(std::fabs(got - row.expected), tol) << text;
    EXPECT_EQ(LastWarningCode, 0);
  }
  EXPECT_EQ(console.Output(), "");
}

}  // namespace

namespace {

// A distribution function stays within [0, 1] and never decreases, also where
// it is formed as 1 minus a tail or switches from one method to another.
TEST(AccuracySweep, DistributionFunctionsStayInTheUnitIntervalAndNeverDecrease) {
  CapturedConsole console;
  const char* const specs[] = {"t(1000)",        "t(3)",        "t(40000)",       "rPearson(100)", "rPearson(5)",
                               "F(1,98)",        "F(3,1e30)",   "F(20,20)",       "Beta(3000,30)", "Beta(0.2,1e40)",
                               "Beta(1e7,3e7)",  "Beta(0.5,0.5)", "Gamma(30000,1)", "Gamma(3,1)",  "Normal(0,1)",
                               "ChiSquare(1e4)", "Chi(1e4)"};
  constexpr int kPoints = 4000;
  for (const char* spec : specs) {
    SCOPED_TRACE(spec);
    std::unique_ptr<GenericRV> rv = Make(spec);
    ASSERT_NE(rv, nullptr);
    const Real lo = rv->LowerBound;
    const Real hi = rv->UpperBound;
    const Real step = (hi - lo) / kPoints;
    Real previous = -1;
    int failures = 0;
    for (int i = -kPoints / 10; i <= kPoints + kPoints / 10 && failures < 5; ++i) {
      // Points below the support, except below 0 for families on [0, oo).
      Real x = lo + i * step;
      if (lo >= 0 && x < 0) x = 0;
      const Real f = rv->CDF(x);
      if (!(f >= 0 && f <= 1 && f >= previous)) {
        ++failures;
        ADD_FAILURE() << "CDF(" << static_cast<double>(x) << ") = " << static_cast<double>(f) << " after "
                      << static_cast<double>(previous);
      }
      previous = f;
    }
  }
  EXPECT_EQ(console.Output(), "");
}

}  // namespace

// Reference values of every family: density, distribution function and
// quantile inside the bulk and near the tails, and the moments. Each row is
// what a user would type (a specification text run through the parser and
// the registry), the function, its argument, the expected value, a tolerance
// honest to the algorithm that computes it, and where the expected value
// comes from. Boost.Math serves as the independent oracle; the studentized
// range, which it lacks, is checked against tabled percentage points and, for
// two samples, against its closed relation to Student's t.
#include <gtest/gtest.h>

#include <regex>

#include <boost/math/distributions/beta.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/exponential.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/lognormal.hpp>
#include <boost/math/distributions/non_central_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/distributions/weibull.hpp>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "FamilyTestSupport.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"

using namespace kestrum;
namespace bm = boost::math;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;

namespace {

struct Row {
  std::string spec;
  Fn function;
  Real argument;
  Real expected;
  Real tolerance;  // absolute
  const char* source;
};

constexpr Real Pi = std::numbers::pi_v<Real>;

// Documented accuracies of the algorithms the rows exercise.
constexpr Real AS66 = 1e-9L;            // normal distribution function
constexpr Real AS26_2_23 = 4.5e-4L;     // normal quantile, in z
constexpr Real AS32 = 1e-7L;            // incomplete gamma
constexpr Real IncBeta = 1e-6L;         // incomplete beta
constexpr Real Exact = 1e-15L;          // closed forms in extended precision
constexpr Real Lanczos = 1e-10L;        // gamma function, relative

const char* const Boost = "Boost.Math";
const char* const Closed = "closed form";

std::vector<Row> Rows() {
  using L = long double;
  const bm::normal_distribution<L> n100(100, 15);
  const bm::normal_distribution<L> z01(0, 1);
  const bm::exponential_distribution<L> e2(2);
  const bm::gamma_distribution<L> g3(3, 2);       // shape 3, scale 1/Rate
  const bm::gamma_distribution<L> g12(12, 0.25L);
  const bm::beta_distribution<L> b23(2, 3);
  const bm::beta_distribution<L> bhalf(0.5L, 0.5L);
  const bm::lognormal_distribution<L> ln1(1, 0.5L);
  const bm::weibull_distribution<L> w15(1.5L, 2);  // shape, scale; origin 1
  const bm::students_t_distribution<L> t10(10);
  const bm::students_t_distribution<L> t8(8);
  const bm::fisher_f_distribution<L> f510(5, 10);
  const bm::fisher_f_distribution<L> f32(3, 2);
  const bm::chi_squared_distribution<L> c4(4);
  const bm::chi_squared_distribution<L> c25(2.5L);
  const bm::chi_squared_distribution<L> c3(3);
  const bm::non_central_f_distribution<L> nf(5, 10, 3);
  const bm::non_central_f_distribution<L> nf40(4, 12, 40);

  const L z975 = bm::quantile(z01, 0.975L);
  return {
      // Normal: AS 66 for the distribution function, 26.2.23 for the quantile.
      {"Normal(100,15)", Fn::PDF, 100, bm::pdf(n100, 100.0L), Exact, Boost},
      {"Normal(100,15)", Fn::PDF, 130, bm::pdf(n100, 130.0L), Exact, Boost},
      {"Normal(100,15)", Fn::CDF, 100, 0.5L, 0, Closed},
      {"Normal(100,15)", Fn::CDF, 80, bm::cdf(n100, 80.0L), AS66, Boost},
      {"Normal(100,15)", Fn::CDF, 145, bm::cdf(n100, 145.0L), AS66, Boost},
      {"Normal(100,15)", Fn::CDF, 40, bm::cdf(n100, 40.0L), AS66, Boost},
      {"Normal(100,15)", Fn::CDF, 196, bm::cdf(n100, 196.0L), AS66, Boost},
      {"Normal(100,15)", Fn::InverseCDF, 0.5L, 100, 0, Closed},
      {"Normal(100,15)", Fn::InverseCDF, 0.975L, bm::quantile(n100, 0.975L), 15 * AS26_2_23, Boost},
      {"Normal(100,15)", Fn::InverseCDF, 0.3L, bm::quantile(n100, 0.3L), 15 * AS26_2_23, Boost},
      {"Normal(100,15)", Fn::InverseCDF, 0.0001L, bm::quantile(n100, 0.0001L), 15 * AS26_2_23, Boost},
      {"Normal(100,15)", Fn::Mean, 0, 100, 0, Closed},
      {"Normal(100,15)", Fn::Variance, 0, 225, 0, Closed},
      {"Normal(100,15)", Fn::MGF, 0.01L, std::exp(1 + 0.0225L / 2), Exact, Closed},

      {"Exponential(2)", Fn::PDF, 0.3L, bm::pdf(e2, 0.3L), Exact, Boost},
      {"Exponential(2)", Fn::CDF, 0.3L, bm::cdf(e2, 0.3L), Exact, Boost},
      {"Exponential(2)", Fn::CDF, 5, bm::cdf(e2, 5.0L), Exact, Boost},
      {"Exponential(2)", Fn::InverseCDF, 0.5L, bm::quantile(e2, 0.5L), Exact, Boost},
      {"Exponential(2)", Fn::InverseCDF, 0.99L, bm::quantile(e2, 0.99L), Exact, Boost},
      {"Exponential(2)", Fn::Mean, 0, 0.5L, Exact, Closed},
      {"Exponential(2)", Fn::Variance, 0, 0.25L, Exact, Closed},

      {"Uniform(2,5)", Fn::PDF, 3, 1 / 3.0L, Exact, Closed},
      {"Uniform(2,5)", Fn::CDF, 4, 2 / 3.0L, Exact, Closed},
      {"Uniform(2,5)", Fn::InverseCDF, 0.25L, 2.75L, Exact, Closed},
      {"Uniform(2,5)", Fn::Mean, 0, 3.5L, Exact, Closed},
      {"Uniform(2,5)", Fn::Variance, 0, 0.75L, 1e-14L, Closed},

      // Gamma: closed-form Poisson sum; its quantile is the generic search.
      {"Gamma(3,0.5)", Fn::PDF, 4, bm::pdf(g3, 4.0L), bm::pdf(g3, 4.0L) * Lanczos, Boost},
      {"Gamma(3,0.5)", Fn::CDF, 4, bm::cdf(g3, 4.0L), 1e-15L, Boost},
      {"Gamma(3,0.5)", Fn::CDF, 25, bm::cdf(g3, 25.0L), 1e-15L, Boost},
      {"Gamma(3,0.5)", Fn::InverseCDF, 0.5L, bm::quantile(g3, 0.5L), 1e-7L, Boost},
      {"Gamma(3,0.5)", Fn::Mean, 0, 6, Exact, Closed},
      {"Gamma(3,0.5)", Fn::Variance, 0, 12, Exact, Closed},
      {"Gamma(12,4)", Fn::CDF, 2, bm::cdf(g12, 2.0L), 1e-15L, Boost},
      {"Gamma(12,4)", Fn::PDF, 3.5L, bm::pdf(g12, 3.5L), bm::pdf(g12, 3.5L) * Lanczos, Boost},

      // Beta: the incomplete beta is good to about 1e-6.
      {"Beta(2,3)", Fn::PDF, 0.3L, bm::pdf(b23, 0.3L), 1e-10L, Boost},
      {"Beta(2,3)", Fn::CDF, 0.3L, bm::cdf(b23, 0.3L), IncBeta, Boost},
      {"Beta(2,3)", Fn::CDF, 0.9L, bm::cdf(b23, 0.9L), IncBeta, Boost},
      {"Beta(2,3)", Fn::CDF, 0.01L, bm::cdf(b23, 0.01L), IncBeta, Boost},
      {"Beta(2,3)", Fn::InverseCDF, 0.5L, bm::quantile(b23, 0.5L), 1e-5L, Boost},
      {"Beta(2,3)", Fn::Mean, 0, 0.4L, Exact, Closed},
      {"Beta(2,3)", Fn::Variance, 0, 0.04L, Exact, Closed},
      {"Beta(0.5,0.5)", Fn::CDF, 0.1L, bm::cdf(bhalf, 0.1L), IncBeta, Boost},
      {"Beta(0.5,0.5)", Fn::CDF, 0.97L, bm::cdf(bhalf, 0.97L), IncBeta, Boost},

      // LogNormal through the standard normal.
      {"LogNormal(1,0.5)", Fn::PDF, 2, bm::pdf(ln1, 2.0L), 1e-14L, Boost},
      {"LogNormal(1,0.5)", Fn::CDF, 2, bm::cdf(ln1, 2.0L), AS66, Boost},
      {"LogNormal(1,0.5)", Fn::CDF, 10, bm::cdf(ln1, 10.0L), AS66, Boost},
      {"LogNormal(1,0.5)", Fn::InverseCDF, 0.5L, std::exp(1.0L), 1e-15L, Closed},
      {"LogNormal(1,0.5)", Fn::InverseCDF, 0.95L, bm::quantile(ln1, 0.95L),
       bm::quantile(ln1, 0.95L) * 0.5L * AS26_2_23 * 1.01L, Boost},
      {"LogNormal(1,0.5)", Fn::Mean, 0, bm::mean(ln1), 1e-14L, Boost},
      {"LogNormal(1,0.5)", Fn::Variance, 0, bm::variance(ln1), 1e-14L, Boost},

      // Weibull(Scale 2, Power 1.5, Origin 1).
      {"Weibull(2,1.5,1)", Fn::PDF, 3, bm::pdf(w15, 2.0L), 1e-14L, Boost},
      {"Weibull(2,1.5,1)", Fn::CDF, 3, bm::cdf(w15, 2.0L), 1e-15L, Boost},
      {"Weibull(2,1.5,1)", Fn::CDF, 8, bm::cdf(w15, 7.0L), 1e-15L, Boost},
      {"Weibull(2,1.5,1)", Fn::InverseCDF, 0.5L, 1 + bm::quantile(w15, 0.5L), 1e-14L, Boost},
      {"Weibull(2,1.5,1)", Fn::Mean, 0, 1 + bm::mean(w15), 3 * Lanczos, Boost},
      {"Weibull(2,1.5,1)", Fn::Variance, 0, bm::variance(w15), 3 * Lanczos, Boost},

      // t through F(1, Df) and the incomplete beta; its quantile is the
      // generic search with the default value tolerance 0.001.
      {"t(10)", Fn::PDF, 1.5L, bm::pdf(t10, 1.5L), 1e-10L, Boost},
      {"t(10)", Fn::CDF, 1.5L, bm::cdf(t10, 1.5L), IncBeta, Boost},
      {"t(10)", Fn::CDF, -2.5L, bm::cdf(t10, -2.5L), IncBeta, Boost},
      {"t(10)", Fn::CDF, 4.5L, bm::cdf(t10, 4.5L), IncBeta, Boost},
      {"t(10)", Fn::InverseCDF, 0.975L, bm::quantile(t10, 0.975L), 1e-3L, Boost},
      {"t(10)", Fn::Variance, 0, 1.25L, Exact, Closed},
      {"t(10)", Fn::Kurtosis, 0, 4, Exact, Closed},

      {"F(5,10)", Fn::PDF, 1.2L, bm::pdf(f510, 1.2L), 1e-10L, Boost},
      {"F(5,10)", Fn::CDF, 1.2L, bm::cdf(f510, 1.2L), IncBeta, Boost},
      {"F(5,10)", Fn::CDF, 6, bm::cdf(f510, 6.0L), IncBeta, Boost},
      {"F(5,10)", Fn::InverseCDF, 0.95L, bm::quantile(f510, 0.95L), 1e-4L, Boost},
      {"F(5,10)", Fn::Mean, 0, 1.25L, Exact, Closed},
      {"F(5,10)", Fn::Variance, 0, 2 * 100 * 13 / (5 * 64 * 6.0L), Exact, Closed},
      {"F(5,10)", Fn::RawMoment, 2, bm::variance(f510) + 1.5625L, 1e-14L, Boost},
      {"F(3,2)", Fn::CDF, 0.7L, bm::cdf(f32, 0.7L), IncBeta, Boost},
      {"F(3,2)", Fn::PDF, 0.7L, bm::pdf(f32, 0.7L), 1e-10L, Boost},

      // ChiSquare and Chi: the incomplete gamma AS 32 is good to about 1e-7.
      {"ChiSquare(4)", Fn::PDF, 3, bm::pdf(c4, 3.0L), 1e-10L, Boost},
      {"ChiSquare(4)", Fn::CDF, 3, bm::cdf(c4, 3.0L), AS32, Boost},
      {"ChiSquare(4)", Fn::CDF, 20, bm::cdf(c4, 20.0L), AS32, Boost},
      {"ChiSquare(4)", Fn::InverseCDF, 0.5L, bm::quantile(c4, 0.5L), 1e-6L, Boost},
      {"ChiSquare(4)", Fn::Mean, 0, 4, Exact, Closed},
      {"ChiSquare(4)", Fn::Variance, 0, 8, Exact, Closed},
      {"ChiSquare(4)", Fn::Skewness, 0, bm::skewness(c4), 1e-15L, Boost},
      {"ChiSquare(2.5)", Fn::CDF, 1, bm::cdf(c25, 1.0L), AS32, Boost},
      {"ChiSquare(2.5)", Fn::PDF, 1, bm::pdf(c25, 1.0L), 1e-10L, Boost},
      // Chi(3) at x is ChiSquare(3) at x^2; its density is 2x times that density.
      {"Chi(3)", Fn::CDF, 1.5L, bm::cdf(c3, 2.25L), AS32, Boost},
      {"Chi(3)", Fn::PDF, 1.5L, 3 * bm::pdf(c3, 2.25L), 1e-10L, Boost},
      {"Chi(3)", Fn::Mean, 0, 2 * std::sqrt(2 / Pi), 1e-10L, Closed},
      {"Chi(3)", Fn::Variance, 0, 3 - 8 / Pi, 1e-10L, Closed},

      // NoncentralF: the Poisson series stops once a term falls below 1e-4 of
      // the sum, so its values are good to a few parts in 1e5.
      {"NoncentralF(5,10,3)", Fn::CDF, 1.5L, bm::cdf(nf, 1.5L), 5e-5L, Boost},
      {"NoncentralF(5,10,3)", Fn::CDF, 0.4L, bm::cdf(nf, 0.4L), 5e-5L, Boost},
      {"NoncentralF(5,10,3)", Fn::CDF, 5, bm::cdf(nf, 5.0L), 5e-5L, Boost},
      {"NoncentralF(4,12,40)", Fn::CDF, 8, bm::cdf(nf40, 8.0L), 5e-5L, Boost},
      {"NoncentralF(4,12,40)", Fn::CDF, 20, bm::cdf(nf40, 20.0L), 5e-5L, Boost},
      {"NoncentralF(5,10,3)", Fn::Mean, 0, bm::mean(nf), 1e-14L, Boost},
      {"NoncentralF(5,10,3)", Fn::Variance, 0, bm::variance(nf), 1e-13L, Boost},

      // StudRng: tabled upper 5% and 1% points of the studentized range
      // (given to three decimals, so good to the density there times 5e-4),
      // and for two samples the exact relation P(q) = 2 T_v(q / sqrt 2) - 1.
      // StudentizedRangeTest checks both tails to many more digits.
      {"StudRng(10,3)", Fn::CDF, 3.877L, 0.95L, 5e-5L, "table, q(0.95; 3, 10)"},
      {"StudRng(20,3)", Fn::CDF, 3.578L, 0.95L, 5e-5L, "table, q(0.95; 3, 20)"},
      {"StudRng(10,5)", Fn::CDF, 4.654L, 0.95L, 5e-5L, "table, q(0.95; 5, 10)"},
      {"StudRng(5,4)", Fn::CDF, 5.218L, 0.95L, 5e-5L, "table, q(0.95; 4, 5)"},
      {"StudRng(10,3)", Fn::CDF, 5.270L, 0.99L, 1e-5L, "table, q(0.99; 3, 10)"},
      {"StudRng(120,3)", Fn::CDF, 3.356L, 0.95L, 5e-5L, "table, q(0.95; 3, 120)"},
      {"StudRng(10,2)", Fn::CDF, 2.5L, 2 * bm::cdf(t10, 2.5L / std::sqrt(2.0L)) - 1, 1e-14L, Boost},
      {"StudRng(30,2)", Fn::CDF, 2, 2 * bm::cdf(bm::students_t_distribution<L>(30), std::sqrt(2.0L)) - 1, 1e-14L,
       Boost},
      {"StudRng(1000,2)", Fn::CDF, 3, 2 * bm::cdf(bm::students_t_distribution<L>(1000), 3 / std::sqrt(2.0L)) - 1,
       1e-14L, Boost},

      // rPearson through t(SampleSize - 2).
      {"rPearson(3)", Fn::PDF, 0.5L, 1 / (Pi * std::sqrt(0.75L)), 1e-10L, Closed},
      {"rPearson(10)", Fn::CDF, 0.3L, bm::cdf(t8, 0.3L * std::sqrt(8 / 0.91L)), IncBeta, Boost},
      {"rPearson(10)", Fn::CDF, -0.6L, bm::cdf(t8, -0.6L * std::sqrt(8 / 0.64L)), IncBeta, Boost},
      {"rPearson(10)", Fn::InverseCDF, 0.975L,
       [&] {
         const L t = bm::quantile(t8, 0.975L);
         return t / std::sqrt(t * t + 8);
       }(),
       2e-4L, Boost},

      // Geary: the normal approximation with mean 0.7979 and SD 0.2123/sqrt(n).
      {"Geary(25)", Fn::CDF, 0.7979L, 0.5L, 0, Closed},
      {"Geary(25)", Fn::CDF, 0.9, bm::cdf(z01, (0.9L - 0.7979L) * 5 / 0.2123L), AS66, Boost},
      {"Geary(25)", Fn::InverseCDF, 0.975L, 0.7979L + 0.2123L * z975 / 5, 0.2123L * AS26_2_23 / 5, Boost},
  };
}

TEST(ReferenceValues, EveryRowMatchesItsSource) {
  CapturedConsole console;
  for (const Row& row : Rows()) {
    std::unique_ptr<GenericRV> rv = Make(row.spec);
    ASSERT_NE(rv, nullptr) << row.spec;
    const Real args[] = {row.argument};
    LastWarningCode = 0;
    const Real got = rv->ResultFromFuncType(static_cast<FuncType>(row.function), args);
    EXPECT_NEAR_REAL(got, row.expected, row.tolerance)
        << row.spec << " function " << static_cast<int>(row.function) << " at " << static_cast<double>(row.argument)
        << " (expected from " << row.source << ")";
    EXPECT_EQ(LastWarningCode, 0) << row.spec << " warned";
  }
  // The only console lines are the notes of NoncentralF, whose series sums
  // fall short of NearlyOne far out (its tail terms are cut at 1e-4 of the
  // sum), so that its upper bound comes from the fallback search.
  std::string rest = console.Output();
  // Consecutive notes are counted on one line.
  rest = std::regex_replace(rest,
                            std::regex("   Warning:  CDF of NoncentralF asymptoted below NearlyOne\\."
                                       "( \\(repeated [0-9]+ times\\))?\n"),
                            "");
  EXPECT_EQ(rest, "");
}

}  // namespace

// Families whose practical bounds are quantile cuts: beyond those bounds,
// wherever the family's formula is defined, the density and the distribution
// function still follow the formula, so a score out there costs its true
// log-density in a likelihood. Expected values from Boost.Math (the
// hyperbolic-tangent family from its closed form).
#include <gtest/gtest.h>

#include <boost/math/distributions/cauchy.hpp>
#include <boost/math/distributions/extreme_value.hpp>
#include <boost/math/distributions/inverse_gaussian.hpp>
#include <boost/math/distributions/logistic.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/pareto.hpp>
#include <boost/math/distributions/rayleigh.hpp>
#include <boost/math/distributions/weibull.hpp>
#include <cmath>
#include <functional>
#include <string>

#include "FamilyTestSupport.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"

using namespace kestrum;
using namespace kestrum::test;
namespace bm = boost::math;
using L = long double;

namespace {

struct Row {
  const char* spec;
  bool above;                         // beyond the upper bound, else below the lower
  L by;                               // how far beyond, in units of the bound's distance from the median
  std::function<L(L)> pdf, cdf;       // the formula
  double tailTolerance = 1e-6;        // relative, of the tail mass beyond x
};

TEST(BeyondPracticalBounds, DensityAndDistributionFollowTheFormula) {
  CapturedConsole console;
  const bm::weibull_distribution<L> weibull(3.5L, 520);
  const bm::logistic_distribution<L> logistic(100, 15);
  const bm::extreme_value_distribution<L> gumbel(10, 2);
  const bm::rayleigh_distribution<L> rayleigh(3);
  const bm::pareto_distribution<L> pareto(2, 3);
  const bm::inverse_gaussian_distribution<L> wald(2.0L / 1.5L, 4.0L);  // mean a/mu, shape a^2/sigma^2
  const bm::cauchy_distribution<L> cauchy(0, 1);
  const bm::normal_distribution<L> normal(100, 15);
  const Row rows[] = {
      {"Weibull(520,3.5,0)", true, 0.3L, [&](L x) { return bm::pdf(weibull, x); },
       [&](L x) { return bm::cdf(weibull, x); }},
      {"Logistic(100,15)", true, 0.5L, [&](L x) { return bm::pdf(logistic, x); },
       [&](L x) { return bm::cdf(logistic, x); }},
      {"Logistic(100,15)", false, 0.5L, [&](L x) { return bm::pdf(logistic, x); },
       [&](L x) { return bm::cdf(logistic, x); }},
      {"ExtremeVal(10,2)", true, 0.5L, [&](L x) { return bm::pdf(gumbel, x); },
       [&](L x) { return bm::cdf(gumbel, x); }},
      {"Rayleigh(3)", true, 0.3L, [&](L x) { return bm::pdf(rayleigh, x); },
       [&](L x) { return bm::cdf(rayleigh, x); }},
      {"Pareto1(2,3)", true, 0.5L, [&](L x) { return bm::pdf(pareto, x); },
       [&](L x) { return bm::cdf(pareto, x); }},
      // Far out the second term of the distribution function is the
      // family's asymptotic form, good to a few parts in 1e4 of the tail.
      {"Wald3(1.5,1,2)", true, 0.2L, [&](L x) { return bm::pdf(wald, x); },
       [&](L x) { return bm::cdf(wald, x); }, 1e-3},
      {"HyperTan(0.5)", true, 0.3L,
       [](L x) {
         const L c = std::cosh(0.5L * x);
         return 0.5L / (c * c);
       },
       [](L x) { return std::tanh(0.5L * x); }},
      {"Cauchy(0,1)", true, 0.5L, [&](L x) { return bm::pdf(cauchy, x); },
       [&](L x) { return bm::cdf(cauchy, x); }},
      {"Normal(100,15)", true, 0.1L, [&](L x) { return bm::pdf(normal, x); }, nullptr},
  };
  for (const Row& row : rows) {
    auto rv = Make(row.spec);
    ASSERT_NE(rv, nullptr) << row.spec;
    const L median = rv->InverseCDF(0.5L);
    const L bound = row.above ? rv->UpperBound : rv->LowerBound;
    const L x = bound + row.by * (bound - median);
    const L pdf = row.pdf(x);
    ASSERT_GT(pdf, 0) << row.spec << " at " << static_cast<double>(x);
    EXPECT_NEAR_REAL(rv->PDF(x) / pdf, 1, 1e-9) << row.spec << " PDF at " << static_cast<double>(x);
    if (row.cdf) {
      // Compared on the side where it is small, as the tail mass beyond x.
      const L tail = row.above ? 1 - row.cdf(x) : row.cdf(x);
      const L got = row.above ? 1 - rv->CDF(x) : rv->CDF(x);
      EXPECT_NEAR_REAL(got / tail, 1, row.tailTolerance) << row.spec << " CDF at " << static_cast<double>(x);
    }
  }
  EXPECT_EQ(console.Output(), "");
}

// A likelihood with one score beyond Weibull's practical upper bound costs
// that score's log-density, not the floor for impossible scores.
TEST(BeyondPracticalBounds, LikelihoodOfAScoreBeyondTheBound) {
  auto rv = Make("Weibull(520,3.5,0)");
  ASSERT_NE(rv, nullptr);
  const bm::weibull_distribution<L> weibull(3.5L, 520);
  const L x[] = {0, 500, rv->UpperBound * 1.05L};
  const L expected = std::log(bm::pdf(weibull, x[1])) + std::log(bm::pdf(weibull, x[2]));
  EXPECT_NEAR_REAL(rv->LnLikelihood(2, x), expected, 1e-9);
}

}  // namespace

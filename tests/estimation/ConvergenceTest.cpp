// Fits that reach the criterion's optimum and say how they ended.
//
// The likelihood fits start from values a user would type and must reach a
// log-likelihood within 1e-6 of the one an independent optimiser finds: a
// plain Nelder-Mead search written here, over closed-form log-likelihoods
// written here (with Boost.Math for the normal distribution function), on
// samples drawn here by inversion (Boost.Math quantiles) from a fixed seed,
// with and without a few far outliers.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/cauchy.hpp>
#include <boost/math/distributions/exponential.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/logistic.hpp>
#include <boost/math/distributions/lognormal.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/weibull.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "estimation/SearchSettings.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
namespace bm = boost::math;
using L = long double;
using V = std::vector<L>;

namespace {

double D(L x) { return static_cast<double>(x); }

// ---------------------------------------------------------------------------
// The independent optimiser: Nelder-Mead with the usual coefficients (1, 2,
// 1/2, 1/2), restarted from its best point with a fresh simplex until a
// restart gains less than 1e-13.

L NelderMead(const std::function<L(const V&)>& f, V& x) {
  const std::size_t n = x.size();
  L best = f(x);
  for (int restart = 0; restart < 30; ++restart) {
    std::vector<V> p(n + 1, x);
    std::vector<L> e(n + 1);
    for (std::size_t i = 0; i < n; ++i) p[i + 1][i] += x[i] != 0 ? 0.1L * std::fabs(x[i]) : 0.1L;
    for (std::size_t i = 0; i <= n; ++i) e[i] = f(p[i]);
    for (int it = 0; it < 20000; ++it) {
      std::vector<std::size_t> o(n + 1);
      for (std::size_t i = 0; i <= n; ++i) o[i] = i;
      std::sort(o.begin(), o.end(), [&](std::size_t a, std::size_t b) { return e[a] < e[b]; });
      const std::size_t lo = o[0], hi = o[n], second = o[n - 1];
      if (e[hi] - e[lo] <= 1e-16L * (1 + std::fabs(e[lo]))) break;
      V c(n, 0);
      for (std::size_t i = 0; i <= n; ++i)
        if (i != hi)
          for (std::size_t j = 0; j < n; ++j) c[j] += p[i][j] / static_cast<L>(n);
      auto along = [&](L t) {
        V y(n);
        for (std::size_t j = 0; j < n; ++j) y[j] = c[j] + t * (p[hi][j] - c[j]);
        return y;
      };
      V r = along(-1);
      const L er = f(r);
      if (er < e[lo]) {
        V g = along(-2);
        const L eg = f(g);
        if (eg < er) {
          p[hi] = g;
          e[hi] = eg;
        } else {
          p[hi] = r;
          e[hi] = er;
        }
      } else if (er < e[second]) {
        p[hi] = r;
        e[hi] = er;
      } else {
        V k = er < e[hi] ? along(-0.5L) : along(0.5L);
        const L ek = f(k);
        if (ek < std::min(er, e[hi])) {
          p[hi] = k;
          e[hi] = ek;
        } else {
          for (std::size_t i = 0; i <= n; ++i) {
            if (i == lo) continue;
            for (std::size_t j = 0; j < n; ++j) p[i][j] = p[lo][j] + 0.5L * (p[i][j] - p[lo][j]);
            e[i] = f(p[i]);
          }
        }
      }
    }
    const std::size_t lo = static_cast<std::size_t>(std::min_element(e.begin(), e.end()) - e.begin());
    const L gain = best - e[lo];
    if (e[lo] < best) {
      best = e[lo];
      x = p[lo];
    }
    if (!(gain > 1e-13L)) break;
  }
  return best;
}

// ---------------------------------------------------------------------------
// Closed-form log-densities, each of the family's own parameters.

const L LnSqrt2Pi = 0.5L * std::log(2 * std::numbers::pi_v<L>);

L LnNormalCdf(L z) { return std::log(0.5L * std::erfc(-z / std::numbers::sqrt2_v<L>)); }

struct Case {
  const char* name;
  const char* start;  // what a user would type
  int nParms;         // parameters the fit moves, in the family's order
  std::function<L(const V&, L)> lnPdf;        // log-density at x for parameters p
  std::function<L(L)> quantile;               // of the generating distribution
  std::vector<L> outliers;                    // far scores added to the second sample
  std::vector<bool> positive;                 // parameter confined to (0, inf)
};

std::vector<Case> Cases() {
  const bm::normal_distribution<L> normal(100, 15);
  const bm::lognormal_distribution<L> lognormal(6, 0.4L);
  const bm::weibull_distribution<L> weibull(3.5L, 520);
  const bm::gamma_distribution<L> gamma(10, 50);  // shape 10, rate 0.02
  const bm::normal_distribution<L> exgNormal(450, 50);
  const bm::exponential_distribution<L> exgExp(1.0L / 150);
  const bm::cauchy_distribution<L> cauchy(50, 10);
  const bm::logistic_distribution<L> logistic(100, 15);
  return {
      {"Normal", "Normal(90,10)", 2,
       [](const V& p, L x) {
         const L z = (x - p[0]) / p[1];
         return -std::log(p[1]) - LnSqrt2Pi - z * z / 2;
       },
       [=](L u) { return bm::quantile(normal, u); }, {235, -20, 280}, {false, true}},
      {"LogNormal", "LogNormal(5,1)", 2,
       [](const V& p, L x) {
         const L z = (std::log(x) - p[0]) / p[1];
         return -std::log(p[1] * x) - LnSqrt2Pi - z * z / 2;
       },
       [=](L u) { return bm::quantile(lognormal, u); }, {9000, 30, 12000}, {false, true}},
      // The origin stays at 0, as it would for response times.
      {"Weibull", "Weibull(400,2,0) RRF", 2,
       [](const V& p, L x) {
         const L z = x / p[0];
         return std::log(p[1] / p[0]) + (p[1] - 1) * std::log(z) - std::pow(z, p[1]);
       },
       [=](L u) { return bm::quantile(weibull, u); }, {1500, 1700, 20}, {true, true}},
      {"RNGamma", "RNGamma(5,0.01)", 2,
       [](const V& p, L x) {
         return p[0] * std::log(p[1]) + (p[0] - 1) * std::log(x) - p[1] * x - std::lgamma(p[0]);
       },
       [=](L u) { return bm::quantile(gamma, u); }, {2000, 2400, 5}, {true, true}},
      {"ExGaussian", "ExGaussian(400,40,0.01)", 3,
       [](const V& p, L x) {
         const L mu = p[0], s = p[1], r = p[2];
         return std::log(r) + r * (mu - x) + r * r * s * s / 2 + LnNormalCdf((x - mu) / s - r * s);
       },
       [=](L u) {
         // Inversion of two uniforms from one: the second from the first's
         // lower-order digits (any fixed pairing serves).
         const L v = std::fmod(u * 7919, 1.0L);
         return bm::quantile(exgNormal, u) + bm::quantile(exgExp, v > 0 ? v : 0.5L);
       },
       {2200, 2500, 150}, {false, true, true}},
      {"Cauchy", "Cauchy(40,5)", 2,
       [](const V& p, L x) {
         const L z = (x - p[0]) / p[1];
         return -std::log(std::numbers::pi_v<L> * p[1] * (1 + z * z));
       },
       [=](L u) { return bm::quantile(cauchy, u); }, {1e5L, -8e4L, 3e5L}, {false, true}},
      {"Logistic", "Logistic(90,10)", 2,
       [](const V& p, L x) {
         const L z = -std::fabs(x - p[0]) / p[1];
         return z - std::log(p[1]) - 2 * std::log1p(std::exp(z));
       },
       [=](L u) { return bm::quantile(logistic, u); }, {500, -250, 600}, {false, true}},
  };
}

// A sample of n scores by inversion of fixed-seed uniforms in (0, 1).
V Sample(const Case& c, int n) {
  std::mt19937_64 gen(20261221);
  V x;
  for (int i = 0; i < n; ++i) {
    const L u = (static_cast<L>(gen() >> 11) + 0.5L) / 9007199254740992.0L;
    x.push_back(c.quantile(u));
  }
  return x;
}

// The best log-likelihood the independent optimiser finds, over parameters
// searched on a log scale where they must be positive, from the user's
// starting values.
L IndependentOptimum(const Case& c, const V& x, const V& start) {
  auto toParms = [&](const V& q) {
    V p(q.size());
    for (std::size_t i = 0; i < q.size(); ++i) p[i] = c.positive[i] ? std::exp(q[i]) : q[i];
    return p;
  };
  auto minusLnL = [&](const V& q) {
    const V p = toParms(q);
    L s = 0;
    for (L xi : x) s += c.lnPdf(p, xi);
    return std::isfinite(s) ? -s : 1e300L;
  };
  V q(start.size());
  for (std::size_t i = 0; i < start.size(); ++i) q[i] = c.positive[i] ? std::log(start[i]) : start[i];
  return -NelderMead(minusLnL, q);
}

// The case by its name in test listings.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LikelihoodFits : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override { EstimationStart(); }
};

TEST_P(LikelihoodFits, ReachTheIndependentOptimum) {
  const Case& c = GetParam();
  CapturedConsole console;
  for (const bool withOutliers : {false, true}) {
    SCOPED_TRACE(withOutliers ? "with far outliers" : "drawn from the family");
    V x = Sample(c, 400);
    if (withOutliers) x.insert(x.end(), c.outliers.begin(), c.outliers.end());
    std::unique_ptr<GenericRV> rv;
    const std::string spec = c.start;
    const std::size_t blank = spec.find(' ');
    ASSERT_TRUE(MakeDistributionOK(rv, spec.substr(0, blank)) && rv) << console.Output();
    const std::string letters = blank == std::string::npos ? rv->FitControl : spec.substr(blank + 1);
    V start;
    for (int16_t i = 1; i <= c.nParms; ++i) start.push_back(rv->ithParm(i));
    V scores(x.size() + 1);  // 1-based
    std::copy(x.begin(), x.end(), scores.begin() + 1);
    rv->MLFit(static_cast<int32_t>(x.size()), scores.data(), letters);
    const L kestrum = -LastFitError;
    const L independent = IndependentOptimum(c, x, start);
    EXPECT_NEAR_REAL(kestrum, independent, 1e-6) << rv->Description;
    EXPECT_TRUE(LastFitSummary.Valid);
    EXPECT_NE(LastFitSummary.Message, "Reached max number of function evaluations.");
    EXPECT_TRUE(LastFitSummary.AtLimit.empty()) << rv->Description;
  }
  EXPECT_EQ(console.Output(), "");
}

INSTANTIATE_TEST_SUITE_P(Families, LikelihoodFits, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// An integer parameter moves by whole units and settles on the best integer.
// For Gamma(N, Rate) the best rate for a given N is N / mean, so the best N
// maximises the profile log-likelihood
//   n N ln(N / mean) + (N - 1) sum ln x - n N - n lnGamma(N).
TEST(IntegerParameters, GammaStagesSettleOnTheBestInteger) {
  EstimationStart();
  CapturedConsole console;
  const bm::gamma_distribution<L> truth(25, 20);
  std::mt19937_64 gen(7);
  V x(401);
  L sum = 0, sumLn = 0;
  for (int i = 1; i <= 400; ++i) {
    x[static_cast<std::size_t>(i)] = bm::quantile(truth, (static_cast<L>(gen() >> 11) + 0.5L) / 9007199254740992.0L);
    sum += x[static_cast<std::size_t>(i)];
    sumLn += std::log(x[static_cast<std::size_t>(i)]);
  }
  const L n = 400, mean = sum / n;
  int bestN = 0;
  L bestLnL = -1e300L;
  for (int k = 1; k <= 200; ++k) {
    const L lnL = n * k * std::log(k / mean) + (k - 1) * sumLn - n * k - n * std::lgamma(static_cast<L>(k));
    if (lnL > bestLnL) {
      bestLnL = lnL;
      bestN = k;
    }
  }
  std::unique_ptr<GenericRV> rv;
  ASSERT_TRUE(MakeDistributionOK(rv, "Gamma(10,0.02)") && rv);
  rv->MLFit(400, x.data(), rv->FitControl);
  EXPECT_EQ(rv->ithParm(1), bestN);
  EXPECT_NEAR_REAL(rv->ithParm(2), bestN / mean, 1e-6 * (bestN / mean));
  EXPECT_NEAR_REAL(-LastFitError, bestLnL, 1e-6);
  EXPECT_EQ(console.Output(), "");
}

// Three moments of an ex-Gaussian, matched exactly by ExGaussian(400, 5,
// 0.01): mean 400 + 100, variance 5^2 + 100^2, third central moment
// 2 100^3. The exact higher moment keeps the fit off the generic integral,
// which fails as Sigma shrinks.
// The 10th, 50th and 90th percentiles of Normal(100, 15) (100 -+ 15 z_0.9,
// z_0.9 from Boost.Math), fitted from Normal(0,1), whose bounds lie far below
// every score: the misfit must not jump as the upper bound moves past them.
TEST(PercentileFits, ANormalStartedFarAwayReachesThePercentiles) {
  CapturedConsole console;
  const L z = bm::quantile(bm::normal_distribution<L>(), 0.9L);
  Real x[] = {0, 100 - 15 * z, 100, 100 + 15 * z};
  Real p[] = {0, 0.1L, 0.5L, 0.9L};
  std::unique_ptr<GenericRV> rv;
  ASSERT_TRUE(MakeDistributionOK(rv, "Normal(0,1)") && rv);
  rv->PctileFit(3, x, p, "RR");
  // The misfit is in probability and the search stops once it is below
  // 1e-10, which leaves the parameters within about 1e-3 of the truth.
  EXPECT_NEAR_REAL(rv->ithParm(1), 100, 1e-3);
  EXPECT_NEAR_REAL(rv->ithParm(2), 15, 1e-3);
  EXPECT_LE(D(LastFitError), 1e-9);
}

TEST(MomentFits, ExGaussianMatchesThreeMoments) {
  EstimationStart();
  CapturedConsole console;
  std::unique_ptr<GenericRV> rv;
  ASSERT_TRUE(MakeDistributionOK(rv, "ExGaussian(400,40,0.01)") && rv);
  const L targets[] = {0, 500, 10025, 2000000};
  rv->MomentFit(3, targets, rv->FitControl);
  EXPECT_NEAR_REAL(rv->ithParm(1), 400, 1e-3);
  EXPECT_NEAR_REAL(rv->ithParm(2), 5, 1e-3);
  EXPECT_NEAR_REAL(rv->ithParm(3), 0.01, 1e-8);
  EXPECT_LT(D(LastFitError), 1e-6);
  EXPECT_EQ(console.Output(), "");
}

// Scores that are all equal drive a normal's Sigma to its limit 0: the fit
// says so, as it says when a restart lowered the error by more than the
// acceptable error (a moment fit whose first search stops on small steps).
TEST(FitSummary, ParameterAtItsLimitAndRestartsThatMattered) {
  EstimationStart();
  CapturedConsole console;
  std::unique_ptr<GenericRV> rv;
  ASSERT_TRUE(MakeDistributionOK(rv, "Normal(10,2)") && rv);
  NoWarnings = true;
  const L same[] = {0, 12, 12, 12, 12, 12};
  rv->MLFit(5, same, "RR");
  NoWarnings = false;
  ASSERT_EQ(LastFitSummary.AtLimit.size(), 1u) << rv->Description;
  EXPECT_EQ(LastFitSummary.AtLimit[0].first, 2);
  EXPECT_EQ(LastFitSummary.AtLimit[0].second, 0);
  EXPECT_EQ(LastFitSummary.FreeCount, 2);
  EXPECT_GT(LastFitSummary.Evaluations, 0);

  // Mean 3, variance 4 and central moments 0 and 48 of Normal(3, 2).
  ASSERT_TRUE(MakeDistributionOK(rv, "Normal(0,1)") && rv);
  const L four[] = {0, 3, 4, 0, 48};
  rv->MomentFit(4, four, "RR");
  EXPECT_LE(LastFitError, 1e-10L);
  EXPECT_GE(LastFitSummary.Restarts, 1);
  EXPECT_TRUE(LastFitSummary.RestartMattered);
  EXPECT_TRUE(LastFitSummary.AtLimit.empty());
}

}  // namespace

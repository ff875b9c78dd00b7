// The fit operations: each criterion drives the search to the optimum that a
// closed form or an independent library gives, the fit-control letters
// choose what moves, and the criteria's error objects treat rejected
// parameters as a very bad fit.
#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <numeric>

#include "FitTestFamilies.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "estimation/FitCriteria.hpp"
#include "estimation/RunSearch.hpp"
#include "estimation/SearchSettings.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::NormalTestRV;
using kestrum::test::RangeTestRV;

namespace {

class Fits : public ::testing::Test {
 protected:
  void SetUp() override {
    EstimationStart();
    DistributionsStart();
  }
  void TearDown() override {
    EstimationStart();
    DistributionsStart();
  }
  CapturedConsole con;
};

// Twenty scores, 1-based (element 0 unused).
const Real kScores[21] = {0,     98.2L,  104.5L, 87.1L,  110.3L, 95.0L, 101.7L,
                          99.9L, 120.4L, 92.6L,  105.8L, 88.8L,  97.3L, 103.1L,
                          111.9L, 94.4L, 100.2L, 108.7L, 90.5L,  102.6L, 96.1L};
constexpr int kN = 20;

// Closed forms of the normal likelihood: the maximum-likelihood estimates are
// the sample mean and the standard deviation with divisor n; minus the
// log-likelihood at (mu, sigma) is n ln(sigma sqrt(2 pi)) + sum (x-mu)^2 / (2 sigma^2).
Real SampleMean(const Real* x, int n) {
  Real s = 0;
  for (int i = 1; i <= n; ++i) s += x[i];
  return s / n;
}
Real RootMeanSquare(const Real* x, int n, Real about) {
  Real s = 0;
  for (int i = 1; i <= n; ++i) s += (x[i] - about) * (x[i] - about);
  return std::sqrt(s / n);
}
Real MinusLnL(const Real* x, int n, Real mu, Real sigma) {
  Real s = 0;
  for (int i = 1; i <= n; ++i) s += (x[i] - mu) * (x[i] - mu);
  return n * std::log(sigma * std::sqrt(2 * 3.14159265358979323846264L)) + s / (2 * sigma * sigma);
}


}  // namespace

TEST_F(Fits, LikelihoodFitFindsTheClosedFormEstimates) {
  NormalTestRV rv(95, 12);
  rv.MLFit(kN, kScores, "RR");
  const Real mean = SampleMean(kScores, kN);
  const Real sd = RootMeanSquare(kScores, kN, mean);
  EXPECT_NEAR_REAL(rv.Mu, mean, 1e-6);
  EXPECT_NEAR_REAL(rv.Sigma, sd, 1e-6);
  EXPECT_NEAR_REAL(LastFitError, MinusLnL(kScores, kN, mean, sd), 1e-9);
  EXPECT_NE(LastConvergenceMessage, "Reached acceptable error level.");
  // The distribution is left at the final point, whose error is LastFitError.
  EXPECT_NEAR_REAL(-rv.LnLikelihood(kN, kScores), LastFitError, 1e-12);
  EXPECT_EQ(con.Output(), "");
}

// On a small scale the density exceeds 1, so minus the log-likelihood is
// negative; the acceptable-error stop (1e-10 by default) must not end the
// search at its first point.
TEST_F(Fits, LikelihoodErrorMayBeNegative) {
  Real scaled[kN + 1] = {0};
  for (int i = 1; i <= kN; ++i) scaled[i] = kScores[i] / 1000;
  NormalTestRV rv(0.09L, 0.02L);
  rv.MLFit(kN, scaled, "RR");
  const Real mean = SampleMean(scaled, kN);
  const Real sd = RootMeanSquare(scaled, kN, mean);
  EXPECT_LT(LastFitError, 0);
  EXPECT_NEAR_REAL(LastFitError, MinusLnL(scaled, kN, mean, sd), 1e-9);
  EXPECT_NEAR_REAL(rv.Mu, mean, 1e-8);
  EXPECT_NEAR_REAL(rv.Sigma, sd, 1e-8);
  EXPECT_NE(LastConvergenceMessage, "Reached acceptable error level.");
  EXPECT_GT(rv.inits.size(), 50u);
}

// The fit-control letters: F (either case) fixes a parameter, anything else
// frees it. With mu fixed at m0 the estimate of sigma is the root mean
// square about m0; with sigma fixed the estimate of mu is the sample mean.
TEST_F(Fits, FitControlLettersChooseWhatMoves) {
  const Real mean = SampleMean(kScores, kN);
  struct Row {
    const char* letters;
    bool muFree, sigmaFree;
  } rows[] = {{"RF", true, false}, {"rf", true, false}, {"Ri", true, true},
              {"FR", false, true}, {"fI", false, true}, {"RR", true, true}};
  for (const Row& row : rows) {
    NormalTestRV rv(95, 12);
    rv.MLFit(kN, kScores, row.letters);
    const Real mu = row.muFree ? mean : 95;
    const Real sigma = row.sigmaFree ? RootMeanSquare(kScores, kN, mu) : 12;
    if (row.muFree)
      EXPECT_NEAR_REAL(rv.Mu, mu, 1e-6) << row.letters;
    else
      EXPECT_EQ(rv.Mu, 95) << row.letters;
    if (row.sigmaFree)
      EXPECT_NEAR_REAL(rv.Sigma, sigma, 1e-6) << row.letters;
    else
      EXPECT_EQ(rv.Sigma, 12) << row.letters;
    EXPECT_NEAR_REAL(LastFitError, MinusLnL(kScores, kN, mu, sigma), 1e-9) << row.letters;
  }
}

TEST_F(Fits, AllFixedFitsNothing) {
  NormalTestRV rv(95, 12);
  Con().Write("...Fitting data set   1, distribution   1...");
  rv.MLFit(kN, kScores, "FF");
  EXPECT_EQ(rv.Mu, 95);
  EXPECT_EQ(rv.Sigma, 12);
  EXPECT_NEAR_REAL(LastFitError, MinusLnL(kScores, kN, 95, 12), 1e-12);
  EXPECT_EQ(con.Output(),
            "...Fitting data set   1, distribution   1...\n"
            "!  Estimation is not needed, because there are no free parameters.\n");
  // One evaluation at the given values besides the construction's Init.
  EXPECT_EQ(rv.inits.size(), 2u);
}

// Letters beyond the family's parameters add no idle search coordinates:
// the fit is the same as with one letter per parameter.
TEST_F(Fits, ExtraFitControlLettersChangeNothing) {
  NormalTestRV a(95, 12), b(95, 12);
  a.MLFit(kN, kScores, "RR");
  const std::string message = LastConvergenceMessage;
  b.MLFit(kN, kScores, "RRRR");
  EXPECT_EQ(LastConvergenceMessage, message);
  EXPECT_EQ(a.inits, b.inits);
}

// Mean 3 and variance 4 are matched exactly by Normal(3, 2); the moment
// error reaches the acceptable level, so |mu - 3| and |sigma^2 - 4| are at
// most 1e-5. With the third and fourth central moments added (0 and 3
// sigma^4 = 48) the same parameters match all four.
TEST_F(Fits, MomentFitThatCanMatchStopsAtAcceptableError) {
  const Real two[3] = {0, 3, 4};
  const Real four[5] = {0, 3, 4, 0, 48};
  struct Row {
    int n;
    const Real* targets;
  } rows[] = {{2, two}, {4, four}};
  for (const Row& row : rows) {
    NormalTestRV rv(0, 1);
    rv.MomentFit(row.n, row.targets, "RR");
    EXPECT_EQ(LastConvergenceMessage, "Reached acceptable error level.") << row.n;
    EXPECT_LE(LastFitError, 1e-10L) << row.n;
    EXPECT_NEAR_REAL(rv.Mu, 3, 1e-5) << row.n;
    EXPECT_NEAR_REAL(rv.Sigma * rv.Sigma, 4, 1e-5) << row.n;
    EXPECT_LE(rv.MomentFitError(row.n, row.targets), 1e-10L) << row.n;
  }
}

// Percentile points of Normal(10, 3): x = 10 + 3 z_p with z_p the standard
// normal quantile from Boost.Math. The misfit is in probability, so an error
// of 1e-10 leaves the parameters within about 1e-4 of the truth.
TEST_F(Fits, PercentileFitRecoversTheGeneratingNormal) {
  const boost::math::normal_distribution<long double> standard;
  Real p[6] = {0, 0.1L, 0.25L, 0.5L, 0.75L, 0.9L};
  Real x[6] = {0};
  for (int i = 1; i <= 5; ++i) x[i] = 10 + 3 * boost::math::quantile(standard, p[i]);
  NormalTestRV rv(8, 2);
  rv.PctileFit(5, x, p, "RR");
  EXPECT_NEAR_REAL(rv.Mu, 10, 1e-3);
  EXPECT_NEAR_REAL(rv.Sigma, 3, 1e-3);
  EXPECT_LE(LastFitError, 1e-10L);
}

// Bin proportions of Normal(0.3, 1.2) from Boost.Math; the lower edge is so
// far out that no probability lies below it, so the generating parameters
// give a chi-square of 0.
TEST_F(Fits, ChiSquareFitRecoversTheGeneratingNormal) {
  const boost::math::normal_distribution<long double> truth(0.3L, 1.2L);
  const Real tops[5] = {-60, -1, 0, 1, 2};
  Real props[5] = {0};
  for (int i = 1; i <= 4; ++i)
    props[i] = boost::math::cdf(truth, tops[i]) - boost::math::cdf(truth, tops[i - 1]);
  NormalTestRV rv(0, 1);
  rv.ChiSqFit(4, tops, props, "RR");
  EXPECT_NEAR_REAL(rv.Mu, 0.3, 1e-3);
  EXPECT_NEAR_REAL(rv.Sigma, 1.2, 1e-3);
  EXPECT_LE(LastFitError, 1e-10L);
}

// Parameters the family rejects (a >= b) count as a very bad fit in each of
// the four main criteria.
TEST_F(Fits, RejectedParametersAreAVeryBadFit) {
  RangeTestRV rv(0, 10);
  const Real x[3] = {0, 2, 3};
  const Real tops[3] = {0, 5, 10};
  const Real props[3] = {0, 0.5L, 0.5L};
  const Real moments[3] = {0, 5, 8};
  MomentFitObj moment(rv, 2, moments);
  PctileFitObj pctile(rv, 2, x, props);
  ChiSqFitObj chisq(rv, 2, tops, props);
  MLFitObj ml(rv, 2, x);
  NoWarnings = true;  // the family's own rejection warnings
  for (FitObj* fit : std::initializer_list<FitObj*>{&moment, &pctile, &chisq, &ml}) {
    fit->PackParameters("RR");
    ASSERT_EQ(fit->NFree, 2);
    fit->X[1] = 4;
    fit->X[2] = 3;
    EXPECT_EQ(fit->Error(), 9999999999.0L);
    EXPECT_FALSE(rv.Initialized);
    fit->X[1] = 0;
    fit->X[2] = 10;
    EXPECT_LT(fit->Error(), 9999999999.0L);
    EXPECT_TRUE(rv.Initialized);
  }
}

TEST_F(Fits, LikelihoodObjectSwitchesTheAcceptableErrorStopOff) {
  RangeTestRV rv(0, 10);
  const Real x[2] = {0, 1};
  MLFitObj ml(rv, 1, x);
  EXPECT_EQ(ml.AcceptableError, -9.99999e+40L);
  MomentFitObj moment(rv, 1, x);
  EXPECT_EQ(moment.AcceptableError, 1e-10L);
}

// The main fits search with the distribution's own starting step, minimum
// step and evaluation limit.
TEST_F(Fits, MainFitsUseTheDistributionsOwnSearchSettings) {
  NormalTestRV rv(95, 12);
  rv.SimplexTol1 = 0.5L;
  rv.SimplexMaxIter = 5;
  rv.MLFit(kN, kScores, "RF");
  // Construction, the starting evaluation, then the first trial.
  ASSERT_GE(rv.inits.size(), 3u);
  EXPECT_EQ(rv.inits[1].first, 95);
  EXPECT_EQ(rv.inits[2].first, 95.5L);
  EXPECT_EQ(LastConvergenceMessage, "Reached max number of function evaluations.");

  NormalTestRV coarse(95, 12);
  coarse.SimplexTol2 = 1;  // a minimum step of 1 ends the search early
  coarse.MLFit(kN, kScores, "RF");
  EXPECT_EQ(LastConvergenceMessage, "Step size below minimum.");
}

TEST_F(Fits, NoWarningsIsRestored) {
  for (bool before : {false, true}) {
    NoWarnings = before;
    NormalTestRV rv(95, 12);
    rv.MLFit(kN, kScores, "RR");
    EXPECT_EQ(NoWarnings, before);
  }
}

// A likelihood fit from a grid of starting points over mu and the stored
// (square-root) form of sigma ends at the same closed-form estimates.
TEST_F(Fits, GridSearchFitEndsAtTheEstimates) {
  SearchDescriptor& d = SearchDescriptors[1];
  d.Mode = SearchMode::GridSearch;
  d.SimplexFlag = 0;
  d.NDescribed = 2;
  d.Min[1] = 80;
  d.Max[1] = 120;
  d.NSteps[1] = 3;
  d.Min[2] = 1;
  d.Max[2] = 5;
  d.NSteps[2] = 3;
  NormalTestRV rv(0, 1);
  rv.MLFit(kN, kScores, "RR");
  const Real mean = SampleMean(kScores, kN);
  EXPECT_NEAR_REAL(rv.Mu, mean, 1e-6);
  EXPECT_NEAR_REAL(rv.Sigma, RootMeanSquare(kScores, kN, mean), 1e-6);
  EXPECT_EQ(d.Searches, 1);
  // The grid's first point: mu = 80, sigma = 1^2.
  EXPECT_EQ(rv.inits[1], (std::pair<Real, Real>(80, 1)));
}

// Grouped yes/no data at two stimulus values fitted by a two-parameter
// model: the fit is saturated, so the fitted CDF equals the observed
// proportions 1 - counts/trials: 0.5 at x = 0 and 0.84 at x = 1, that is
// mu = 0 and sigma = 1 / z(0.84) with z the standard normal quantile
// (Boost.Math). With two alternatives (guessing rate 1/2) the observed
// proportions 0.75 and 0.92 correspond to the same CDF values.
TEST_F(Fits, YesNoFitsMatchSaturatedData) {
  const boost::math::normal_distribution<long double> standard;
  const Real sigma = 1 / boost::math::quantile(standard, 0.84L);
  const Real x[3] = {0, 0, 1};
  const int16_t trials[3] = {0, 100, 100};
  const int16_t counts[3] = {0, 50, 16};
  const int16_t guessCounts[3] = {0, 25, 8};
  // Minus the binomial log-likelihood at the observed proportions.
  const Real minusLnL = -(50 * std::log(0.5L) + 50 * std::log(0.5L) + 84 * std::log(0.84L) +
                          16 * std::log(0.16L));
  const Real minusLnLGuess = -(75 * std::log(0.75L) + 25 * std::log(0.25L) +
                               92 * std::log(0.92L) + 8 * std::log(0.08L));
  struct Row {
    const char* name;
    void (*fit)(NormalTestRV&, const Real*, const int16_t*, const int16_t*, const int16_t*);
    Real error;
    Real tol;
  } rows[] = {
      {"YNMLFit",
       [](NormalTestRV& rv, const Real* x, const int16_t* t, const int16_t* c, const int16_t*) {
         rv.YNMLFit(2, x, t, c, "RR");
       },
       minusLnL, 1e-9L},
      {"YNChiSqFit",
       [](NormalTestRV& rv, const Real* x, const int16_t* t, const int16_t* c, const int16_t*) {
         rv.YNChiSqFit(2, x, t, c, "RR");
       },
       0, 1e-9L},
      {"YNMLFitGuess",
       [](NormalTestRV& rv, const Real* x, const int16_t* t, const int16_t*, const int16_t* g) {
         rv.YNMLFitGuess(2, 2, x, t, g, "RR");
       },
       minusLnLGuess, 1e-9L},
      {"YNChiSqFitGuess",
       [](NormalTestRV& rv, const Real* x, const int16_t* t, const int16_t*, const int16_t* g) {
         rv.YNChiSqFitGuess(2, 2, x, t, g, "RR");
       },
       0, 1e-9L},
  };
  for (const Row& row : rows) {
    NormalTestRV rv(0.5L, 2);
    row.fit(rv, x, trials, counts, guessCounts);
    EXPECT_NEAR_REAL(rv.Mu, 0, 1e-4) << row.name;
    EXPECT_NEAR_REAL(rv.Sigma, sigma, 1e-4) << row.name;
    EXPECT_NEAR_REAL(LastFitError, row.error, row.tol) << row.name;
  }
}

// The yes/no fits take their steps from the run-wide settings and keep the
// run-wide evaluation limit, not the distribution's.
TEST_F(Fits, YesNoFitsUseTheRunWideSearchSettings) {
  const Real x[3] = {0, 0, 1};
  const int16_t trials[3] = {0, 100, 100};
  const int16_t counts[3] = {0, 50, 16};
  SimplexStartingStep = 0.25L;
  SearchDefaults.MaxIteration = 3;
  NormalTestRV rv(0.5L, 2);
  rv.SimplexTol1 = 7;
  rv.SimplexMaxIter = 1000;
  rv.YNMLFit(2, x, trials, counts, "RF");
  ASSERT_GE(rv.inits.size(), 3u);
  EXPECT_EQ(rv.inits[2].first, 0.75L);
  EXPECT_EQ(LastConvergenceMessage, "Reached max number of function evaluations.");
}

// A percentile point outside the support is measured on the value axis, as a
// point just inside a bound where the distribution function is flat:
// 100 (x - Q(p))^2, so that the misfit does not jump as a bound moves past
// the point. With Q(0.5) = 5 (the generic quantile, good to 0.001): x = -3
// costs 6400 and x = 13 costs 6400 more. A point below the bound with p = 0
// is judged by its probability misfit, (F(-1) - 0)^2 = 0.
TEST_F(Fits, PercentilesOutsideTheSupportCostTheirValueMisfit) {
  RangeTestRV rv(0, 10);
  const Real x[4] = {0, -3, 13, -1};
  const Real p[4] = {0, 0.5L, 0.5L, 0};
  PctileFitObj fit(rv, 3, x, p);
  fit.PackParameters("RR");
  EXPECT_NEAR_REAL(fit.Error(), 12800, 4);
}

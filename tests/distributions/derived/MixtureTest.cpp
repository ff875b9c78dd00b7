// Finite mixtures: against weighted sums of the components' closed forms
// (the normal distribution function from Boost.Math, the discrete
// probabilities counted by hand), their parameters in the interleaved order,
// the kinds, bounds, messages and the running sums, the quantile search of a
// non-continuous mixture, and a likelihood fit that recovers the components.
#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/derived/Mixture.hpp"
#include "estimation/SearchSettings.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;

namespace {

double D(Real x) { return static_cast<double>(x); }

std::unique_ptr<MixtureRV> MakeMixture(const std::string& spec) {
  std::unique_ptr<GenericRV> rv;
  EXPECT_TRUE(MakeDistributionOK(rv, spec)) << spec;
  auto* m = dynamic_cast<MixtureRV*>(rv.get());
  if (m == nullptr) return nullptr;
  (void)rv.release();
  return std::unique_ptr<MixtureRV>(m);
}

Real NormalPdf(Real mu, Real sigma, Real x) {
  return boost::math::pdf(boost::math::normal_distribution<Real>(mu, sigma), x);
}
Real NormalCdf(Real mu, Real sigma, Real x) {
  return boost::math::cdf(boost::math::normal_distribution<Real>(mu, sigma), x);
}

// Below the first value of UniformInt(1,3) the mixture with Normal(0,1) is
// half the normal distribution function.
Real NormalQuantileOfHalfMixture(Real p) {
  return boost::math::quantile(boost::math::normal_distribution<Real>(0, 1), 2 * p);
}

TEST(Mixture, TwoNormalsAreTheWeightedSumsOfTheirClosedForms) {
  CapturedConsole console;
  auto m = MakeMixture("Mixture(0.3,Normal(0,1),Normal(3,1))");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Count, 2);
  EXPECT_EQ(m->Probs[2], 1 - 0.3L);
  EXPECT_EQ(m->Kind, RVKind::Continuous);
  EXPECT_EQ(m->Description, "Mixture(0.3,Normal(0,1),0.7,Normal(3,1))");
  EXPECT_EQ(m->LowerBound, -20);
  EXPECT_EQ(m->UpperBound, 23);
  // AS 66 is good to about 1e-7 in the distribution function.
  EXPECT_NEAR(D(m->CDF(1.5L)), D(0.3L * NormalCdf(0, 1, 1.5L) + 0.7L * NormalCdf(0, 1, -1.5L)), 1e-7);
  for (Real x : {-2.0L, 0.0L, 1.5L, 3.0L, 6.0L}) {
    const Real expected = 0.3L * NormalPdf(0, 1, x) + 0.7L * NormalPdf(3, 1, x);
    EXPECT_NEAR(D(m->PDF(x)), D(expected), D(1e-15L * expected)) << D(x);
  }
  // Moments through the components': mean 0.7 * 3, variance
  // 0.3 * 1 + 0.7 * 10 - 2.1^2.
  EXPECT_NEAR(D(m->Mean()), 2.1, 1e-15);
  EXPECT_NEAR(D(m->Variance()), 2.89, 1e-12);
  EXPECT_NEAR(D(m->MGF(0.5L)), D(0.3L * std::exp(0.125L) + 0.7L * std::exp(1.5L + 0.125L)), 1e-14);
  // The continuous quantile comes from the generic search, to within its
  // value tolerance of 0.001 (the density is below 0.3 there).
  EXPECT_NEAR(D(m->CDF(m->InverseCDF(0.42L))), 0.42, 3e-4);
  EXPECT_EQ(console.Output(), "");
}

TEST(Mixture, ParametersInterleaveProbabilitiesAndComponents) {
  CapturedConsole console;
  auto m = MakeMixture("Mixture(0.2,Normal(0,1),0.5,Exponential(2),Uniform(4,5))");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->NParms, 2 + 2 + 1 + 2);
  EXPECT_EQ(m->FitControl, "FRRFRRR");
  const std::vector<Real> expected = {0.2L, 0, 1, 0.5L, 2, 4, 5};
  for (int16_t i = 1; i <= 7; ++i) EXPECT_EQ(m->ithParm(i), expected[static_cast<std::size_t>(i - 1)]) << i;
  EXPECT_EQ(m->ithParm(8), 0);
  EXPECT_EQ(console.Output(), "   Warning:  Tried to retrieve illegal parameter in Mixture\n");
  console.Clear();

  // A probability reset recomputes the last one; a component index reaches
  // the component, and the bounds follow.
  m->ResetParm(4, 0.6L);
  EXPECT_NEAR(D(m->Probs[3]), 0.2, 1e-18);
  m->ResetParm(7, 9);
  EXPECT_EQ(m->ithParm(7), 9);
  EXPECT_EQ(m->Description, "Mixture(0.2,Normal(0,1),0.6,Exponential(2),0.2,Uniform(4,9))");

  // Through the vector: the probabilities move only when freed, bounded to
  // (0, 1); the fit-control letters are rebuilt at Init.
  m->Parms.Init("RRRRRRR", true);
  m->Parms.Rewind();
  m->ParmsToVector(m->Parms);
  m->Parms.ParmValues[1] = 0;  // logit 0: p1 = 0.5
  m->Parms.ParmValues[2] = 1;  // Mu of the normal
  m->Parms.ParmValues[4] = std::log(0.3L / 0.7L) / 0.5L;  // p2 = 0.3
  m->Parms.Rewind();
  m->ParmsFromVector(m->Parms);
  EXPECT_TRUE(m->Initialized);
  EXPECT_NEAR(D(m->Probs[1]), 0.5, 1e-15);
  EXPECT_NEAR(D(m->Probs[2]), 0.3, 1e-15);
  EXPECT_NEAR(D(m->Probs[3]), 0.2, 1e-15);
  EXPECT_EQ(m->ithParm(2), 1);
  EXPECT_EQ(m->FitControl, "FRRFRRR");

  // Probabilities that sum beyond 1 from the vector are refused.
  m->Parms.Init("RRRRRRR", true);
  m->Parms.ParmValues[1] = 10;
  m->Parms.ParmValues[4] = 10;
  m->Parms.Rewind();
  m->ParmsFromVector(m->Parms);
  EXPECT_FALSE(m->Initialized);
  EXPECT_EQ(LastWarningCode, 4);
}

TEST(Mixture, KindComesFromTheComponentsAndZeroProbabilitiesDoNotWidenTheBounds) {
  CapturedConsole console;
  auto d = MakeMixture("Mixture(0.5,UniformInt(1,3),0.5,UniformInt(2,4))");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Kind, RVKind::Discrete);
  EXPECT_EQ(d->Probs[2], 0.5L);
  // Values 1..4 with probabilities 1/6, 1/3, 1/3, 1/6.
  EXPECT_NEAR(D(d->PDF(2)), 1.0 / 3, 1e-15);
  EXPECT_NEAR(D(d->CDF(2)), 0.5, 1e-15);
  EXPECT_NEAR(D(d->CDF(3.5L)), 5.0 / 6, 1e-15);
  EXPECT_TRUE(d->LegalValue(4));
  EXPECT_FALSE(d->LegalValue(2.5L));
  EXPECT_EQ(d->NearestLegal(4.4L), 4);
  // The bisection ends within its tolerance of the jump that reaches p.
  EXPECT_NEAR(D(d->InverseCDF(0.6L)), 3, 1e-5);
  EXPECT_NEAR(D(d->InverseCDF(0.1L)), 1, 1e-5);

  auto mixed = MakeMixture("Mixture(0.5,UniformInt(1,3),Normal(0,1))");
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->Kind, RVKind::Mixed);
  EXPECT_NEAR(D(mixed->CDF(1)), D(0.5L / 3 + 0.5L * NormalCdf(0, 1, 1)), 1e-7);
  // 0.75 falls in the jump at 2: the distribution function is
  // 0.5 (1/3 + Phi(2)) - 0.5/3 just below 2 and 0.5 (2/3 + Phi(2)) at 2.
  EXPECT_NEAR(D(mixed->InverseCDF(0.75L)), 2, 1e-5);
  EXPECT_NEAR(D(mixed->InverseCDF(0.2L)), D(NormalQuantileOfHalfMixture(0.2L)), 1e-5);

  auto zero = MakeMixture("Mixture(0,Normal(100,1),Normal(0,1))");
  ASSERT_TRUE(zero);
  EXPECT_EQ(zero->LowerBound, -20);
  EXPECT_EQ(zero->UpperBound, 20);
  // Only the second component counts, even where the first's density peaks.
  EXPECT_NEAR(D(zero->PDF(100) / NormalPdf(0, 1, 100)), 1, 1e-12);
  EXPECT_EQ(console.Output(), "");
}

struct FactoryFailure {
  const char* spec;
  std::string lines;  // the console text of the failed creation
};

TEST(Mixture, FactoryAndInitRefusalsSayWhy) {
  const std::string unrecognised = "   Warning:  Unrecognized or improperly specified distribution family: Mixture\n";
  const FactoryFailure cases[] = {
      {"Mixture(0.6,Normal(0,1),0.6,Normal(1,1),Normal(2,1))",
       "   Warning:  Trying to initialize Mixture distrib. with illegal probabilities.\n" + unrecognised},
      {"Mixture(-0.1,Normal(0,1),Normal(1,1))",
       "   Warning:  Trying to initialize Mixture distrib. with illegal probabilities.\n" + unrecognised},
      {"Mixture(half,Normal(0,1),Normal(1,1))",
       "   Warning:  Mixture probabilities must be real numbers.\n" + unrecognised},
      {"Mixture(0.5,Normal(0,1),Nowhere(1))",
       "   Warning:  Unrecognized distribution family: Nowhere\nError initializing basis distribution 2\n" +
           unrecognised},
      // A count warning is the whole message.
      {"Mixture()", "   Warning:  Mixture distribution requires at least 1 basis distribution.\n"},
  };
  for (const FactoryFailure& c : cases) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    EXPECT_FALSE(MakeDistributionOK(rv, c.spec)) << c.spec;
    EXPECT_EQ(console.Output(), c.lines) << c.spec;
  }

  // One component: the whole probability.
  CapturedConsole console;
  auto one = MakeMixture("Mixture(Normal(2,1))");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->Probs[1], 1);
  EXPECT_EQ(one->Description, "Mixture(1,Normal(2,1))");
}

TEST(Mixture, RunningSumsWarnUntilTheyReachOne) {
  CapturedConsole console;
  auto m = MakeMixture("Mixture(0.3,Normal(0,1),Normal(3,1))");
  ASSERT_TRUE(m);
  // Probabilities changed behind Init's back.
  m->Probs[2] = 0.5L;
  m->CumReady = false;
  const Real expected = 0.3L * NormalPdf(0, 1, 1) + 0.5L * NormalPdf(3, 1, 1);
  EXPECT_NEAR(D(m->PDF(1)), D(expected), 1e-15);  // the computation goes on
  m->CDF(1);
  // At every use (the console counts a repeated warning).
  const std::string text = "   Warning:  1 > Sum of Mixture probabilities = " + RealToStr(0.8L);
  EXPECT_EQ(console.Output(), text + "\n" + text + " (repeated 2 times)\n");
  console.Clear();
  m->Probs[2] = 0.8L;
  m->PDF(1);
  EXPECT_EQ(console.Output(), "   Warning:  1 < Sum of Mixture probabilities = " + RealToStr(1.1L) + "\n");
  console.Clear();
  m->Init();  // p2 = 0.7 again
  m->PDF(1);
  EXPECT_EQ(console.Output(), "");
}

TEST(Mixture, LongDescriptionsAreCutAfterTheLastComponentThatFits) {
  CapturedConsole console;
  std::string spec = "Mixture(";
  for (int i = 0; i < 9; ++i) spec += "0.1,LogNormal(1.23456789,0.98765432),";
  spec += "LogNormal(1.23456789,0.98765432))";
  auto m = MakeMixture(spec);
  ASSERT_TRUE(m);
  const std::string& d = m->Description;
  EXPECT_LE(d.size(), 255u);
  EXPECT_EQ(d.substr(d.size() - 3), "..)");
  EXPECT_EQ(d.substr(0, 13), "Mixture(0.1,L");
  // Whole components only: the text before "..)" ends with one.
  EXPECT_EQ(d[d.size() - 4], ')');
}

TEST(Mixture, RandomValuesComeFromTheComponentsInProportion) {
  CapturedConsole console;
  auto m = MakeMixture("Mixture(0.25,Constant(1),Constant(2))");
  ASSERT_TRUE(m);
  TheMersenne().SeedMT(7);
  int ones = 0;
  constexpr int n = 4000;
  for (int i = 0; i < n; ++i) ones += m->Random() == 1 ? 1 : 0;
  // Within five standard errors of 0.25.
  EXPECT_NEAR(ones / static_cast<double>(n), 0.25, 5 * std::sqrt(0.25 * 0.75 / n));
}

TEST(Mixture, LikelihoodFitRecoversTheComponentsWithTheProbabilityFixed) {
  CapturedConsole console;
  auto truth = MakeMixture("Mixture(0.4,Normal(0,1),Normal(4,1.5))");
  ASSERT_TRUE(truth);
  TheMersenne().SeedMT(20240611);
  constexpr int n = 1000;
  std::vector<Real> x(n + 1);
  for (int i = 1; i <= n; ++i) x[static_cast<std::size_t>(i)] = truth->Random();

  auto fit = MakeMixture("Mixture(0.4,Normal(1,2),Normal(3,1))");
  ASSERT_TRUE(fit);
  fit->MLFit(n, x.data(), "FRRRR");
  ASSERT_TRUE(fit->Initialized);
  EXPECT_EQ(fit->ithParm(1), 0.4L);
  const Real expected[] = {0, 1, 4, 1.5L};
  for (int16_t i = 2; i <= 5; ++i)
    EXPECT_NEAR(D(fit->ithParm(i)), D(expected[i - 2]), 0.15 * std::max<double>(1, D(expected[i - 2]))) << i;
  // No worse than the truth by its own criterion.
  const Real fitted = fit->LnLikelihood(n, x.data());
  EXPECT_GE(D(fitted), D(truth->LnLikelihood(n, x.data())));
}

}  // namespace

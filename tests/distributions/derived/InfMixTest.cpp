// Mixtures over a parameter: a Poisson whose mean is gamma distributed
// against the negative binomial's closed form, a Poisson whose mean is a
// constant against that Poisson, a normal whose mean is normal against the
// normal with the variances added; the parameters, the messages, the parent
// left at its own value after each operation, descriptions switched off
// while the parent is re-initialised, and a likelihood fit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/derived/InfMix.hpp"
#include "distributions/families/Poisson.hpp"
#include "random/RNG.hpp"
#include "support/RunAbort.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;

namespace {

double D(Real x) { return static_cast<double>(x); }

std::unique_ptr<InfMixRV> MakeInfMix(const std::string& spec) {
  std::unique_ptr<GenericRV> rv;
  EXPECT_TRUE(MakeDistributionOK(rv, spec)) << spec;
  auto* m = dynamic_cast<InfMixRV*>(rv.get());
  if (m == nullptr) return nullptr;
  (void)rv.release();
  return std::unique_ptr<InfMixRV>(m);
}

// The negative binomial of a Poisson mixed over Gamma(r, rate): with
// p = rate / (1 + rate), P(k) = C(k + r - 1, k) p^r (1 - p)^k.
Real NegativeBinomial(int r, Real rate, int k) {
  const Real p = rate / (1 + rate);
  return std::exp(std::lgamma(static_cast<Real>(k + r)) - std::lgamma(static_cast<Real>(r)) -
                  std::lgamma(static_cast<Real>(k + 1)) + r * std::log(p) + k * std::log1p(-p));
}

TEST(InfMix, PoissonOverGammaIsTheNegativeBinomial) {
  CapturedConsole console;
  auto m = MakeInfMix("InfMix(Poisson(1),1,Gamma(2,0.5))");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Kind, RVKind::Discrete);
  EXPECT_EQ(m->IntegralLevel, 10);
  EXPECT_EQ(m->Description, "InfMix(Poisson(1),1,Gamma(2,0.5))");
  Real cumulated = 0;
  for (int k = 0; k <= 12; ++k) {
    const Real expected = NegativeBinomial(2, 0.5L, k);
    cumulated += expected;
    // The trapezoid rule stops when a halving changes the value by less
    // than 1e-7.
    EXPECT_NEAR(D(m->PDF(k)), D(expected), 1e-7) << k;
    EXPECT_NEAR(D(m->CDF(k)), D(cumulated), 1e-7) << k;
  }
  // With rate 2 (p = 2/3) the mean r (1 - p) / p = 1 and E[X^2] = Var + 1
  // with Var = r (1 - p) / p^2 = 1.5; the parent's moments are sums over its
  // values up to its 0.999 quantile, which lose up to a few parts in a
  // thousand.
  auto narrow = MakeInfMix("InfMix(Poisson(1),1,Gamma(2,2))");
  ASSERT_TRUE(narrow);
  EXPECT_NEAR(D(narrow->RawMoment(1)), 1, 4e-3);
  EXPECT_NEAR(D(narrow->RawMoment(2)), 2.5, 4e-3 * 2.5);
  // Operations leave the parent at its own value and its description as it was.
  EXPECT_EQ(m->ithParm(1), 1);
  EXPECT_EQ(m->RV1->Description, "Poisson(1)");
  EXPECT_TRUE(BuildDescriptions);
  EXPECT_EQ(console.Output(), "");
}

TEST(InfMix, ADiscreteMixingDistributionIsASumOverItsValues) {
  CapturedConsole console;
  auto m = MakeInfMix("InfMix(Poisson(5),1,Constant(3))");
  ASSERT_TRUE(m);
  std::unique_ptr<GenericRV> poisson;
  ASSERT_TRUE(MakeDistributionOK(poisson, "Poisson(3)"));
  for (int k = 0; k <= 10; ++k) {
    EXPECT_EQ(m->PDF(k), poisson->PDF(k)) << k;
    EXPECT_EQ(m->CDF(k), poisson->CDF(k)) << k;
  }
  EXPECT_EQ(m->UpperBound, poisson->UpperBound);
  // Quantiles walk the parent's values.
  EXPECT_EQ(m->InverseCDF(0.5L), poisson->InverseCDF(0.5L));
  EXPECT_EQ(m->RawMoment(1), poisson->RawMoment(1));
  EXPECT_EQ(console.Output(), "");
}

TEST(InfMix, NormalOverANormalMeanAddsTheVariances) {
  CapturedConsole console;
  auto m = MakeInfMix("InfMix(Normal(0,1),1,Normal(2,0.5))");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Kind, RVKind::Continuous);
  const Real v = 1 + 0.25L;
  for (Real x : {-1.0L, 1.0L, 2.0L, 3.5L}) {
    const Real expected = std::exp(-(x - 2) * (x - 2) / (2 * v)) / std::sqrt(2 * M_PI * v);
    EXPECT_NEAR(D(m->PDF(x)), D(expected), 1e-7) << D(x);
  }
  // Bounds: the parent's at both ends of the mean's range, -8 -20 and 12 + 20.
  EXPECT_EQ(m->LowerBound, 2 - 10 - 20);
  EXPECT_EQ(m->UpperBound, 2 + 10 + 20);
  EXPECT_NEAR(D(m->RawMoment(2)), D(v + 4), 1e-6);
  EXPECT_NEAR(D(m->Mean()), 2, 1e-6);
  // A fixed-seed sample: theta from the mixing normal, then the parent.
  TheMersenne().SeedMT(11);
  Real sum = 0;
  Real squares = 0;
  constexpr int n = 4000;
  for (int i = 0; i < n; ++i) {
    const Real y = m->Random();
    sum += y;
    squares += y * y;
  }
  const Real mean = sum / n;
  EXPECT_NEAR(D(mean), 2, 5 * std::sqrt(D(v) / n));
  EXPECT_NEAR(D(squares / n - mean * mean), D(v), 5 * std::sqrt(2 * D(v * v) / n));
  EXPECT_EQ(m->ithParm(1), 0);
  EXPECT_EQ(console.Output(), "");
}

TEST(InfMix, ParametersAreTheParentsThenTheMixingDistributions) {
  CapturedConsole console;
  auto m = MakeInfMix("InfMix(Poisson(1),1,Gamma(2,0.5))");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->NParms, 3);
  EXPECT_EQ(m->FitControl, "RIR");
  EXPECT_EQ(m->ithParm(3), 0.5L);
  EXPECT_EQ(m->ithParm(4), 0);
  m->ResetParm(4, 1);
  EXPECT_EQ(console.Output(),
            "   Warning:  Tried to retrieve illegal parameter in InfMixRV.\n"
            "   Warning:  Tried to reset illegal parameter of InfMix\n");
  console.Clear();
  m->ResetParm(3, 1);
  EXPECT_EQ(m->Description, "InfMix(Poisson(1),1,Gamma(2,1))");
  EXPECT_NEAR(D(m->PDF(0)), D(NegativeBinomial(2, 1, 0)), 1e-7);

  // Through the vector: the rate alone free.
  ParmVector v;
  v.Init("FFR", true);
  m->ParmsToVector(v);
  EXPECT_EQ(v.ParmValues[1], 1);  // sqrt(1 - 0)
  v.ParmValues[1] = std::sqrt(0.25L);
  v.Rewind();
  m->ParmsFromVector(v);
  EXPECT_TRUE(m->Initialized);
  EXPECT_EQ(m->Description, "InfMix(Poisson(1),1,Gamma(2,0.25))");
  EXPECT_EQ(console.Output(), "");
}

struct FactoryFailure {
  const char* spec;
  std::string lines;
};

TEST(InfMix, FactoryRefusalsSayWhy) {
  const std::string unrecognised = "   Warning:  Unrecognized or improperly specified distribution family: InfMix\n";
  const FactoryFailure cases[] = {
      {"InfMix(Poisson(1),mu,Gamma(2,0.5))", "Illegal parameter number mu\n" + unrecognised},
      {"InfMix(Poisson(-1),1,Gamma(2,0.5))",
       "   Warning:  Tried to initialize Poisson with Mu<0 or Mu>1e9.\n"
       "   Warning:  Unrecognized or improperly specified distribution family: Poisson\n"
       "Error initializing InfMix parent distribution Poisson(-1)\n" +
           unrecognised},
      {"InfMix(Poisson(1),1,Gamma(0,0.5))",
       "   Warning:  Tried to initialize Gamma distrib. with N < 1\n"
       "   Warning:  Unrecognized or improperly specified distribution family: Gamma\n"
       "Error initializing InfMix parm distribution Gamma(0,0.5)\n" +
           unrecognised},
      {"InfMix(Poisson(1),2,Gamma(2,0.5))",
       "   Warning:  InfMix parameter number 2 is not a parameter of Poisson(1)\n" + unrecognised},
      // A count warning is the whole message.
      {"InfMix(Poisson(1),1)", "   Warning:  InfMix distribution requires 3 parameters.\n"},
  };
  for (const FactoryFailure& c : cases) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    EXPECT_FALSE(MakeDistributionOK(rv, c.spec)) << c.spec;
    EXPECT_EQ(console.Output(), c.lines) << c.spec;
  }
}

// A parent whose Init counts the descriptions it was asked to write.
int describedInits = 0;
int quietInits = 0;
class WatchedPoisson : public PoissonRV {
 public:
  void ResetParm(int16_t i, Real x) override {
    ++(BuildDescriptions ? describedInits : quietInits);
    PoissonRV::ResetParm(i, x);
  }
};

TEST(InfMix, EachIntegrandValueReinitialisesTheParentWithoutADescription) {
  CapturedConsole console;
  InfMixRV m;
  auto parent = std::make_unique<WatchedPoisson>();
  parent->Init(1);
  m.RV1.Own(std::move(parent));
  std::unique_ptr<GenericRV> gamma;
  ASSERT_TRUE(MakeDistributionOK(gamma, "Gamma(2,0.5)"));
  m.RV2.Own(std::move(gamma));
  m.Init(1);
  describedInits = quietInits = 0;
  m.PDF(3);
  EXPECT_EQ(describedInits, 0);
  // At least the 10-point rule on both halves of a panel, plus the parent
  // put back at its own value.
  EXPECT_GE(quietInits, 2 * 10 + 1);
  EXPECT_EQ(m.RV1->ithParm(1), 1);
}

TEST(InfMix, LikelihoodFitFindsTheMixingMean) {
  CapturedConsole console;
  auto truth = MakeInfMix("InfMix(Normal(0,1),1,Normal(2,0.5))");
  ASSERT_TRUE(truth);
  TheMersenne().SeedMT(20240611);
  constexpr int n = 50;
  std::vector<Real> x(n + 1);
  Real mean = 0;
  for (int i = 1; i <= n; ++i) mean += x[static_cast<std::size_t>(i)] = truth->Random();
  mean /= n;
  auto fit = MakeInfMix("InfMix(Normal(0,1),1,Normal(1,0.5))");
  ASSERT_TRUE(fit);
  fit->MLFit(n, x.data(), "FFRF");
  ASSERT_TRUE(fit->Initialized);
  // The mixture is Normal(m, sqrt(1.25)), whose likelihood peaks at the
  // sample mean; the search stops within its step tolerance of it.
  EXPECT_NEAR(D(fit->ithParm(3)), D(mean), 1e-3);
  EXPECT_EQ(fit->ithParm(4), 0.5L);
  EXPECT_GE(D(fit->LnLikelihood(n, x.data())), D(truth->LnLikelihood(n, x.data())));
  EXPECT_EQ(console.Output(), "");
}

}  // namespace

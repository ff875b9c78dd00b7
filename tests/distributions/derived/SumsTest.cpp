// Sums and differences of independent distributions against closed forms:
// a normal plus an exponential is the ex-Gaussian, two exponentials with
// different rates the hypoexponential, three equal ones the Erlang (Boost.Math's
// gamma), two normals a normal, two uniforms a triangle, two dice the counts
// of their 36 outcomes. Also the nesting of three or more summands, the
// rewriting of ConvolutionIID, the kinds of the components, the parameters
// and messages, and a likelihood fit checked against the ex-Gaussian's own.
#include <gtest/gtest.h>

#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/derived/Convolution.hpp"
#include "distributions/derived/Difference.hpp"
#include "random/RNG.hpp"
#include "support/RunAbort.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;

namespace {

double D(Real x) { return static_cast<double>(x); }

std::unique_ptr<GenericRV> MakeQuiet(const std::string& spec) {
  std::unique_ptr<GenericRV> rv;
  EXPECT_TRUE(MakeDistributionOK(rv, spec)) << spec;
  return rv;
}

Real Phi(Real z) { return boost::math::cdf(boost::math::normal_distribution<Real>(), z); }

// The ex-Gaussian density: normal (mu, sigma) plus exponential (rate).
Real ExGaussianPdf(Real mu, Real sigma, Real rate, Real x) {
  return rate * std::exp(rate * mu + rate * rate * sigma * sigma / 2 - rate * x) *
         Phi((x - mu - rate * sigma * sigma) / sigma);
}

struct DensityCase {
  const char* spec;
  Real (*expected)(Real x);
  std::vector<Real> at;
  Real tolerance;  // absolute: the integrals stop when a halving changes them by 1e-7
};

TEST(Sums, DensitiesAgreeWithClosedForms) {
  const DensityCase cases[] = {
      {"Convolution(Normal(400,40),Exponential(0.01))",
       [](Real x) { return ExGaussianPdf(400, 40, 0.01L, x); }, {300, 400, 450, 550, 800}, 1e-7L},
      {"Convolution(Exponential(1),Exponential(2))",
       [](Real x) { return 2 * (std::exp(-x) - std::exp(-2 * x)); }, {0.1L, 0.5L, 1, 2, 4}, 1e-6L},
      {"ConvolutionIID(3,Exponential(2))",
       [](Real x) { return boost::math::pdf(boost::math::gamma_distribution<Real>(3, 0.5L), x); },
       {0.5L, 1, 2, 3}, 1e-6L},
      {"Convolution(Normal(0,1),Normal(0,1))",
       [](Real x) { return std::exp(-x * x / 4) / std::sqrt(4 * M_PI); }, {-2, 0, 1, 3}, 1e-7L},
      {"Difference(Normal(1,1),Normal(3,2))",
       [](Real x) { return std::exp(-(x + 2) * (x + 2) / 10) / std::sqrt(10 * M_PI); }, {-6, -2, 0, 2}, 1e-7L},
      // The triangle on [-1, 1]; its kink at 0 is an end of the integral.
      {"Difference(Uniform(0,1),Uniform(0,1))", [](Real x) { return 1 - std::fabs(x); }, {-0.5L, 0, 0.25L, 0.9L},
       1e-7L},
      // A discrete summand is summed over its values.
      {"Convolution(Normal(0,1),UniformInt(1,3))",
       [](Real x) {
         Real s = 0;
         for (int k = 1; k <= 3; ++k) s += std::exp(-(x - k) * (x - k) / 2) / std::sqrt(2 * M_PI) / 3;
         return s;
       },
       {0, 1.5L, 2, 4}, 1e-15L},
      {"Difference(Poisson(2),Normal(0,1))",
       [](Real x) {
         Real s = 0;
         Real p = std::exp(-2.0L);
         for (int k = 0; k <= 40; ++k) {
           s += p * std::exp(-(x - k) * (x - k) / 2) / std::sqrt(2 * M_PI);
           p *= 2.0L / (k + 1);
         }
         return s;
       },
       {0, 1.5L, 3}, 2e-3L},  // the Poisson's values stop at its 0.999 quantile
  };
  for (const DensityCase& c : cases) {
    CapturedConsole console;
    auto rv = MakeQuiet(c.spec);
    ASSERT_TRUE(rv) << c.spec;
    EXPECT_EQ(rv->Kind, RVKind::Continuous) << c.spec;
    for (Real x : c.at) EXPECT_NEAR(D(rv->PDF(x)), D(c.expected(x)), D(c.tolerance)) << c.spec << " at " << D(x);
    EXPECT_EQ(console.Output(), "") << c.spec;
  }
}

// Five exponentials of rate r, four sums nested: the Erlang, Gamma(5, 1/r)
// in Boost.Math, in density and distribution function, in the bulk and in
// both tails. Rates 1, 2 and 3 (nested integrals, as the rates differ):
// the maximum of three standard exponentials, distribution function
// (1 - e^-x)^3, up to where the exponentials' cut at 14 / rate begins to
// leave out mass.
TEST(Sums, SumsOfExponentialsAreTheErlangAndTheHypoexponential) {
  CapturedConsole console;
  auto erlang = MakeQuiet("ConvolutionIID(5,Exponential(2))");
  ASSERT_TRUE(erlang);
  const boost::math::gamma_distribution<Real> gamma(5, 0.5L);
  for (Real x : {0.05L, 0.8L, 2.0L, 4.5L, 12.0L}) {
    const Real pdf = boost::math::pdf(gamma, x);
    const Real cdf = boost::math::cdf(gamma, x);
    EXPECT_NEAR_REAL(erlang->PDF(x), pdf, 1e-15L * pdf) << D(x);
    EXPECT_NEAR_REAL(erlang->CDF(x), cdf, 1e-15L * cdf) << D(x);
    EXPECT_NEAR_REAL(1 - erlang->CDF(x), 1 - cdf, 1e-12L * (1 - cdf)) << D(x);
  }
  auto three = MakeQuiet("Convolution(Exponential(1),Exponential(2),Exponential(3))");
  ASSERT_TRUE(three);
  for (Real x : {0.05L, 0.5L, 1.5L, 4.0L}) {
    const Real e = std::exp(-x);
    const Real pdf = 3 * e * (1 - e) * (1 - e);
    const Real cdf = (1 - e) * (1 - e) * (1 - e);
    EXPECT_NEAR_REAL(three->PDF(x), pdf, 1e-7L * pdf) << D(x);
    EXPECT_NEAR_REAL(three->CDF(x), cdf, 1e-7L * cdf) << D(x);
  }
  EXPECT_EQ(console.Output(), "");
}

// The distribution function of a sum or difference is one integral of a
// density times a distribution function, or a sum over a discrete
// summand's values. References: the ex-Gaussian's closed form
// Phi(z) - exp(-rate (x - mu) + (rate sigma)^2 / 2) Phi(z - rate sigma);
// Exponential(1) - Exponential(2), whose distribution function is
// e^(2x) / 3 below 0 and 1 - 2 e^(-x) / 3 above; the normal shifted by each
// value of a uniform integer (Boost.Math's normal).
TEST(Sums, DistributionFunctionsAgreeWithClosedForms) {
  CapturedConsole console;
  auto exg = MakeQuiet("Convolution(Normal(400,40),Exponential(0.01))");
  ASSERT_TRUE(exg);
  for (Real x : {250.0L, 380.0L, 450.0L, 600.0L, 900.0L}) {
    const Real z = (x - 400) / 40;
    const Real cdf = Phi(z) - std::exp(-0.01L * (x - 400) + 0.08L) * Phi(z - 0.4L);
    EXPECT_NEAR_REAL(exg->CDF(x), cdf, 1e-7L * cdf) << D(x);
  }
  auto laplace = MakeQuiet("Difference(Exponential(1),Exponential(2))");
  ASSERT_TRUE(laplace);
  for (Real x : {-3.0L, -0.5L, 0.25L, 1.0L, 5.0L}) {
    const Real pdf = x < 0 ? 2 * std::exp(2 * x) / 3 : 2 * std::exp(-x) / 3;
    const Real cdf = x < 0 ? std::exp(2 * x) / 3 : 1 - 2 * std::exp(-x) / 3;
    // The exponentials' practical cut at 14 / rate leaves out e^-14 = 8.3e-7
    // of each one's probability (and 6e-6 of the density at -3).
    EXPECT_NEAR_REAL(laplace->PDF(x), pdf, 1e-5L * pdf) << D(x);
    EXPECT_NEAR_REAL(laplace->CDF(x), cdf, 1e-6L) << D(x);
  }
  auto shifted = MakeQuiet("Convolution(Normal(0,1),UniformInt(1,3))");
  ASSERT_TRUE(shifted);
  for (Real x : {-1.0L, 1.5L, 4.0L}) {
    const Real cdf = (Phi(x - 1) + Phi(x - 2) + Phi(x - 3)) / 3;
    // To the accuracy of the normal distribution function, Hill's algorithm.
    EXPECT_NEAR_REAL(shifted->CDF(x), cdf, 1e-9L * cdf) << D(x);
  }
  EXPECT_EQ(console.Output(), "");
}

TEST(Sums, MomentsAddAndTheGeneratingFunctionsMultiply) {
  CapturedConsole console;
  auto g = MakeQuiet("Convolution(Normal(400,40),Exponential(0.01))");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->Description, "Convolution(Normal(400,40),Exponential(0.01))");
  EXPECT_NEAR(D(g->Mean()), 500, 1e-9);
  EXPECT_NEAR(D(g->Variance()), 1600 + 10000, 1e-6);
  // Third central moments: 0 and 2 / rate^3.
  EXPECT_NEAR(D(g->SkewCubeRoot()), std::cbrt(2e6), 1e-6);
  // The exponential's generating function is itself an integral.
  EXPECT_NEAR(D(g->MGF(0.001L)), D(std::exp(0.4L + 0.0008L) / (1 - 0.1L)), 1e-5);
  EXPECT_EQ(g->NParms, 3);
  EXPECT_EQ(g->FitControl, "RRR");

  // Left-skewed summands keep the sign in the cube root of the summed third
  // central moments. Beta(5,2): variance ab / ((a+b)^2 (a+b+1)), skewness
  // 2 (b - a) sqrt(a+b+1) / ((a+b+2) sqrt(ab)).
  auto b = MakeQuiet("Convolution(Beta(5,2),Beta(5,2))");
  ASSERT_TRUE(b);
  const Real var = 10.0L / (49 * 8);
  const Real mu3 = 2 * -3 * std::sqrt(8.0L) / (9 * std::sqrt(10.0L)) * var * std::sqrt(var);
  EXPECT_NEAR(D(b->SkewCubeRoot()), D(-std::cbrt(-2 * mu3)), 1e-6);
  EXPECT_EQ(console.Output(), "");
}

TEST(Sums, BoundsAndMomentsOfTheSimpleCases) {
  CapturedConsole console;
  auto n = MakeQuiet("Convolution(Normal(0,1),Normal(0,1))");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->LowerBound, -40);
  EXPECT_EQ(n->UpperBound, 40);
  EXPECT_NEAR(D(n->PDF(0)), D(1 / std::sqrt(4 * M_PI)), 1e-7);
  EXPECT_EQ(n->Mean(), 0);
  EXPECT_EQ(n->Variance(), 2);
  EXPECT_NEAR(D(n->MGF(0.7L)), D(std::exp(0.49L)), 1e-15);
  // The generic distribution function integrates the density.
  EXPECT_NEAR(D(n->CDF(1)), D(Phi(1 / std::sqrt(2.0L))), 1e-6);

  auto u = MakeQuiet("Difference(Uniform(0,1),Uniform(0,1))");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->LowerBound, -1);
  EXPECT_EQ(u->UpperBound, 1);
  EXPECT_NEAR(D(u->PDF(0)), 1, 1e-7);
  EXPECT_EQ(u->Mean(), 0);
  EXPECT_NEAR(D(u->Variance()), 1.0 / 6, 1e-15);
  EXPECT_EQ(console.Output(), "");
}

TEST(Sums, DiscreteSumsEnumerateTheirValues) {
  CapturedConsole console;
  auto dice = MakeQuiet("Convolution(UniformInt(1,6),UniformInt(1,6))");
  ASSERT_TRUE(dice);
  EXPECT_EQ(dice->Kind, RVKind::Discrete);
  EXPECT_EQ(dice->NValues, 11);
  EXPECT_EQ(dice->IthValue(1), 2);
  EXPECT_EQ(dice->IthValue(11), 12);
  EXPECT_NEAR(D(dice->PDF(7)), 6.0 / 36, 1e-15);
  EXPECT_EQ(dice->PDF(7.5L), 0);
  EXPECT_NEAR(D(dice->CDF(4)), 6.0 / 36, 1e-15);
  EXPECT_EQ(dice->InverseCDF(0.5L), 7);
  EXPECT_FALSE(dice->LegalValue(7.5L));
  EXPECT_EQ(dice->NearestLegal(13), 12);
  EXPECT_NEAR(D(dice->Mean()), 7, 1e-15);
  EXPECT_NEAR(D(dice->IntegralX_muToNxPDF(2, 12, 7, 2)), 35.0 / 6, 1e-13);

  auto diff = MakeQuiet("Difference(UniformInt(1,6),UniformInt(1,6))");
  ASSERT_TRUE(diff);
  EXPECT_EQ(diff->Kind, RVKind::Discrete);
  EXPECT_EQ(diff->LowerBound, -5);
  EXPECT_EQ(diff->UpperBound, 5);
  EXPECT_NEAR(D(diff->PDF(0)), 6.0 / 36, 1e-15);
  EXPECT_NEAR(D(diff->PDF(-4)), 2.0 / 36, 1e-15);
  EXPECT_NEAR(D(diff->CDF(-1)), 15.0 / 36, 1e-15);

  // A sum of three, nested: the inner sum's values serve the outer one.
  auto three = MakeQuiet("Convolution(UniformInt(1,6),UniformInt(1,6),UniformInt(1,6))");
  ASSERT_TRUE(three);
  EXPECT_NEAR(D(three->PDF(10)), 27.0 / 216, 1e-15);
  EXPECT_EQ(three->NValues, 16);
  EXPECT_EQ(console.Output(), "");
}

TEST(Sums, MoreSummandsNestAndConvolutionIIDIsRewritten) {
  CapturedConsole console;
  auto four = MakeQuiet("Convolution(Normal(0,1),Exponential(2),Uniform(1,3),Normal(5,2))");
  ASSERT_TRUE(four);
  auto* c = dynamic_cast<ConvolutionRV*>(four.get());
  ASSERT_NE(c, nullptr);
  EXPECT_NE(dynamic_cast<ConvolutionRV*>(c->X2.get()), nullptr);
  EXPECT_EQ(four->Description, "Convolution(Normal(0,1),Exponential(2),Uniform(1,3),Normal(5,2))");
  EXPECT_EQ(four->NParms, 7);
  EXPECT_EQ(four->FitControl, "RRRRRRR");
  const Real parms[] = {0, 1, 2, 1, 3, 5, 2};
  for (int16_t i = 1; i <= 7; ++i) EXPECT_EQ(four->ithParm(i), parms[i - 1]) << i;
  EXPECT_NEAR(D(four->Mean()), 0 + 0.5 + 2 + 5, 1e-15);
  EXPECT_NEAR(D(four->Variance()), 1 + 0.25L + 4.0L / 12 + 4, 1e-15);
  // A reset deep inside reaches the nested summand and the outer description.
  four->ResetParm(6, 7);
  EXPECT_EQ(four->Description, "Convolution(Normal(0,1),Exponential(2),Uniform(1,3),Normal(7,2))");

  // Five exponentials: the Erlang's mean 5 / rate and variance 5 / rate^2,
  // in closed form and in a fixed-seed sample.
  auto erlang = MakeQuiet("ConvolutionIID(5,Exponential(2))");
  ASSERT_TRUE(erlang);
  EXPECT_EQ(erlang->Description,
            "Convolution(Exponential(2),Exponential(2),Exponential(2),Exponential(2),Exponential(2))");
  EXPECT_EQ(erlang->NParms, 5);
  EXPECT_NEAR(D(erlang->Mean()), 2.5, 1e-15);
  EXPECT_NEAR(D(erlang->Variance()), 1.25, 1e-15);
  TheMersenne().SeedMT(5);
  constexpr int n = 4000;
  Real sum = 0;
  Real squares = 0;
  for (int i = 0; i < n; ++i) {
    const Real y = erlang->Random();
    sum += y;
    squares += y * y;
  }
  const Real mean = sum / n;
  EXPECT_NEAR(D(mean), 2.5, 5 * std::sqrt(1.25 / n));
  // The Erlang's fourth central moment is 3 k (k + 2) / rate^4.
  EXPECT_NEAR(D(squares / n - mean * mean), 1.25, 5 * std::sqrt((3 * 5 * 7 / 16.0 - 1.25 * 1.25) / n));
  EXPECT_EQ(console.Output(), "");
}

TEST(Sums, ParametersAreTheFirstSummandsThenTheSeconds) {
  CapturedConsole console;
  auto d = MakeQuiet("Difference(Normal(1,2),Exponential(3))");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->NParms, 3);
  EXPECT_EQ(d->ithParm(4), 0);
  d->ResetParm(4, 1);
  auto c = MakeQuiet("Convolution(Normal(1,2),Exponential(3))");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->ithParm(0), 0);
  EXPECT_EQ(console.Output(),
            "   Warning:  Tried to retrieve illegal parameter in Difference\n"
            "   Warning:  Tried to reset illegal parameter of Difference\n"
            "   Warning:  Tried to retrieve illegal parameter in Convolution\n");
  console.Clear();
  c->ResetParm(3, 4);
  EXPECT_EQ(c->Description, "Convolution(Normal(1,2),Exponential(4))");
  ParmVector v;
  v.Init("RFR", true);
  c->ParmsToVector(v);
  EXPECT_EQ(v.ParmValues[1], 1);
  EXPECT_EQ(v.ParmValues[2], 2);  // sqrt(4 - 0)
  v.ParmValues[1] = -1;
  v.Rewind();
  c->ParmsFromVector(v);
  EXPECT_EQ(c->Description, "Convolution(Normal(-1,2),Exponential(4))");
  EXPECT_NEAR(D(c->Mean()), -1 + 0.25L, 1e-15);
  EXPECT_EQ(console.Output(), "");
}

TEST(Sums, AMixedSummandHasNoDensity) {
  CapturedConsole console;
  auto c = MakeQuiet("Convolution(Normal(0,1),Mixture(0.5,UniformInt(1,2),Normal(0,1)))");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Kind, RVKind::Continuous);
  EXPECT_EQ(c->PDF(0.5L), 0);
  EXPECT_EQ(LastWarningCode, 15);
  auto d = MakeQuiet("Difference(Mixture(0.5,UniformInt(1,2),Normal(0,1)),Normal(0,1))");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->PDF(0.5L), 0);
  EXPECT_EQ(console.Output(),
            "   Warning:  Cannot compute PDF for this type of convolution.\n"
            "   Warning:  Cannot compute PDF for this type of difference distribution.\n");
}

struct FactoryFailure {
  const char* spec;
  std::string lines;
};

TEST(Sums, FactoryRefusalsSayWhy) {
  const std::string convolution = "   Warning:  Unrecognized or improperly specified distribution family: Convolution\n";
  const std::string iid = "   Warning:  Unrecognized or improperly specified distribution family: ConvolutionIID\n";
  const FactoryFailure cases[] = {
      {"ConvolutionIID(2.5,Normal(0,1))", "Illegal argument list for ConvolutionIID\n" + iid},
      {"ConvolutionIID(3)", "Illegal argument list for ConvolutionIID\n" + iid},
      {"ConvolutionIID(Normal(0,1),3)", "Illegal argument list for ConvolutionIID\n" + iid},
      {"ConvolutionIID(21,Normal(0,1))", "Illegal argument list for ConvolutionIID\n" + iid},
      {"Convolution(Normal(0,1),Nowhere(1))",
       "   Warning:  Unrecognized distribution family: Nowhere\n"
       "   Warning:  Unrecognized or improperly specified distribution family: Nowhere\n"
       "Error initializing Convolution basis distribution.\n" + convolution},
      {"Difference(Normal(0,1))", "Difference distribution must have exactly 2 basis distributions.\n"
                                  "   Warning:  Unrecognized or improperly specified distribution family: Difference\n"},
      {"Difference(Normal(0,-1),Normal(0,1))",
       "   Warning:  Trying to initialize Normal distrib. with negative/zero standard deviation.\n"
       "   Warning:  Unrecognized or improperly specified distribution family: Normal\n"
       "Error initializing Difference basis distribution.\n"
       "   Warning:  Unrecognized or improperly specified distribution family: Difference\n"},
  };
  for (const FactoryFailure& c : cases) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    EXPECT_FALSE(MakeDistributionOK(rv, c.spec)) << c.spec;
    EXPECT_EQ(console.Output(), c.lines) << c.spec;
  }
  // Nested copies beyond 400 in all are refused where they would be made
  // (and each enclosing sum then fails in turn), before millions of objects
  // exist.
  {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    EXPECT_FALSE(MakeDistributionOK(rv, "ConvolutionIID(20,ConvolutionIID(20,ConvolutionIID(20,Normal(0,1))))"));
    EXPECT_EQ(console.Output().rfind("ConvolutionIID would make more than 400 copies of its basis distribution.\n", 0),
              0u);
    EXPECT_EQ(console.Output().substr(console.Output().size() - iid.size()), iid);
  }
  // One copy, or one summand, leaves nothing to add: the nested text cannot
  // be parsed.
  for (const char* spec : {"ConvolutionIID(1,Normal(0,1))", "Convolution(Normal(0,1))"}) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    EXPECT_FALSE(MakeDistributionOK(rv, spec)) << spec;
    EXPECT_NE(console.Output().find("Error initializing Convolution basis distribution.\n"), std::string::npos)
        << console.Output();
  }
}

TEST(Sums, InitWithAnUninitialisedSummandRefusesWithoutStopping) {
  CapturedConsole console;
  ConvolutionRV c;
  std::unique_ptr<GenericRV> basis;
  ASSERT_TRUE(MakeDistributionOK(basis, "Normal(0,1)"));
  c.X1.Own(std::move(basis));
  c.X2.Own(std::make_unique<GenericRV>());
  c.Init();
  EXPECT_FALSE(c.Initialized);
  EXPECT_EQ(c.Description, "UNKNOWN");
  EXPECT_EQ(console.Output(), "   Warning:  Tried to initialize convolution with uninitialized bases.\n");
}

// The likelihood of a normal plus an exponential is the ex-Gaussian's: the
// fit of the sum and the ex-Gaussian's closed-form fit end at the same
// parameters on the same scores.
TEST(Sums, LikelihoodFitOfANormalPlusAnExponentialIsTheExGaussians) {
  CapturedConsole console;
  auto truth = MakeQuiet("Convolution(Normal(400,40),Exponential(0.01))");
  ASSERT_TRUE(truth);
  TheMersenne().SeedMT(20240611);
  constexpr int n = 40;
  std::vector<Real> x(n + 1);
  for (int i = 1; i <= n; ++i) x[static_cast<std::size_t>(i)] = truth->Random();

  auto sum = MakeQuiet("Convolution(Normal(410,35),Exponential(0.012))");
  auto exg = MakeQuiet("ExGaussian(410,35,0.012)");
  ASSERT_TRUE(sum && exg);
  exg->MLFit(n, x.data(), "RRR");
  sum->SimplexMaxIter = 150;
  sum->MLFit(n, x.data(), "RRR");
  ASSERT_TRUE(sum->Initialized);
  for (int16_t i = 1; i <= 3; ++i)
    EXPECT_NEAR(D(sum->ithParm(i)), D(exg->ithParm(i)), D(0.02L * exg->ithParm(i))) << i;
  EXPECT_NEAR(D(sum->LnLikelihood(n, x.data())), D(exg->LnLikelihood(n, x.data())), 0.01);
  EXPECT_EQ(console.Output(), "");
}

}  // namespace

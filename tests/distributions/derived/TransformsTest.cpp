// The transformation families Y = g(X): reference values from closed forms
// and Boost.Math, the checks of Init and their messages, the factories,
// parameter access with the basis's indexes first, discrete bases, and
// specifications nested three deep.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DerivedTestSupport.hpp"
#include "TestSupport.hpp"
#include "distributions/derived/ArcsinTrans.hpp"
#include "distributions/derived/ExpTrans.hpp"
#include "distributions/derived/InverseTrans.hpp"
#include "distributions/derived/LinearTrans.hpp"
#include "distributions/derived/LnTrans.hpp"
#include "distributions/derived/PowerTrans.hpp"
#include "distributions/families/Normal.hpp"

#ifdef KESTRUM_HAVE_BOOST
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/inverse_gamma.hpp>
#include <boost/math/distributions/lognormal.hpp>
#include <boost/math/distributions/normal.hpp>
#endif

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::D;
using kestrum::test::MakeDerived;

namespace {

enum class Op { PDF, CDF, InverseCDF, Mean, Variance, Lower, Upper };

struct Reference {
  std::string spec;
  Op op;
  Real x;
  Real expected;
  Real tolerance;  // absolute
  const char* source;
};

void PrintTo(const Reference& r, std::ostream* os) { *os << r.spec << " op " << static_cast<int>(r.op) << " at " << D(r.x); }

Real Evaluate(GenericRV& rv, Op op, Real x) {
  switch (op) {
    case Op::PDF: return rv.PDF(x);
    case Op::CDF: return rv.CDF(x);
    case Op::InverseCDF: return rv.InverseCDF(x);
    case Op::Mean: return rv.Mean();
    case Op::Variance: return rv.Variance();
    case Op::Lower: return rv.LowerBound;
    case Op::Upper: return rv.UpperBound;
  }
  return 0;
}

const Real Phi0 = 0.398942280401432677939946L;  // 1/sqrt(2 pi)

// Tolerances: the normal distribution function (AS 66) to 1e-9; its
// quantile (26.2.23) to 4.5e-4 in z; the incomplete gamma to 1e-7; the
// generic quantile search to its value tolerance 0.001; the generic moment
// integrals to their precision (1e-6 here, more where a bound cuts a tail).
std::vector<Reference> References() {
  std::vector<Reference> r = {
      // Y = -2X + 1 of a uniform on [0, 1]: uniform on [-1, 1], reversed.
      {"LinearTrans(Uniform(0,1),-2,1)", Op::Lower, 0, -1, 0, "closed form"},
      {"LinearTrans(Uniform(0,1),-2,1)", Op::Upper, 0, 1, 0, "closed form"},
      {"LinearTrans(Uniform(0,1),-2,1)", Op::CDF, 0, 0.5L, 1e-18L, "closed form"},
      {"LinearTrans(Uniform(0,1),-2,1)", Op::CDF, 0.5L, 0.75L, 1e-18L, "closed form"},
      {"LinearTrans(Uniform(0,1),-2,1)", Op::PDF, 0.3L, 0.5L, 1e-18L, "closed form"},
      {"LinearTrans(Uniform(0,1),-2,1)", Op::InverseCDF, 0.25L, -0.5L, 1e-18L, "closed form"},
      {"LinearTrans(Uniform(0,1),-2,1)", Op::Mean, 0, 0, 1e-18L, "closed form"},
      {"LinearTrans(Uniform(0,1),-2,1)", Op::Variance, 0, 4.0L / 12, 1e-18L, "closed form"},
      // 2X + 3 of a standard normal is Normal(3, 2).
      {"LinearTrans(Normal(0,1),2,3)", Op::PDF, 4, Phi0 * std::exp(-0.125L) / 2, 1e-18L, "closed form"},
      {"LinearTrans(Normal(0,1),2,3)", Op::Mean, 0, 3, 1e-18L, "closed form"},
      {"LinearTrans(Normal(0,1),2,3)", Op::Variance, 0, 4, 1e-18L, "closed form"},
      // X^2 of a uniform on [1, 3]: CDF (sqrt y - 1)/2, density 1/(4 sqrt y),
      // quantile (1 + 2p)^2, mean E X^2 = 13/3, variance E X^4 - (13/3)^2.
      {"PowerTrans(Uniform(1,3),2)", Op::Lower, 0, 1, 0, "closed form"},
      {"PowerTrans(Uniform(1,3),2)", Op::Upper, 0, 9, 0, "closed form"},
      {"PowerTrans(Uniform(1,3),2)", Op::CDF, 4, 0.5L, 1e-18L, "closed form"},
      {"PowerTrans(Uniform(1,3),2)", Op::PDF, 4, 0.125L, 1e-18L, "closed form"},
      {"PowerTrans(Uniform(1,3),2)", Op::InverseCDF, 0.25L, 2.25L, 1e-17L, "closed form"},
      {"PowerTrans(Uniform(1,3),2)", Op::Mean, 0, 13.0L / 3, 1e-6L, "closed form"},
      {"PowerTrans(Uniform(1,3),2)", Op::Variance, 0, 242.0L / 10 - 169.0L / 9, 1e-5L, "closed form"},
      // ln X of a Pareto with minimum 2 and shape 5: ln 2 plus an exponential
      // with rate 5 (the Pareto is cut at its 1 - 1e-6 quantile).
      {"LnTrans(Pareto1(2,5))", Op::Lower, 0, std::log(2.0L), 1e-18L, "closed form"},
      {"LnTrans(Pareto1(2,5))", Op::CDF, 1, 1 - std::exp(-5 * (1 - std::log(2.0L))), 1e-15L, "closed form"},
      {"LnTrans(Pareto1(2,5))", Op::PDF, 1, 5 * std::exp(-5 * (1 - std::log(2.0L))), 1e-15L, "closed form"},
      {"LnTrans(Pareto1(2,5))", Op::Mean, 0, std::log(2.0L) + 0.2L, 1e-5L, "closed form"},
      {"LnTrans(Pareto1(2,5))", Op::Variance, 0, 0.04L, 1e-5L, "closed form"},
      // e^X of a uniform on [0, 1]: CDF ln y on [1, e], density 1/y.
      {"ExpTrans(Uniform(0,1))", Op::Lower, 0, 1, 0, "closed form"},
      {"ExpTrans(Uniform(0,1))", Op::CDF, 2, std::log(2.0L), 1e-18L, "closed form"},
      {"ExpTrans(Uniform(0,1))", Op::PDF, 2, 0.5L, 1e-18L, "closed form"},
      {"ExpTrans(Uniform(0,1))", Op::PDF, -1, 0, 0, "outside the support"},
      {"ExpTrans(Uniform(0,1))", Op::CDF, -1, 0, 0, "outside the support"},
      {"ExpTrans(Uniform(0,1))", Op::Mean, 0, std::exp(1.0L) - 1, 1e-7L, "closed form"},
      // 1/X of a uniform on [1, 4]: bounds [0.25, 1], CDF(y) = 1 - B.CDF(1/y).
      {"InverseTrans(Uniform(1,4))", Op::Lower, 0, 0.25L, 1e-18L, "closed form"},
      {"InverseTrans(Uniform(1,4))", Op::Upper, 0, 1, 1e-18L, "closed form"},
      {"InverseTrans(Uniform(1,4))", Op::CDF, 0.5L, 1 - 1.0L / 3, 1e-18L, "closed form"},
      {"InverseTrans(Uniform(1,4))", Op::PDF, 0.5L, 4.0L / 3, 1e-17L, "closed form: (1/3) / y^2"},
      {"InverseTrans(Uniform(1,4))", Op::InverseCDF, 0.5L, 0.4L, 1e-3L, "closed form: 1/(4 - 3p)"},
      {"InverseTrans(Uniform(1,4))", Op::Mean, 0, std::log(4.0L) / 3, 1e-7L, "closed form"},
      // 1/X of an exponential: P(Y <= y) = e^(-rate/y).
      {"InverseTrans(Exponential(2))", Op::CDF, 0.5L, std::exp(-4.0L), 1e-15L, "closed form"},
      {"InverseTrans(Exponential(2))", Op::PDF, 0.5L, std::exp(-4.0L) * 8, 1e-14L, "closed form"},
  };
#ifdef KESTRUM_HAVE_BOOST
  namespace bm = boost::math;
  const bm::lognormal_distribution<Real> lognormal(1, 0.5L);
  for (Real x : {0.5L, 2.0L, 3.0L, 8.0L}) {
    r.push_back({"ExpTrans(Normal(1,0.5))", Op::PDF, x, bm::pdf(lognormal, x), 1e-16L, "Boost.Math lognormal"});
    r.push_back({"ExpTrans(Normal(1,0.5))", Op::CDF, x, bm::cdf(lognormal, x), 1e-9L, "Boost.Math lognormal"});
  }
  r.push_back({"ExpTrans(Normal(1,0.5))", Op::Mean, 0, bm::mean(lognormal), 1e-6L, "Boost.Math lognormal"});
  r.push_back({"ExpTrans(Normal(1,0.5))", Op::Variance, 0, bm::variance(lognormal), 1e-5L, "Boost.Math lognormal"});
  r.push_back({"ExpTrans(Normal(1,0.5))", Op::InverseCDF, 0.3L, bm::quantile(lognormal, 0.3L),
               4.5e-4L * 0.5L * bm::quantile(lognormal, 0.3L) * 1.01L, "Boost.Math lognormal"});
  // 1/X of a gamma with shape 5 and rate 2 is the inverse gamma with shape
  // 5 and scale 2.
  const bm::inverse_gamma_distribution<Real> invGamma(5, 2);
  for (Real x : {0.2L, 0.5L, 1.0L, 2.0L}) {
    r.push_back({"InverseTrans(Gamma(5,2))", Op::PDF, x, bm::pdf(invGamma, x), 1e-12L, "Boost.Math inverse gamma"});
    r.push_back({"InverseTrans(Gamma(5,2))", Op::CDF, x, bm::cdf(invGamma, x), 1e-7L, "Boost.Math inverse gamma"});
  }
  r.push_back({"InverseTrans(Gamma(5,2))", Op::InverseCDF, 0.3L, bm::quantile(invGamma, 0.3L), 2e-3L,
               "Boost.Math inverse gamma"});
  r.push_back({"InverseTrans(Gamma(5,2))", Op::Mean, 0, bm::mean(invGamma), 1e-5L, "Boost.Math inverse gamma"});
  r.push_back({"InverseTrans(Gamma(5,2))", Op::Variance, 0, bm::variance(invGamma), 1e-5L, "Boost.Math inverse gamma"});
  // arcsin(sqrt(Phi(X/2))) of a standard normal: P(Y <= y) =
  // Phi(2 Phi^-1(sin^2 y)); the family's back-transformation goes through
  // the normal quantile approximation (4.5e-4 in z, twice that in x, at most
  // 0.4 of that in probability).
  const bm::normal_distribution<Real> n01;
  for (Real y : {0.3L, 0.7L, 0.785398163397448L, 1.2L}) {
    const Real s = std::sin(y);
    const Real z = 2 * bm::quantile(n01, s * s);
    r.push_back({"ArcsinTrans(Normal(0,1))", Op::CDF, y, bm::cdf(n01, z), 4e-4L, "Boost.Math normal"});
  }
  for (Real p : {0.1L, 0.5L, 0.8L}) {
    const Real y = std::asin(std::sqrt(bm::cdf(n01, bm::quantile(n01, p) / 2)));
    r.push_back({"ArcsinTrans(Normal(0,1))", Op::InverseCDF, p, y, 2e-4L, "Boost.Math normal"});
  }
#endif
  return r;
}

class TransformReference : public testing::TestWithParam<Reference> {};

TEST_P(TransformReference, MatchesTheIndependentValue) {
  const Reference& r = GetParam();
  CapturedConsole console;
  auto rv = MakeDerived(r.spec);
  ASSERT_TRUE(rv);
  EXPECT_NEAR(D(Evaluate(*rv, r.op, r.x)), D(r.expected), D(r.tolerance)) << r.source;
  EXPECT_EQ(console.Output(), "");
}

INSTANTIATE_TEST_SUITE_P(Values, TransformReference, testing::ValuesIn(References()));

// ---------------------------------------------------------------------------

struct Refusal {
  std::string spec;
  int code;
  std::string console;  // what the console shows
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.spec; }

class TransformRefusal : public testing::TestWithParam<Refusal> {};

// Made as a component is (the program's own line naming the failed
// specification follows at the top level only).
TEST_P(TransformRefusal, GivesTheMessageAndNoDistribution) {
  const Refusal& r = GetParam();
  CapturedConsole console;
  std::unique_ptr<GenericRV> rv;
  LastWarningCode = 0;
  EXPECT_FALSE(CreateComponent(rv, r.spec));
  EXPECT_EQ(LastWarningCode, r.code);
  EXPECT_EQ(console.Output(), r.console);
  if (rv) {
    EXPECT_FALSE(rv->Initialized);
    EXPECT_EQ(rv->Description, "UNKNOWN");
  }
}

std::string W(const std::string& text) { return "   Warning:  " + text + "\n"; }

INSTANTIATE_TEST_SUITE_P(
    Messages, TransformRefusal,
    testing::Values(
        Refusal{"PowerTrans(Uniform(0,1),0)", 4, W("Power transformation cannot use Power equal 0.")},
        Refusal{"PowerTrans(Uniform(-1,1),2)", 4,
                W("Power transformation still limited to strictly positive BasisRVs.")},
        Refusal{"PowerTrans(Uniform(0,1),-1)", 4, W("Power transformation cannot use negative Power.")},
        Refusal{"LnTrans(Uniform(0,1))", 4, W("Tried to initialize LnTrans with PreTransRV basis having values <= 0.")},
        Refusal{"InverseTrans(Normal(0,1))", 4,
                W("Tried to initialize InverseTrans distrib. when PreTransRV.PDF(0) > 0.")},
        Refusal{"InverseTrans(LinearTrans(UniformInt(-2,2),1,0.5))", 4,
                W("Tried to initialize InverseTrans distrib. spanning zero.")},
        Refusal{"LinearTrans(Normal(0,1),0,1)", 4, W("LinearTrans cannot use Multiply equal 0.")},
        Refusal{"LinearTrans(Normal(0,1),2)", 2, W("LinearTrans distribution requires 3 parameters.")},
        Refusal{"PowerTrans(Normal(0,1))", 2, W("PowerTrans distribution requires 2 parameters.")},
        Refusal{"LnTrans(Normal(0,1),1)", 2, W("LnTrans distribution requires 1 parameters.")},
        Refusal{"ExpTrans(Normal(0,1),1)", 2, W("ExpTrans distribution requires 1 parameter.")},
        Refusal{"InverseTrans(Normal(0,1),1)", 2, W("InverseTrans distribution requires 1 parameter.")},
        Refusal{"ArcsinTrans(Normal(0,1),1)", 2, W("ArcsinTrans distribution requires 1 parameter.")},
        Refusal{"LinearTrans(Normal(0,-1),2,3)", 4,
                W("Trying to initialize Normal distrib. with negative/zero standard deviation.") +
                    "Error initializing pretransformed distribution.\n"},
        Refusal{"ExpTrans(Nonesuch(1))", 1, W("Unrecognized distribution family: Nonesuch") +
                                               "Error initializing pretransformed distribution.\n"}));

// Each family refuses an Init before its basis is initialised, with its own
// message.
TEST(Transforms, InitBeforeTheBasisIsInitialisedIsRefused) {
  struct Case {
    std::function<std::unique_ptr<DerivedRV>(std::unique_ptr<GenericRV>)> make;
    std::string message;
  };
  auto withBasis = [](auto rv, std::unique_ptr<GenericRV> basis, auto init) {
    rv->Basis.Own(std::move(basis));
    init(*rv);
    return std::unique_ptr<DerivedRV>(std::move(rv));
  };
  const std::vector<Case> cases = {
      {[&](auto b) { return withBasis(std::make_unique<LinearTransRV>(), std::move(b), [](auto& r) { r.Init(2, 3); }); },
       "Tried to initialize LinearTrans distrib. before its PreTransRV basis."},
      {[&](auto b) { return withBasis(std::make_unique<PowerTransRV>(), std::move(b), [](auto& r) { r.Init(2); }); },
       "Tried to initialize PowerTrans distrib. before its PreTransRV basis."},
      {[&](auto b) { return withBasis(std::make_unique<LnTransRV>(), std::move(b), [](auto& r) { r.Init(); }); },
       "Tried to initialize LnTrans distrib. before its PreTransRV basis."},
      {[&](auto b) { return withBasis(std::make_unique<ExpTransRV>(), std::move(b), [](auto& r) { r.Init(); }); },
       "Tried to initialize ExpTrans distribution of uninitialized basis."},
      {[&](auto b) { return withBasis(std::make_unique<InverseTransRV>(), std::move(b), [](auto& r) { r.Init(); }); },
       "Tried to initialize InverseTrans distrib. before its PreTransRV basis."},
      {[&](auto b) { return withBasis(std::make_unique<ArcsinTransRV>(), std::move(b), [](auto& r) { r.Init(); }); },
       "Tried to initialize ArcsinTrans with uninitialized PreTransRV basis."},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    LastWarningCode = 0;
    auto rv = c.make(std::make_unique<NormalRV>());
    EXPECT_FALSE(rv->Initialized);
    EXPECT_EQ(rv->Description, "UNKNOWN");
    EXPECT_EQ(LastWarningCode, 4);
    EXPECT_EQ(console.Output(), W(c.message));
  }
}

TEST(Transforms, EdgeCasesOfTheSupports) {
  CapturedConsole console;
  // A basis whose lower bound is exactly 0: accepted by PowerTrans and
  // ExpTrans (lower bound e^0 = 1).
  auto power = MakeDerived("PowerTrans(Uniform(0,1),2)");
  ASSERT_TRUE(power);
  EXPECT_EQ(power->LowerBound, 0);
  auto e = MakeDerived("ExpTrans(Uniform(0,1))");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->LowerBound, 1);
  // 1/X of a gamma, whose lower bound 0 has no finite reciprocal: the
  // practical upper bound leaves out 1e-9 of the probability, and the
  // density follows the formula beyond it.
  auto inv = MakeDerived("InverseTrans(Gamma(5,2))");
  ASSERT_TRUE(inv);
  EXPECT_TRUE(std::isfinite(inv->UpperBound));
  EXPECT_NEAR(D(1 - inv->CDF(inv->UpperBound - 1e-9L)), 1e-9, 1e-10);
  EXPECT_GT(inv->PDF(inv->UpperBound * 2), 0);
  // The back-transformed bounds stay inside the basis's support.
  auto arcsin = MakeDerived("ArcsinTrans(Uniform(-1,1))");
  ASSERT_TRUE(arcsin);
  EXPECT_GE(ArcsinTransRV::Back(arcsin->LowerBound), -1);
  EXPECT_LE(ArcsinTransRV::Back(arcsin->UpperBound), 1);
  EXPECT_NEAR(D(arcsin->LowerBound), D(ArcsinTransRV::Forward(-1)), 1e-3);
  EXPECT_EQ(console.Output(), "");
}

TEST(Transforms, DescriptionsAndParametersPutTheBasisFirst) {
  CapturedConsole console;
  auto rv = MakeDerived("LinearTrans(Normal(5,2),3,1)");
  ASSERT_TRUE(rv);
  EXPECT_EQ(rv->Description, "LinearTrans(Normal(5,2),3,1)");
  EXPECT_EQ(rv->NParms, 4);
  EXPECT_EQ(rv->FitControl, "RRFF");
  EXPECT_EQ(rv->ithParm(1), 5);
  EXPECT_EQ(rv->ithParm(3), 3);
  EXPECT_EQ(rv->ithParm(4), 1);
  EXPECT_EQ(rv->ithParm(5), 0);
  EXPECT_EQ(console.Output(), W("Tried to retrieve illegal parameter in LinearTransRV."));
  console.Clear();
  rv->ResetParm(2, 4);  // the basis's Sigma; the bounds follow
  EXPECT_EQ(rv->Description, "LinearTrans(Normal(5,4),3,1)");
  EXPECT_EQ(rv->LowerBound, 3 * (5 - 20 * 4) + 1);
  rv->ResetParm(3, -1);  // Multiply: now decreasing
  EXPECT_EQ(rv->Description, "LinearTrans(Normal(5,4),-1,1)");
  EXPECT_EQ(rv->LowerBound, -(5 + 20 * 4) + 1);
  rv->ResetParm(5, 1);
  EXPECT_EQ(console.Output(), W("Tried to reset illegal parameter of LinearTrans"));
  console.Clear();

  // All four free through the vector.
  rv->Parms.Init("RRRR", true);
  rv->Parms.Rewind();
  rv->ParmsToVector(rv->Parms);
  rv->Parms.ParmValues[1] = 7;
  rv->Parms.ParmValues[3] = 2;
  rv->Parms.ParmValues[4] = 10;
  rv->Parms.Rewind();
  rv->ParmsFromVector(rv->Parms);
  EXPECT_EQ(rv->Description, "LinearTrans(Normal(7,4),2,10)");
  EXPECT_EQ(rv->FitControl, "RRFF");

  auto power = MakeDerived("PowerTrans(Uniform(1,3),2)");
  ASSERT_TRUE(power);
  EXPECT_EQ(power->Description, "PowerTrans(Uniform(1,3),2)");
  EXPECT_EQ(power->ithParm(3), 2);
  power->ithParm(4);
  EXPECT_EQ(console.Output(), W("Tried to retrieve illegal parameter in PowerTransRV."));
  console.Clear();
  power->ResetParm(4, 1);
  EXPECT_EQ(console.Output(), W("Tried to reset illegal parameter of PowerTrans"));
  console.Clear();

  // The families without parameters of their own hand every index to the
  // basis, except that ArcsinTrans refuses to reset one beyond it.
  auto ln = MakeDerived("ExpTrans(Normal(0,1))");
  ASSERT_TRUE(ln);
  EXPECT_EQ(ln->FitControl, "RR");
  ln->ithParm(3);
  EXPECT_EQ(console.Output(), W("Tried to retrieve illegal parameter in Normal"));
  console.Clear();
  auto arcsin = MakeDerived("ArcsinTrans(Normal(0,1))");
  ASSERT_TRUE(arcsin);
  arcsin->ResetParm(3, 1);
  EXPECT_EQ(console.Output(), W("Tried to reset illegal parameter of ArcsinTrans"));
  console.Clear();
  arcsin->ResetParm(2, 2);
  EXPECT_EQ(arcsin->Description, "ArcsinTrans(Normal(0,2))");
  EXPECT_EQ(console.Output(), "");
}

// Discrete bases keep their probabilities (no density factor), and their
// values are enumerated in ascending order whichever way g runs.
TEST(Transforms, DiscreteBasesKeepTheirProbabilitiesInAscendingOrder) {
  CapturedConsole console;
  auto neg = MakeDerived("LinearTrans(UniformInt(1,6),-1,0)");
  ASSERT_TRUE(neg);
  EXPECT_EQ(neg->Kind, RVKind::Discrete);
  EXPECT_EQ(neg->IthValue(1), -6);
  EXPECT_EQ(neg->IthValue(6), -1);
  EXPECT_NEAR(D(neg->PDF(-3)), 1.0 / 6, 1e-18);
  EXPECT_NEAR(D(neg->CDF(-3)), 4.0 / 6, 1e-18);  // P(X >= 3), the value 3 included
  EXPECT_NEAR(D(neg->Mean()), -3.5, 1e-15);

  auto scaled = MakeDerived("LinearTrans(UniformInt(1,6),0.1,0)");
  ASSERT_TRUE(scaled);
  EXPECT_NEAR(D(scaled->PDF(0.3L)), 1.0 / 6, 1e-18);  // 0.3 / 0.1 is not quite 3
  EXPECT_TRUE(scaled->LegalValue(0.3L));

  auto cube = MakeDerived("PowerTrans(UniformInt(1,4),3)");
  ASSERT_TRUE(cube);
  EXPECT_NEAR(D(cube->PDF(8)), 0.25, 1e-18);  // 8^(1/3) is not quite 2
  EXPECT_NEAR(D(cube->CDF(8)), 0.5, 1e-18);
  EXPECT_NEAR(D(cube->RawMoment(1)), (1 + 8 + 27 + 64) / 4.0, 1e-15);

  auto inv = MakeDerived("InverseTrans(UniformInt(1,4))");
  ASSERT_TRUE(inv);
  EXPECT_EQ(inv->IthValue(1), 0.25L);
  EXPECT_EQ(inv->IthValue(4), 1);
  EXPECT_NEAR(D(inv->PDF(0.5L)), 0.25, 1e-18);
  EXPECT_NEAR(D(inv->CDF(0.5L)), 0.75, 1e-18);  // P(X >= 2)
  EXPECT_EQ(inv->InverseCDF(0.3L), 1 / 3.0L);  // the values 1/4 and 1/3 hold 0.5

  auto ln = MakeDerived("LnTrans(UniformInt(1,4))");
  ASSERT_TRUE(ln);
  EXPECT_NEAR(D(ln->PDF(std::log(3.0L))), 0.25, 1e-18);
  EXPECT_NEAR(D(ln->CDF(std::log(3.0L))), 0.75, 1e-18);
  EXPECT_EQ(console.Output(), "");
}

#ifdef KESTRUM_HAVE_BOOST
// Specifications nest to any depth: the README's own example, a truncated
// shifted ex-Gaussian, against the ex-Gaussian's closed-form distribution
// function written here with Boost.Math's normal.
TEST(Transforms, SpecificationsNestThreeDeep) {
  CapturedConsole console;
  const std::string spec = "Truncated(LinearTrans(ExGaussian(400,40,0.01),1,-200),0,2000)";
  auto rv = MakeDerived(spec);
  ASSERT_TRUE(rv);
  EXPECT_EQ(rv->Description, spec);
  EXPECT_EQ(rv->NParms, 7);
  EXPECT_EQ(rv->FitControl, "RRRFFFF");
  EXPECT_EQ(rv->ithParm(3), 0.01L);
  EXPECT_EQ(rv->ithParm(5), -200);
  EXPECT_EQ(rv->ithParm(7), 2000);

  const boost::math::normal_distribution<Real> n01;
  auto exGauss = [&](Real mu, Real sigma, Real rate, Real x) {
    const Real z = (x - mu) / sigma;
    return boost::math::cdf(n01, z) -
           std::exp(-rate * (x - mu) + rate * rate * sigma * sigma / 2) * boost::math::cdf(n01, z - rate * sigma);
  };
  auto expected = [&](Real mu, Real y) {
    const Real lo = exGauss(mu, 40, 0.01L, 200);
    return (exGauss(mu, 40, 0.01L, y + 200) - lo) / (exGauss(mu, 40, 0.01L, 2200) - lo);
  };
  for (Real y : {150.0L, 250.0L, 400.0L}) EXPECT_NEAR(D(rv->CDF(y)), D(expected(400, y)), 1e-8) << y;
  // A change at the innermost level reaches the outermost.
  rv->ResetParm(1, 450);
  EXPECT_EQ(rv->Description, "Truncated(LinearTrans(ExGaussian(450,40,0.01),1,-200),0,2000)");
  EXPECT_NEAR(D(rv->CDF(250)), D(expected(450, 250)), 1e-8);
  EXPECT_EQ(console.Output(), "");
}
#endif

}  // namespace

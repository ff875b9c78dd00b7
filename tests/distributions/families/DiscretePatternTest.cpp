// The family pattern as the discrete units and Quantal follow it:
// registration, constructor settings, parameter checks with their exact
// messages, count messages, descriptions, parameter access and the exchange
// of parameters with a fit. Expected texts are the system's fixed messages
// (and, where the choice was ours, the messages chosen); expected numbers
// are worked out by hand from the arguments.
// (Registration rows, examples with their parameters and descriptions,
// illegal indexes, refusals and count messages of every family are checked
// by ConformanceTest.cpp from the shared specification list.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "NearReal.hpp"
#include "FamilyTestSupport.hpp"
#include "TestSupport.hpp"
#include "distributions/core/Parser.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/families/Binomial.hpp"
#include "distributions/families/List.hpp"
#include "distributions/families/Poisson.hpp"
#include "distributions/families/Quantal.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;

namespace {

std::string W(const std::string& text) { return "   Warning:  " + text + "\n"; }

TEST(DiscreteConstruction, KindsLettersClosedFormsAndSettings) {
  struct Case {
    const char* name;
    RVKind kind;
    const char* fitControl;
    std::set<Fn> closedForm;
  };
  const std::vector<Case> cases = {
      {"UniformInt", RVKind::Discrete, "II", {Fn::PDF, Fn::CDF, Fn::Mean, Fn::RawMoment, Fn::Random}},
      {"List", RVKind::Discrete, "", {Fn::PDF, Fn::CDF}},
      {"Geometric", RVKind::Discrete, "R", {Fn::PDF, Fn::Mean, Fn::LnLikelihood}},
      {"Constant", RVKind::Discrete, "R",
       {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::RawMoment, Fn::CenMoment, Fn::Random, Fn::MGF,
        Fn::ConditionalRawMoment}},
      {"Poisson", RVKind::Discrete, "R", {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance, Fn::LnLikelihood}},
      {"Binomial", RVKind::Discrete, "IR",
       {Fn::PDF, Fn::CDF, Fn::MGF, Fn::Mean, Fn::Variance, Fn::Skewness, Fn::Kurtosis, Fn::LnLikelihood}},
      {"Quantal", RVKind::Continuous, "I", {Fn::CDF}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<GenericRV> rv;
    FamilyRegistry.Entry(FindFamily(FamilyRegistry, c.name)).CreateDefault(rv);
    ASSERT_NE(rv, nullptr) << c.name;
    EXPECT_EQ(rv->Kind, c.kind) << c.name;
    EXPECT_EQ(rv->FitControl, c.fitControl) << c.name;
    EXPECT_EQ(rv->Parms.Codes, c.fitControl) << c.name;
    EXPECT_TRUE(rv->Parms.Transform) << c.name;
    for (int ft = 0; ft < 32; ++ft) {
      // The base's own entries for the two power integrals stay set.
      const bool expected = ft == 17 || ft == 18 || c.closedForm.count(static_cast<Fn>(ft)) > 0;
      EXPECT_EQ(rv->ClosedForm[ft], expected) << c.name << " entry " << ft;
    }
  }
  std::unique_ptr<GenericRV> rv;
  FamilyRegistry.Entry(FindFamily(FamilyRegistry, "UniformInt")).CreateDefault(rv);
  EXPECT_EQ(rv->SimplexTol1, 1);
  EXPECT_EQ(rv->SimplexTol2, 1);
  FamilyRegistry.Entry(FindFamily(FamilyRegistry, "Quantal")).CreateDefault(rv);
  EXPECT_EQ(rv->InversePrecisionP, 1e-8L);
  EXPECT_EQ(rv->InversePrecisionX, 1e-8L);
  EXPECT_EQ(rv->IntegralPrecision1, 1e-8L);
  EXPECT_EQ(rv->IntegralPrecision2, 1e-8L);
  EXPECT_EQ(rv->SimplexTol1, 2.1L);
  EXPECT_EQ(rv->SimplexTol2, 1);
  EXPECT_EQ(rv->SimplexMaxIter, 200);
  // The others keep the base's search settings.
  FamilyRegistry.Entry(FindFamily(FamilyRegistry, "Poisson")).CreateDefault(rv);
  EXPECT_EQ(rv->SimplexTol1, SimplexStartingStep);
  EXPECT_EQ(rv->SimplexMaxIter, SimplexMaxIterDefault);
  FamilyRegistry.Entry(FindFamily(FamilyRegistry, "Constant")).CreateDefault(rv);
  EXPECT_EQ(rv->NValues, 1);
}

TEST(DiscreteChecks, PoissonRefusesAnInfiniteOrUndefinedMean) {
  for (Real mu : {std::numeric_limits<Real>::infinity(), std::numeric_limits<Real>::quiet_NaN()}) {
    CapturedConsole console;
    PoissonRV rv;
    rv.Init(mu);
    EXPECT_FALSE(rv.Initialized);
    EXPECT_EQ(console.Output(), W("Tried to initialize Poisson with Mu<0 or Mu>1e9."));
  }
}

// Init names the threshold it refuses (the factory refuses such texts first).
TEST(DiscreteChecks, QuantalInitNamesTheRefusedThreshold) {
  CapturedConsole console;
  QuantalRV rv;
  rv.Init(0);
  EXPECT_FALSE(rv.Initialized);
  EXPECT_EQ(LastWarningCode, 4);
  EXPECT_EQ(console.Output(), W("Tried to initialize Quantal distrib. with Threshold < 1") +
                                  "Requested threshold was 0\n");
}

TEST(DiscreteChecks, FailedInitLeavesEarlierParameters) {
  CapturedConsole console;
  auto rv = Make("Binomial(12,0.25)");
  ASSERT_NE(rv, nullptr);
  rv->ResetParm(2, 2);
  EXPECT_EQ(LastWarningCode, 4);
  EXPECT_FALSE(rv->Initialized);
  EXPECT_EQ(rv->ithParm(1), 12);
  EXPECT_EQ(rv->ithParm(2), 0.25L);
}

TEST(DiscreteParameters, ListHasNoParameterAccess) {
  CapturedConsole console;
  ListRV list;
  list.ParmsToVector(list.Parms);
  list.ResetParm(1, 2);
  EXPECT_EQ(console.Output(), W("Cannot report parameters for requested distrib.") +
                                  W("Cannot set parameters for requested distrib."));
}

TEST(DiscreteParameters, ResetParmRoundsIntegerParameters) {
  struct Case {
    const char* spec;
    int16_t index;
    Real value;
    Real stored;
    const char* description;
  };
  const std::vector<Case> cases = {
      {"UniformInt(1,5)", 1, -2.6L, -3, "UniformInt(-3,5)"},
      {"UniformInt(1,5)", 2, 7.5L, 8, "UniformInt(1,8)"},
      {"Geometric(0.5)", 1, 0.125L, 0.125L, "Geometric(0.125)"},
      {"Constant(1)", 1, 2.25L, 2.25L, "Constant(2.25)"},
      {"Poisson(2)", 1, 7.5L, 7.5L, "Poisson(7.5)"},
      {"Binomial(10,0.5)", 1, 19.6L, 20, "Binomial(20,0.5)"},
      {"Binomial(10,0.5)", 2, 0.2L, 0.2L, "Binomial(10,0.2)"},
      {"Quantal(3)", 1, 4.5L, 5, "Quantal(5)"},
  };
  for (const Case& c : cases) {
    auto rv = Make(c.spec);
    ASSERT_NE(rv, nullptr) << c.spec;
    rv->ResetParm(c.index, c.value);
    EXPECT_TRUE(rv->Initialized) << c.spec;
    EXPECT_EQ(rv->ithParm(c.index), c.stored) << c.spec;
    EXPECT_EQ(rv->Description, c.description) << c.spec;
  }
}

// The vector holds the free parameters only, in the family's Put kinds:
// with transformation a lower-bounded x > b is stored as sqrt(x - b) and a
// ranged one in (0, 1) as ln(x / (1 - x)) / 0.5.
TEST(DiscreteParameters, ParmsToVectorStoresTheFreeParameters) {
  struct Case {
    const char* spec;
    const char* codes;
    bool transform;
    std::vector<Real> stored;
  };
  const std::vector<Case> cases = {
      {"UniformInt(2,6)", "II", true, {2, 2}},  // Low plain; High above Low: sqrt(6 - 2)
      {"UniformInt(2,6)", "FI", true, {2}},
      {"Geometric(0.75)", "R", true, {2 * std::log(3.0L)}},
      {"Geometric(0.75)", "R", false, {0.75L}},
      {"Constant(-1.5)", "R", true, {-1.5L}},
      {"Poisson(4)", "R", true, {2}},
      {"Binomial(10,0.5)", "IR", true, {3, 0}},
      {"Binomial(10,0.2)", "FR", true, {2 * std::log(0.25L)}},
      {"Quantal(5)", "I", true, {2}},
      {"Quantal(5)", "F", true, {}},
  };
  for (const Case& c : cases) {
    auto rv = Make(c.spec);
    ASSERT_NE(rv, nullptr) << c.spec;
    ParmVector v;
    v.Init(c.codes, c.transform);
    rv->ParmsToVector(v);
    ASSERT_EQ(v.ValuePos, static_cast<int16_t>(c.stored.size() + 1)) << c.spec << " " << c.codes;
    for (std::size_t i = 0; i < c.stored.size(); ++i)
      EXPECT_NEAR_REAL(v.ParmValues[i + 1], c.stored[i], 1e-17L) << c.spec << " " << c.codes << " position " << i + 1;
  }
}

TEST(DiscreteParameters, ParmsFromVectorReadsTheFreeParametersAndReinitialises) {
  struct Case {
    const char* spec;
    const char* codes;
    bool transform;
    std::vector<Real> values;
    const char* description;
  };
  const std::vector<Case> cases = {
      // High is read above the Low just read: 3.4 -> 3, then 3 + 1.5^2 = 5.25 -> 5.
      {"UniformInt(2,6)", "II", true, {3.4L, 1.5L}, "UniformInt(3,5)"},
      {"UniformInt(2,6)", "FI", true, {3}, "UniformInt(2,11)"},
      {"Geometric(0.75)", "R", true, {0}, "Geometric(0.5)"},
      {"Constant(2)", "R", true, {-7}, "Constant(-7)"},
      {"Poisson(4)", "R", true, {3}, "Poisson(9)"},
      {"Binomial(10,0.5)", "IR", false, {12.5L, 0.25L}, "Binomial(13,0.25)"},
      {"Binomial(10,0.5)", "IR", true, {std::sqrt(6.6L), 0}, "Binomial(8,0.5)"},
      {"Binomial(10,0.5)", "FR", true, {2 * std::log(0.25L)}, "Binomial(10,0.2)"},
      {"Quantal(5)", "I", true, {std::sqrt(1.6L)}, "Quantal(3)"},
  };
  for (const Case& c : cases) {
    auto rv = Make(c.spec);
    ASSERT_NE(rv, nullptr) << c.spec;
    ParmVector v;
    v.Init(c.codes, c.transform);
    for (std::size_t i = 0; i < c.values.size(); ++i) v.ParmValues[i + 1] = c.values[i];
    LastWarningCode = 5;  // ParmsFromVector clears it first
    rv->ParmsFromVector(v);
    EXPECT_EQ(LastWarningCode, 0) << c.spec;
    EXPECT_TRUE(rv->Initialized) << c.spec;
    EXPECT_EQ(rv->Description, c.description) << c.spec << " " << c.codes;
  }
}

TEST(DiscreteParameters, AFitThatReachesGeometricPZeroSeesARejection) {
  // The logit saturates at 0 far out; the fit then sees code 4, not a
  // division by zero or an endless bound search.
  CapturedConsole console;
  auto rv = Make("Geometric(0.5)");
  ASSERT_NE(rv, nullptr);
  ParmVector v;
  v.Init("R", true);
  v.ParmValues[1] = -30000;
  rv->ParmsFromVector(v);
  EXPECT_FALSE(rv->Initialized);
  EXPECT_EQ(LastWarningCode, 4);
  EXPECT_EQ(console.Output(), W("Overflow in Logit.") + W("Tried to initialize Geometric with P=0."));
}

}  // namespace

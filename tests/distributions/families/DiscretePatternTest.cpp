// The family pattern as the discrete units and Quantal follow it:
// registration, constructor settings, parameter checks with their exact
// messages, count messages, descriptions, parameter access and the exchange
// of parameters with a fit. Expected texts are the system's fixed messages
// (and, where the choice was ours, the messages chosen); expected numbers
// are worked out by hand from the arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ExtendedNear.hpp"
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
std::string Refused(const std::string& family) {
  return W("Unrecognized or improperly specified distribution family: " + family);
}

TEST(DiscreteRegistration, FamiliesAreRegisteredInUnitOrderAfterTheContinuousOnes) {
  struct Entry {
    const char* name;
    int16_t count;
    const char* parmNames;
    const char* codes;
  };
  const std::vector<Entry> expected = {
      {"UniformInt", 2, "Low,High", "IIUUUUUUUU"}, {"List", 1, "FileName", "UUUUUUUUUU"},
      {"Geometric", 1, "P", "RUUUUUUUUU"},         {"Constant", 1, "Value", "RUUUUUUUUU"},
      {"Poisson", 1, "Mu", "RUUUUUUUUU"},          {"Binomial", 2, "N,P", "IRUUUUUUUU"},
      {"Quantal", 1, "Threshold", "IUUUUUUUUU"},
  };
  int previous = FindFamily(FamilyRegistry, "Normal");
  ASSERT_GT(previous, 0);
  for (const Entry& e : expected) {
    const int i = FindFamily(FamilyRegistry, e.name);
    ASSERT_GT(i, 0) << e.name;
    EXPECT_GT(i, previous) << e.name << " registered out of unit order";
    previous = i;
    const FamilyEntry& entry = FamilyRegistry.Entry(i);
    EXPECT_EQ(entry.Name, e.name);
    EXPECT_EQ(entry.NParms, e.count) << e.name;
    EXPECT_EQ(entry.ParmNames, e.parmNames) << e.name;
    EXPECT_EQ(entry.TypeCodes, e.codes) << e.name;
    // The default factory constructs without initialising.
    std::unique_ptr<GenericRV> rv;
    entry.CreateDefault(rv);
    ASSERT_NE(rv, nullptr) << e.name;
    EXPECT_FALSE(rv->Initialized) << e.name;
    EXPECT_EQ(rv->Description, e.name);
  }
}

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
      {"Geometric", RVKind::Discrete, "R", {Fn::PDF, Fn::Mean}},
      {"Constant", RVKind::Discrete, "R",
       {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::RawMoment, Fn::CenMoment, Fn::Random, Fn::MGF,
        Fn::ConditionalRawMoment}},
      {"Poisson", RVKind::Discrete, "R", {Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance}},
      {"Binomial", RVKind::Discrete, "IR",
       {Fn::PDF, Fn::CDF, Fn::MGF, Fn::Mean, Fn::Variance, Fn::Skewness, Fn::Kurtosis}},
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

// A rejected parameter gives the family's code-4 message (and for Quantal a
// console line with the threshold), then the creation fails; the object is
// left uninitialised. The last four cases are our choices where the
// behaviour is left open: an empty UniformInt range, a Geometric without
// successes and a Poisson with a negative mean have no distribution; nor
// has a Poisson with a mean above 1e9, whose counts would overflow the
// 32-bit number of values.
TEST(DiscreteChecks, RejectedParametersGiveTheFamilyMessage) {
  struct Case {
    const char* spec;
    const char* family;
    std::string lines;
  };
  const std::vector<Case> cases = {
      {"Geometric(-0.1)", "Geometric", W("Tried to initialize Geometric with P<0 or P>1.")},
      {"Geometric(1.5)", "Geometric", W("Tried to initialize Geometric with P<0 or P>1.")},
      {"Binomial(0,0.5)", "Binomial", W("Tried to initialize Binomial with N<1.")},
      {"Binomial(0.4,0.5)", "Binomial", W("Tried to initialize Binomial with N<1.")},
      {"Binomial(10,-0.01)", "Binomial", W("Tried to initialize Binomial with P<0 or P>1.")},
      {"Binomial(10,1.01)", "Binomial", W("Tried to initialize Binomial with P<0 or P>1.")},
      {"UniformInt(5,3)", "UniformInt", W("Tried to initialize UniformInt with High<Low.")},
      {"Geometric(0)", "Geometric", W("Tried to initialize Geometric with P=0.")},
      {"Poisson(-1)", "Poisson", W("Tried to initialize Poisson with Mu<0 or Mu>1e9.")},
      {"Poisson(1.5e9)", "Poisson", W("Tried to initialize Poisson with Mu<0 or Mu>1e9.")},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    MakeDistribution(rv, c.spec);
    EXPECT_EQ(console.Output(), c.lines + Refused(c.family)) << c.spec;
    EXPECT_EQ(LastWarningCode, 1) << c.spec;
    ASSERT_NE(rv, nullptr) << c.spec;
    EXPECT_FALSE(rv->Initialized) << c.spec;
  }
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

TEST(DiscreteChecks, QuantalFactoryDemandsAPositiveThresholdAndInitNamesIt) {
  for (const char* spec : {"Quantal(0)", "Quantal(0.9)", "Quantal(-3)"}) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    MakeDistribution(rv, spec);
    EXPECT_EQ(console.Output(), W("Quantal distribution requires a positive integer parameter.") + Refused("Quantal"))
        << spec;
    EXPECT_EQ(rv, nullptr) << spec;
  }
  // 1.4 passes the factory's check and is rounded to 1.
  auto one = Make("Quantal(1.4)");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->Description, "Quantal(1)");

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

TEST(DiscreteFactories, WrongArgumentCountGivesTheCountMessage) {
  struct Case {
    const char* spec;
    const char* family;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"UniformInt(1)", "UniformInt", "UniformInt distribution requires 2 parameters."},
      {"Geometric(0.5,2)", "Geometric", "Geometric distribution requires 1 parameter."},
      {"Constant", "Constant", "Constant distribution requires 1 parameter."},
      {"Poisson(1,2)", "Poisson", "Poisson distribution requires 1 parameter."},
      {"Binomial(10)", "Binomial", "Binomial distribution requires 2 parameters."},
      {"Quantal(1,2)", "Quantal", "Quantal distribution requires 1 parameter."},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    MakeDistribution(rv, c.spec);
    EXPECT_EQ(console.Output(), W(c.message)) << c.spec;
    EXPECT_EQ(rv, nullptr) << c.spec;
  }
}

TEST(DiscreteDescriptions, InitWritesTheSpecificationWithItsParameters) {
  struct Case {
    const char* spec;
    const char* description;
  };
  const std::vector<Case> cases = {
      {"UniformInt(-3,3)", "UniformInt(-3,3)"},
      {"UniformInt(1.4,2.6)", "UniformInt(1,3)"},  // rounded by the factory
      {"Geometric(0.25)", "Geometric(0.25)"},
      {"Constant(-2.5)", "Constant(-2.5)"},
      {"Constant(1234.4)", "Constant(1234)"},
      {"Poisson(3.75)", "Poisson(3.75)"},
      {"Binomial(12,0.125)", "Binomial(12,0.125)"},
      {"Binomial(12.6,0.5)", "Binomial(13,0.5)"},
      {"Binomial(100000,0.5)", "Binomial(100000,0.5)"},  // N is a 32-bit count
      {"Quantal(4)", "Quantal(4)"},
  };
  for (const Case& c : cases) {
    auto rv = Make(c.spec);
    ASSERT_NE(rv, nullptr) << c.spec;
    EXPECT_EQ(rv->Description, c.description) << c.spec;
  }
}

TEST(DiscreteParameters, IthParmAndIllegalIndexes) {
  struct Case {
    const char* spec;
    std::vector<Real> parms;
  };
  const std::vector<Case> cases = {
      {"UniformInt(-2,7)", {-2, 7}}, {"Geometric(0.25)", {0.25L}}, {"Constant(4.5)", {4.5L}},
      {"Poisson(3.5)", {3.5L}},      {"Binomial(40,0.3)", {40, 0.3L}}, {"Quantal(6)", {6}},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    auto rv = Make(c.spec);
    ASSERT_NE(rv, nullptr) << c.spec;
    ASSERT_EQ(rv->NParms, static_cast<int16_t>(c.parms.size())) << c.spec;
    for (std::size_t i = 0; i < c.parms.size(); ++i)
      EXPECT_EQ(rv->ithParm(static_cast<int16_t>(i + 1)), c.parms[i]) << c.spec << " parameter " << i + 1;
    const std::string name = c.spec;
    const std::string family = name.substr(0, name.find('('));
    console.Clear();
    (void)rv->ithParm(0);
    EXPECT_EQ(LastWarningCode, 11);
    (void)rv->ithParm(static_cast<int16_t>(rv->NParms + 1));
    rv->ResetParm(static_cast<int16_t>(rv->NParms + 1), 1);
    // The second, identical warning is counted on the first one's line.
    EXPECT_EQ(console.Output(), W("Tried to retrieve illegal parameter in " + family) +
                                    W("Tried to retrieve illegal parameter in " + family +
                                      " (repeated 2 times)") +
                                    W("Tried to reset illegal parameter of " + family));
    EXPECT_EQ(rv->ithParm(1), c.parms[0]) << c.spec << " changed by an illegal reset";
    EXPECT_TRUE(rv->Initialized);
  }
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
      EXPECT_NEAR_X(v.ParmValues[i + 1], c.stored[i], 1e-17L) << c.spec << " " << c.codes << " position " << i + 1;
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

// The family pattern as every family of the core and sampling units follows
// it: registration, the parameter checks with their exact messages, the count
// messages of the factories, descriptions, parameter access and the exchange
// of parameters with a fit. Expected texts are the system's fixed messages;
// expected numbers are written out by hand from the arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FamilyTestSupport.hpp"
#include "TestSupport.hpp"
#include "distributions/core/Parser.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/families/Exponential.hpp"
#include "distributions/families/Normal.hpp"
#include "distributions/families/Uniform.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;

namespace {

std::string W(const std::string& text) { return "   Warning:  " + text + "\n"; }

TEST(FamilyRegistration, FamiliesAreRegisteredInUnitOrderWithTheirNamesAndCodes) {
  struct Entry {
    const char* name;
    int16_t count;
    const char* parmNames;
    const char* codes;
  };
  const std::vector<Entry> expected = {
      {"Normal", 2, "Mu,Sigma", "RRUUUUUUUU"},
      {"Exponential", 1, "Rate", "RUUUUUUUUU"},
      {"Uniform", 2, "Min,Max", "RRUUUUUUUU"},
      {"Gamma", 2, "NExponentials,Rate", "IRUUUUUUUU"},
      {"Beta", 2, "A,B", "RRUUUUUUUU"},
      {"LogNormal", 2, "Mu,Sigma", "RRUUUUUUUU"},
      {"Weibull", 3, "Scale,Power,Origin", "RRRUUUUUUU"},
      {"t", 1, "df", "IUUUUUUUUU"},
      {"F", 2, "dfNumer,dfDenom", "IIUUUUUUUU"},
      {"ChiSquare", 1, "df", "RUUUUUUUUU"},
      {"Chi", 1, "df", "RUUUUUUUUU"},
      {"NoncentralF", 3, "dfnum,dfdenom,noncen", "RRRUUUUUUU"},
      {"StudRng", 2, "df,NSamples", "IIUUUUUUUU"},
      {"rPearson", 1, "SampleSize", "IUUUUUUUUU"},
      {"Lilliefors", 1, "SampleSize", "IUUUUUUUUU"},
      {"Geary", 1, "SampleSize", "IUUUUUUUUU"},
  };
  int previous = 0;
  for (const Entry& e : expected) {
    // Exact names: FindFamily matches them before any prefix.
    const int i = FindFamily(FamilyRegistry, e.name);
    ASSERT_GT(i, 0) << e.name;
    EXPECT_GT(i, previous) << e.name << " registered out of unit order";
    previous = i;
    const FamilyEntry& entry = FamilyRegistry.Entry(i);
    EXPECT_EQ(entry.Name, e.name);
    EXPECT_EQ(entry.NParms, e.count) << e.name;
    EXPECT_EQ(entry.ParmNames, e.parmNames) << e.name;
    EXPECT_EQ(entry.TypeCodes, e.codes) << e.name;
  }
}

TEST(FamilyRegistration, SharedStandardObjectsExistInitialised) {
  ASSERT_NE(StandardNormal, nullptr);
  ASSERT_NE(StandardExponential, nullptr);
  ASSERT_NE(StandardUniform, nullptr);
  EXPECT_TRUE(StandardNormal->Initialized);
  EXPECT_EQ(StandardNormal->Description, "Normal(0,1)");
  EXPECT_EQ(StandardExponential->Description, "Exponential(1)");
  EXPECT_EQ(StandardExponential->UpperBound, 14);
  EXPECT_EQ(StandardUniform->Description, "Uniform(0,1)");
  EXPECT_EQ(StandardUniform->LowerBound, 0);
  EXPECT_EQ(StandardUniform->UpperBound, 1);
}

// A rejected parameter gives the family's code-4 message (plus, for Beta, a
// console line with the values), then the creation fails; the object is left
// uninitialised.
TEST(FamilyChecks, RejectedParametersGiveTheFamilyMessage) {
  struct Case {
    const char* spec;
    const char* family;
    std::string lines;  // the family's own console lines
  };
  const std::vector<Case> cases = {
      {"Normal(0,-1)", "Normal", W("Trying to initialize Normal distrib. with negative/zero standard deviation.")},
      {"Normal(0,0)", "Normal", W("Trying to initialize Normal distrib. with negative/zero standard deviation.")},
      {"Exponential(0)", "Exponential", W("Trying to initialize Exponential distrib. with negative rate.")},
      {"Uniform(2,1)", "Uniform", W("Trying to initialize Uniform distrib. with Min(2) >= Max(1)")},
      {"Uniform(0.5,0.5)", "Uniform", W("Trying to initialize Uniform distrib. with Min(0.5) >= Max(0.5)")},
      {"Gamma(0,1)", "Gamma", W("Tried to initialize Gamma distrib. with N < 1")},
      {"Gamma(0.4,1)", "Gamma", W("Tried to initialize Gamma distrib. with N < 1")},
      {"Gamma(2,0)", "Gamma", W("Tried to initialize Gamma distrib. with Rate <= 0")},
      {"Beta(0,1)", "Beta", W("Tried to initialize Beta distrib. with A or B <= 0") + "Requested values were 0 and 1\n"},
      {"Beta(2,-0.25)", "Beta",
       W("Tried to initialize Beta distrib. with A or B <= 0") + "Requested values were 2 and -0.25\n"},
      {"LogNormal(0,0)", "LogNormal", W("Tried to initialize LogNormal distrib. with Sigma <= 0")},
      {"Weibull(0,1,0)", "Weibull", W("Tried to initialize Weibull with Scale &/or Power <= 0.")},
      {"Weibull(1,-2,0)", "Weibull", W("Tried to initialize Weibull with Scale &/or Power <= 0.")},
      {"t(0)", "t", W("Tried to initialize t distribution with 0 degrees of freedom.")},
      {"t(0.4)", "t", W("Tried to initialize t distribution with 0 degrees of freedom.")},
      {"F(0,5)", "F", W("Non-positive degrees of freedom in F distribution:       0.00       5.00")},
      {"F(3,-1.5)", "F", W("Non-positive degrees of freedom in F distribution:       3.00      -1.50")},
      {"ChiSquare(0)", "ChiSquare", W("Tried to initialize ChiSquare distribution with df <= 0.")},
      {"Chi(-1)", "Chi", W("Tried to initialize Chi distribution with df <= 0.")},
      {"NoncentralF(1,10,2)", "NoncentralF", W("Trying to initialize NonCentralF distribution with dfnum=1")},
      {"NoncentralF(5,1,2)", "NoncentralF", W("Trying to initialize NonCentralF distribution with dfdenom=1")},
      {"NoncentralF(5,10,-0.5)", "NoncentralF",
       W("Trying to initialize NonCentralF distribution with noncentrality parameter=-0.5")},
      {"StudRng(0,3)", "StudRng", W("Cannot initialize studentized range with df, nsamples = 0, 3")},
      {"StudRng(10,1)", "StudRng", W("Cannot initialize studentized range with df, nsamples = 10, 1")},
      {"rPearson(2)", "rPearson", W("Tried to initialize r distrib. with sample size < 3.")},
      {"Lilliefors(4)", "Lilliefors", W("Tried to initialize Lilliefors distribution with SampleSize < 5.")},
      {"Geary(0)", "Geary", W("Tried to initialize Geary distribution with sample size < 1.")},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    MakeDistribution(rv, c.spec);
    EXPECT_EQ(console.Output(),
              c.lines + W(std::string("Unrecognized or improperly specified distribution family: ") + c.family))
        << c.spec;
    EXPECT_EQ(LastWarningCode, 1) << c.spec;
    ASSERT_NE(rv, nullptr) << c.spec;
    EXPECT_FALSE(rv->Initialized) << c.spec;
  }
}

// A failed Init keeps the fields of the last accepted parameters.
TEST(FamilyChecks, FailedInitLeavesEarlierParametersAndCode4) {
  CapturedConsole console;
  std::unique_ptr<GenericRV> rv = Make("Normal(5,2)");
  ASSERT_NE(rv, nullptr);
  rv->ResetParm(2, -1);
  EXPECT_EQ(LastWarningCode, 4);
  EXPECT_FALSE(rv->Initialized);
  EXPECT_EQ(rv->ithParm(1), 5);
  EXPECT_EQ(rv->ithParm(2), 2);
}

TEST(FamilyFactories, WrongArgumentCountGivesTheCountMessage) {
  struct Case {
    const char* spec;
    const char* family;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"Normal(1)", "Normal", "Normal distribution requires 2 parameters."},
      {"Exponential(1,2)", "Exponential", "Exponential distribution requires 1 parameter."},
      {"Uniform(1,2,3)", "Uniform", "Uniform distribution requires 2 parameters."},
      {"Gamma(2)", "Gamma", "Gamma distribution requires 2 parameters."},
      {"Beta(2)", "Beta", "Beta distribution requires 2 parameters."},
      {"LogNormal(1)", "LogNormal", "LogNormal distribution requires 2 parameters."},
      {"Weibull(1,2)", "Weibull", "Weibull distribution requires 3 parameters."},
      {"t(1,2)", "t", "t distribution requires 1 parameter."},
      {"F(3)", "F", "F distribution requires 2 parameters."},
      {"ChiSquare", "ChiSquare", "ChiSquare distribution requires 1 parameter."},
      {"Chi(1,2)", "Chi", "Chi distribution requires 1 parameter."},
      {"NoncentralF(5,10)", "NoncentralF", "NoncentralF distribution requires 3 parameters."},
      {"StudRng(10)", "StudRng", "StudRng distribution requires 2 parameters."},
      {"rPearson(10,2)", "rPearson", "rPearson distribution requires 1 parameter."},
      {"Lilliefors(20,1)", "Lilliefors", "Lilliefors distribution requires 1 parameters."},
      {"Geary(25,2)", "Geary", "Geary distribution requires 1 parameter."},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    MakeDistribution(rv, c.spec);
    EXPECT_EQ(console.Output(),
              W(c.message))
        << c.spec;
    EXPECT_EQ(rv, nullptr) << c.spec;
  }
}

// Calling a family's factory directly with a warning code pending shows which
// factories clear it first (Uniform, NoncentralF) and which Init clears it
// after its check (ChiSquare, Chi); the others leave it standing.
TEST(FamilyFactories, WhichFactoriesClearThePendingWarningCode) {
  struct Case {
    const char* spec;
    bool cleared;
  };
  const std::vector<Case> cases = {
      {"Normal(0,1)", false},   {"Exponential(1)", false},    {"Uniform(0,1)", true},
      {"Gamma(2,1)", false},    {"Beta(2,3)", false},         {"LogNormal(0,1)", false},
      {"Weibull(1,2,0)", false}, {"t(10)", false},            {"F(5,10)", false},
      {"ChiSquare(4)", true},   {"Chi(3)", true},             {"NoncentralF(5,10,0)", true},
      {"StudRng(10,3)", false}, {"rPearson(10)", false},      {"Lilliefors(20)", false},
      {"Geary(25)", false},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    std::string text = c.spec;
    ParsedCommand parsed;
    ASSERT_TRUE(ParseCommand(text, parsed)) << c.spec;
    const int i = FindFamily(FamilyRegistry, parsed.Name);
    ASSERT_GT(i, 0) << c.spec;
    std::unique_ptr<GenericRV> rv;
    LastWarningCode = 7;
    FamilyRegistry.Entry(i).CreateFromParsed(rv, parsed);
    ASSERT_NE(rv, nullptr) << c.spec;
    EXPECT_TRUE(rv->Initialized) << c.spec;
    EXPECT_EQ(LastWarningCode, c.cleared ? 0 : 7) << c.spec;
  }
}

TEST(FamilyDescriptions, InitWritesTheSpecificationWithItsParameters) {
  struct Case {
    const char* spec;
    const char* description;
  };
  const std::vector<Case> cases = {
      {"Normal(100,15)", "Normal(100,15)"},
      {"Normal(-0.5,0.00012)", "Normal(-0.5,0.00012)"},
      {"Exponential(2.5)", "Exponential(2.5)"},
      {"Uniform(0,4)", "Uniform(0,4)"},
      {"Gamma(2.6,1)", "Gamma(3,1)"},  // the stage count is rounded by the factory
      {"Gamma(3,0.5)", "Gamma(3,0.5)"},
      {"Beta(2,3)", "Beta(2,3)"},
      {"LogNormal(0,1)", "LogNormal(0,1)"},
      {"Weibull(1,1000,0)", "Weibull(1,500,0)"},  // the power is held in [0.002, 500]
      {"Weibull(1,0.0001,0)", "Weibull(1,0.002,0)"},
      {"Weibull(12.3456,2,-1)", "Weibull(12.35,2,-1)"},
      {"t(10)", "t(10)"},
      {"t(9.6)", "t(10)"},
      {"F(5,10)", "F(5,10)"},
      {"F(2.5,10)", "F(2.5,10)"},  // F's degrees of freedom are not rounded
      {"ChiSquare(2.5)", "ChiSquare(2.5)"},
      {"Chi(3)", "Chi(3)"},
      {"NoncentralF(5,10,3)", "NoncentralF(5,10,3)"},
      {"StudRng(20,3)", "StudRng(20,3)"},
      {"StudRng(19.6,3.4)", "StudRng(20,3)"},
      {"rPearson(10)", "rPearson(10)"},
      {"Lilliefors(20)", "Lilliefors(20)"},
      {"Geary(25)", "Geary(25)"},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv = Make(c.spec);
    ASSERT_NE(rv, nullptr) << c.spec;
    EXPECT_EQ(rv->Description, c.description) << c.spec;
  }
}

TEST(FamilyParameters, IthParmReturnsTheParametersInRegistrationOrder) {
  struct Case {
    const char* spec;
    std::vector<Real> parms;
  };
  const std::vector<Case> cases = {
      {"Normal(100,15)", {100, 15}},      {"Exponential(2)", {2}},
      {"Uniform(1,4)", {1, 4}},           {"Gamma(2.6,0.5)", {3, 0.5L}},
      {"Beta(2,3)", {2, 3}},              {"LogNormal(1,0.5)", {1, 0.5L}},
      {"Weibull(2,1000,-1)", {2, 500, -1}}, {"t(10)", {10}},
      {"F(5,10)", {5, 10}},               {"ChiSquare(4)", {4}},
      {"Chi(3)", {3}},                    {"NoncentralF(5,10,3)", {5, 10, 3}},
      {"StudRng(10,3)", {10, 3}},         {"rPearson(10)", {10}},
      {"Lilliefors(20)", {20}},           {"Geary(25)", {25}},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv = Make(c.spec);
    ASSERT_NE(rv, nullptr) << c.spec;
    ASSERT_EQ(rv->NParms, static_cast<int16_t>(c.parms.size())) << c.spec;
    for (std::size_t i = 0; i < c.parms.size(); ++i)
      EXPECT_EQ(rv->ithParm(static_cast<int16_t>(i + 1)), c.parms[i]) << c.spec << " parameter " << i + 1;

    // An index outside 1..NParms warns with code 11 and the registered name.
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

// ResetParm re-runs Init with one value replaced; the integer parameters of
// Gamma, t, StudRng, rPearson, Lilliefors and Geary are rounded, F's and
// NoncentralF's degrees of freedom are not.
TEST(FamilyParameters, ResetParmRoundsIntegerParameters) {
  struct Case {
    const char* spec;
    int16_t index;
    Real value;
    Real stored;
    const char* description;
  };
  const std::vector<Case> cases = {
      {"Normal(0,1)", 2, 2.5L, 2.5L, "Normal(0,2.5)"},
      {"Gamma(2,1)", 1, 2.6L, 3, "Gamma(3,1)"},
      {"Gamma(2,1)", 2, 0.25L, 0.25L, "Gamma(2,0.25)"},
      {"t(10)", 1, 10.6L, 11, "t(11)"},
      {"F(5,10)", 1, 2.5L, 2.5L, "F(2.5,10)"},
      {"NoncentralF(5,10,3)", 2, 12.5L, 12.5L, "NoncentralF(5,12.5,3)"},
      {"StudRng(10,3)", 2, 3.7L, 4, "StudRng(10,4)"},
      {"rPearson(10)", 1, 9.5L, 10, "rPearson(10)"},
      {"Lilliefors(20)", 1, 30.4L, 30, "Lilliefors(30)"},
      {"Geary(25)", 1, 15.5L, 16, "Geary(16)"},
      {"Weibull(1,2,0)", 3, 4, 4, "Weibull(1,2,4)"},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv = Make(c.spec);
    ASSERT_NE(rv, nullptr) << c.spec;
    rv->ResetParm(c.index, c.value);
    EXPECT_TRUE(rv->Initialized) << c.spec;
    EXPECT_EQ(rv->ithParm(c.index), c.stored) << c.spec;
    EXPECT_EQ(rv->Description, c.description) << c.spec;
  }
}

// The vector holds the free parameters only, in the family's Put kinds.
// Without transformation the stored values are the parameters themselves;
// with it a lower-bounded parameter x > b is stored as sqrt(x - b) and a
// ranged one as the logit with factor 0.5.
TEST(FamilyParameters, ParmsToVectorStoresTheFreeParameters) {
  struct Case {
    const char* spec;
    const char* codes;
    bool transform;
    std::vector<Real> stored;
  };
  const std::vector<Case> cases = {
      {"Normal(3,4)", "RR", true, {3, 2}},
      {"Normal(3,4)", "FR", false, {4}},
      {"Exponential(9)", "R", true, {3}},
      {"Uniform(1,5)", "RR", true, {1, 2}},  // Max above Min: sqrt(5 - 1)
      {"Gamma(5,4)", "IR", true, {2, 2}},    // sqrt(5 - 1), sqrt(4)
      // Beta with both free: the sum A + B, then the proportion A / (A + B).
      {"Beta(2,3)", "RR", false, {5, 0.4L}},
      {"Beta(2,3)", "RR", true, {std::sqrt(5.0L), 2 * std::log(0.4L / 0.6L)}},
      {"Beta(2,3)", "RF", false, {2}},
      {"Beta(2,3)", "FR", false, {3}},
      {"Beta(2,3)", "FF", false, {}},
      {"LogNormal(1,0.25)", "RR", true, {1, 0.5L}},
      {"Weibull(4,9,-1)", "RRR", true, {2, 3, -1}},
      {"Weibull(4,9,-1)", "FFR", true, {-1}},
      {"t(10)", "I", true, {3}},
      {"F(5,10)", "II", true, {2, 3}},
      {"ChiSquare(4)", "R", true, {2}},
      {"Chi(9)", "R", true, {3}},
      {"NoncentralF(5,10,3)", "RRR", false, {5, 10, 3}},
      {"NoncentralF(5,10,3)", "RRR", true,
       {2 * std::log(4 / 4995.0L), 2 * std::log(9 / 4990.0L), 2 * std::log(3 / 4997.0L)}},
      {"StudRng(10,3)", "II", true, {3, 1}},
      {"rPearson(12)", "I", true, {3}},
      {"Lilliefors(10)", "I", true, {3}},
      {"Geary(26)", "I", true, {5}},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv = Make(c.spec);
    ASSERT_NE(rv, nullptr) << c.spec;
    ParmVector v;
    v.Init(c.codes, c.transform);
    rv->ParmsToVector(v);
    ASSERT_EQ(v.ValuePos, static_cast<int16_t>(c.stored.size() + 1)) << c.spec << " " << c.codes;
    for (std::size_t i = 0; i < c.stored.size(); ++i)
      EXPECT_NEAR(static_cast<double>(v.ParmValues[i + 1]), static_cast<double>(c.stored[i]), 1e-15)
          << c.spec << " " << c.codes << " position " << i + 1;
  }
}

TEST(FamilyParameters, ParmsFromVectorReadsTheFreeParametersAndReinitialises) {
  struct Case {
    const char* spec;
    const char* codes;
    bool transform;
    std::vector<Real> values;
    const char* description;
  };
  const std::vector<Case> cases = {
      {"Normal(3,4)", "RR", true, {-1, 3}, "Normal(-1,9)"},
      {"Normal(3,4)", "RF", true, {7}, "Normal(7,4)"},
      {"Uniform(1,5)", "RR", true, {2, 3}, "Uniform(2,11)"},  // Max read above the Min just read
      {"Uniform(1,5)", "FR", true, {3}, "Uniform(1,10)"},
      {"Gamma(5,4)", "IR", false, {2.6L, 0.5L}, "Gamma(3,0.5)"},  // the stage count is rounded
      {"Gamma(5,4)", "IR", true, {std::sqrt(1.4L), 1}, "Gamma(2,1)"},
      {"Beta(2,3)", "RR", false, {10, 0.25L}, "Beta(2.5,7.5)"},
      {"Beta(2,3)", "RF", false, {4}, "Beta(4,3)"},
      {"Beta(2,3)", "FR", true, {2}, "Beta(2,4)"},
      {"t(10)", "I", false, {12.5L}, "t(12.5)"},  // not rounded when taken
      {"F(5,10)", "II", false, {2.5L, 7}, "F(2.5,7)"},
      {"NoncentralF(5,10,3)", "FFR", true, {0}, "NoncentralF(5,10,2500)"},
      {"StudRng(10,3)", "II", false, {12.4L, 4.5L}, "StudRng(12,5)"},
      {"rPearson(12)", "I", false, {7.6L}, "rPearson(8)"},
      {"Lilliefors(10)", "I", false, {14.5L}, "Lilliefors(15)"},
      {"Geary(26)", "I", true, {3}, "Geary(10)"},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv = Make(c.spec);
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

}  // namespace

// The family pattern as every family of the core and sampling units follows
// it: registration, the parameter checks with their exact messages, the count
// messages of the factories, descriptions, parameter access and the exchange
// of parameters with a fit. Expected texts are the system's fixed messages;
// expected numbers are written out by hand from the arguments.
// (Registration rows, examples with their parameters and descriptions,
// illegal indexes, refusals and count messages of every family are checked
// by ConformanceTest.cpp from the shared specification list.)
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FamilyTestSupport.hpp"
#include "NearReal.hpp"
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
      EXPECT_NEAR_REAL(v.ParmValues[i + 1], c.stored[i], 1e-15)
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

// The family registry and the creation of distributions from texts such as
// "Pair(1,2)", exercised through small test-only families. Expected console texts
// are the system's fixed messages; expected descriptions are written out by
// hand from the arguments.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "TestSupport.hpp"
#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::StopCode;

namespace {

// Two real parameters; B must be positive.
class PairRV : public GenericRV {
 public:
  Real A = 0, B = 0;
  PairRV() {
    NParms = 2;
    Description = "Pair";
  }
  void Init(Real a, Real b) {
    // The flag drops before the check, so a refused call on an object that was already valid
    // leaves it unusable. A, B and Description then keep whatever they held before.
    Initialized = false;
    if (b <= 0) {
      Warning(4, "Tried to initialize Pair with B <= 0.");
      return;
    }
    A = a;
    B = b;
    // The description is rebuilt from the arguments of this call, so Init(3, 0.4) gives
    // "Pair(3,0.4)". The tests compare it to see that the parsed values arrived.
    Description = "Pair(" + RealToStr(a) + "," + RealToStr(b) + ")";
    Initialized = true;
  }
};

// One integer parameter; N must be at least 1. Its factory clears
// LastWarningCode first.
class StepsRV : public GenericRV {
 public:
  int16_t N = 0;
  StepsRV() {
    NParms = 1;
    Description = "Steps";
  }
  void Init(int16_t n) {
    Initialized = false;
    if (n < 1) {
      // This text has no closing full stop, unlike Pair's. The expected output in
      // CreationFailuresAndTheirMessages repeats it character for character, so the two must
      // change together.
      Warning(4, "Tried to initialize Steps with N < 1");
      return;
    }
    N = n;
    Description = "Steps(" + IntToStr(n) + ")";
    Initialized = true;
  }
};

// A derived family: a nested distribution text and one real of its own. Like
// the derived families, a successful Init clears LastWarningCode.
class WrapRV : public GenericRV {
 public:
  Component<> Basis{OwnsComponents};
  Real Scale = 0;
  WrapRV() { Description = "Wrap"; }
  void Init(Real scale) {
    Initialized = false;
    // The null test has to come first: the second half dereferences Basis.
    if (!Basis || !Basis->Initialized) {
      Description = "UNKNOWN";
      Warning(4, "Tried to initialize Wrap distrib. before its basis.");
      return;
    }
    Scale = scale;
    // The count follows the basis, so it can change with each Init: for Wrap(Pair(1,2),5) it is 2
    // + 1 = 3. The registered row keeps 1 whatever the basis is.
    NParms = static_cast<int16_t>(Basis->NParms + 1);
    Description = "Wrap(" + Basis->Description + "," + RealToStr(scale) + ")";
    Initialized = true;
    // This also wipes a code set while the factory was reading arguments. "Wrap(Pair(1,2),abc)"
    // uses that to check that an argument error is still reported after a successful Init.
    LastWarningCode = 0;
  }
};

// Takes any number of arguments and reads the first three.
class TripleRV : public GenericRV {
 public:
  Real X[3] = {0, 0, 0};
  // There is no Init and NParms is not set here; the factory in RegisterTestFamilies fills X and
  // sets Initialized itself.
  TripleRV() { Description = "Triple"; }
};

// Counts constructions and destructions, to see what a factory leaves behind.
int LiveCounted = 0;
class CountedRV : public GenericRV {
 public:
  CountedRV() { ++LiveCounted; }
  // Objects are held through std::unique_ptr<GenericRV>, so the count comes down correctly because
  // the base destructor is virtual, which override makes the compiler check.
  ~CountedRV() override { --LiveCounted; }
};

// Registration order matters: ListingShowsParameterNames expects the families in this sequence. A
// creation lambda either returns nothing or returns a bool, where false refuses the creation. The
// names start so differently that "Pa" fits Pair alone, which the abbreviation test needs.
void RegisterTestFamilies() {
  RegisterFamilyRow<PairRV>(
      {.Name = "Pair", .NParms = 2, .ParmNames = "A,B", .TypeCodes = "RRUUU",
       .CountMessage = "Pair distribution requires 2 parameters."},
      [](PairRV& rv, const ParsedCommand& p) { rv.Init(ArgReal(p, 1), ArgReal(p, 2)); });
  // ClearsWarning is what sets this row apart from Pair's: in
  // DirectFactoryCallsReportThroughLastWarningCode a stale 7 becomes 0 after the Steps factory but
  // is still 7 after Pair's.
  RegisterFamilyRow<StepsRV>(
      {.Name = "Steps", .NParms = 1, .ParmNames = "N", .TypeCodes = "IUUUU",
       .CountMessage = "Steps distribution requires 1 parameter.", .ClearsWarning = true},
      [](StepsRV& rv, const ParsedCommand& p) { rv.Init(ArgRounded(p, 1)); });
  // NParms and RequiredArgs differ on purpose. The family has one real of its own, but its text
  // carries two arguments, the nested distribution and the scale, and the count is checked against
  // 2.
  RegisterFamilyRow<WrapRV>(
      {.Name = "Wrap", .NParms = 1, .ParmNames = "Basis(Parms),Scale", .TypeCodes = "RUUUU",
       .CountMessage = "Wrap distribution requires 2 parameters.", .RequiredArgs = 2},
      [](WrapRV& rv, const ParsedCommand& p) {
        // The basis stays in a local owner until it is known to be good, so an early return
        // destroys whatever CreateComponent left in it.
        std::unique_ptr<GenericRV> basis;
        if (!CreateComponent(basis, ArgText(p, 1))) {
          // Each level of nesting writes its own line, so a failure in the innermost basis of
          // Wrap(Wrap(...),2) shows this text twice.
          Con().WriteLn("Error initializing wrapped distribution.");
          return false;
        }
        // Ownership must pass before Init runs, since Init reads Basis for its check, its
        // parameter count and its description.
        rv.Basis.Own(std::move(basis));
        // The argument is read before Init starts, so an unreadable scale is reported first and
        // Init then still runs to its end.
        rv.Init(ArgReal(p, 2));
        return true;
      });
  // NoCountCheck lets any number of arguments through to the lambda, so a missing one comes to
  // light when ArgReal asks for it.
  RegisterFamilyRow<TripleRV>(
      {.Name = "Triple", .NParms = 3, .ParmNames = "X,Y,Z", .TypeCodes = "RRRUU",
       .RequiredArgs = NoCountCheck},
      [](TripleRV& rv, const ParsedCommand& p) {
        // Arguments are numbered from 1 and X from 0, so X[2] takes argument 3.
        for (int i = 0; i < 3; ++i) rv.X[i] = ArgReal(p, i + 1);
        // This is set even when an argument was missing, so Triple(1,2) can fail only because of
        // the error noted while reading argument 3, not because of the object's state.
        rv.Initialized = true;
      });
  RegisterFamilyRow<CountedRV>(
      {.Name = "Counted", .NParms = 1, .ParmNames = "Value", .TypeCodes = "RUUUU",
       .CountMessage = "Counted distribution requires 1 parameter."},
      [](CountedRV& rv, const ParsedCommand& p) {
        // The object already exists when the value is refused, so returning false tests that it is
        // destroyed: LiveCounted must be back at 0 afterwards.
        if (ArgReal(p, 1) < 0) {
          Con().WriteLn("Counted refuses negative values.");
          return false;
        }
        rv.Initialized = true;
        return true;
      });
  // A factory that refuses with a message line alone, setting no warning code.
  RegisterFamily(
      FamilyRegistry, "Quiet", 1, "FileName", "UUUUU",
      [](std::unique_ptr<GenericRV>& rv, const ParsedCommand&) {
        // The caller may pass in an older object; dropping it here leaves rv empty, which is the
        // one trace of failure besides the message line.
        rv.reset();
        Con().WriteLn("Illegal argument list for Quiet");
      },
      [](std::unique_ptr<GenericRV>& rv) { rv = std::make_unique<PairRV>(); });
}

// Runs a test on a registry holding only the test families, and puts the
// registry of the run back afterwards.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry of the run must be moved out before the next line overwrites it. That
    // assignment is needed as well, because a moved-from object cannot be relied on to be empty.
    saved_ = std::move(FamilyRegistry);
    FamilyRegistry = FamilyRegistryObj{};
    RegisterTestFamilies();
  }
  // The assignment replaces whatever the test left, including added families or a registry emptied
  // by RegistryStart.
  void TearDown() override { FamilyRegistry = std::move(saved_); }

 private:
  FamilyRegistryObj saved_;
};

CreateFromParsedFn NoFactory() { return [](std::unique_ptr<GenericRV>&, const ParsedCommand&) {}; }
CreateDefaultFn NoDefault() { return [](std::unique_ptr<GenericRV>&) {}; }

// The defaults are short enough to pass the length limits, so a test varies just the field it is
// about. The family is registered with one parameter.
bool Register(FamilyRegistryObj& r, std::string_view name, std::string_view parmNames = "A",
              std::string_view codes = "R") {
  return RegisterFamily(r, name, 1, parmNames, codes, NoFactory(), NoDefault());
}

}  // namespace

TEST(RegisterFamily, LengthLimitsAndPadding) {
  struct Row {
    std::string name, parmNames, codes;
    bool accepted;
  } rows[] = {
      {std::string(50, 'N'), "A", "R", true},
      {std::string(51, 'N'), "A", "R", false},
      {"Fam", std::string(100, 'p'), "R", true},
      {"Fam", std::string(101, 'p'), "R", false},
      {"Fam", "A", "RRRRRRRRRR", true},
      {"Fam", "A", "RRRRRRRRRRR", false},
  };
  for (const Row& row : rows) {
    // The sum of the three lengths identifies the row, since no two rows share it: 50 + 1 + 1 = 52
    // for the first, 53 for the second, 104, 105, 14 and 15 for the rest.
    SCOPED_TRACE(row.name.size() + row.parmNames.size() + row.codes.size());
    CapturedConsole con;
    // A new registry for each row makes the expected count simply 1 or 0.
    FamilyRegistryObj r;
    EXPECT_EQ(Register(r, row.name, row.parmNames, row.codes), row.accepted);
    EXPECT_EQ(r.Count(), row.accepted ? 1 : 0);
    if (row.accepted) {
      EXPECT_EQ(con.Output(), "");
      EXPECT_EQ(LastWarningCode, 0);
    } else {
      EXPECT_EQ(LastWarningCode, 11);
      EXPECT_EQ(con.Output(), "   Warning:  name or parameter name or type list too long: " +
                                  row.name + " " + row.parmNames + " " + row.codes + "\n");
    }
  }
  FamilyRegistryObj r;
  Register(r, "Normal", "Mu,Sigma", "RRUUU");
  Register(r, "Cosine", "", "");
  // Type codes are filled up with U to ten characters: the five of "RRUUU" gain five more, and an
  // empty list becomes ten U.
  EXPECT_EQ(r.Entry(1).TypeCodes, "RRUUUUUUUU");
  EXPECT_EQ(r.Entry(2).TypeCodes, "UUUUUUUUUU");
  EXPECT_EQ(r.Entry(1).Name, "Normal");
  EXPECT_EQ(r.Entry(1).ParmNames, "Mu,Sigma");
}

TEST(RegisterFamily, FiveHundredFamiliesAndNoMore) {
  CapturedConsole con;
  FamilyRegistryObj r;
  // Counting from 1 makes the number in the name equal to the entry's index, which the lookup of
  // F500 below relies on.
  for (int i = 1; i <= 500; ++i) {
    std::string name = "F";
    name += IntToStr(i);
    ASSERT_TRUE(Register(r, name));
  }
  EXPECT_EQ(con.Output(), "");
  EXPECT_FALSE(Register(r, "F501"));
  EXPECT_EQ(r.Count(), 500);
  EXPECT_EQ(LastWarningCode, 11);
  EXPECT_EQ(con.Output(),
            "   Warning:  Family registry is full (500 families); cannot register F501\n");
  EXPECT_EQ(FindFamily(r, "F500"), 500);
  // The refused name must leave no entry, and since no registered name begins with F501 the prefix
  // search finds nothing either.
  EXPECT_EQ(FindFamily(r, "F501"), -1);
}

TEST(RegisterFamily, EntryOutsideTheRegistryStops) {
  CapturedConsole con;
  FamilyRegistryObj r;
  Register(r, "Only");
  // Valid indexes run from 1 to Count(). With one entry, 0 and 2 are the nearest values outside on
  // either side, and each must stop the run with code 1.
  EXPECT_EQ(StopCode([&] { r.Entry(0); }), 1);
  EXPECT_EQ(StopCode([&] { r.Entry(2); }), 1);
}

TEST(FindFamily, ExactMatchIgnoringCaseThenUniquePrefix) {
  FamilyRegistryObj r;
  // The expected indexes below are positions in this list counted from 1. Normal stands at 1 and
  // again at 8, so both the choice of the first equal entry and the ambiguity of "Norm" depend on
  // this order.
  for (const char* name : {"Normal", "NormalMix", "Exponential", "ExGaussian", "ExGaussMn",
                           "t", "Triangular", "Normal"})
    Register(r, name);
  struct Row {
    const char* name;
    int index;
  } rows[] = {
      {"Normal", 1},  // exact match wins over the longer name it begins
      {"normal", 1},  // ignoring case; the first of two equal entries
      {"NORMALMIX", 2},
      {"NormalM", 2},  // unique prefix
      {"Norm", -1},    // prefix of Normal, NormalMix and the second Normal
      {"Expo", 3},
      {"ex", -1},  // Exponential, ExGaussian, ExGaussMn
      {"ExGauss", -1},
      {"exgaussm", 5},
      {"t", 6},  // exact, although Triangular begins with it too
      {"Tr", 7},
      {"Nomal", -1},
      {"NormalMixture", -1},  // longer than any name
      {"", -1},
  };
  for (const Row& row : rows) EXPECT_EQ(FindFamily(r, row.name), row.index) << row.name;
  EXPECT_EQ(FindFamily(FamilyRegistryObj{}, "Normal"), -1);
}

TEST_F(RegistryTest, MakeDistributionSucceedsSilently) {
  struct Row {
    const char* text;
    const char* description;
  } rows[] = {
      {"Pair(1.5,2)", "Pair(1.5,2)"},
      {"  pair ( 3 , 4e-1 ) trailing", "Pair(3,0.4)"},
      {"Pa(1,2)", "Pair(1,2)"},  // a unique abbreviation
      {"Steps(2.6)", "Steps(3)"},  // rounded to the nearest integer
      {"Steps(2.5)", "Steps(3)"},  // halves away from zero
      {"Wrap(Pair(1,2),5)", "Wrap(Pair(1,2),5)"},
      {"Wrap(Wrap(Steps(4),2),0.5)", "Wrap(Wrap(Steps(4),2),0.5)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    CapturedConsole con;
    std::unique_ptr<GenericRV> rv;
    EXPECT_TRUE(MakeDistributionOK(rv, row.text));
    // This must be a fatal check, because the lines after it dereference rv.
    ASSERT_NE(rv, nullptr);
    EXPECT_TRUE(rv->Initialized);
    EXPECT_EQ(rv->Description, row.description);
    EXPECT_EQ(con.Output(), "");
  }
}

TEST_F(RegistryTest, ArgumentValuesReachInit) {
  CapturedConsole con;
  std::unique_ptr<GenericRV> rv;
  MakeDistribution(rv, "Pair(-7,40000)");  // a LongInt is just its value for a real
  auto* pair = dynamic_cast<PairRV*>(rv.get());
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->A, -7);
  EXPECT_EQ(pair->B, 40000);
  // The new object replaces the old one in rv, so pair must not be used from here on.
  MakeDistribution(rv, "Wrap(Pair(1,2),5)");
  auto* wrap = dynamic_cast<WrapRV*>(rv.get());
  ASSERT_NE(wrap, nullptr);
  EXPECT_EQ(wrap->Scale, 5);
  ASSERT_NE(dynamic_cast<PairRV*>(wrap->Basis.get()), nullptr);
  EXPECT_EQ(wrap->NParms, 3);
}

TEST_F(RegistryTest, CreationFailuresAndTheirMessages) {
  const std::string improper = "   Warning:  Unrecognized or improperly specified distribution family: ";
  struct Row {
    const char* text;
    int32_t code;       // LastWarningCode afterwards
    bool objectLeft;    // a rejected Init leaves its object
    std::string output;
  } rows[] = {
      {"Nope(1)", 1, false,
       "   Warning:  Unrecognized distribution family: Nope\n" + improper + "Nope\n"},
      // A wrong count says so, and nothing else.
      {"Pair(1)", 2, false, "   Warning:  Pair distribution requires 2 parameters.\n"},
      {"Steps", 2, false, "   Warning:  Steps distribution requires 1 parameter.\n"},
      {"Pair(1,-1)", 1, true,
       "   Warning:  Tried to initialize Pair with B <= 0.\n" + improper + "Pair\n"},
      {"Steps(-2.5)", 1, true,  // rounds to -3
       "   Warning:  Tried to initialize Steps with N < 1\n" + improper + "Steps\n"},
      {"Pair(1,2", 13, false,
       "   Command Parser Error: Missing ) in argument list.\n"
       "   Discarding: 1,2\n"
       "   Warning:  Could not parse Pair(1,2\n"},
      {"(1,2)", 13, false,
       "      Command Parse Error: Command cannot start with (, _, or space.\n"
       "   Discarding: (1,2)\n"
       "   Warning:  Could not parse (1,2)\n"},
      {"", 13, false, "   Warning:  Could not parse an empty distribution specification\n"},
      // Arguments that cannot serve the factory.
      {"Steps(40000)", 1, false,
       "   Warning:  Steps distribution: argument 1 (40000) is outside the integer range "
       "-32768..32767.\n" +
           improper + "Steps\n"},
      {"Pair(x,2)", 1, false,
       "   Warning:  Pair distribution: argument 1 (x) is not a number.\n" + improper + "Pair\n"},
      // A factory refusing with a message line alone still fails.
      {"Quiet(file.txt)", 1, false, "Illegal argument list for Quiet\n" + improper + "Quiet\n"},
      {"Counted(-1)", 1, false, "Counted refuses negative values.\n" + improper + "Counted\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    CapturedConsole con;
    // Starting with an object makes the check on objectLeft meaningful: where false is expected,
    // the old Pair must have been removed, not merely never created.
    std::unique_ptr<GenericRV> rv = std::make_unique<PairRV>();  // replaced or emptied
    EXPECT_FALSE(MakeDistributionOK(rv, row.text));
    EXPECT_EQ(LastWarningCode, row.code);
    // A value refused by Init leaves the uninitialised object in place, as for Pair(1,-1). A wrong
    // count, a parse error, an unusable argument or a refusing factory leaves rv empty.
    EXPECT_EQ(rv != nullptr, row.objectLeft);
    if (rv) {
      EXPECT_FALSE(rv->Initialized);
    }
    EXPECT_EQ(con.Output(), row.output);
  }
}

TEST_F(RegistryTest, AmbiguousAbbreviationIsUnrecognized) {
  // With Pairs beside Pair, "Pai" begins two names and no longer selects one.
  RegisterFamilyRow<PairRV>({.Name = "Pairs", .NParms = 2, .ParmNames = "A,B",
                             .TypeCodes = "RR", .CountMessage = "-"},
                            [](PairRV& rv, const ParsedCommand& p) {
                              rv.Init(ArgReal(p, 1), ArgReal(p, 2));
                            });
  CapturedConsole con;
  std::string text = "Pai(1,2)";
  ParsedCommand p;
  ASSERT_TRUE(ParseCommand(text, p));
  std::unique_ptr<GenericRV> rv;
  // CreateFromParsed is called directly, so the output holds just its own warning, without the
  // "improperly specified" line that MakeDistribution adds for an unknown family.
  EXPECT_FALSE(CreateFromParsed(rv, p));
  EXPECT_EQ(LastWarningCode, 1);
  // The warning lists the families the prefix begins.
  EXPECT_EQ(con.Output(),
            "   Warning:  Unrecognized distribution family: Pai (it begins the names of Pair, "
            "Pairs)\n");
  // The exact name still selects the shorter family.
  EXPECT_TRUE(MakeDistributionOK(rv, "pair(1,2)"));
  EXPECT_EQ(rv->Description, "Pair(1,2)");
}

TEST_F(RegistryTest, CountMismatchGivesCodeTwoFromCreateFromParsed) {
  CapturedConsole con;
  // One argument too many gives the same code and message as one too few, which the Pair(1) row
  // tests.
  std::string text = "Pair(1,2,3)";
  ParsedCommand p;
  ASSERT_TRUE(ParseCommand(text, p));
  std::unique_ptr<GenericRV> rv;
  EXPECT_FALSE(CreateFromParsed(rv, p));
  EXPECT_EQ(LastWarningCode, 2);
  EXPECT_EQ(rv, nullptr);
  EXPECT_EQ(con.Output(), "   Warning:  Pair distribution requires 2 parameters.\n");
}

TEST_F(RegistryTest, NestedFailuresFailTheOuterFamily) {
  // This line closes every expected output except that of Wrap(Pair(1),5), where the wrong count
  // inside the basis is reported as it would be for a family created on its own.
  const std::string improper = "   Warning:  Unrecognized or improperly specified distribution family: ";
  struct Row {
    const char* text;
    std::string output;
  } rows[] = {
      {"Wrap(Pair(1),5)",
       "   Warning:  Pair distribution requires 2 parameters.\n"
       "Error initializing wrapped distribution.\n"},
      {"Wrap(Nope(1),5)",
       "   Warning:  Unrecognized distribution family: Nope\n"
       "Error initializing wrapped distribution.\n" + improper + "Wrap\n"},
      {"Wrap((1),5)",
       "      Command Parse Error: Command cannot start with (, _, or space.\n"
       "   Discarding: (1)\n"
       "Error initializing wrapped distribution.\n" + improper + "Wrap\n"},
      // The basis refused its value: the outer family is not made either.
      {"Wrap(Pair(1,0),5)",
       "   Warning:  Tried to initialize Pair with B <= 0.\n"
       "Error initializing wrapped distribution.\n" + improper + "Wrap\n"},
      // The outer Init succeeds and clears LastWarningCode, but an argument
      // that was not a number still fails the creation.
      {"Wrap(Pair(1,2),abc)",
       "   Warning:  Wrap distribution: argument 2 (abc) is not a number.\n" + improper + "Wrap\n"},
      // An argument error inside the basis stays with the basis.
      {"Wrap(Wrap(Steps(99999),1),2)",
       "   Warning:  Steps distribution: argument 1 (99999) is outside the integer range "
       "-32768..32767.\n"
       "Error initializing wrapped distribution.\n"
       "Error initializing wrapped distribution.\n" + improper + "Wrap\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    CapturedConsole con;
    std::unique_ptr<GenericRV> rv;
    EXPECT_FALSE(MakeDistributionOK(rv, row.text));
    // Even a basis that merely refused its value leaves nothing here, whereas the same Pair text
    // on its own would leave its uninitialised object.
    EXPECT_EQ(rv, nullptr);
    EXPECT_EQ(con.Output(), row.output);
  }
}

TEST_F(RegistryTest, FailedFactoriesLeaveNoObjectBehind) {
  CapturedConsole con;
  std::unique_ptr<GenericRV> rv;
  MakeDistribution(rv, "Counted(-1)");
  EXPECT_EQ(LiveCounted, 0);
  MakeDistribution(rv, "Counted(1)");
  EXPECT_EQ(LiveCounted, 1);
  // The wrong count is found before any Counted is made, yet the object from the previous call
  // must still go, so the count falls from 1 to 0.
  MakeDistribution(rv, "Counted(1,2)");  // the old object goes, nothing new comes
  EXPECT_EQ(LiveCounted, 0);
  // The basis is built and counted first; then x fails as a number, and destroying the outer
  // object must destroy the basis it owns.
  MakeDistribution(rv, "Wrap(Counted(1),x)");  // discarded with its basis
  EXPECT_EQ(LiveCounted, 0);
  EXPECT_EQ(rv, nullptr);
}

TEST_F(RegistryTest, DirectFactoryCallsReportThroughLastWarningCode) {
  CapturedConsole con;
  std::string text = "Steps(3) Pair(1,2)";
  ParsedCommand steps, pair;
  // Each call takes one command off the front of text, so the first reads Steps(3) and the second
  // finds Pair(1,2) next. Swapping the calls would swap the two results.
  ASSERT_TRUE(ParseCommand(text, steps));
  ASSERT_TRUE(ParseCommand(text, pair));
  std::unique_ptr<GenericRV> rv;
  // Called directly, as a derived family's own code might, with a stale code.
  LastWarningCode = 7;
  FamilyRegistry.Entry(FindFamily(FamilyRegistry, "Steps")).CreateFromParsed(rv, steps);
  EXPECT_EQ(LastWarningCode, 0);
  LastWarningCode = 7;
  FamilyRegistry.Entry(FindFamily(FamilyRegistry, "Pair")).CreateFromParsed(rv, pair);
  // Pair's row does not ask for clearing, so the stale 7 remains although the object is good.
  // After a direct call the code alone does not prove a failure for such a family.
  EXPECT_EQ(LastWarningCode, 7);
  ASSERT_NE(rv, nullptr);
  EXPECT_TRUE(rv->Initialized);
  // An argument warning outlasts an Init that clears the code on success.
  text = "Wrap(Pair(1,2),abc)";
  ParsedCommand wrap;
  ASSERT_TRUE(ParseCommand(text, wrap));
  FamilyRegistry.Entry(FindFamily(FamilyRegistry, "Wrap")).CreateFromParsed(rv, wrap);
  // Init set the code to 0 after the argument was read, so 13 here shows that the argument error
  // is reported again once the creation lambda has finished.
  EXPECT_EQ(LastWarningCode, 13);
  EXPECT_EQ(rv, nullptr);
}

TEST_F(RegistryTest, UncheckedCountReadsMissingArgumentsAsErrors) {
  CapturedConsole con;
  std::unique_ptr<GenericRV> rv;
  EXPECT_TRUE(MakeDistributionOK(rv, "Triple(1,2,3,4)"));  // surplus arguments are ignored
  auto* t = dynamic_cast<TripleRV*>(rv.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->X[2], 3);
  // This call removes the object t points to, so t must not be used after it. The output compared
  // below covers both calls, which also shows that the first one printed nothing.
  EXPECT_FALSE(MakeDistributionOK(rv, "Triple(1,2)"));
  EXPECT_EQ(con.Output(),
            "   Warning:  Triple distribution: argument 3 is missing.\n");
}

TEST_F(RegistryTest, NoWarningsSilencesButFailureStillShows) {
  CapturedConsole con;
  // The flag is global and must go back to false before the test ends, or later tests would lose
  // their expected warnings. The checks in between are non-fatal, so the reset is reached even if
  // one fails.
  NoWarnings = true;
  std::unique_ptr<GenericRV> rv;
  EXPECT_FALSE(MakeDistributionOK(rv, "Pair(1)"));
  // Silencing affects the text alone; the code is still set, so a caller can tell what went wrong.
  EXPECT_EQ(LastWarningCode, 2);
  NoWarnings = false;
  EXPECT_EQ(con.Output(), "");
}

TEST_F(RegistryTest, CreateDefaultOnlyConstructs) {
  std::unique_ptr<GenericRV> rv;
  FamilyRegistry.Entry(FindFamily(FamilyRegistry, "Pair")).CreateDefault(rv);
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->Description, "Pair");
  EXPECT_FALSE(rv->Initialized);
  const FamilyEntry& wrap = FamilyRegistry.Entry(FindFamily(FamilyRegistry, "Wrap"));
  EXPECT_EQ(wrap.NParms, 1);  // the registered count, not the argument count
  // The five registered codes are filled up to ten, as in LengthLimitsAndPadding.
  EXPECT_EQ(wrap.TypeCodes, "RUUUUUUUUU");
}

TEST_F(RegistryTest, ListingShowsParameterNames) {
  // A family without parameter names is listed by its bare name, without empty parentheses. It is
  // registered last, so it ends the expected list.
  RegisterFamily(FamilyRegistry, "Cosine", 0, "", "UUUUU", NoFactory(), NoDefault());
  const std::vector<std::string> expected = {
      "Pair(A,B)", "Steps(N)", "Wrap(Basis(Parms),Scale)", "Triple(X,Y,Z)",
      "Counted(Value)", "Quiet(FileName)", "Cosine"};
  EXPECT_EQ(FamilyListing(), expected);
}

TEST_F(RegistryTest, StartEmptiesTheRegistry) {
  // This guards the test itself: without families to begin with, the zero after RegistryStart
  // would prove nothing.
  EXPECT_GT(FamilyRegistry.Count(), 0);
  RegistryStart();
  EXPECT_EQ(FamilyRegistry.Count(), 0);
  CapturedConsole con;
  std::unique_ptr<GenericRV> rv;
  // A text that succeeds in the other tests must now fail, since its family is gone. TearDown
  // restores the registry of the run afterwards.
  EXPECT_FALSE(MakeDistributionOK(rv, "Pair(1,2)"));
}

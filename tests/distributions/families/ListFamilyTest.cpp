// The List family: probability files (format, merging within the
// tolerance, line ends from other systems, the failures that stop the run
// or refuse the distribution text), lookups by bisection with the tie rule, and
// a list built directly by other code. Expected values are the probability
// files' own numbers added up by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NearReal.hpp"
#include "FamilyTestSupport.hpp"
#include "TestSupport.hpp"
#include "distributions/families/List.hpp"
#include "random/RNG.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::MakeAs;
using kestrum::test::StopCode;

namespace {

class ListFamily : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kestrum-list-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes a probability file byte for byte and returns its name.
  std::string File(const std::string& name, const std::string& contents) {
    const std::string path = dir_ + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out << contents;
    return path;
  }

  std::string dir_;
};

std::string W(const std::string& text) { return "   Warning:  " + text + "\n"; }
std::string Refused(const std::string& family) {
  return W("Unrecognized or improperly specified distribution family: " + family);
}

TEST_F(ListFamily, ValuesWithinTheToleranceMerge) {
  // 1 and 1.005 lie within 0.01: one value 1 with 0.2 + 0.3.
  auto rv = MakeAs<ListRV>("List(" + File("p.txt", "3\n1 0.2\n1.005 0.3\n2 0.5\n") + ")");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->NValues, 2);
  EXPECT_EQ(rv->Values[1], 1);
  EXPECT_EQ(rv->Values[2], 2);
  EXPECT_NEAR_REAL(rv->Probs[1], 0.5L, 1e-18L);
  EXPECT_NEAR_REAL(rv->Probs[2], 0.5L, 1e-18L);
  EXPECT_EQ(rv->LowerBound, 1);
  EXPECT_EQ(rv->UpperBound, 2);
  EXPECT_EQ(rv->Description, "List");

  EXPECT_TRUE(rv->LegalValue(1.009L));
  EXPECT_TRUE(rv->LegalValue(0.991L));
  EXPECT_FALSE(rv->LegalValue(1.5L));
  EXPECT_FALSE(rv->LegalValue(2.02L));
  // The density is the probability of the nearest value, legal or not.
  EXPECT_NEAR_REAL(rv->PDF(1.4L), 0.5L, 1e-18L);
  EXPECT_EQ(rv->PDF(0.99L), 0);
  EXPECT_EQ(rv->PDF(2.01L), 0);

  EXPECT_EQ(rv->CDF(0.999L), 0);
  EXPECT_NEAR_REAL(rv->CDF(1), 0.5L, 1e-18L);
  EXPECT_NEAR_REAL(rv->CDF(1.99L), 0.5L, 1e-18L);
  EXPECT_NEAR_REAL(rv->CDF(2), 1, 1e-18L);
  EXPECT_NEAR_REAL(rv->CDF(50), 1, 1e-18L);
}

TEST_F(ListFamily, GroupsAreMeasuredFromTheirFirstValue) {
  // Unsorted, with a repeat: sorted 0.5, 1, 1, 1.006, 1.012, 3. From 1 the
  // values 1 and 1.006 join; 1.012 is 0.012 beyond the first value of the
  // group and starts a new one, although it is within 0.01 of 1.006.
  auto rv = MakeAs<ListRV>(
      "List(" + File("g.txt", "6\n3 0.1\n1.006 0.05\n1 0.2\n0.5 0.15\n1.012 0.3\n1 0.2\n") + ")");
  ASSERT_NE(rv, nullptr);
  ASSERT_EQ(rv->NValues, 4);
  const std::vector<Real> values = {0.5L, 1, 1.012L, 3};
  const std::vector<Real> probs = {0.15L, 0.45L, 0.3L, 0.1L};
  const std::vector<Real> cumulated = {0.15L, 0.6L, 0.9L, 1};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(rv->Values[i], values[i - 1]) << i;
    EXPECT_NEAR_REAL(rv->Probs[i], probs[i - 1], 1e-18L) << i;
    EXPECT_NEAR_REAL(rv->CumProbs[i], cumulated[i - 1], 1e-18L) << i;
    EXPECT_EQ(rv->IthValue(i), values[i - 1]) << i;
  }
}

TEST_F(ListFamily, NearestValuesAndTheTieRule) {
  auto rv = MakeAs<ListRV>("List(" + File("t.txt", "3\n1 0.2\n2 0.3\n4 0.5\n") + ")");
  ASSERT_NE(rv, nullptr);
  struct Case {
    Real x;
    Real nearest;
    Real pdf;
  };
  const std::vector<Case> cases = {
      {-10, 1, 0},     // below the list: the first value, no density
      {1.2L, 1, 0.2L},
      {1.5L, 1, 0.2L},  // a tie goes to the lower value
      {1.51L, 2, 0.3L},
      {3, 2, 0.3L},     // tie between 2 and 4
      {3.2L, 4, 0.5L},
      {4, 4, 0.5L},
      {9, 4, 0},        // above the list: the last value, no density
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rv->NearestLegal(c.x), c.nearest) << c.x;
    EXPECT_NEAR_REAL(rv->PDF(c.x), c.pdf, 1e-18L) << c.x;
  }
}

TEST_F(ListFamily, RestOfLinesIgnoredAndCarriageReturnsBelongToTheLineEnd) {
  const std::string lf = "2 entries follow\n  -1.5\t0.25 first\n2.5 0.75  second\n";
  std::string crlf;
  for (char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  for (const std::string& contents : {lf, crlf}) {
    auto rv = MakeAs<ListRV>("List(" + File("c.txt", contents) + ")");
    ASSERT_NE(rv, nullptr);
    ASSERT_EQ(rv->NValues, 2);
    EXPECT_EQ(rv->Values[1], -1.5L);
    EXPECT_EQ(rv->Values[2], 2.5L);
    EXPECT_EQ(rv->Probs[1], 0.25L);
    EXPECT_EQ(rv->Probs[2], 0.75L);
  }
  // The last line may lack its line end, and lines after the entries are not read.
  auto rv = MakeAs<ListRV>("List(" + File("e.txt", "1\r\n7 1\r\nnot read") + ")");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->NValues, 1);
  EXPECT_EQ(rv->CDF(7), 1);
}

TEST_F(ListFamily, AFileThatCannotBeOpenedRefusesTheSpecification) {
  CapturedConsole console;
  std::unique_ptr<GenericRV> rv;
  const std::string name = dir_ + "/missing.txt";
  EXPECT_FALSE(MakeDistributionOK(rv, "List(" + name + ")"));
  EXPECT_EQ(rv, nullptr);
  EXPECT_EQ(console.Output(), W("Cannot find probability file " + name) +
                                  W("Unrecognized or improperly specified distribution family: List"));
}

TEST_F(ListFamily, ADirectoryIsNoProbabilityFile) {
  CapturedConsole console;
  std::unique_ptr<GenericRV> rv;
  EXPECT_FALSE(MakeDistributionOK(rv, "List(" + dir_ + ")"));
  EXPECT_EQ(console.Output(), W("Cannot find probability file " + dir_) + Refused("List"));
}

TEST_F(ListFamily, AWrongArgumentCountIsAMessageLineAndNoDistribution) {
  const std::string name = File("p.txt", "1\n1 1\n");
  for (const std::string& spec : {"List(" + name + ",2)", std::string("List")}) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    EXPECT_FALSE(MakeDistributionOK(rv, spec)) << spec;
    EXPECT_EQ(rv, nullptr);
    EXPECT_EQ(console.Output(), "Illegal argument list for List\n" +
                                    W("Unrecognized or improperly specified distribution family: List"));
  }
}

TEST_F(ListFamily, AMalformedOrMissingNumberStopsTheRunNamingFileAndLine) {
  struct Case {
    const char* contents;
    int line;
  };
  const std::vector<Case> cases = {
      {"x3\n1 0.5\n", 1},
      {"", 1},
      {"2.5\n1 1\n", 1},          // the count is an integer
      {"3\n1 0.2\n1,5 0.3\n2 0.5\n", 3},
      {"3\n1 0.2\n1.5\n2 0.5\n", 3},  // no probability
      {"3\n1 0.2\n", 3},              // the file ends early
  };
  for (const Case& c : cases) {
    const std::string name = File("bad.txt", c.contents);
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    EXPECT_EQ(StopCode([&] { MakeDistribution(rv, "List(" + name + ")"); }), 2) << c.contents;
    EXPECT_EQ(console.Output(), "Run-time error: could not read a number from probability file " + name +
                                    " at line " + std::to_string(c.line) + "\n")
        << c.contents;
  }
}

TEST_F(ListFamily, ACountOutsideOneTo32767IsRefused) {
  for (const char* contents : {"0\n", "-2\n1 1\n", "40000\n1 1\n"}) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    EXPECT_FALSE(MakeDistributionOK(rv, "List(" + File("n.txt", contents) + ")")) << contents;
    EXPECT_EQ(console.Output(), W("Tried to initialize List with N<1 or N>32767.") +
                                    W("Unrecognized or improperly specified distribution family: List"));
  }
}

// Probabilities that cannot be (a negative one, or all of them 0) used to
// give a negative variance reported as a result: the file is refused with a
// message naming it, and the line where it can.
TEST_F(ListFamily, NegativeOrAllZeroProbabilitiesAreRefused) {
  struct Case {
    const char* contents;
    std::string message;  // with FILE for the file's name
  };
  const std::vector<Case> cases = {
      {"2\n1 -1\n2 2\n", "Probability -1 at line 2 of probability file FILE is negative."},
      {"3\n1 0.5\n2 0.5\n3 -0.25\n",
       "Probability -0.25 at line 4 of probability file FILE is negative."},
      {"2\n1 0\n2 0\n", "The probabilities in probability file FILE are all 0."},
  };
  for (const Case& c : cases) {
    const std::string name = File("p.txt", c.contents);
    std::string message = c.message;
    message.replace(message.find("FILE"), 4, name);
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    EXPECT_FALSE(MakeDistributionOK(rv, "List(" + name + ")")) << c.contents;
    EXPECT_EQ(rv, nullptr);
    EXPECT_EQ(console.Output(), W(message) + Refused("List")) << c.contents;
  }
}

TEST(ListDirect, BuiltByOtherCodeWithFewerEntriesThanRoom) {
  // Construct, size, fill in any order, finalise: how the signal-detection
  // and order-statistic families build their value tables.
  ListRV list;
  list.Init(10);
  ASSERT_TRUE(list.Initialized);
  EXPECT_EQ(list.Capacity, 10);
  EXPECT_TRUE(list.ArraysAllocated);
  list.SetEntry(1, 0.3L, 0.25L);
  list.SetEntry(2, -0.7L, 0.25L);
  list.SetEntry(3, 0.3L, 0.125L);
  list.SetEntry(4, 1.1L, 0.375L);
  list.Finalize(4);
  ASSERT_TRUE(list.Initialized);
  ASSERT_EQ(list.NValues, 3);
  EXPECT_EQ(list.LowerBound, -0.7L);
  EXPECT_EQ(list.UpperBound, 1.1L);
  EXPECT_NEAR_REAL(list.PDF(0.3L), 0.375L, 1e-18L);
  EXPECT_NEAR_REAL(list.CDF(0.3L), 0.625L, 1e-18L);
  // Moments: the list's own raw moments, the generic central ones.
  const Real mean = -0.7L * 0.25L + 0.3L * 0.375L + 1.1L * 0.375L;
  EXPECT_NEAR_REAL(list.Mean(), mean, 1e-17L);
  const Real second = 0.49L * 0.25L + 0.09L * 0.375L + 1.21L * 0.375L;
  EXPECT_NEAR_REAL(list.Variance(), second - mean * mean, 1e-16L);
  // The generic walks: quantile and random values.
  EXPECT_EQ(list.InverseCDF(0.2L), -0.7L);
  EXPECT_EQ(list.InverseCDF(0.5L), 0.3L);
  EXPECT_EQ(list.InverseCDF(0.7L), 1.1L);
  TheMersenne().SeedMT(5);
  int high = 0;
  constexpr int Draws = 20000;
  for (int i = 0; i < Draws; ++i) high += list.Random() == 1.1L ? 1 : 0;
  EXPECT_NEAR_REAL(high / static_cast<Real>(Draws), 0.375, 5 * std::sqrt(0.375 * 0.625 / Draws));

  // Sized again, smaller: the old entries are gone.
  list.Init(1);
  EXPECT_EQ(list.Capacity, 1);
  EXPECT_EQ(list.NValues, 0);
  EXPECT_EQ(list.CDF(5), 0);
  EXPECT_EQ(list.PDF(5), 0);
  list.SetEntry(1, 5, 1);
  list.Finalize(1);
  EXPECT_EQ(list.CDF(5), 1);
  EXPECT_EQ(list.CDF(4.99L), 0);
  EXPECT_EQ(list.IthValue(1), 5);
}

TEST(ListDirect, BadSizesAreRefused) {
  CapturedConsole console;
  ListRV list;
  list.Init(0);
  EXPECT_FALSE(list.Initialized);
  EXPECT_EQ(LastWarningCode, 4);
  list.Init(3);
  list.SetEntry(1, 1, 1);
  list.Finalize(4);
  EXPECT_FALSE(list.Initialized);
  EXPECT_EQ(console.Output(), W("Tried to initialize List with N<1 or N>32767.") +
                                  W("Tried to finalize List with N outside 1..Capacity."));
}

TEST(ListDirect, LocateBisectsTenThousandValues) {
  // Values 0, 0.5, ..., 4999.5; Locate(x) is the number of values at or
  // below x, as std::upper_bound counts them.
  constexpr int32_t N = 10000;
  ListRV list;
  list.Init(N);
  std::vector<Real> sorted;
  for (int32_t i = 1; i <= N; ++i) {
    // Filled in a scrambled order.
    const int32_t j = static_cast<int32_t>((static_cast<int64_t>(i) * 7919) % N);
    list.SetEntry(i, j * 0.5L, 1.0L / N);
    sorted.push_back(j * 0.5L);
  }
  list.Finalize(N);
  ASSERT_EQ(list.NValues, N);
  std::sort(sorted.begin(), sorted.end());
  for (Real x : {-1.0L, 0.0L, 0.2L, 0.5L, 1234.25L, 1234.5L, 4999.4L, 4999.5L, 6000.0L}) {
    const auto count = std::upper_bound(sorted.begin(), sorted.end(), x) - sorted.begin();
    EXPECT_EQ(list.Locate(x), count) << x;
    EXPECT_NEAR_REAL(list.CDF(x), count / static_cast<Real>(N), 1e-15L) << x;
  }
}

}  // namespace

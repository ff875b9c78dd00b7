#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "RandomTestSupport.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "random/RNG.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;

namespace {

// s * a^k mod m by repeated squaring: the closed form of k steps of one
// component.
int64_t Steps(int64_t s, int64_t a, int64_t k, int64_t m) {
  int64_t r = 1, p = a % m;
  for (; k > 0; k >>= 1, p = p * p % m)
    if (k & 1) r = r * p % m;
  return ((s * r) % m + m) % m;
}

std::string FileOf(LinearCongruential& g) {
  std::ostringstream os;
  g.WriteSeedStuff(os);
  return os.str();
}

Real Combined(int64_t s1, int64_t s2, int64_t s3) {
  const Real x = s1 / 30269.0L + s2 / 30307.0L + s3 / 30323.0L;
  return x - std::trunc(x);
}

}  // namespace

TEST(LinearCongruential, ConstructedStateAndFileLayout) {
  LinearCongruential g;
  EXPECT_EQ(g.SeedToString(), "3112 4321 2937");
  EXPECT_EQ(FileOf(g), "3112 0\n4321 0\n2937\n");
  EXPECT_EQ(g.IntMax, 30268);
}

// After 30000 draws the first component has made one extra step and the
// second counter has counted that skip.
TEST(LinearCongruential, FirstComponentSkipsAfterSkipPeriodDraws) {
  LinearCongruential g;
  Real last = 0;
  for (int i = 1; i <= 30000; ++i) {
    last = g.RealRNG();
    if (i == 29999) {
      EXPECT_EQ(g.S1, Steps(3112, 171, 29999, 30269));
      EXPECT_EQ(g.C1, 29999);
    }
  }
  const int64_t s1 = Steps(3112, 171, 30001, 30269);
  const int64_t s2 = Steps(4321, 172, 30000, 30307);
  const int64_t s3 = Steps(2937, 170, 30000, 30323);
  EXPECT_EQ(FileOf(g), std::to_string(s1) + " 0\n" + std::to_string(s2) + " 1\n" +
                           std::to_string(s3) + "\n");
  // The skip happens within the 30000th draw, before its value is formed.
  EXPECT_EQ(last, Combined(s1, s2, s3));
}

// Counters read from a file at 29999: the next draw skips the first
// component and, the second counter reaching the period, the second one too.
TEST(LinearCongruential, SecondComponentSkipsWhenTheSecondCounterWraps) {
  kestrum::test::TempDir dir;
  const std::string name = dir.File("lc.rnd");
  kestrum::test::WriteFileText(name, "100 29999\n200 29999\n300\n");
  LinearCongruential g;
  CapturedConsole con;
  g.ReadSeed(name);
  EXPECT_EQ(con.Output(), "Read seeds from file " + name + "\n");
  EXPECT_FALSE(g.SeedsChanged());
  const Real x = g.RealRNG();
  EXPECT_EQ(FileOf(g), std::to_string(100 * 171 * 171 % 30269) + " 0\n" +
                           std::to_string(200 * 172 * 172 % 30307) + " 0\n" +
                           std::to_string(300 * 170 % 30323) + "\n");
  EXPECT_EQ(x, Combined(100 * 171 * 171 % 30269, 200 * 172 * 172 % 30307, 300 * 170 % 30323));
}

// Seeds outside the usual range: remainders are taken non-negative, and a
// component above the smallest modulus counts 0 in IntegerRNG.
TEST(LinearCongruential, NegativeSeedsAndIntegerSums) {
  // 172 s mod 30307 = 30300 for this s (found by search in the test).
  int s2 = 0;
  while (172 * s2 % 30307 != 30300) ++s2;
  struct Row {
    int s1, s2, s3;
    int32_t expected;  // (t1 + [t2 <= 30269] t2 + [t3 <= 30269] t3) mod 30269
  } rows[] = {
      {-5, 1, 1, static_cast<int32_t>((30269 - 855 + 172 + 170) % 30269)},
      {1, s2, 1, (171 + 170) % 30269},
      {10000, 10000, 10000,
       static_cast<int32_t>((1710000 % 30269 + 1720000 % 30307 + 1700000 % 30323) % 30269)},
  };
  for (const Row& r : rows) {
    LinearCongruential g;
    CapturedConsole con;
    g.StringToSeed(std::to_string(r.s1) + " " + std::to_string(r.s2) + " " + std::to_string(r.s3));
    ASSERT_EQ(LastWarningCode, 0);
    EXPECT_EQ(g.IntegerRNG(), r.expected) << r.s1 << ' ' << r.s2 << ' ' << r.s3;
  }
}

TEST(LinearCongruential, RealRNGStaysInTheUnitInterval) {
  LinearCongruential g;
  long double sum = 0;
  for (int i = 0; i < 100000; ++i) {
    const Real x = g.RealRNG();
    ASSERT_GE(x, 0.0L);
    ASSERT_LT(x, 1.0L);
    sum += x;
  }
  EXPECT_NEAR_REAL(sum / 100000, 0.5, 0.005);  // sd of the mean 0.0009
}

TEST(LinearCongruential, TextForm) {
  struct Row {
    const char* text;
    bool accepted;
    const char* after;  // SeedToString afterwards
  } rows[] = {
      {"  5\t6  7  ", true, "5 6 7"},
      {"-32768 32767 0", true, "-32768 32767 0"},
      {"1 2", false, nullptr},
      {"1 2 3 4", false, nullptr},
      {"1 x 3", false, nullptr},
      {"1 2 32768", false, nullptr},
      {"1,2,3", false, nullptr},
      {"1 2 3.0", false, nullptr},
      {"", false, nullptr},
  };
  for (const Row& r : rows) {
    LinearCongruential g;
    for (int i = 0; i < 5; ++i) g.RealRNG();
    const std::string before = FileOf(g);
    CapturedConsole con;
    g.StringToSeed(r.text);
    if (r.accepted) {
      EXPECT_EQ(con.Output(), "") << r.text;
      EXPECT_EQ(g.SeedToString(), r.after);
      EXPECT_EQ(g.C1, 5);  // counters untouched
    } else {
      EXPECT_EQ(LastWarningCode, 11) << r.text;
      EXPECT_EQ(con.Output(),
                "   Warning:  Warning: Ignoring unrecognized LinearCongruential Seed String "
                "format.\n")
          << r.text;
      EXPECT_EQ(FileOf(g), before) << r.text;
    }
  }
}

TEST(LinearCongruential, StartsGiveSeedsBelowTheModuli) {
  for (int k = 0; k < 200; ++k) {
    LinearCongruential g;
    g.RealRNG();
    if (k == 0)
      g.NonRandomStart();
    else
      g.RandomStart();
    EXPECT_GE(g.S1, 1);
    EXPECT_LT(g.S1, 30269);
    EXPECT_GE(g.S2, 1);
    EXPECT_LT(g.S2, 30307);
    EXPECT_GE(g.S3, 1);
    EXPECT_LT(g.S3, 30323);
    EXPECT_EQ(g.C1, 0);
    EXPECT_EQ(g.C2, 0);
  }
}

TEST(LinearCongruential, ReadSeedOfAMalformedFileStopsAndKeepsTheState) {
  kestrum::test::TempDir dir;
  struct Row {
    const char* text;
  } rows[] = {{"1 2\n3 4\n"}, {"1 40000\n3 4\n5\n"}, {"a 0\n1 0\n2\n"}};
  for (const Row& r : rows) {
    const std::string name = dir.File("bad.rnd");
    kestrum::test::WriteFileText(name, r.text);
    LinearCongruential g;
    CapturedConsole con;
    EXPECT_EQ(kestrum::test::StopCode([&] { g.ReadSeed(name); }), 2) << r.text;
    EXPECT_EQ(g.SeedToString(), "3112 4321 2937");
  }
}

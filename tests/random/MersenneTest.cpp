#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "RandomTestSupport.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::ReferenceMT;
using kestrum::test::Seed1998;

namespace {

std::string StateText(int mti, const std::array<uint32_t, 624>& mt) {
  std::string s = std::to_string(mti);
  for (uint32_t w : mt) s += ' ' + std::to_string(static_cast<int32_t>(w));
  return s;
}

}  // namespace

// Expected outputs: the standard library's MT19937 (recurrence and tempering)
// started from the 1998 seeding of the test's own reference.
TEST(Mersenne, OutputsOfThe1998ReferenceSeeding) {
  struct Row {
    const char* how;
    int32_t seed;
  } rows[] = {{"construction", 4357}, {"SeedMT(4357)", 4357}, {"SeedMT(0)", 0},
              {"SeedMT(1)", 1},       {"SeedMT(-1)", -1},     {"NonRandomStart", -1038029170}};
  for (const Row& r : rows) {
    Mersenne m;
    std::string how = r.how;
    if (how == "NonRandomStart")
      m.NonRandomStart();
    else if (how != "construction")
      m.SeedMT(r.seed);
    std::mt19937 ref = ReferenceMT(static_cast<uint32_t>(r.seed));
    // 2000 draws cross three regenerations of the state.
    for (int i = 0; i < 2000; ++i) {
      const uint32_t expected = ref();
      ASSERT_EQ(m.IntegerRNG(), static_cast<int32_t>(expected)) << r.how << " draw " << i;
    }
  }
}

// Check of the oracle itself: loading a state into the standard library's
// engine the way ReferenceMT does reproduces the published first outputs of
// the 1999 integer reference program (sgenrand(4357) with the seeding
// mt[0] = seed, mt[i] = 69069 mt[i-1]).
TEST(Mersenne, ReferenceHarnessReproducesPublishedOutputs) {
  const uint32_t published[] = {3510405877u, 4290933890u, 2191955339u, 564929546u,
                                152112058u,  4262624192u, 2687398418u, 268830360u,
                                1763988213u, 578848526u};
  std::stringstream ss;
  uint32_t w = 4357;
  for (int i = 0; i < 624; ++i, w *= 69069u) ss << w << ' ';
  ss << 624;
  std::mt19937 engine;
  ss >> engine;
  for (uint32_t p : published) EXPECT_EQ(engine(), p);
}

// RealRNG is a / 2147483647 / 2 + 0.5 of the reference integer a.
TEST(Mersenne, RealRNGMapsTheIntegerOutputOntoTheUnitInterval) {
  Mersenne m;
  std::mt19937 ref = ReferenceMT(4357);
  long double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const int32_t a = static_cast<int32_t>(ref());
    ASSERT_NE(a, INT32_MIN);  // not met in this stretch of the sequence
    const long double expected = static_cast<long double>(a) / 2147483647.0L / 2 + 0.5L;
    const Real x = m.RealRNG();
    ASSERT_EQ(x, expected) << i;
    ASSERT_GE(x, 0.0L);
    ASSERT_LE(x, 1.0L);
    sum += x;
  }
  EXPECT_NEAR_REAL(sum / 20000, 0.5, 0.01);  // sd of the mean 0.002
}

// States built so that the next outputs are chosen words: -2147483648 is
// skipped, and the extreme accepted values give exactly 0 and 1.
TEST(Mersenne, RealRNGSkipsTheMostNegativeValueAndReachesBothEnds) {
  using kestrum::test::Temper;
  using kestrum::test::Untemper;
  struct Row {
    uint32_t first, second;
    Real expected;  // (int32)second / 2147483647 / 2 + 0.5
  } rows[] = {{0x80000000u, 0x7fffffffu, 1.0L},
              {0x80000000u, 0x80000001u, 0.0L},
              {0x00000000u, 0x7fffffffu, 0.5L}};
  for (const Row& r : rows) {
    ASSERT_EQ(Temper(Untemper(r.first)), r.first);
    ASSERT_EQ(Temper(Untemper(r.second)), r.second);
    std::array<uint32_t, 624> mt = Seed1998(99);
    mt[622] = Untemper(r.first);
    mt[623] = Untemper(r.second);
    Mersenne m;
    CapturedConsole con;
    m.StringToSeed(StateText(622, mt));
    ASSERT_EQ(LastWarningCode, 0);
    EXPECT_EQ(m.RealRNG(), r.expected) << std::hex << r.first << ' ' << r.second;
    // The rejected word was consumed: the first row used both words.
    if (r.first == 0x80000000u) {
      EXPECT_EQ(m.Mti, 624);
    }
  }
}

TEST(Mersenne, TextFormRoundTripContinuesTheSequence) {
  Mersenne a;
  for (int i = 0; i < 700; ++i) a.IntegerRNG();  // a state in mid-block
  const std::string text = a.SeedToString();
  EXPECT_GT(text.size(), 255u);  // the whole state, longer than a short text
  EXPECT_EQ(text.rfind("76 ", 0), 0u);  // 700 - 624 words consumed in this block
  Mersenne b;
  CapturedConsole con;
  b.StringToSeed(text);
  EXPECT_EQ(con.Output(), "");
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.IntegerRNG(), b.IntegerRNG()) << i;
}

TEST(Mersenne, MalformedTextWarnsAndChangesNothing) {
  const std::array<uint32_t, 624> mt = Seed1998(7);
  const std::string good = StateText(100, mt);
  const std::string rows[] = {
      "",
      "624",
      good.substr(0, good.rfind(' ')),           // 624 fields
      good + " 5",                               // 626 fields
      "abc" + good.substr(good.find(' ')),       // Mti not a number
      "625" + good.substr(good.find(' ')),       // Mti beyond the state
      "-1" + good.substr(good.find(' ')),        // negative Mti
      good.substr(0, good.rfind(' ')) + " 2147483648",  // word beyond 32 bits
      good.substr(0, good.rfind(' ')) + " 1.5",
  };
  for (const std::string& text : rows) {
    Mersenne m;
    m.IntegerRNG();
    const std::string before = m.SeedToString();
    CapturedConsole con;
    m.StringToSeed(text);
    EXPECT_EQ(LastWarningCode, 11) << text.substr(0, 40);
    EXPECT_EQ(con.Output(),
              "   Warning:  Warning: Ignoring unrecognized Mersenne Twister Seed String format.\n");
    EXPECT_EQ(m.SeedToString(), before);
  }
}

TEST(Mersenne, SeedsFileLayout) {
  kestrum::test::TempDir dir;
  const std::string name = dir.File("Mersenne.Rnd");
  Mersenne m;
  CapturedConsole con;
  m.WriteSeeds(name);
  EXPECT_EQ(con.Output(), "Wrote seeds to file " + name + "\n");
  // 625 lines: Mti, then the 1998 seeding of 4357 word by word as signed
  // decimal integers.
  std::string expected = "624\n";
  for (uint32_t w : Seed1998(4357)) expected += std::to_string(static_cast<int32_t>(w)) + "\n";
  EXPECT_EQ(kestrum::test::ReadFileText(name), expected);
}

TEST(Mersenne, ReadSeedOfAMalformedFileStopsAndKeepsTheState) {
  kestrum::test::TempDir dir;
  const std::string name = dir.File("bad.rnd");
  kestrum::test::WriteFileText(name, "624\n1\n2\nthree\n");
  Mersenne m;
  m.IntegerRNG();
  const std::string before = m.SeedToString();
  CapturedConsole con;
  EXPECT_EQ(kestrum::test::StopCode([&] { m.ReadSeed(name); }), 2);
  EXPECT_NE(con.Output().find(name), std::string::npos);
  EXPECT_EQ(m.SeedToString(), before);
}

// Seeds files written elsewhere may end their lines with CR LF.
TEST(Mersenne, ReadSeedAcceptsCarriageReturns) {
  kestrum::test::TempDir dir;
  const std::string name = dir.File("crlf.rnd");
  std::string text = "624\r\n";
  for (uint32_t w : Seed1998(12345)) text += std::to_string(static_cast<int32_t>(w)) + "\r\n";
  kestrum::test::WriteFileText(name, text);
  Mersenne m;
  CapturedConsole con;
  m.ReadSeed(name);
  EXPECT_EQ(con.Output(), "Read seeds from file " + name + "\n");
  std::mt19937 ref = ReferenceMT(12345);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(m.IntegerRNG(), static_cast<int32_t>(ref()));
}

TEST(Mersenne, RandomStartSeedsADifferentStateEachTime) {
  Mersenne a, b;
  a.RandomStart();
  b.RandomStart();
  // A fresh seeding: the next draw regenerates.
  EXPECT_EQ(a.Mti, 624);
  // Two seeds from the platform generator coincide with probability 2^-32.
  EXPECT_NE(a.SeedToString(), b.SeedToString());
}

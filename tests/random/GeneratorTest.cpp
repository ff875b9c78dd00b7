// Behaviour shared by both generators: buffers, seeds files, text round trip,
// fixed starts; and the unit's start-up and the abstract base.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "RandomTestSupport.hpp"
#include "TestSupport.hpp"
#include "app/StartUp.hpp"
#include "random/RNG.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::StopCode;

namespace {

// Advances the generator itself by n draws. The tests compare these vectors with exact equality,
// so two generators agree only if they produce identical values from the same state.
std::vector<Real> Draws(RNG& g, int n) {
  std::vector<Real> v(n);
  for (Real& x : v) x = g.RealRNG();
  return v;
}

// The fixture is empty because each test builds its own TypeParam objects, often two, to compare
// one state with another.
template <class G>
class Generator : public ::testing::Test {};
using Generators = ::testing::Types<Mersenne, LinearCongruential>;
TYPED_TEST_SUITE(Generator, Generators);

}  // namespace

TYPED_TEST(Generator, SeedsChangedFollowsDraws) {
  TypeParam g;
  // SeedsChanged compares the current state with buffer 0, which holds the constructed state until
  // a seeds file is written or read.
  EXPECT_FALSE(g.SeedsChanged());
  g.RealRNG();
  EXPECT_TRUE(g.SeedsChanged());
  EXPECT_TRUE(g.BufferGuard);
}

TYPED_TEST(Generator, BufferSaveRetrieveMatch) {
  TypeParam g;
  Draws(g, 100);
  // Buffer 3 now differs from the others, which still hold the constructed state; a save that
  // ignored its number would make the match with buffer 4 succeed.
  g.BufferSaveState(3);
  EXPECT_TRUE(g.BufferMatch(3));
  EXPECT_FALSE(g.BufferMatch(4));  // still the constructed state
  const std::vector<Real> first = Draws(g, 1000);
  EXPECT_FALSE(g.BufferMatch(3));
  g.BufferRetrieveState(3);
  EXPECT_TRUE(g.BufferMatch(3));
  EXPECT_EQ(Draws(g, 1000), first);
  // A buffer never saved gives back the constructed state.
  g.BufferRetrieveState(5);
  TypeParam fresh;
  EXPECT_EQ(Draws(g, 50), Draws(fresh, 50));
}

TYPED_TEST(Generator, IllegalBufferNumberHalts) {
  struct Row {
    const char* op;
    // The numbers sit just outside 1..5 or at the int16_t limit. 0 is refused here although buffer
    // 0 exists, since it is reserved for SeedsChanged.
    int16_t b;
  } rows[] = {{"save", 6}, {"save", 0}, {"retrieve", -1}, {"match", 0}, {"match", 32767}};
  for (const Row& r : rows) {
    TypeParam g;
    CapturedConsole con;
    const int code = StopCode([&] {
      std::string op = r.op;
      if (op == "save") g.BufferSaveState(r.b);
      if (op == "retrieve") g.BufferRetrieveState(r.b);
      if (op == "match") g.BufferMatch(r.b);
    });
    EXPECT_EQ(code, 1) << r.op << ' ' << r.b;
    EXPECT_EQ(con.Output(), "RNG error: Tried to access illegal buffer number " +
                                std::to_string(r.b) +
                                ".\n"
                                "           Buffer number should be 1..5\n");
  }
}

TYPED_TEST(Generator, NonRandomStartIsReproducible) {
  TypeParam a, b;
  Draws(a, 17);
  a.NonRandomStart();
  // Both generators are first moved to different states, so equal draws later show that
  // NonRandomStart replaces whatever state was there.
  b.RandomStart();
  b.NonRandomStart();
  const std::vector<Real> da = Draws(a, 2000);
  EXPECT_EQ(da, Draws(b, 2000));
  // Not a stuck generator: the draws spread over the interval.
  Real lo = 1, hi = 0;
  for (Real x : da) lo = std::min(lo, x), hi = std::max(hi, x);
  // With 2000 uniform draws the chance that none falls below 0.01 is 0.99^2000, about 2e-9, and
  // the start is fixed, so the outcome does not vary between runs.
  EXPECT_LT(lo, 0.01L);
  EXPECT_GT(hi, 0.99L);
}

TYPED_TEST(Generator, TextRoundTrip) {
  TypeParam a, b;
  Draws(a, 777);
  CapturedConsole con;
  b.StringToSeed(a.SeedToString());
  EXPECT_EQ(con.Output(), "");
  EXPECT_EQ(b.SeedToString(), a.SeedToString());
  // The LinearCongruential text carries three seeds but no skip counters, so a counts from 777 and
  // b from 0. The 500 draws take a only to 1277, well short of the skip at draw 30000, where the
  // two sequences would part.
  EXPECT_EQ(Draws(a, 500), Draws(b, 500));
}

TYPED_TEST(Generator, SeedsFileRoundTrip) {
  kestrum::test::TempDir dir;
  const std::string name = dir.File("seeds.rnd");
  TypeParam a, b;
  Draws(a, 1234);
  CapturedConsole con;
  a.WriteSeeds(name);
  EXPECT_EQ(con.Output(), "Wrote seeds to file " + name + "\n");
  EXPECT_FALSE(a.SeedsChanged());  // buffer 0 holds the written state
  // These draws begin at the state just written, so b must reproduce them after reading the file.
  const std::vector<Real> after = Draws(a, 1000);
  con.Clear();
  b.ReadSeed(name);
  EXPECT_EQ(con.Output(), "Read seeds from file " + name + "\n");
  EXPECT_FALSE(b.SeedsChanged());
  EXPECT_EQ(Draws(b, 1000), after);
  // Writing again empties the file first.
  a.WriteSeeds(name);
  con.Clear();
  b.ReadSeed(name);
  // By now a is 1000 draws past its first write. Had the second write been appended, b would read
  // the older state at the top and the draws would differ.
  EXPECT_EQ(Draws(b, 100), Draws(a, 100));
}

TYPED_TEST(Generator, UnwritableSeedsFileIsReported) {
  kestrum::test::TempDir dir;
  const std::string name = dir.File("no_such_dir/seeds.rnd");
  TypeParam g;
  // One draw separates the state from buffer 0; a failed write that still updated the buffer would
  // turn the last check false.
  g.RealRNG();
  CapturedConsole con;
  g.WriteSeeds(name);
  EXPECT_EQ(con.Output(), "ERROR! Unable to write seeds to file " + name + "\n");
  EXPECT_TRUE(g.SeedsChanged());  // buffer 0 still holds the constructed state
}

TYPED_TEST(Generator, MissingSeedsFileKeepsTheState) {
  kestrum::test::TempDir dir;
  const std::string name = dir.File("missing.rnd");
  TypeParam g, twin;
  Draws(g, 50);
  // The twin repeats the same 50 draws without the failed read, giving the sequence g must
  // continue with.
  Draws(twin, 50);
  CapturedConsole con;
  g.ReadSeed(name);
  EXPECT_EQ(con.Output(), "Warning: Seed file " + name +
                              " not found.\n"
                              "Continuing on with previous seeds, probably default ones.\n");
  EXPECT_FALSE(g.SeedsChanged());  // buffer 0 := the kept state
  EXPECT_EQ(Draws(g, 100), Draws(twin, 100));
}

TEST(RandomUnit, StartUpMakesTheMersenneCurrent) {
  // The addresses are taken before start-up because CurrentRNG is a plain pointer to one of these
  // objects.
  Mersenne* mt = &TheMersenne();
  LinearCongruential* lc = &TheLinearCongruential();
  StartUpUnits();
  EXPECT_EQ(&TheMersenne(), mt);  // addresses survive a restart
  EXPECT_EQ(&TheLinearCongruential(), lc);
  EXPECT_EQ(CurrentRNG, mt);
  EXPECT_EQ(SeedsFileName, "Mersenne.Rnd");
  // Clock-seeded, so no longer the constructed state (buffer 0).
  EXPECT_TRUE(TheMersenne().SeedsChanged());
  EXPECT_TRUE(TheLinearCongruential().SeedsChanged());
  // The documented way to a reproducible sequence.
  TheMersenne().SeedMT(4357);
  std::mt19937 ref = kestrum::test::ReferenceMT(4357);
  // The reference yields unsigned 32-bit words and IntegerRNG signed ones, so 4294967295 has to
  // compare as -1.
  EXPECT_EQ(CurrentRNG->IntegerRNG(), static_cast<int32_t>(ref()));
}

TEST(RandomUnit, BaseOperationsAreAbstract) {
  // Bare overrides nothing, so each call lands in the base class version, which halts and names
  // itself.
  struct Bare : RNG {};
  struct Row {
    const char* name;
    std::function<void(RNG&)> call;
  } rows[] = {
      {"RNG.RealRNG", [](RNG& g) { g.RealRNG(); }},
      {"RNG.IntegerRNG", [](RNG& g) { g.IntegerRNG(); }},
      {"RNG.RandomStart", [](RNG& g) { g.RandomStart(); }},
      {"RNG.NonRandomStart", [](RNG& g) { g.NonRandomStart(); }},
      {"RNG.ReadSeed", [](RNG& g) { g.ReadSeed("x"); }},
      {"RNG.SeedToString", [](RNG& g) { g.SeedToString(); }},
      {"RNG.StringToSeed", [](RNG& g) { g.StringToSeed("1"); }},
      {"RNG.BufferSaveState", [](RNG& g) { g.BufferSaveState(1); }},
      {"RNG.BufferRetrieveState", [](RNG& g) { g.BufferRetrieveState(1); }},
      {"RNG.BufferMatch", [](RNG& g) { g.BufferMatch(1); }},
      // The shared operations reach the abstract ones they rely on.
      {"RNG.BufferMatch", [](RNG& g) { g.SeedsChanged(); }},
      {"RNG.WriteSeedStuff", [](RNG& g) {
         // The directory must be writable: if the file could not be opened, WriteSeeds would
         // report that and not reach WriteSeedStuff.
         kestrum::test::TempDir dir;
         g.WriteSeeds(dir.File("s.rnd"));
       }},
  };
  for (const Row& r : rows) {
    Bare g;
    CapturedConsole con;
    EXPECT_EQ(StopCode([&] { r.call(g); }), 1) << r.name;
    EXPECT_EQ(con.Output(), std::string("Program Error: Virtual function ") + r.name +
                                " should never be called.\n");
  }
}

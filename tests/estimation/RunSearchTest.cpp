// Starting-point searches: grid and random starting points, when the simplex
// runs from a point, the counts, the final point, the halts and the report.
#include <gtest/gtest.h>

#include <sstream>

#include "SearchTestSupport.hpp"
#include "TestSupport.hpp"
#include "estimation/RunSearch.hpp"
#include "estimation/SearchSettings.hpp"
#include "random/RNG.hpp"

using namespace kestrum;
using kestrum::test::Bowl;
using kestrum::test::CapturedConsole;
using kestrum::test::FunctionSearch;
using kestrum::test::StopCode;
using P = std::vector<Real>;

namespace {

// A generator that hands out a fixed sequence of uniforms.
class SequenceRNG final : public RNG {
 public:
  explicit SequenceRNG(std::vector<Real> values) : values_(std::move(values)) {}
  Real RealRNG() override { return values_[next_++ % values_.size()]; }
  std::size_t Drawn() const { return next_; }

 private:
  std::vector<Real> values_;
  std::size_t next_ = 0;
};

class Search : public ::testing::Test {
 protected:
  void SetUp() override { EstimationStart(); }
  void TearDown() override {
    EstimationStart();
    CurrentRNG = saved_;
  }

  // Descriptor 1 as a grid over x1 in [0, 2] (3 steps) and x2 in [0, 4]
  // (2 steps).
  SearchDescriptor& Grid32(Real flag) {
    SearchDescriptor& d = SearchDescriptors[1];
    d.Mode = SearchMode::GridSearch;
    d.NDescribed = 2;
    d.SimplexFlag = flag;
    d.Min[1] = 0;
    d.Max[1] = 2;
    d.NSteps[1] = 3;
    d.Min[2] = 0;
    d.Max[2] = 4;
    d.NSteps[2] = 2;
    return d;
  }

  CapturedConsole con;
  RNG* saved_ = CurrentRNG;
};

const P kGrid32[] = {{0, 0}, {0, 4}, {1, 0}, {1, 4}, {2, 0}, {2, 4}};

}  // namespace

TEST_F(Search, InitialDescriptors) {
  for (int k = 1; k <= NSearchDescriptors; ++k) {
    const SearchDescriptor& d = SearchDescriptors[k];
    EXPECT_EQ(d.Mode, SearchMode::Simplex);
    EXPECT_EQ(d.NSteps[1], 4);
    EXPECT_EQ(d.NSteps[100], 4);
    EXPECT_EQ(d.Min[100], 0);
    EXPECT_EQ(d.Max[100], -1);
    EXPECT_EQ(d.NDescribed, 0);
    EXPECT_EQ(d.NRandomPoints, 100);
    EXPECT_EQ(d.SimplexFlag, 0.5L);
    EXPECT_EQ(d.ErrorFactor, 1.1L);
  }
}

TEST_F(Search, SimplexModeSearchesFromTheCurrentPoint) {
  FunctionSearch s(Bowl(), {0, 0});
  SearchDescriptors[1].Searches = 9;
  RunSearch(s);
  EXPECT_EQ(s.calls[0], (P{0, 0}));
  EXPECT_EQ(s.ConvergenceMessage, "Reached acceptable error level.");
  EXPECT_EQ(SearchDescriptors[1].Searches, 9);  // counts belong to the other modes
}

// Grid of 3 x 2 points, the last parameter turning fastest. The bowl's
// errors there are 5, 5, 4, 4, 5, 5: new bests at point 1 (5), point 3 (4),
// and after the one search, run from the last point, which reaches the
// minimum.
TEST_F(Search, GridVisitsPointsInOdometerOrder) {
  Grid32(0);
  FunctionSearch s(Bowl(), {7, 7});
  RunSearch(s);
  ASSERT_GT(s.calls.size(), 7u);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(s.calls[k], kGrid32[k]) << "point " << k + 1;
  EXPECT_EQ(s.calls[6], kGrid32[5]);  // the search starts at the last point
  EXPECT_EQ(SearchDescriptors[1].Searches, 1);
  EXPECT_EQ(SearchDescriptors[1].NewBests, 3);
  // The best point is evaluated once more at the end and left in X.
  EXPECT_EQ(s.calls.back(), s.Final());
  EXPECT_EQ(s.errors.back(), s.BestError);
  EXPECT_LE(s.BestError, 1e-10L);
}

TEST_F(Search, AlwaysRunsTheSimplexFromEveryGridPoint) {
  Grid32(1);
  FunctionSearch s(Bowl(), {7, 7});
  RunSearch(s);
  EXPECT_EQ(SearchDescriptors[1].Searches, 6);
  // Each point is evaluated, then its search starts there.
  std::vector<P> starts;
  for (std::size_t i = 1; i < s.calls.size(); ++i)
    if (s.calls[i] == s.calls[i - 1]) starts.push_back(s.calls[i]);
  ASSERT_GE(starts.size(), 6u);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(starts[k], kGrid32[k]) << "point " << k + 1;
  EXPECT_LE(s.BestError, 1e-10L);
}

// "Sometimes": the search runs from a point whose error is within the factor
// of the best error so far. Errors bowl - 10 on the grid: -5, -5, -6, -6,
// -5, -5. Point 1 is within 10% of the best (itself), so its search runs and
// reaches -10; no later point comes within 10% of that. The same holds for
// the positive errors of the plain bowl.
TEST_F(Search, SometimesRunsFromPromisingPointsWhateverTheErrorsSign) {
  for (Real offset : {0.0L, -10.0L}) {
    Grid32(0.5L);
    FunctionSearch s(Bowl(offset), {7, 7});
    if (offset < 0) s.AcceptableError = -1;  // the rule cannot judge negative errors
    RunSearch(s);
    EXPECT_EQ(s.calls[1], kGrid32[0]) << offset;  // a search from the first point
    EXPECT_EQ(SearchDescriptors[1].Searches, 1) << offset;
    EXPECT_LE(s.BestError, offset + 1e-8L) << offset;
  }
}

TEST_F(Search, GridParameterWithOneStepStaysAtMin) {
  SearchDescriptor& d = Grid32(0);
  d.NSteps[1] = 1;
  d.NSteps[2] = 0;
  FunctionSearch s(Bowl(), {7, 7});
  RunSearch(s);
  EXPECT_EQ(s.calls[0], (P{0, 0}));
  EXPECT_EQ(s.calls[1], (P{0, 0}));  // one point only, and its search
  EXPECT_EQ(d.Searches, 1);
}

TEST_F(Search, DistributionNumberSelectsTheDescriptor) {
  SearchDescriptor& d = SearchDescriptors[2];
  d.Mode = SearchMode::GridSearch;
  d.SimplexFlag = 0;
  d.NDescribed = 1;
  d.Min[1] = -1;
  d.Max[1] = 1;
  d.NSteps[1] = 3;
  CurrentDistributionNumber = 2;
  FunctionSearch s([](const P& p) { return (p[0] - 0.25L) * (p[0] - 0.25L); }, {5});
  RunSearch(s);
  EXPECT_EQ(s.calls[0], (P{-1}));
  EXPECT_EQ(s.calls[1], (P{0}));
  EXPECT_EQ(s.calls[2], (P{1}));
  EXPECT_EQ(d.Searches, 1);
  EXPECT_EQ(SearchDescriptors[1].Searches, 0);
}

TEST_F(Search, RandomPointsDrawInParameterOrder) {
  SearchDescriptor& d = SearchDescriptors[1];
  d.Mode = SearchMode::RandomSearch;
  d.SimplexFlag = 0;
  d.NRandomPoints = 3;
  d.NDescribed = 2;
  d.Min[1] = 0;
  d.Max[1] = 2;
  d.Min[2] = -4;
  d.Max[2] = 4;
  SequenceRNG seq({0.25L, 0.5L, 1, 0, 0.75L, 0.125L});
  CurrentRNG = &seq;
  FunctionSearch s(Bowl(), {7, 7});
  RunSearch(s);
  // x1 = 0 + u*2, x2 = -4 + u*8 with the uniforms taken in turn.
  EXPECT_EQ(s.calls[0], (P{0.5L, 0}));
  EXPECT_EQ(s.calls[1], (P{2, -4}));
  EXPECT_EQ(s.calls[2], (P{1.5L, -3}));
  EXPECT_EQ(s.calls[3], (P{1.5L, -3}));  // the last point's search
  EXPECT_EQ(seq.Drawn(), 6u);
  EXPECT_EQ(d.Searches, 1);
  EXPECT_LE(s.BestError, 1e-10L);
}

TEST_F(Search, RandomPointsFromTheRunsGeneratorLieInTheirRanges) {
  SearchDescriptor& d = SearchDescriptors[1];
  d.Mode = SearchMode::RandomSearch;
  d.SimplexFlag = 0;
  d.NRandomPoints = 200;
  d.NDescribed = 2;
  d.Min[1] = 3;
  d.Max[1] = 5;
  d.Min[2] = -1;
  d.Max[2] = -0.5L;
  FunctionSearch s(Bowl(), {7, 7});
  RunSearch(s);
  for (std::size_t k = 0; k < 200; ++k) {
    EXPECT_GE(s.calls[k][0], 3);
    EXPECT_LE(s.calls[k][0], 5);
    EXPECT_GE(s.calls[k][1], -1);
    EXPECT_LE(s.calls[k][1], -0.5L);
  }
  EXPECT_NE(s.calls[0], s.calls[1]);
}

TEST_F(Search, RandomSearchWithoutPointsSearchesFromTheCurrentPoint) {
  SearchDescriptor& d = SearchDescriptors[1];
  d.Mode = SearchMode::RandomSearch;
  d.NRandomPoints = 0;
  d.NDescribed = 2;
  d.Min[1] = d.Min[2] = 0;
  d.Max[1] = d.Max[2] = 1;
  FunctionSearch s(Bowl(), {7, 7});
  RunSearch(s);
  EXPECT_EQ(s.calls[0], (P{7, 7}));
  EXPECT_EQ(d.Searches, 1);
  EXPECT_LE(s.BestError, 1e-10L);
}

TEST_F(Search, NoFreeParametersMakeOnePointAndOneSearch) {
  for (SearchMode mode : {SearchMode::GridSearch, SearchMode::RandomSearch}) {
    con.Clear();
    SearchDescriptors[1].Mode = mode;
    SearchDescriptors[1].SimplexFlag = 1;
    FunctionSearch s([](const P&) -> Real { return 2; }, {});
    RunSearch(s);
    EXPECT_EQ(SearchDescriptors[1].Searches, 1);
    EXPECT_EQ(con.Output(), "!  Estimation is not needed, because there are no free parameters.\n");
    EXPECT_EQ(s.BestError, 2);
  }
}

TEST_F(Search, HaltsOnBadDescriptors) {
  struct Row {
    const char* name;
    void (*setup)(SearchDescriptor&);
    const char* message;
  } rows[] = {
      // Only the first of the three free parameters has a range.
      {"too few parameters",
       [](SearchDescriptor& d) {
         d.NDescribed = 1;
         d.Min[1] = 0;
         d.Max[1] = 1;
       },
       "Parameter min and/or max not initialized properly for this search mode.\n"},
      {"min above max",
       [](SearchDescriptor& d) {
         d.NDescribed = 3;
         d.Min[1] = d.Min[2] = 0;
         d.Max[1] = d.Max[2] = 1;
         d.Min[3] = 2;
         d.Max[3] = 1;
       },
       "Parameter min and/or max not initialized properly for this search mode.\n"},
      // 2000^3 = 8e9 points are beyond the 32-bit range.
      {"grid too large",
       [](SearchDescriptor& d) {
         d.NDescribed = 3;
         d.Min[1] = d.Min[2] = d.Min[3] = 0;
         d.Max[1] = d.Max[2] = d.Max[3] = 1;
         d.NSteps[1] = d.NSteps[2] = d.NSteps[3] = 2000;
       },
       "Cannot check that many grid points: Reduce numbers of steps.\n"},
  };
  for (const Row& row : rows) {
    EstimationStart();
    con.Clear();
    SearchDescriptor& d = SearchDescriptors[1];
    d.Mode = SearchMode::GridSearch;
    row.setup(d);
    FunctionSearch s([](const P& p) { return p[0] * p[0] + p[1] * p[1] + p[2] * p[2]; }, {0, 0, 0});
    EXPECT_EQ(StopCode([&] { RunSearch(s); }), kestrum::HaltExitCode) << row.name;
    EXPECT_EQ(con.Output(), row.message) << row.name;
    EXPECT_TRUE(s.calls.empty()) << row.name;
  }
}

TEST_F(Search, ModeNames) {
  EXPECT_EQ(SearchModeToStr(SearchMode::Simplex), "Simplex");
  EXPECT_EQ(SearchModeToStr(SearchMode::GridSearch), "GridSearch");
  EXPECT_EQ(SearchModeToStr(SearchMode::RandomSearch), "RandomSearch");
  EXPECT_EQ(StopCode([] { SearchModeToStr(static_cast<SearchMode>(3)); }), kestrum::HaltExitCode);
  EXPECT_EQ(con.Output(), "Unrecognized SearchMode in SearchModeToStr.\n");
}

TEST_F(Search, ReportLayout) {
  SearchDescriptor grid;
  grid.Mode = SearchMode::GridSearch;
  grid.NDescribed = 2;
  grid.Min[1] = 0;
  grid.Max[1] = 2;
  grid.NSteps[1] = 3;
  grid.Min[2] = -1.5L;
  grid.Max[2] = 4;
  grid.NSteps[2] = 2;
  grid.Searches = 1;
  grid.NewBests = 3;

  SearchDescriptor random;
  random.Mode = SearchMode::RandomSearch;
  random.SimplexFlag = 1;
  random.NDescribed = 1;
  random.Min[1] = -12.25L;
  random.Max[1] = 1234.5L;
  random.Searches = 100;
  random.NewBests = 7;

  SearchDescriptor never = grid;
  never.SimplexFlag = 0;
  never.NDescribed = 0;

  struct Row {
    const SearchDescriptor* d;
    const char* label;
    const char* text;
  } rows[] = {
      {&SearchDescriptors[1], "Distribution 1", "Search mode for Distribution 1: Simplex\n"},
      {&grid, "Distribution 2",
       "Search mode for Distribution 2: GridSearch\n"
       "  Simplex at each starting point: Sometimes, with ErrorFactor =      1.100\n"
       "  Parameter       Min       Max    NSteps\n"
       "          1     0.000     2.000         3\n"
       "          2    -1.500     4.000         2\n"
       "  Results: 1 searches & 3 new bests found.\n"},
      {&random, "Distribution 3",
       "Search mode for Distribution 3: RandomSearch\n"
       "  Simplex at each starting point: Always\n"
       "  NRandomPoints: 100\n"
       "  Parameter       Min       Max          \n"
       "          1   -12.250  1234.500\n"
       "  Results: 100 searches & 7 new bests found.\n"},
      {&never, "Distribution 1",
       "Search mode for Distribution 1: GridSearch\n"
       "  Simplex at each starting point: Never\n"
       "  Parameter       Min       Max    NSteps\n"
       "  Results: 1 searches & 3 new bests found.\n"},
  };
  for (const Row& row : rows) {
    std::ostringstream out;
    ReportSearch(*row.d, out, row.label);
    EXPECT_EQ(out.str(), row.text);
  }
}

// The rotating-directions search: its trial sequence, stop rules, messages
// and final point. Expected trial points come from working the algorithm by
// hand on small quadratics (the arithmetic is shown next to each table).
#include <gtest/gtest.h>

#include <cmath>

#include "SearchTestSupport.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "estimation/SearchSettings.hpp"
#include "estimation/SimplexObj.hpp"

using namespace kestrum;
using kestrum::test::Bowl;
using kestrum::test::CapturedConsole;
using kestrum::test::FunctionSearch;
using kestrum::test::StopCode;
using P = std::vector<Real>;

namespace {

class Simplex : public ::testing::Test {
 protected:
  void SetUp() override { EstimationStart(); }
  void TearDown() override { EstimationStart(); }
  CapturedConsole con;
};

void ExpectPoint(const P& got, const P& want, Real tol, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR_REAL(got[i], want[i],
                tol)
        << what << " coordinate " << i + 1;
}

// The trial point after the last Error call must be the final point: the
// model is left where X says.
void ExpectModelAtFinalPoint(const FunctionSearch& s) {
  ASSERT_FALSE(s.calls.empty());
  EXPECT_EQ(s.calls.back(), s.Final());
}

const Real r = 1.5L / std::sqrt(2.0L);  // a step of 1.5 along a diagonal direction

}  // namespace

TEST_F(Simplex, CopiesRunWideDefaultsWhenCreated) {
  // Initial values of the defaults table.
  SimplexObj a;
  EXPECT_EQ(a.StartStepSize, 1);
  EXPECT_EQ(a.MaxIteration, 1000000);
  EXPECT_EQ(a.MaxIterNoImprove, 500);
  EXPECT_EQ(a.MaxIterSmallImprove, 10000);
  EXPECT_EQ(a.MinStepSize, 1e-5L);
  EXPECT_EQ(a.AcceptableError, 1e-10L);
  EXPECT_EQ(a.MinImprovement, 1e-5L);
  EXPECT_EQ(a.SmallImprove, 0);
  EXPECT_EQ(a.DistNumber, 1);
  // A later change reaches objects created afterwards only.
  SearchDefaults.MaxIteration = 77;
  CurrentDistributionNumber = 3;
  SimplexObj b;
  EXPECT_EQ(a.MaxIteration, 1000000);
  EXPECT_EQ(b.MaxIteration, 77);
  EXPECT_EQ(b.DistNumber, 3);
}

TEST_F(Simplex, AbstractSlotsStopWithTheirMessages) {
  SimplexObj s;
  EXPECT_EQ(StopCode([&] { s.Error(); }), 1);
  EXPECT_EQ(con.Output(), "Error: SimplexObj.Error should not be called.\n");
  con.Clear();
  EXPECT_EQ(StopCode([&] { s.GetStartingValues(); }), 1);
  EXPECT_EQ(con.Output(), "Error: SimplexObj.GetStartingValues should not be called.\n");
}

// Hand-worked search on (x1-1)^2 + (x2-2)^2 from (0,0), step 1:
//   start (0,0) e=5
//   1 (1,0) e=4 success, s1=3     2 (1,1) e=1 success, s2=3
//   3 (4,1) e=10 failure, s1=-1.5 4 (1,4) e=4 failure, s2=-1.5
//   rotation: m=(1,1): D1=(1,1)/sqrt2, total move sqrt2, D2=(-1,1)/sqrt2
//   5 (1,1)-1.5 D1 e=5.37 failure, s1=0.75
//   6 (1,1)-1.5 D2 failure, s2=0.75
//   7 (1,1)+0.75 D1 e=0.50 success
TEST_F(Simplex, TrialSequenceRotatesTowardsTheStageProgress) {
  FunctionSearch s(Bowl(), {0, 0});
  s.MaxIteration = 7;
  s.SimplexSearch();
  const P want[] = {{0, 0},          {1, 0},          {1, 1},
                    {4, 1},          {1, 4},          {1 - r, 1 - r},
                    {1 + r, 1 - r},  {1 + r / 2, 1 + r / 2}};
  ASSERT_EQ(s.calls.size(), 8u);  // the last trial improved: no re-evaluation
  for (std::size_t i = 0; i < 8; ++i) ExpectPoint(s.calls[i], want[i], 1e-15L, "trial");
  EXPECT_NEAR_REAL(s.CurStepSize, std::sqrt(2.0), 1e-15);
  EXPECT_EQ(s.EvalCount, 7);
  EXPECT_EQ(s.ConvergenceMessage, "Reached max number of function evaluations.");
}

TEST_F(Simplex, BowlReachesAcceptableError) {
  FunctionSearch s(Bowl(), {0, 0});
  s.SimplexSearch();
  EXPECT_EQ(s.ConvergenceMessage, "Reached acceptable error level.");
  EXPECT_EQ(LastConvergenceMessage, s.ConvergenceMessage);
  EXPECT_LE(s.BestError, 1e-10L);
  // The minimum is (1,2); an error of at most 1e-10 is within 1e-5 of it.
  ExpectPoint(s.Final(), {1, 2}, 1e-5L, "final");
  ExpectModelAtFinalPoint(s);
  EXPECT_LE(s.errors.back(), 1e-10L);
  EXPECT_LT(s.EvalCount, 1000);
}

TEST_F(Simplex, StartAlreadyAcceptableMakesNoTrial) {
  FunctionSearch s(Bowl(), {1, 2});
  s.SimplexSearch();
  EXPECT_EQ(s.calls.size(), 1u);
  EXPECT_EQ(s.EvalCount, 0);
  EXPECT_EQ(s.ConvergenceMessage, "Reached acceptable error level.");
}

TEST_F(Simplex, OneIterationMakesExactlyOneTrial) {
  // Improving trial: it is the final point, BestError still the start's.
  {
    FunctionSearch s(Bowl(), {0, 0});
    s.MaxIteration = 1;
    s.SimplexSearch();
    ASSERT_EQ(s.calls.size(), 2u);
    EXPECT_EQ(s.EvalCount, 1);
    EXPECT_EQ(s.ConvergenceMessage, "Reached max number of function evaluations.");
    EXPECT_EQ(s.Final(), (P{1, 0}));
    EXPECT_EQ(s.BestError, 5);
    ExpectModelAtFinalPoint(s);
  }
  // Worse trial: back to the start, evaluated once more (not counted).
  {
    FunctionSearch s(Bowl(1), {1, 2});
    s.MaxIteration = 1;
    s.SimplexSearch();
    ASSERT_EQ(s.calls.size(), 3u);
    EXPECT_EQ(s.calls[1], (P{2, 2}));
    EXPECT_EQ(s.EvalCount, 1);
    EXPECT_EQ(s.Final(), (P{1, 2}));
    EXPECT_EQ(s.BestError, 1);
    ExpectModelAtFinalPoint(s);
  }
}

TEST_F(Simplex, LimitOfZeroOrLessEndsAfterOneTrial) {
  for (int32_t limit : {0, -5}) {
    FunctionSearch s(Bowl(), {0, 0});
    s.MaxIteration = limit;
    s.SimplexSearch();
    EXPECT_EQ(s.EvalCount, 1) << limit;
    EXPECT_EQ(s.ConvergenceMessage, "Reached max number of function evaluations.") << limit;
  }
}

// From a minimum (error 1 + bowl at (1,2)) every early trial fails: each
// step is reversed and halved, 1 -> -0.5 -> 0.25.
TEST_F(Simplex, FailedTrialReversesAndHalvesItsStep) {
  FunctionSearch s(Bowl(1), {1, 2});
  s.MaxIteration = 6;
  s.SimplexSearch();
  const P want[] = {{1, 2},   {2, 2},   {1, 3},     {0.5L, 2},
                    {1, 1.5L}, {1.25L, 2}, {1, 2.25L}};
  ASSERT_GE(s.calls.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(s.calls[i], want[i]) << "call " << i;
  EXPECT_EQ(s.Final(), (P{1, 2}));
  EXPECT_EQ(s.BestError, 1);
}

// Stop rules and the message each gives; counts from the hand-worked
// sequences above.
TEST_F(Simplex, StopRulesAndTheirMessages) {
  struct Row {
    const char* name;
    FunctionSearch::Fn fn;
    void (*setup)(SimplexObj&);
    int32_t evals;
    const char* message;
  } rows[] = {
      // Trial 4 leaves both steps at -1.5, below 2, and ends the first
      // stage, whose total move sqrt2 is below 2 as well: stop after trial 4.
      {"min step", Bowl(), [](SimplexObj& s) { s.MinStepSize = 2; }, 4,
       "Step size below minimum."},
      // No trial beats a flat error; the count since the last improvement
      // (which starts at 1) exceeds 10 at trial 12.
      {"no improvement", [](const P&) -> Real { return 7; },
       [](SimplexObj& s) { s.MaxIterNoImprove = 10; }, 12,
       "Too many iterations since last improvement."},
      // No improvement is big; the count since the last big one exceeds 3
      // at trial 5.
      {"no big improvement", Bowl(),
       [](SimplexObj& s) {
         s.SmallImprove = 1e6L;
         s.MaxIterSmallImprove = 3;
       },
       5, "Too many iterations since last big improvement."},
      {"limit", Bowl(), [](SimplexObj& s) { s.MaxIteration = 3; }, 3,
       "Reached max number of function evaluations."},
  };
  for (const Row& row : rows) {
    FunctionSearch s(row.fn, {0, 0});
    row.setup(s);
    s.SimplexSearch();
    EXPECT_EQ(s.EvalCount, row.evals) << row.name;
    EXPECT_EQ(s.ConvergenceMessage, row.message) << row.name;
    ExpectModelAtFinalPoint(s);
  }
}

// A trial that ties with the best error is a failure; when the search stops
// on it unprocessed, it is the final point (here the sixth trial along the
// second direction after five failures: step (-1/2)^5).
TEST_F(Simplex, TiedTrialAtTheStopIsTheFinalPoint) {
  FunctionSearch s([](const P&) -> Real { return 7; }, {0, 0});
  s.MaxIterNoImprove = 10;
  s.SimplexSearch();
  EXPECT_EQ(s.Final(), (P{0, -1.0L / 32}));
  ExpectModelAtFinalPoint(s);
}

// A stage that ends on a trial tying with the best error has moved X back to
// the best point; the model is moved back with it. Error (x1-1)^2 + g(x2),
// g(x2) = (x2-2.5)^2 - 1.25, so g(0)=5, g(1)=g(4)=1: trial 4 at (1,4) ties
// with (1,1).
TEST_F(Simplex, StageEndingOnATieLeavesTheModelAtTheFinalPoint) {
  FunctionSearch s(
      [](const P& p) { return (p[0] - 1) * (p[0] - 1) + (p[1] - 2.5L) * (p[1] - 2.5L) - 1.25L; },
      {0, 0});
  s.MinStepSize = 2;
  s.SimplexSearch();
  EXPECT_EQ(s.EvalCount, 4);
  EXPECT_EQ(s.calls[4], (P{1, 4}));
  EXPECT_EQ(s.Final(), (P{1, 1}));
  ExpectModelAtFinalPoint(s);
  EXPECT_EQ(con.Output(), "");
}

TEST_F(Simplex, BestErrorThatDoesNotReplicateWarns) {
  // The error at the start point is 1 on the first call and 1.5 afterwards.
  int startCalls = 0;
  FunctionSearch s(
      [&](const P& p) -> Real {
        if (p == P{1, 2}) return ++startCalls == 1 ? 1 : 1.5L;
        return 1 + (p[0] - 1) * (p[0] - 1) + (p[1] - 2) * (p[1] - 2);
      },
      {1, 2});
  s.MaxIteration = 1;
  s.SimplexSearch();
  EXPECT_EQ(con.Output(), "WARNING: \nBest error did not replicate: 1.5 vs 1\n");
  EXPECT_EQ(s.BestError, 1);
  EXPECT_EQ(s.Final(), (P{1, 2}));
}

TEST_F(Simplex, NoFreeParametersEvaluatesOnceAndSaysSo) {
  struct Row {
    const char* before;
    const char* output;
  } rows[] = {
      {"", "!  Estimation is not needed, because there are no free parameters.\n"},
      {"...Fitting",
       "...Fitting\n!  Estimation is not needed, because there are no free parameters.\n"},
  };
  for (const Row& row : rows) {
    con.Clear();
    Con().Write(row.before);
    FunctionSearch s([](const P&) -> Real { return 3.25L; }, {});
    s.SimplexSearch();
    EXPECT_EQ(con.Output(), row.output);
    EXPECT_EQ(s.calls.size(), 1u);
    EXPECT_EQ(s.BestError, 3.25L);
    EXPECT_EQ(s.ConvergenceMessage,
              "Estimation is not needed, because there are no free parameters.");
    EXPECT_EQ(LastConvergenceMessage, s.ConvergenceMessage);
  }
}

TEST_F(Simplex, TooManyFreeParametersStops) {
  FunctionSearch s([](const P&) -> Real { return 0; }, {});
  s.NFree = 101;
  EXPECT_EQ(StopCode([&] { s.SimplexSearch(); }), kestrum::HaltExitCode);
  EXPECT_EQ(con.Output(), "Unable to allocate RAM: Structure too large or insufficient RAM.\n");
}

// A narrow curved valley (Rosenbrock's function, minimum 0 at (1,1)) needs
// many rotations; the search must still get there.
TEST_F(Simplex, FollowsACurvedValley) {
  FunctionSearch s(
      [](const P& p) {
        const Real a = 1 - p[0], b = p[1] - p[0] * p[0];
        return a * a + 100 * b * b;
      },
      {-1.2L, 1});
  s.SimplexSearch();
  EXPECT_EQ(s.ConvergenceMessage, "Reached acceptable error level.");
  ExpectPoint(s.Final(), {1, 1}, 1e-4L, "final");
}

// Many directions: a separable quadratic in 10 dimensions.
TEST_F(Simplex, TenDimensionalBowl) {
  FunctionSearch s(
      [](const P& p) {
        Real e = 0;
        for (std::size_t i = 0; i < p.size(); ++i) {
          const Real d = p[i] - static_cast<Real>(i);
          e += static_cast<Real>(i + 1) * d * d;
        }
        return e;
      },
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  s.SimplexSearch();
  // Every step falls below the minimum before the error reaches 1e-10.
  EXPECT_EQ(s.ConvergenceMessage, "Step size below minimum.");
  ExpectPoint(s.Final(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1e-5L, "final");
}

// Rotation, worked by hand: D = I, m = (1,2,3) gives A1=(1,2,3), A2=(0,2,3),
// A3=(0,0,3); D1=(1,2,3)/sqrt14; A2 less its projection: (-13,2,3)/14, so
// D2=(-13,2,3)/sqrt182; A3 less both projections: (0,-252,168)/182, so
// D3=(0,-3,2)/sqrt13. The total move is sqrt14.
TEST(RotateDirections, GramSchmidtOnTheRenewedDirections) {
  Real D[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const Real m[3] = {1, 2, 3};
  Real A[9], c[3];
  const Real len = RotateDirections(3, D, m, A, c);
  EXPECT_NEAR_REAL(len, std::sqrt(14.0), 1e-15);
  const Real s14 = std::sqrt(14.0L), s182 = std::sqrt(182.0L), s13 = std::sqrt(13.0L);
  const Real want[9] = {1 / s14,    2 / s14,  3 / s14, -13 / s182, 2 / s182,
                        3 / s182,   0,        -3 / s13, 2 / s13};
  for (int q = 0; q < 9; ++q) EXPECT_NEAR_REAL(D[q], want[q], 1e-15) << q;
}

TEST(RotateDirections, ZeroResidualKeepsTheOldDirection) {
  // Only the first direction moved: A2 = A3 = 0, so D2 and D3 stay.
  Real D[9] = {0, 1, 0, 1, 0, 0, 0, 0, 1};
  const Real m[3] = {-2, 0, 0};
  Real A[9], c[3];
  EXPECT_EQ(RotateDirections(3, D, m, A, c), 2);
  const Real want[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  for (int q = 0; q < 9; ++q) EXPECT_EQ(D[q], want[q]) << q;
}

// A direction that never succeeds keeps its stage open: its step is halved at
// every visit. Once every step is below the minimum the search has converged
// and stops at once, instead of idling until the no-improvement limit.
TEST_F(Simplex, StopsInsideAStageWhenEveryStepIsBelowTheMinimum) {
  // The second coordinate starts at its minimum, so no trial along it ever
  // succeeds and the first stage can never end.
  FunctionSearch s([](const P& p) { return (p[0] - 1) * (p[0] - 1) + p[1] * p[1] + 5; }, {0, 0});
  s.StartStepSize = 0.02L;
  s.MinStepSize = 1e-8L;
  s.AcceptableError = -1;
  s.SimplexSearch();
  EXPECT_EQ(s.ConvergenceMessage, "Step size below minimum.");
  EXPECT_LT(s.CurStepSize, s.MinStepSize);
  // 0.02 halves below 1e-8 in 21 failures per direction, with the first
  // direction's successes in between: about 130 trials, where waiting for
  // the no-improvement limit takes more than 500.
  EXPECT_LT(s.EvalCount, 200);
  ExpectPoint(s.Final(), {1, 0}, 1e-7L, "final point");
  EXPECT_NEAR_REAL(s.BestError, 5.0, 1e-13);
  ExpectModelAtFinalPoint(s);
}

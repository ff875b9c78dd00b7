// Newton steps before the direct search: they reach the minimum of a smooth
// error in a few models, and leave a non-smooth one to the search alone.
#include "estimation/NewtonSteps.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/StartUp.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "estimation/FitCriteria.hpp"
#include "estimation/SearchSettings.hpp"
#include "NearReal.hpp"
#include "SearchTestSupport.hpp"

namespace kestrum {
namespace {

using test::FunctionSearch;
using L = Real;

constexpr Real Ceiling = 1e10L;

// A narrow curved valley: exp(a) + exp(-a) - 2 plus 1e4 (b - a^2/10 - 1)^2,
// minimum 0 at a = 0, b = 1, with curvatures 2 and 2e4 in directions that
// turn with a.
Real Valley(const std::vector<Real>& p) {
  const Real a = p[0];
  const Real r = p[1] - a * a / 10 - 1;
  return std::exp(a) + std::exp(-a) - 2 + 1e4L * r * r;
}

TEST(NewtonSteps, ReachTheBottomOfASmoothValley) {
  FunctionSearch search(Valley, {2.5L, -3});
  search.StartStepSize = 0.1L;
  const NewtonOutcome out = NewtonSteps(search, 400, Ceiling, 1e-3L);
  const std::vector<Real> x = search.Final();
  EXPECT_NEAR_REAL(x[0], 0, 1e-6L);
  EXPECT_NEAR_REAL(x[1], 1, 1e-6L);
  EXPECT_LT(out.Error, 1e-12L);
  EXPECT_EQ(out.Error, Valley(x));
  EXPECT_GT(out.Steps, 0);
  // Every evaluation is recorded by the fixture; the steps ended on their
  // own rule, not on the budget.
  EXPECT_EQ(out.Evaluations, static_cast<int32_t>(search.calls.size()));
  EXPECT_LT(out.Evaluations, 400);

  // With too few evaluations to converge, the steps still lower the error
  // and the point they reached is kept: the error is smooth there.
  FunctionSearch short_(Valley, {2.5L, -3});
  short_.StartStepSize = 0.1L;
  const NewtonOutcome cut = NewtonSteps(short_, 60, Ceiling, 1e-3L);
  EXPECT_LT(cut.Error, Valley({2.5L, -3}) / 1000);
  EXPECT_EQ(cut.Error, Valley(short_.Final()));
}

// Errors with a jump, a kink or a flat floor are not smooth: the point goes
// back to the start, and the search that follows starts where it would have.
TEST(NewtonSteps, LeaveANonSmoothErrorAtItsStart) {
  const struct {
    const char* name;
    FunctionSearch::Fn fn;
  } cases[] = {
      // A bowl with steps of 1e-3 in it.
      {"steps", [](const std::vector<Real>& p) {
         const Real a = std::floor(p[0] * 1000) / 1000, b = std::floor(p[1] * 1000) / 1000;
         return (a - 1) * (a - 1) + (b - 2) * (b - 2);
       }},
      // A cone.
      {"kink", [](const std::vector<Real>& p) { return std::fabs(p[0] - 1) + std::fabs(p[1] - 2); }},
      // A bowl with a flat floor.
      {"floor", [](const std::vector<Real>& p) {
         return std::max<Real>((p[0] - 1) * (p[0] - 1) + (p[1] - 2) * (p[1] - 2), 0.5L);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FunctionSearch search(c.fn, {0.2L, 0.7L});
    search.StartStepSize = 0.1L;
    const NewtonOutcome out = NewtonSteps(search, 400, Ceiling, 1e-3L);
    const std::vector<Real> x = search.Final();
    EXPECT_EQ(x[0], 0.2L);
    EXPECT_EQ(x[1], 0.7L);
    EXPECT_EQ(out.Steps, 0);
    EXPECT_EQ(out.Error, out.StartError);
    EXPECT_LE(out.Evaluations, 400);
  }
}

// A refused start, a budget too small for two models, or more coordinates
// than the models take: nothing is evaluated beyond the start.
TEST(NewtonSteps, NothingToModel) {
  FunctionSearch refused([](const std::vector<Real>&) { return Ceiling; }, {1, 2});
  EXPECT_EQ(NewtonSteps(refused, 400, Ceiling, 1e-3L).Evaluations, 1);
  EXPECT_EQ(refused.Final(), (std::vector<Real>{1, 2}));

  FunctionSearch poor(test::Bowl(), {0, 0});
  EXPECT_EQ(NewtonSteps(poor, 11, Ceiling, 1e-3L).Evaluations, 0);

  FunctionSearch wide([](const std::vector<Real>& p) {
    Real s = 0;
    for (Real v : p) s += v * v;
    return s;
  }, {1, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(NewtonSteps(wide, 400, Ceiling, 1e-3L).Evaluations, 0);
}

// A likelihood fit of a normal started at its closed-form estimates (the
// mean and the root of the mean squared deviation) stays there, and its
// search, which cannot lower the error, is not restarted.
TEST(NewtonSteps, AFitStartedAtTheOptimumIsNotRestarted) {
  StartUpUnits();
  EstimationStart();
  const L scores[] = {0, 92, 97, 99, 100, 101, 103, 104, 108, 111, 115};
  L mean = 0;
  for (int i = 1; i <= 10; ++i) mean += scores[i];
  mean /= 10;
  L ss = 0;
  for (int i = 1; i <= 10; ++i) ss += (scores[i] - mean) * (scores[i] - mean);
  const L sd = std::sqrt(ss / 10);
  std::unique_ptr<GenericRV> rv;
  ASSERT_TRUE(MakeDistributionOK(rv, "Normal(" + std::to_string(static_cast<double>(mean)) + "," +
                                         std::to_string(static_cast<double>(sd)) + ")"));
  rv->ResetParm(1, mean);
  rv->ResetParm(2, sd);
  rv->MLFit(10, scores, "RR");
  EXPECT_NEAR_REAL(rv->ithParm(1), mean, 1e-9L * mean);
  EXPECT_NEAR_REAL(rv->ithParm(2), sd, 1e-9L * sd);
  EXPECT_EQ(LastFitSummary.Restarts, 0);
  EXPECT_EQ(LastFitSummary.Message, "Step size below minimum.");
}

}  // namespace
}  // namespace kestrum

// The log-likelihood summed in blocks: the same bits on 1, 2, 4 and 8
// threads, the closed-form value, which families take part, and warnings
// raised inside the blocks coming out as they do on one thread.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "distributions/core/BlockLikelihood.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "support/ThreadPool.hpp"

namespace kestrum {
namespace {

std::unique_ptr<GenericRV> Make(const std::string& spec) {
  std::unique_ptr<GenericRV> rv;
  EXPECT_TRUE(MakeDistributionOK(rv, spec)) << spec;
  return rv;
}

// 3001 scores (not a whole number of blocks), 1-based, spread over [lo, hi]
// in a scrambled order.
std::vector<Real> Scores(Real lo, Real hi, bool whole = false) {
  const int n = 3001;
  std::vector<Real> x(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    const Real u = static_cast<Real>((i * 7919) % n) / n;
    x[static_cast<std::size_t>(i)] = whole ? std::round(lo + (hi - lo) * u) : lo + (hi - lo) * u;
  }
  return x;
}

// The sum on `threads` threads, made to use them however fast it is.
Real AtThreads(int threads, GenericRV& rv, const std::vector<Real>& x) {
  ThreadPool::Shared().Reserve(threads);
  LikelihoodPlan plan = LikelihoodPlan::For(rv);
  plan.Use = LikelihoodPlan::Threads::Several;
  const Real v = BlockLnLikelihood(rv, static_cast<int32_t>(x.size() - 1), x.data(), plan);
  ThreadPool::Shared().Reserve(1);
  return v;
}

TEST(BlockLikelihood, SameBitsOnAnyNumberOfThreads) {
  struct Case {
    const char* spec;
    Real lo, hi;
    bool whole;
  };
  const Case cases[] = {
      {"Normal(1,2)", -6, 8, false},          {"ExGaussian(400,40,0.01)", 250, 900, false},
      {"Gamma(3,0.5)", 0.1, 20, false},       {"Weibull(2,1.5,0)", 0.01, 6, false},
      {"Poisson(4)", 0, 15, true},            {"LogNormal(0,1)", 0.05, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    test::CapturedConsole console;
    std::unique_ptr<GenericRV> rv = Make(c.spec);
    ASSERT_TRUE(rv && LikelihoodInBlocks(*rv));
    const std::vector<Real> x = Scores(c.lo, c.hi, c.whole);
    const Real one = AtThreads(1, *rv, x);
    ASSERT_TRUE(std::isfinite(one));
    for (int threads : {2, 4, 8}) EXPECT_EQ(AtThreads(threads, *rv, x), one) << threads;
    EXPECT_EQ(console.Output(), "");
  }
}

// A plan that has not chosen its threads times its first two sums on one
// thread, then keeps to its choice; the sums are the same either way.
TEST(BlockLikelihood, PlanChoosesAfterTwoSumsWithoutChangingThem) {
  std::unique_ptr<GenericRV> rv = Make("ExGaussian(400,40,0.01)");
  const std::vector<Real> x = Scores(250, 900);
  const Real expected = AtThreads(1, *rv, x);
  ThreadPool::Shared().Reserve(4);
  LikelihoodPlan plan = LikelihoodPlan::For(*rv);
  for (int sum = 1; sum <= 4; ++sum) {
    EXPECT_EQ(BlockLnLikelihood(*rv, static_cast<int32_t>(x.size() - 1), x.data(), plan), expected);
    EXPECT_EQ(plan.Use == LikelihoodPlan::Threads::Undecided, sum < 2) << sum;
  }
  ThreadPool::Shared().Reserve(1);
}

// The normal log-likelihood in closed form: -n ln(sigma sqrt(2 pi)) - sum z^2/2.
TEST(BlockLikelihood, NormalMatchesTheClosedForm) {
  std::unique_ptr<GenericRV> rv = Make("Normal(1,2)");
  const std::vector<Real> x = Scores(-6, 8);
  const int n = static_cast<int>(x.size()) - 1;
  Real squares = 0;
  for (int i = 1; i <= n; ++i) {
    const Real z = (x[static_cast<std::size_t>(i)] - 1) / 2;
    squares += z * z;
  }
  const Real expected = -n * std::log(2 * std::sqrt(2 * 3.14159265358979323846264338327950288L)) -
                        squares / 2;
  for (int threads : {1, 4}) EXPECT_NEAR_REAL(AtThreads(threads, *rv, x), expected, 1e-14L * std::fabs(expected));
}

TEST(BlockLikelihood, OnlyListedFamiliesByTheirExactType) {
  struct Case {
    const char* spec;
    bool inBlocks;
  };
  const Case cases[] = {
      {"Normal(0,1)", true},
      {"ExGaussian(400,40,0.01)", true},
      {"ExGaussMn(500,40,100)", false},  // derived from ExGaussian, not listed
      {"Binomial(10,0.3)", false},       // approximations through embedded distributions
      {"Truncated(Normal(0,1),-1,1)", false},
      {"Mixture(0.5,Normal(0,1),Normal(3,1))", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    std::unique_ptr<GenericRV> rv = Make(c.spec);
    ASSERT_TRUE(rv);
    EXPECT_EQ(LikelihoodInBlocks(*rv), c.inBlocks);
  }
}

// LogNormal warns for each score at or below 0. With such scores in several
// blocks, the console and the warning code are those of one thread: the
// repeats are counted into one line, not one line per block.
TEST(BlockLikelihood, WarningsInBlocksComeOutAsOnOneThread) {
  std::unique_ptr<GenericRV> rv = Make("LogNormal(0,1)");
  std::vector<Real> x = Scores(0.05, 9);
  for (std::size_t i : {10u, 700u, 1500u, 2900u}) x[i] = -1;
  std::string consoles[2];
  Real values[2];
  int32_t codes[2];
  const int threads[2] = {1, 4};
  for (int k = 0; k < 2; ++k) {
    test::CapturedConsole console;
    LastWarningCode = 0;
    values[k] = AtThreads(threads[k], *rv, x);
    codes[k] = LastWarningCode;
    consoles[k] = console.Output();
  }
  EXPECT_EQ(values[1], values[0]);
  EXPECT_EQ(codes[0], 10);
  EXPECT_EQ(codes[1], 10);
  EXPECT_NE(consoles[0].find("(repeated 4 times)"), std::string::npos) << consoles[0];
  EXPECT_EQ(consoles[1], consoles[0]);
}

}  // namespace
}  // namespace kestrum

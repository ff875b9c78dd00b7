/*
 * Sums a log-likelihood over slices of the scores, on the calling thread or on the shared pool,
 * and settles by timing which of the two a fit uses. The plan carries that decision from call to
 * call, so the sums of one fit must share one plan. On the pool, blocks store their sums in
 * separate slots and their console output is captured; a sign of trouble in a block discards the
 * slots and the serial route does the work again.
 */
#include "distributions/core/BlockLikelihood.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <atomic>
#include <typeindex>
#include <vector>

#include "distributions/core/GenericRV.hpp"
#include "distributions/families/Beta.hpp"
#include "distributions/families/Cauchy.hpp"
#include "distributions/families/ExGaussian.hpp"
#include "distributions/families/Exponential.hpp"
#include "distributions/families/ExtremeVal.hpp"
#include "distributions/families/Gamma.hpp"
#include "distributions/families/Geometric.hpp"
#include "distributions/families/LaPlace.hpp"
#include "distributions/families/LogNormal.hpp"
#include "distributions/families/Logistic.hpp"
#include "distributions/families/Normal.hpp"
#include "distributions/families/Pareto1.hpp"
#include "distributions/families/Poisson.hpp"
#include "distributions/families/RNGamma.hpp"
#include "distributions/families/Rayleigh.hpp"
#include "distributions/families/Wald3.hpp"
#include "distributions/families/Weibull.hpp"
#include "support/Console.hpp"
#include "support/RunAbort.hpp"
#include "support/ThreadPool.hpp"

namespace kestrum {

namespace {

// The families whose density and log-likelihood read only the object's own
// constants (set by Init) and thread-safe tables. Binomial is left out: its
// approximations evaluate embedded distributions through generic routes.
const std::array<std::type_index, 17>& BlockFamilies() {
  // The size must equal the number of entries: type_index has no default constructor, so a list
  // that is too short does not compile.
  static const std::array<std::type_index, 17> families{
      typeid(NormalRV),     typeid(LogNormalRV), typeid(ExponentialRV), typeid(GammaRV),
      typeid(RNGammaRV),    typeid(WeibullRV),   typeid(BetaRV),        typeid(ExGaussianRV),
      typeid(CauchyRV),     typeid(LogisticRV),  typeid(LaPlaceRV),     typeid(ExtremeValRV),
      typeid(RayleighRV),   typeid(Pareto1RV),   typeid(Wald3RV),       typeid(PoissonRV),
      typeid(GeometricRV)};
  return families;
}

// 300 scores give blocks of 128, 128 and 44. Scores count from x[1], so x + start makes x[start +
// 1] the first of its block. Floating-point sums depend on grouping, so the slicing here must stay
// the same as in the parallel loop.
Real SerialBlocks(GenericRV& dist, int32_t n, const Real x[]) {
  Real sum = 0;
  for (int32_t start = 0; start < n; start += LikelihoodBlockSize) {
    const int32_t len = n - start < LikelihoodBlockSize ? n - start : LikelihoodBlockSize;
    sum += dist.LnLikelihood(len, x + start);
  }
  return sum;
}

// Where a block run on the pool writes its console lines, to be noticed.
CaptureConsole& BlockConsole() {
  // One console per thread, kept between blocks, so blocks running at the same time do not share a
  // buffer.
  thread_local CaptureConsole console;
  return console;
}

}  // namespace

LikelihoodPlan LikelihoodPlan::For(const GenericRV& dist) {
  LikelihoodPlan plan;
  plan.InBlocks = LikelihoodInBlocks(dist);
  return plan;
}

bool LikelihoodInBlocks(const GenericRV& dist) {
  // typeid of a reference gives the object's dynamic type, so a class derived from a listed family
  // does not match.
  const std::type_index type(typeid(dist));
  for (const std::type_index& t : BlockFamilies())
    if (t == type) return true;
  return false;
}

Real BlockLnLikelihood(GenericRV& dist, int32_t n, const Real x[], LikelihoodPlan& plan) {
  if (!plan.InBlocks || n <= LikelihoodBlockSize) return dist.LnLikelihood(n, x);
  ThreadPool& pool = ThreadPool::Shared();
  // Returning here leaves the plan untouched: sums made under these conditions are not timed.
  if (plan.Use == LikelihoodPlan::Threads::One || pool.Threads() <= 1 || ThreadPool::InsideLoop())
    return SerialBlocks(dist, n, x);
  if (plan.Use == LikelihoodPlan::Threads::Undecided) {
    // Time a sum on one thread; after two, the faster decides.
    constexpr int TimedSums = 2;
    const auto start = std::chrono::steady_clock::now();
    const Real sum = SerialBlocks(dist, n, x);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The first time is taken as it is, because the initial 0 would win every comparison. Times of
    // 700 and 450 microseconds give 450, below the threshold of 500, so the fit stays on one
    // thread.
    plan.Fastest = plan.Timed == 0 ? seconds : std::min(plan.Fastest, seconds);
    if (++plan.Timed >= TimedSums)
      plan.Use = plan.Fastest >= ParallelLikelihoodMinSeconds ? LikelihoodPlan::Threads::Several
                                                              : LikelihoodPlan::Threads::One;
    return sum;
  }
  // Rounds up: 300 scores give (300 + 127) / 128 = 3 blocks.
  const int blocks = static_cast<int>((n + LikelihoodBlockSize - 1) / LikelihoodBlockSize);
  constexpr int StackBlocks = 64;
  // Up to 64 blocks (8192 scores) need no heap allocation. The slots start uninitialised, so they
  // may be added up only after every block has stored its sum.
  std::array<Real, StackBlocks> onStack;
  std::vector<Real> onHeap;
  Real* sums = onStack.data();
  if (blocks > StackBlocks) {
    onHeap.resize(static_cast<std::size_t>(blocks));
    sums = onHeap.data();
  }
  std::atomic<bool> sideEffect{false};
  try {
    pool.ParallelFor(blocks, [&](int b) {
      const int32_t start = static_cast<int32_t>(b) * LikelihoodBlockSize;
      const int32_t len = n - start < LikelihoodBlockSize ? n - start : LikelihoodBlockSize;
      CaptureConsole& console = BlockConsole();
      const int32_t savedCode = LastWarningCode;
      // Cleared so that a code found after the evaluation must come from this block; the earlier
      // code is put back at the end.
      LastWarningCode = 0;
      const unsigned long writes = console.WriteCount();
      {
        ScopedThreadConsole scope(&console);
        sums[b] = dist.LnLikelihood(len, x + start);
      }
      // The write count is compared with its earlier value because the console outlives the block
      // and its count may not start at zero.
      if (LastWarningCode != 0 || console.WriteCount() != writes) {
        sideEffect.store(true, std::memory_order_relaxed);
        console.ClearOutput();
      }
      LastWarningCode = savedCode;
    });
  } catch (...) {
    // The exception is dropped here because the serial run below meets the same condition on the
    // calling thread and can throw it from there.
    sideEffect = true;
  }
  if (sideEffect.load()) return SerialBlocks(dist, n, x);
  Real sum = 0;
  for (int b = 0; b < blocks; ++b) sum += sums[b];
  return sum;
}

}  // namespace kestrum

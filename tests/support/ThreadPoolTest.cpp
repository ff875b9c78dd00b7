// The thread pool's loop: every index runs once whatever the thread count,
// the lowest index's exception comes back after every index ran, and a loop
// inside a loop stays on its thread.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/ThreadPool.hpp"

namespace kestrum {
namespace {

TEST(ThreadPool, EveryIndexRunsOnce) {
  ThreadPool pool;
  for (int threads : {1, 3, 8}) {
    // The same pool is enlarged from 1 to 3 to 8 threads, so later rounds also test a pool that
    // has already run loops.
    pool.Reserve(threads);
    EXPECT_EQ(pool.Threads(), threads);
    // The sizes cover an empty loop, fewer indexes than threads (1 and 5 against 8) and far more.
    for (int n : {0, 1, 5, 1000}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, " << n << " indexes");
      // The counters are atomic because the loop body may run on several threads. Twenty loops
      // share them, so each index must end at exactly 20.
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(n));
      for (int repeat = 0; repeat < 20; ++repeat)
        pool.ParallelFor(n, [&](int i) { runs[static_cast<std::size_t>(i)].fetch_add(1); });
      for (int i = 0; i < n; ++i) EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), 20) << i;
    }
  }
}

TEST(ThreadPool, LowestFailingIndexIsRethrownAfterAllRan) {
  ThreadPool pool;
  pool.Reserve(4);
  std::atomic<int> ran{0};
  try {
    pool.ParallelFor(64, [&](int i) {
      // Counted before the throw, so the three failing indexes are included in the 64 expected
      // below.
      ran.fetch_add(1);
      if (i == 40 || i == 17 || i == 63) throw std::runtime_error(std::to_string(i));
    });
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    // Whichever of 17, 40 and 63 throws first in time, the caller must get 17.
    EXPECT_STREQ(e.what(), "17");
  }
  EXPECT_EQ(ran.load(), 64);
}

TEST(ThreadPool, NestedLoopStaysOnItsThread) {
  ThreadPool pool;
  pool.Reserve(4);
  EXPECT_FALSE(ThreadPool::InsideLoop());
  std::atomic<int> wrong{0}, inner{0};
  pool.ParallelFor(8, [&](int) {
    if (!ThreadPool::InsideLoop()) wrong.fetch_add(1);
    const std::thread::id outer = std::this_thread::get_id();
    // The inner loop uses the pool that is already busy with the outer one; its 16 indexes must
    // all run on the thread of their outer index, 8 * 16 = 128 calls in total.
    pool.ParallelFor(16, [&](int) {
      inner.fetch_add(1);
      if (std::this_thread::get_id() != outer) wrong.fetch_add(1);
    });
  });
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(inner.load(), 8 * 16);
  // The calling thread must no longer count as inside a loop once the outer one returns.
  EXPECT_FALSE(ThreadPool::InsideLoop());
}

}  // namespace
}  // namespace kestrum

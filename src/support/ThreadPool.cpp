#include "support/ThreadPool.hpp"

#include <algorithm>
#include <chrono>

namespace kestrum {

namespace {

thread_local constinit bool insideLoop = false;

// How long a worker stays awake after a loop, waiting for the next one.
constexpr auto SpinTime = std::chrono::microseconds(300);

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Marks the thread as running loop bodies for its lifetime.
class InsideScope {
 public:
  InsideScope() : saved_(insideLoop) { insideLoop = true; }
  ~InsideScope() { insideLoop = saved_; }
  InsideScope(const InsideScope&) = delete;
  InsideScope& operator=(const InsideScope&) = delete;

 private:
  bool saved_;
};

}  // namespace

ThreadPool& ThreadPool::Shared() {
  static ThreadPool pool;
  return pool;
}

bool ThreadPool::InsideLoop() { return insideLoop; }

ThreadPool::~ThreadPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    epoch_.fetch_add(1);
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void ThreadPool::Reserve(int threads) {
  if (threads < 1) threads = 1;
  std::lock_guard<std::mutex> run(runMutex_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    threads_.store(threads, std::memory_order_relaxed);
  }
  wake_.notify_all();
}

void ThreadPool::Work(Loop& loop) {
  InsideScope inside;
  for (;;) {
    const int i = loop.next.fetch_add(1, std::memory_order_relaxed);
    if (i >= loop.n) break;
    try {
      loop.fn(loop.ctx, i);
    } catch (...) {
      std::lock_guard<std::mutex> lock(loop.errorMutex);
      if (i < loop.errorIndex) {
        loop.errorIndex = i;
        loop.error = std::current_exception();
      }
    }
    loop.done.fetch_add(1, std::memory_order_acq_rel);
  }
}

void ThreadPool::Run(int n, void (*fn)(void*, int), void* ctx) {
  if (n <= 0) return;
  const int threads = Threads();
  if (threads <= 1 || n == 1 || insideLoop) {
    InsideScope inside;
    for (int i = 0; i < n; ++i) fn(ctx, i);
    return;
  }
  std::lock_guard<std::mutex> run(runMutex_);
  // Workers start with the first loop that needs them: starting threads costs
  // a run that never has one (most runs) a few milliseconds.
  // A worker started here counts the epoch before this loop as seen, so it
  // joins this loop even when it gets going after the loop was published.
  // Only as many as the loop has indexes for are started: a loop over the
  // few candidates of a data set needs few.
  const std::uint64_t before = epoch_.load(std::memory_order_acquire);
  while (static_cast<int>(workers_.size()) < std::min(threads, n) - 1) {
    const int index = static_cast<int>(workers_.size());
    workers_.emplace_back([this, index, before] { WorkerMain(index, before); });
  }
  Loop loop;
  loop.fn = fn;
  loop.ctx = ctx;
  loop.n = n;
  loop.helpersLeft.store(std::min(threads - 1, n - 1));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = &loop;
    epoch_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  Work(loop);
  // The indexes are all taken; wait for the ones other threads still run.
  for (int spins = 0; loop.done.load(std::memory_order_acquire) < n; ++spins) {
    if (spins < 4096)
      CpuRelax();
    else
      std::this_thread::yield();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = nullptr;
  }
  // No worker may still hold the loop when it goes out of scope.
  while (loop.users.load(std::memory_order_acquire) != 0) CpuRelax();
  if (loop.error) std::rethrow_exception(loop.error);
}

void ThreadPool::WorkerMain(int index, std::uint64_t seen) {
  // Workers beyond the thread count in force sleep until it grows.
  auto wanted = [&] { return index < Threads() - 1; };
  for (;;) {
    // Spin a little for the next loop, then sleep until one starts.
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    int checks = 0;
    while (epoch_.load(std::memory_order_acquire) == seen && wanted()) {
      CpuRelax();
      if (++checks % 256 == 0 && std::chrono::steady_clock::now() > until) break;
    }
    Loop* loop = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || (epoch_.load() != seen && wanted()); });
      if (stopping_) return;
      seen = epoch_.load();
      loop = current_;
      if (loop != nullptr) {
        if (loop->helpersLeft.fetch_sub(1) > 0)
          loop->users.fetch_add(1);
        else
          loop = nullptr;
      }
    }
    if (loop == nullptr) continue;
    Work(*loop);
    loop->users.fetch_sub(1, std::memory_order_release);
  }
}

}  // namespace kestrum

// A small pool of worker threads, started once for the run, that shares out
// the indexes of a loop between the workers and the calling thread. Workers
// that have just finished a loop spin briefly before they sleep, so a fit
// that asks for one short loop after another (a likelihood summed in blocks
// at every evaluation) finds them awake.
#pragma once
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace kestrum {

class ThreadPool {
 public:
  // The process's pool. It has no workers until Reserve asks for them.
  static ThreadPool& Shared();

  ThreadPool() = default;
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Makes loops run on `threads` threads in all, the caller included; the
  // missing workers start with the next loop that runs on several threads
  // (workers are never started per loop). Fewer than 1 counts as 1.
  void Reserve(int threads);
  // Threads a loop runs on, the caller included.
  int Threads() const { return threads_.load(std::memory_order_relaxed); }

  // Runs body(i) for every i in [0, n), on up to Threads() threads, and
  // returns when all have run. Which thread runs which index is not fixed.
  // When bodies throw, every index still runs and the exception of the
  // lowest index that threw is rethrown here. A loop started inside a body
  // runs on that body's thread alone.
  template <class Body>
  void ParallelFor(int n, Body&& body) {
    using B = std::remove_reference_t<Body>;
    Run(n, [](void* ctx, int i) { (*static_cast<B*>(ctx))(i); }, const_cast<void*>(static_cast<const void*>(&body)));
  }

  // True on a thread while it runs a body of a loop.
  static bool InsideLoop();

 private:
  struct Loop {
    void (*fn)(void*, int) = nullptr;
    void* ctx = nullptr;
    int n = 0;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<int> helpersLeft{0};  // workers that may still join
    std::atomic<int> users{0};        // workers holding the loop
    std::mutex errorMutex;
    std::exception_ptr error;
    int errorIndex = INT_MAX;
  };

  void Run(int n, void (*fn)(void*, int), void* ctx);
  static void Work(Loop& loop);
  void WorkerMain(int index, std::uint64_t seen);  // seen: the last epoch it need not join

  std::atomic<int> threads_{1};
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  Loop* current_ = nullptr;                 // guarded by mutex_
  std::atomic<std::uint64_t> epoch_{0};     // counts loops started
  bool stopping_ = false;                   // guarded by mutex_
  std::mutex runMutex_;                     // one loop at a time
};

}  // namespace kestrum

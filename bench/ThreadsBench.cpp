// Threads: a whole run that fits an ex-Gaussian to 100 data sets of 200
// scores each (column layout), and one evaluation of a 6000-score
// log-likelihood summed in blocks (ex-Gaussian and normal), each on 1, 2, 4
// and 8 threads. Ratio to read: "speedup", the one-thread time of the same
// case divided by this one's, measured in this run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/MainLoop.hpp"
#include "app/StartUp.hpp"
#include "distributions/core/BlockLikelihood.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "support/ThreadPool.hpp"

namespace {

namespace fs = std::filesystem;
using kestrum::Real;

// One-thread times of each case, for the speedups of the others.
std::map<std::string, double>& OneThreadSeconds() {
  static std::map<std::string, double> times;
  return times;
}

void Speedup(benchmark::State& state, const std::string& name, int threads, double seconds) {
  if (threads == 1) OneThreadSeconds()[name] = seconds;
  const auto one = OneThreadSeconds().find(name);
  if (one != OneThreadSeconds().end() && seconds > 0) state.counters["speedup"] = one->second / seconds;
}

const fs::path& BenchDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("kestrum-threads-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    // Ex-Gaussian response times (mu 400, sigma 40, tau 100), fixed seed.
    std::mt19937_64 gen(20261221);
    std::normal_distribution<double> normal(400.0, 40.0);
    std::exponential_distribution<double> tail(0.01);
    std::ofstream data(d / "sets.dat");
    for (int set = 0; set < 100; ++set) {
      for (int i = 0; i < 200; ++i) data << (i ? " " : "") << normal(gen) + tail(gen);
      data << "\n";
    }
    std::ofstream rsp(d / "sets.rsp");
    rsp << "COLUMNFORMAT\nNDISTS 1\nExGaussian(400,40,0.01)\nMLEFIT sets.dat\nOUTFILE !sets\n";
    return d;
  }();
  return dir;
}

void HundredDataSets(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const std::string command = "cd '" + BenchDir().string() + "' && '" KESTRUM_BINARY
                              "' @sets THREADS_" + std::to_string(threads) + " > /dev/null 2>&1";
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("kestrum failed");
      break;
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (state.iterations() > 0)
    Speedup(state, "sets", threads, total / static_cast<double>(state.iterations()));
}
BENCHMARK(HundredDataSets)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(3);

void StartOnce() {
  static bool started = false;
  if (!started) {
    kestrum::StartUpUnits();
    kestrum::ResetApplication();
    started = true;
  }
}

// A 6000-score sample drawn from the distribution itself (fixed seed).
std::vector<Real> Sample(kestrum::GenericRV& rv) {
  std::vector<Real> x(6001);
  for (std::size_t i = 1; i < x.size(); ++i) x[i] = rv.Random();
  return x;
}

void Likelihood6000(benchmark::State& state, const char* spec) {
  StartOnce();
  const int threads = static_cast<int>(state.range(0));
  std::unique_ptr<kestrum::GenericRV> rv;
  if (!kestrum::MakeDistributionOK(rv, spec) || !rv) {
    state.SkipWithError("no distribution");
    return;
  }
  const std::vector<Real> x = Sample(*rv);
  kestrum::LikelihoodPlan plan = kestrum::LikelihoodPlan::For(*rv);
  plan.Use = kestrum::LikelihoodPlan::Threads::Several;
  kestrum::ThreadPool::Shared().Reserve(threads);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(kestrum::BlockLnLikelihood(*rv, 6000, x.data(), plan));
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  kestrum::ThreadPool::Shared().Reserve(1);
  state.counters["ns_per_score"] = 1e9 * total / static_cast<double>(state.iterations()) / 6000;
  Speedup(state, spec, threads, total / static_cast<double>(state.iterations()));
}
BENCHMARK_CAPTURE(Likelihood6000, ExGaussian, "ExGaussian(400,40,0.01)")
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();
BENCHMARK_CAPTURE(Likelihood6000, Normal, "Normal(400,100)")
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

}  // namespace

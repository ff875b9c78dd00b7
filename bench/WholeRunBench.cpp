// Whole runs of the kestrum program, each a separate process started from
// here and timed from outside:
//   - a run with one distribution and no data set, which leaves start-up and
//     the report's header (it ends with the "nothing was fitted" code);
//   - the four-family likelihood fits (with the goodness-of-fit table) to 1000
//     and to 6000 scores, and the same runs with every parameter fixed, which
//     leaves start-up, reading, one evaluation per family and report writing;
//   - one-family likelihood fits: Normal to 6000 scores, ExGaussian to 6000
//     and to 1000, RNGamma and Weibull to 1000, and 100 data sets of 200
//     scores in the column layout fitted by an ExGaussian.
// peak_MiB is the largest resident set of one run of the program.
//
// With KESTRUM_BENCH_BASELINE set to another build of the program (`make
// bench BASELINE=/path/to/kestrum`), every case runs that program too, the
// two in turn, and reports base_ms and speedup (the baseline's time over this
// one's, from the same rounds), so that a comparison holds while the
// machine's speed drifts.
//
// Then the cost per score of one evaluation of the Normal likelihood over
// 6000 scores, beside its floor: the closed-form log-density summed in Real
// (a square, a product and a sum per score). NormalLnLikelihood6000 /
// ClosedFormFloor6000 is the ratio to read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/StartUp.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "support/RunAbort.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using kestrum::Real;

void WriteScores(const fs::path& file, const std::vector<double>& scores, int perLine) {
  std::ofstream out(file);
  out.precision(10);
  for (std::size_t i = 0; i < scores.size(); ++i) {
    out << scores[i];
    out << ((static_cast<int>(i + 1) % perLine == 0) ? '\n' : ' ');
  }
}

// n ex-Gaussian scores: normal (400, 40) plus exponential with mean 100.
std::vector<double> ExGaussianScores(std::mt19937_64& gen, int n) {
  std::normal_distribution<double> z(400.0, 40.0);
  std::exponential_distribution<double> e(0.01);
  std::vector<double> v(n);
  for (double& x : v) x = z(gen) + e(gen);
  return v;
}

void WriteRsp(const fs::path& file, const std::string& body) {
  std::ofstream rsp(file);
  rsp << body;
}

const fs::path& BenchDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("kestrum-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    // Log-normal scores (median 400, sigma 0.3), drawn with a fixed seed.
    std::mt19937_64 gen(20261220);
    std::normal_distribution<double> z(0.0, 1.0);
    for (int n : {1000, 6000}) {
      std::ofstream out(d / ("scores" + std::to_string(n) + ".dat"));
      for (int i = 0; i < n; ++i) out << std::exp(std::log(400.0) + 0.3 * z(gen)) << "\n";
    }
    for (int n : {1000, 6000}) {
      for (bool fixed : {false, true}) {
        const std::string name = (fixed ? "fixed" : "fit") + std::to_string(n);
        WriteRsp(d / (name + ".rsp"), std::string("NDISTS 4\n") + "Normal(400,100) " + (fixed ? "FF" : "RR") +
                                          "\n" + "Gamma(10,0.02) " + (fixed ? "FF" : "IR") + "\n" +
                                          "Weibull(400,2,0) " + (fixed ? "FFF" : "RRF") + "\n" +
                                          "LogNormal(6,0.3) " + (fixed ? "FF" : "RR") + "\n" + "MLEFIT scores" +
                                          std::to_string(n) + ".dat\n" + "OUTFILE !" + name + "\n");
      }
    }
    // The one-family fits, each from a start some way off its data.
    std::mt19937_64 g2(21122026);
    std::normal_distribution<double> normal(400.0, 100.0);
    std::vector<double> n6000(6000);
    for (double& x : n6000) x = normal(g2);
    WriteScores(d / "normal6000.dat", n6000, 1);
    WriteScores(d / "exg6000.dat", ExGaussianScores(g2, 6000), 1);
    WriteScores(d / "exg1000.dat", ExGaussianScores(g2, 1000), 1);
    std::gamma_distribution<double> gamma(4.0, 100.0);
    std::vector<double> g1000(1000);
    for (double& x : g1000) x = gamma(g2);
    WriteScores(d / "gamma1000.dat", g1000, 1);
    std::weibull_distribution<double> weibull(2.0, 400.0);
    std::vector<double> w1000(1000);
    for (double& x : w1000) x = weibull(g2);
    WriteScores(d / "weibull1000.dat", w1000, 1);
    WriteScores(d / "exgcolumns.dat", ExGaussianScores(g2, 100 * 200), 200);
    WriteRsp(d / "nodata.rsp", "NDISTS 1\nNormal(400,100)\nOUTFILE !nodata\n");
    WriteRsp(d / "normal6000.rsp", "NDISTS 1\nNormal(300,50) RR\nMLEFIT normal6000.dat\nOUTFILE !normal6000\n");
    WriteRsp(d / "exg6000.rsp", "NDISTS 1\nExGaussian(350,30,0.02) RRR\nMLEFIT exg6000.dat\nOUTFILE !exg6000\n");
    WriteRsp(d / "exg1000.rsp", "NDISTS 1\nExGaussian(350,30,0.02) RRR\nMLEFIT exg1000.dat\nOUTFILE !exg1000\n");
    WriteRsp(d / "rngamma1000.rsp", "NDISTS 1\nRNGamma(3,0.02) RR\nMLEFIT gamma1000.dat\nOUTFILE !rngamma1000\n");
    WriteRsp(d / "weibull1000.rsp",
             "NDISTS 1\nWeibull(300,1.5,0) RRF\nMLEFIT weibull1000.dat\nOUTFILE !weibull1000\n");
    WriteRsp(d / "exgcolumns.rsp",
             "COLUMNFORMAT\nNDISTS 1\nExGaussian(350,30,0.02) RRR\nMLEFIT exgcolumns.dat\nOUTFILE !exgcolumns\n");
    return d;
  }();
  // The directory goes when the benchmarks end.
  static const struct Remover {
    ~Remover() {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  } remover;
  return dir;
}

struct RunResult {
  double seconds = 0;
  double peakMiB = 0;
  bool ok = false;
};

// One run of `program @rsp` in the bench directory, its output discarded:
// wall time and the child's own peak resident set.
RunResult RunOnce(const std::string& program, const std::string& rsp, int exitCode) {
  RunResult result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, BenchDir().c_str());
  std::string arg = "@" + rsp;
  std::vector<char*> argv{const_cast<char*>(program.c_str()), arg.data(), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return result;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return result;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == exitCode;
  return result;
}

void WholeRun(benchmark::State& state, const char* rsp, int exitCode) {
  const char* baseline = std::getenv("KESTRUM_BENCH_BASELINE");
  const bool compare = baseline != nullptr && *baseline != '\0';
  double ours = 0, theirs = 0, peak = 0;
  for (auto _ : state) {
    const RunResult r = RunOnce(KESTRUM_BINARY, rsp, exitCode);
    if (!r.ok) {
      state.SkipWithError("kestrum failed");
      break;
    }
    state.SetIterationTime(r.seconds);
    ours += r.seconds;
    peak = std::max(peak, r.peakMiB);
    if (compare) {
      const RunResult b = RunOnce(baseline, rsp, exitCode);
      if (!b.ok) {
        state.SkipWithError("the baseline program failed");
        break;
      }
      theirs += b.seconds;
    }
  }
  state.counters["peak_MiB"] = peak;
  if (compare && ours > 0) {
    state.counters["base_ms"] = 1000 * theirs / static_cast<double>(state.iterations());
    state.counters["speedup"] = theirs / ours;
  }
}

#define WHOLE_RUN_ENDING(name, rsp, exitCode) \
  BENCHMARK_CAPTURE(WholeRun, name, rsp, exitCode)->Unit(benchmark::kMillisecond)->UseManualTime()
#define WHOLE_RUN(name, rsp) WHOLE_RUN_ENDING(name, rsp, 0)

WHOLE_RUN_ENDING(NoData, "nodata", kestrum::ExitIncomplete);
WHOLE_RUN(Fit1000, "fit1000");
WHOLE_RUN(Fixed1000, "fixed1000");
WHOLE_RUN(Fit6000, "fit6000");
WHOLE_RUN(Fixed6000, "fixed6000");
WHOLE_RUN(NormalFit6000, "normal6000");
WHOLE_RUN(ExGaussianFit6000, "exg6000");
WHOLE_RUN(ExGaussianFit1000, "exg1000");
WHOLE_RUN(RNGammaFit1000, "rngamma1000");
WHOLE_RUN(WeibullFit1000, "weibull1000");
WHOLE_RUN(ExGaussianColumns100x200, "exgcolumns");

// The per-evaluation cost of the Normal likelihood.

struct NormalScores {
  std::unique_ptr<kestrum::GenericRV> rv;
  std::vector<Real> x;  // 1-based, as the likelihood takes them
};

const NormalScores& Scores6000() {
  static const NormalScores s = [] {
    kestrum::StartUpUnits();
    kestrum::NoWarnings = true;
    NormalScores n;
    if (!kestrum::MakeDistributionOK(n.rv, "Normal(400,100)")) std::abort();
    std::mt19937_64 gen(6000);
    std::normal_distribution<double> z(410.0, 95.0);
    n.x.assign(6001, 0);
    for (int i = 1; i <= 6000; ++i) n.x[i] = z(gen);
    return n;
  }();
  return s;
}

void BM_NormalLnLikelihood6000(benchmark::State& state) {
  const NormalScores& s = Scores6000();
  for (auto _ : state) benchmark::DoNotOptimize(s.rv->LnLikelihood(6000, s.x.data()));
  state.counters["ns_per_score"] =
      benchmark::Counter(6000.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NormalLnLikelihood6000);

// The floor: sum of -z^2/2 in Real, plus n times the constant -ln(sigma
// sqrt(2 pi)) formed once.
void BM_ClosedFormFloor6000(benchmark::State& state) {
  const NormalScores& s = Scores6000();
  volatile Real muIn = 400, sigmaIn = 100;
  for (auto _ : state) {
    const Real mu = muIn, invSigma = 1 / static_cast<Real>(sigmaIn);
    const Real constant = -std::log(static_cast<Real>(sigmaIn) * 2.506628274631000502415765284811045L);
    Real sum = 0;
    for (int i = 1; i <= 6000; ++i) {
      const Real z = (s.x[i] - mu) * invSigma;
      sum += z * z;
    }
    benchmark::DoNotOptimize(6000 * constant - sum / 2);
  }
  state.counters["ns_per_score"] =
      benchmark::Counter(6000.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ClosedFormFloor6000);

}  // namespace

// Whole runs of the kestrum program: likelihood fits of four candidate
// families (with the goodness-of-fit table) to 1000 and to 6000 scores, and
// the same runs with every parameter fixed, which leaves start-up, reading,
// one evaluation per family and report writing. Peak memory is the largest
// resident set of the runs, as the kernel reports it for child processes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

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
        std::ofstream rsp(d / (name + ".rsp"));
        rsp << "NDISTS 4\n"
            << "Normal(400,100) " << (fixed ? "FF" : "RR") << "\n"
            << "Gamma(10,0.02) " << (fixed ? "FF" : "IR") << "\n"
            << "Weibull(400,2,0) " << (fixed ? "FFF" : "RRF") << "\n"
            << "LogNormal(6,0.3) " << (fixed ? "FF" : "RR") << "\n"
            << "MLEFIT scores" << n << ".dat\n"
            << "OUTFILE !" << name << "\n";
      }
    }
    return d;
  }();
  return dir;
}

void WholeRun(benchmark::State& state, const char* rsp) {
  const std::string command =
      "cd '" + BenchDir().string() + "' && '" KESTRUM_BINARY "' @" + rsp + " > /dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("kestrum failed");
      break;
    }
  }
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK_CAPTURE(WholeRun, Fit1000, "fit1000")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(WholeRun, Fixed1000, "fixed1000")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(WholeRun, Fit6000, "fit6000")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(WholeRun, Fixed6000, "fixed6000")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

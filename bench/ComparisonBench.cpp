// What the opt-in outputs cost in a whole run: four likelihood candidates
// fitted to 1000 scores, as they are, with COMPARISON and STANDARDERRORS,
// with CSVOUTPUT besides, and with a bootstrap of 20 replications (whose cost
// is about 20 fits per candidate). Read them as ratios to the plain run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path& ComparisonBenchDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("kestrum-compare-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    std::mt19937_64 gen(20261221);
    std::normal_distribution<double> z(0.0, 1.0);
    std::ofstream out(d / "scores.dat");
    for (int i = 0; i < 1000; ++i) out << std::exp(std::log(400.0) + 0.3 * z(gen)) << "\n";
    const char* extras[][2] = {{"plain", ""},
                               {"compare", "COMPARISON\nSTANDARDERRORS\n"},
                               {"csv", "COMPARISON\nSTANDARDERRORS\nCSVOUTPUT\n"},
                               {"bootstrap", "BOOTSTRAP 20 1\n"}};
    for (const auto& e : extras) {
      std::ofstream rsp(d / (std::string(e[0]) + ".rsp"));
      rsp << "NDISTS 4\n"
          << "Normal(400,100) RR\n"
          << "Gamma(10,0.02) IR\n"
          << "Weibull(400,2,0) RRF\n"
          << "LogNormal(6,0.3) RR\n"
          << "MLEFIT scores.dat\n"
          << e[1] << "OUTFILE !" << e[0] << "\n";
    }
    return d;
  }();
  return dir;
}

void OptInRun(benchmark::State& state, const char* rsp) {
  const std::string command = "cd '" + ComparisonBenchDir().string() + "' && '" KESTRUM_BINARY "' @" +
                              rsp + " > /dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("kestrum failed");
      break;
    }
  }
}

BENCHMARK_CAPTURE(OptInRun, Plain1000, "plain")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OptInRun, ComparisonAndSE1000, "compare")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OptInRun, ComparisonSEAndCsv1000, "csv")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OptInRun, Bootstrap20x1000, "bootstrap")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Cost of the bin families, as ratios in one run: the density and
// distribution function of each shape approximating Normal(100,15) with 500
// bins, against the normal's own; the cost of building a table (one Init of
// the approximation, as every trial point of a fit does) against one basis
// CDF per bin; and a likelihood fit of an ApprPolygon to 1000 scores against
// the plain normal's.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/StartUp.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/derived/BinGen.hpp"
#include "distributions/families/Normal.hpp"
#include "random/RNG.hpp"

namespace {

using namespace kestrum;

void StartOnce() {
  static const bool started = [] {
    StartUpUnits();
    return true;
  }();
  (void)started;
}

std::unique_ptr<GenericRV> Make(const std::string& spec) {
  StartOnce();
  std::unique_ptr<GenericRV> rv;
  MakeDistribution(rv, spec);
  return rv;
}

// 64 points across the middle of the distribution, visited in turn.
template <class Fn>
void OverPoints(benchmark::State& state, Fn fn) {
  Real x[64];
  for (int i = 0; i < 64; ++i) x[i] = 70 + i * (60.0L / 63);
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(x[k]));
    k = (k + 1) & 63;
  }
}

const char* const Shapes[] = {"Normal(100,15)", "ApprHistogram(Normal(100,15),500)", "ApprPolygon(Normal(100,15),500)",
                              "ApprFreqPolygon(Normal(100,15),500)", "ApprBinCen(Normal(100,15),500)"};

void BM_BinsPDF(benchmark::State& state) {
  auto rv = Make(Shapes[state.range(0)]);
  state.SetLabel(Shapes[state.range(0)]);
  OverPoints(state, [&](Real x) { return rv->PDF(x); });
}
BENCHMARK(BM_BinsPDF)->DenseRange(0, 4);

void BM_BinsCDF(benchmark::State& state) {
  auto rv = Make(Shapes[state.range(0)]);
  state.SetLabel(Shapes[state.range(0)]);
  OverPoints(state, [&](Real x) { return rv->CDF(x); });
}
BENCHMARK(BM_BinsCDF)->DenseRange(0, 4);

// A new sigma for the basis and the table rebuilt, per call; 500 basis
// distribution functions (or densities) make its floor.
void BM_BinsRebuild(benchmark::State& state) {
  auto rv = Make(Shapes[state.range(0)]);
  state.SetLabel(Shapes[state.range(0)]);
  int k = 0;
  for (auto _ : state) {
    rv->ResetParm(2, 15 + (k & 7) * 0.125L);
    benchmark::DoNotOptimize(rv->PDF(100));
    ++k;
  }
}
BENCHMARK(BM_BinsRebuild)->DenseRange(1, 4);

void BM_BinsNormalCDFTimes500(benchmark::State& state) {
  auto rv = Make("Normal(100,15)");
  for (auto _ : state) {
    Real s = 0;
    for (int i = 0; i < 500; ++i) s += rv->CDF(40 + i * 0.24L);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_BinsNormalCDFTimes500);

// Maximum likelihood for 1000 normal scores, from the same start.
void BM_BinsLikelihoodFit(benchmark::State& state) {
  const std::string start = state.range(0) == 0 ? "Normal(90,20)" : "ApprPolygon(Normal(90,20),500)";
  auto truth = Make("Normal(100,15)");
  TheMersenne().SeedMT(11);
  std::vector<Real> x(1001);
  for (int i = 1; i <= 1000; ++i) x[static_cast<std::size_t>(i)] = truth->Random();
  state.SetLabel(start);
  for (auto _ : state) {
    auto rv = Make(start);
    rv->MLFit(1000, x.data(), "RR");
    benchmark::DoNotOptimize(rv->ithParm(1));
  }
}
BENCHMARK(BM_BinsLikelihoodFit)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

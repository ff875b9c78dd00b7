// The HTML report's cost for one data set of 6000 scores and the demo's four
// candidates: evaluating each fitted distribution for its figures, and
// writing the section with its ten figures. Ratio to read: the section (both
// steps) against one likelihood evaluation of each candidate over the same
// scores, which a fit repeats hundreds of times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/DataSetFits.hpp"
#include "app/HtmlReport.hpp"
#include "app/MainLoop.hpp"
#include "app/RunSettings.hpp"
#include "app/StartUp.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"

namespace {

using kestrum::Real;

constexpr int N = 6000;

struct Setup {
  std::vector<std::unique_ptr<kestrum::GenericRV>> rvs;
  kestrum::DataSetInput in;
};

Setup& Shared() {
  static Setup s = [] {
    kestrum::StartUpUnits();
    kestrum::ResetApplication();
    Setup t;
    for (const char* spec : {"Normal(415,125)", "LogNormal(5.985,0.292)", "Gamma(10,0.0241)", "Weibull(461,3.41,0)"}) {
      std::unique_ptr<kestrum::GenericRV> rv;
      kestrum::MakeDistributionOK(rv, spec);
      t.rvs.push_back(std::move(rv));
    }
    t.in.ObsCount = N;
    t.in.Scores.assign(N + 2, 0);
    for (int i = 1; i <= N; ++i) {
      const Real v = t.rvs[1]->InverseCDF((i - 0.5L) / N) * (1 + 0.01L * std::sin(i * 0.7L));
      t.in.Scores[static_cast<std::size_t>(i)] = v;
    }
    return t;
  }();
  return s;
}

void BM_HtmlFiguresOfFourFits6000(benchmark::State& state) {
  Setup& s = Shared();
  const kestrum::PlotData data = kestrum::PlotDataOf(s.in, kestrum::LikelihoodFitKind);
  for (auto _ : state) {
    std::vector<kestrum::FitFigures> figures;
    for (std::size_t g = 0; g < s.rvs.size(); ++g)
      figures.push_back(kestrum::CollectFit(*s.rvs[g], static_cast<int>(g + 1), "x", data, 0, 2));
    benchmark::DoNotOptimize(figures.data());
  }
}
BENCHMARK(BM_HtmlFiguresOfFourFits6000)->Unit(benchmark::kMillisecond);

void BM_HtmlSectionOfFourFits6000(benchmark::State& state) {
  Setup& s = Shared();
  const kestrum::PlotData data = kestrum::PlotDataOf(s.in, kestrum::LikelihoodFitKind);
  std::vector<kestrum::FitFigures> figures;
  for (std::size_t g = 0; g < s.rvs.size(); ++g)
    figures.push_back(kestrum::CollectFit(*s.rvs[g], static_cast<int>(g + 1), "x", data, 0, 2));
  for (auto _ : state) {
    const std::string html = kestrum::DataSetSection(1, false, data, figures);
    benchmark::DoNotOptimize(html.data());
    state.counters["bytes"] = static_cast<double>(html.size());
  }
}
BENCHMARK(BM_HtmlSectionOfFourFits6000)->Unit(benchmark::kMillisecond);

void BM_LnLikelihoodOfFourFits6000(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state)
    for (auto& rv : s.rvs) benchmark::DoNotOptimize(rv->LnLikelihood(N, s.in.Scores.data()));
}
BENCHMARK(BM_LnLikelihoodOfFourFits6000)->Unit(benchmark::kMillisecond);

}  // namespace

// The application's own work around a fit: reading a full data set (6550
// scores, the most a data set holds) in the plain and the column layout, the
// goodness-of-fit bins, counts and statistic after a likelihood fit, and a
// whole run of the program on the bundled demo. Ratios to read: a plain
// read against the same number of plain strtold calls; the goodness-of-fit
// work against one likelihood evaluation of the same sample.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/DataInput.hpp"
#include "app/GoodnessOfFit.hpp"
#include "app/MainLoop.hpp"
#include "app/RunSettings.hpp"
#include "app/StartUp.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "support/Console.hpp"

namespace {

using kestrum::Real;

void StartOnce() {
  static bool started = false;
  if (!started) {
    kestrum::StartUpUnits();
    kestrum::ResetApplication();
    started = true;
  }
}

// 6550 scores spread over the normal's quantiles, written with 4 decimals.
const std::vector<std::string>& ScoreTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    for (int j = 1; j <= kestrum::MaxDataItems; ++j) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.4f", 100 + 15 * std::sin(j * 0.7));
      t.emplace_back(buf);
    }
    return t;
  }();
  return texts;
}

std::string Joined(char separator) {
  std::string s;
  for (const std::string& t : ScoreTexts()) {
    s += t;
    s += separator;
  }
  return s;
}

void BM_ReadPlainScores(benchmark::State& state) {
  StartOnce();
  const std::string text = Joined('\n');
  kestrum::RunSettings = kestrum::RunSettingsRecord{};
  for (auto _ : state) {
    kestrum::TextReader file;
    file.OpenText("scores.dat", text);
    int count = -1;
    kestrum::ReadScores(file, count);
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * kestrum::MaxDataItems);
}
BENCHMARK(BM_ReadPlainScores);

// Scores as other programs write them: normal (400, 100) with ten
// significant digits ("%.10g"), and log-normal ones with six ("%g"), one per
// line; the lengths vary, as in real data.
void BM_ReadPlainScoresVaried(benchmark::State& state) {
  StartOnce();
  std::string text;
  for (int j = 1; j <= kestrum::MaxDataItems; ++j) {
    const double z = std::sin(j * 12.9898) * 43758.5453;
    const double u = z - std::floor(z);  // a scattered value in [0, 1)
    char buf[32];
    if (state.range(0) == 0)
      std::snprintf(buf, sizeof buf, "%.10g\n", 400 + 100 * (u - 0.5) * 3.4);
    else
      std::snprintf(buf, sizeof buf, "%g\n", 400 * std::exp(0.3 * (u - 0.5) * 3.4));
    text += buf;
  }
  kestrum::RunSettings = kestrum::RunSettingsRecord{};
  for (auto _ : state) {
    kestrum::TextReader file;
    file.OpenText("scores.dat", text);
    int count = -1;
    kestrum::ReadScores(file, count);
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * kestrum::MaxDataItems);
}
BENCHMARK(BM_ReadPlainScoresVaried)->DenseRange(0, 1);

void BM_ReadColumnLine(benchmark::State& state) {
  StartOnce();
  const std::string text = Joined(' ') + "\n";
  kestrum::RunSettings = kestrum::RunSettingsRecord{};
  kestrum::RunSettings.ColumnLayout = true;
  for (auto _ : state) {
    kestrum::TextReader file;
    file.OpenText("scores.dat", text);
    int count = -1;
    kestrum::ReadScores(file, count);
    benchmark::DoNotOptimize(count);
  }
  kestrum::RunSettings = kestrum::RunSettingsRecord{};
  state.SetItemsProcessed(state.iterations() * kestrum::MaxDataItems);
}
BENCHMARK(BM_ReadColumnLine);

void BM_StrtoldOnly(benchmark::State& state) {
  const std::vector<std::string>& t = ScoreTexts();
  for (auto _ : state) {
    Real s = 0;
    for (const std::string& x : t) s += std::strtold(x.c_str(), nullptr);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kestrum::MaxDataItems);
}
BENCHMARK(BM_StrtoldOnly);

struct NormalSample {
  std::unique_ptr<kestrum::GenericRV> rv;
  std::vector<Real> x;
  NormalSample() {
    StartOnce();
    kestrum::MakeDistribution(rv, "Normal(100,15)");
    x.resize(kestrum::MaxDataItems + 1);
    for (int j = 1; j <= kestrum::MaxDataItems; ++j)
      x[static_cast<std::size_t>(j)] = std::strtold(ScoreTexts()[static_cast<std::size_t>(j - 1)].c_str(), nullptr);
  }
};

void BM_GoodnessOfFit6550(benchmark::State& state) {
  static NormalSample s;
  std::vector<Real> edges(kestrum::MaxDataItems + 1), props(kestrum::MaxDataItems + 1);
  for (auto _ : state) {
    const int b = kestrum::BuildGofBins(*s.rv, kestrum::MaxDataItems, -1, true, edges.data());
    kestrum::CountIntoBins(kestrum::MaxDataItems, s.x.data(), b, edges.data(), props.data());
    benchmark::DoNotOptimize(kestrum::GofChiSquare(*s.rv, b, edges.data(), props.data()));
  }
}
BENCHMARK(BM_GoodnessOfFit6550);

// The same goodness-of-fit work for families whose quantiles are searched
// (Gamma, Weibull's closed form, LogNormal's), on the same scores moved into
// their support.
void BM_GoodnessOfFitFamily6550(benchmark::State& state) {
  static NormalSample s;
  static const char* const families[] = {"Gamma(10,0.1)", "Weibull(100,7,0)",
                                         "LogNormal(4.6,0.15)"};
  std::unique_ptr<kestrum::GenericRV> rv;
  kestrum::MakeDistribution(rv, families[state.range(0)]);
  state.SetLabel(families[state.range(0)]);
  std::vector<Real> edges(kestrum::MaxDataItems + 1), props(kestrum::MaxDataItems + 1);
  for (auto _ : state) {
    const int b = kestrum::BuildGofBins(*rv, kestrum::MaxDataItems, -1, true, edges.data());
    kestrum::CountIntoBins(kestrum::MaxDataItems, s.x.data(), b, edges.data(), props.data());
    benchmark::DoNotOptimize(kestrum::GofChiSquare(*rv, b, edges.data(), props.data()));
  }
}
BENCHMARK(BM_GoodnessOfFitFamily6550)->DenseRange(0, 2);

// Counting alone, over bins built once, per score.
void BM_CountIntoBins6550(benchmark::State& state) {
  static NormalSample s;
  std::vector<Real> edges(kestrum::MaxDataItems + 1), props(kestrum::MaxDataItems + 1);
  const int b = kestrum::BuildGofBins(*s.rv, kestrum::MaxDataItems, -1, true, edges.data());
  for (auto _ : state) {
    kestrum::CountIntoBins(kestrum::MaxDataItems, s.x.data(), b, edges.data(), props.data());
    benchmark::DoNotOptimize(props.data());
  }
  state.SetItemsProcessed(state.iterations() * kestrum::MaxDataItems);
}
BENCHMARK(BM_CountIntoBins6550);

void BM_LnLikelihood6550(benchmark::State& state) {
  static NormalSample s;
  for (auto _ : state)
    benchmark::DoNotOptimize(s.rv->LnLikelihood(kestrum::MaxDataItems, s.x.data()));
}
BENCHMARK(BM_LnLikelihood6550);

}  // namespace

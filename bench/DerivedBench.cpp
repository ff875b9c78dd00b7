// Cost of the derived families against their bases, as ratios in one run:
// the density and distribution function of Normal(100,15), of a linear
// transformation of it and of a truncation of it, and a likelihood fit to
// 1000 scores of the plain normal and of the truncated one (same scores,
// same start, the truncation wide enough to keep every score).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/StartUp.hpp"
#include "distributions/derived/LinearTrans.hpp"
#include "distributions/derived/Truncated.hpp"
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

std::unique_ptr<NormalRV> Normal(Real mu, Real sigma) {
  auto rv = std::make_unique<NormalRV>();
  rv->Init(mu, sigma);
  return rv;
}

std::unique_ptr<LinearTransRV> Linear() {
  auto rv = std::make_unique<LinearTransRV>();
  rv->Basis.Own(Normal(0, 1));
  rv->Init(15, 100);
  return rv;
}

std::unique_ptr<TruncatedRV> Truncation(Real mu, Real sigma) {
  auto rv = std::make_unique<TruncatedRV>();
  rv->Basis.Own(Normal(mu, sigma));
  rv->Init(40, 160);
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

void BM_NormalPDF(benchmark::State& state) {
  StartOnce();
  auto rv = Normal(100, 15);
  OverPoints(state, [&](Real x) { return rv->PDF(x); });
}
BENCHMARK(BM_NormalPDF);

void BM_LinearTransPDF(benchmark::State& state) {
  StartOnce();
  auto rv = Linear();
  OverPoints(state, [&](Real x) { return rv->PDF(x); });
}
BENCHMARK(BM_LinearTransPDF);

void BM_TruncatedPDF(benchmark::State& state) {
  StartOnce();
  auto rv = Truncation(100, 15);
  OverPoints(state, [&](Real x) { return rv->PDF(x); });
}
BENCHMARK(BM_TruncatedPDF);

void BM_NormalCDF(benchmark::State& state) {
  StartOnce();
  auto rv = Normal(100, 15);
  OverPoints(state, [&](Real x) { return rv->CDF(x); });
}
BENCHMARK(BM_NormalCDF);

void BM_LinearTransCDF(benchmark::State& state) {
  StartOnce();
  auto rv = Linear();
  OverPoints(state, [&](Real x) { return rv->CDF(x); });
}
BENCHMARK(BM_LinearTransCDF);

void BM_TruncatedCDF(benchmark::State& state) {
  StartOnce();
  auto rv = Truncation(100, 15);
  OverPoints(state, [&](Real x) { return rv->CDF(x); });
}
BENCHMARK(BM_TruncatedCDF);

// 1000 scores of Normal(100,15) inside [40, 160], from a fixed seed.
const std::vector<Real>& Scores() {
  static const std::vector<Real> x = [] {
    StartOnce();
    TheMersenne().SeedMT(20261221);
    auto truth = Truncation(100, 15);
    std::vector<Real> v(1001, 0);
    for (int i = 1; i <= 1000; ++i) v[static_cast<std::size_t>(i)] = truth->Random();
    return v;
  }();
  return x;
}

void BM_NormalMLFit1000(benchmark::State& state) {
  const std::vector<Real>& x = Scores();
  for (auto _ : state) {
    auto rv = Normal(90, 20);
    rv->MLFit(1000, x.data(), "RR");
    benchmark::DoNotOptimize(rv->Mu);
  }
}
BENCHMARK(BM_NormalMLFit1000)->Unit(benchmark::kMillisecond);

void BM_TruncatedNormalMLFit1000(benchmark::State& state) {
  const std::vector<Real>& x = Scores();
  for (auto _ : state) {
    auto rv = Truncation(90, 20);
    rv->MLFit(1000, x.data(), "RRFF");
    benchmark::DoNotOptimize(rv->Min);
  }
}
BENCHMARK(BM_TruncatedNormalMLFit1000)->Unit(benchmark::kMillisecond);

}  // namespace

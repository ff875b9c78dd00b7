// Per-call cost of the discrete families' probabilities and distribution
// functions: the binomial exact and under its normal and Poisson
// approximations, the Poisson at small and large means, a List of 10000
// values, and one exponential of an extended real as the yardstick.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "app/StartUp.hpp"
#include "distributions/families/Binomial.hpp"
#include "distributions/families/List.hpp"
#include "distributions/families/Poisson.hpp"

namespace {

using namespace kestrum;

void StartOnce() {
  static const bool started = [] {
    StartUpUnits();
    return true;
  }();
  (void)started;
}

// The counts visited in turn, so that no call repeats the one before.
template <class Fn>
void OverCounts(benchmark::State& state, int32_t lo, int32_t hi, Fn fn) {
  int32_t k = lo;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(static_cast<Real>(k)));
    if (++k > hi) k = lo;
  }
}

void BM_ExpOfExtendedReal(benchmark::State& state) {
  Real x = -3.25L;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(std::exp(x));
  }
}
BENCHMARK(BM_ExpOfExtendedReal);

// Binomial(N, P) with the approximation that N and P call for, over the
// counts of its support.
void BinomialBench(benchmark::State& state, int32_t n, Real p, bool cdf) {
  StartOnce();
  BinomialRV rv;
  rv.Init(n, p);
  state.SetLabel(rv.Description);
  const auto lo = static_cast<int32_t>(rv.LowerBound);
  const auto hi = static_cast<int32_t>(rv.UpperBound);
  if (cdf) {
    OverCounts(state, lo, hi, [&](Real x) { return rv.CDF(x); });
  } else {
    OverCounts(state, lo, hi, [&](Real x) { return rv.PDF(x); });
  }
}

void BM_BinomialExactPDF(benchmark::State& s) { BinomialBench(s, 20, 0.3L, false); }
void BM_BinomialExactCDF(benchmark::State& s) { BinomialBench(s, 20, 0.3L, true); }
void BM_BinomialExactLargeNPDF(benchmark::State& s) { BinomialBench(s, 1500, 0.01L, false); }
void BM_BinomialExactLargeNCDF(benchmark::State& s) { BinomialBench(s, 1500, 0.01L, true); }
// N P and N Q above 20, where the normal approximation used to stand in.
void BM_BinomialLargeNPQPDF(benchmark::State& s) { BinomialBench(s, 100, 0.5L, false); }
void BM_BinomialLargeNPQCDF(benchmark::State& s) { BinomialBench(s, 100, 0.5L, true); }
// A long exact sum, by the incomplete beta.
void BM_BinomialHugeNCDF(benchmark::State& s) { BinomialBench(s, 1000000, 0.4L, true); }
void BM_BinomialPoissonPDF(benchmark::State& s) { BinomialBench(s, 1000, 0.005L, false); }
void BM_BinomialPoissonCDF(benchmark::State& s) { BinomialBench(s, 1000, 0.005L, true); }
BENCHMARK(BM_BinomialExactPDF);
BENCHMARK(BM_BinomialExactCDF);
BENCHMARK(BM_BinomialExactLargeNPDF);
BENCHMARK(BM_BinomialExactLargeNCDF);
BENCHMARK(BM_BinomialLargeNPQPDF);
BENCHMARK(BM_BinomialLargeNPQCDF);
BENCHMARK(BM_BinomialHugeNCDF);
BENCHMARK(BM_BinomialPoissonPDF);
BENCHMARK(BM_BinomialPoissonCDF);

// Poisson(Mu) over the counts 0..upper bound.
void PoissonBench(benchmark::State& state, Real mu, bool cdf) {
  StartOnce();
  PoissonRV rv;
  rv.Init(mu);
  state.SetLabel(rv.Description);
  const auto hi = static_cast<int32_t>(rv.UpperBound);
  const auto lo = mu < 50 ? 0 : static_cast<int32_t>(mu - 3 * std::sqrt(mu));
  if (cdf) {
    OverCounts(state, lo, hi, [&](Real x) { return rv.CDF(x); });
  } else {
    OverCounts(state, lo, hi, [&](Real x) { return rv.PDF(x); });
  }
}

void BM_PoissonPDF(benchmark::State& s) { PoissonBench(s, 5, false); }
void BM_PoissonCDF(benchmark::State& s) { PoissonBench(s, 5, true); }
void BM_PoissonLargeMeanPDF(benchmark::State& s) { PoissonBench(s, 5000, false); }
void BM_PoissonLargeMeanCDF(benchmark::State& s) { PoissonBench(s, 5000, true); }
BENCHMARK(BM_PoissonPDF);
BENCHMARK(BM_PoissonCDF);
BENCHMARK(BM_PoissonLargeMeanPDF);
BENCHMARK(BM_PoissonLargeMeanCDF);

// Re-initialising, as a fit does at every trial point.
void BM_PoissonInit(benchmark::State& state) {
  StartOnce();
  PoissonRV rv;
  Real mu = 4.5L;
  for (auto _ : state) {
    rv.Init(mu);
    mu = mu == 4.5L ? 5.5L : 4.5L;
    benchmark::DoNotOptimize(rv.UpperBound);
  }
}
BENCHMARK(BM_PoissonInit);

void BM_BinomialInit(benchmark::State& state) {
  StartOnce();
  BinomialRV rv;
  Real p = 0.3L;
  for (auto _ : state) {
    rv.Init(20, p);
    p = p == 0.3L ? 0.31L : 0.3L;
    benchmark::DoNotOptimize(rv.UpperBound);
  }
}
BENCHMARK(BM_BinomialInit);

// A List of 10000 values 0, 0.5, ..., 4999.5, each with probability 1e-4;
// the distribution function at points spread over (and beyond) the list.
void BM_List10000CDF(benchmark::State& state) {
  StartOnce();
  constexpr int32_t N = 10000;
  ListRV list;
  list.Init(N);
  for (int32_t i = 1; i <= N; ++i) list.SetEntry(i, (i - 1) * 0.5L, 1.0L / N);
  list.Finalize(N);
  Real x = -1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.CDF(x));
    x += 0.731L;
    if (x > 5001) x -= 5002;
  }
}
BENCHMARK(BM_List10000CDF);

void BM_List10000PDF(benchmark::State& state) {
  StartOnce();
  constexpr int32_t N = 10000;
  ListRV list;
  list.Init(N);
  for (int32_t i = 1; i <= N; ++i) list.SetEntry(i, (i - 1) * 0.5L, 1.0L / N);
  list.Finalize(N);
  Real x = -1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.PDF(x));
    x += 0.731L;
    if (x > 5001) x -= 5002;
  }
}
BENCHMARK(BM_List10000PDF);

}  // namespace

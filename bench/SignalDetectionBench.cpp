// Per-call cost of the signal-detection families: the probability and the
// distribution function of ZfromP, YNdPrime (listed values and 1000 bins, the
// exact distribution function and the listed one), YNdPrimeSym, APrime and
// APrimeSym over their values, and the cost of an Init with the building of
// the values, which a fit pays at every trial point. BM_ExpOfExtendedReal
// (in the discrete families' benchmarks) is the yardstick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/StartUp.hpp"
#include "distributions/families/APrime.hpp"
#include "distributions/families/YNdPrime.hpp"
#include "distributions/families/ZfromP.hpp"

namespace {

using namespace kestrum;

void StartOnce() {
  static const bool started = [] {
    StartUpUnits();
    return true;
  }();
  (void)started;
}

// The values of rv, visited in turn (an unlisted point between two values
// every other call for the distribution function).
std::vector<Real> ValuesOf(GenericRV& rv, bool between) {
  std::vector<Real> v;
  (void)rv.IthValue(1);  // YNdPrime counts its values when it builds them
  for (int32_t i = 1; i <= rv.NValues; ++i) {
    v.push_back(rv.IthValue(i));
    if (between && i < rv.NValues) v.push_back((rv.IthValue(i) + rv.IthValue(i + 1)) / 2);
  }
  return v;
}

template <class Fn>
void OverValues(benchmark::State& state, const std::vector<Real>& v, Fn fn) {
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(v[k]));
    if (++k == v.size()) k = 0;
  }
  state.counters["values"] = static_cast<double>(v.size());
}

void BM_ZfromPPDF(benchmark::State& s) {
  StartOnce();
  ZfromPRV rv;
  rv.Init(100, 0.3L, 0.5L);
  OverValues(s, ValuesOf(rv, false), [&](Real x) { return rv.PDF(x); });
}
void BM_ZfromPCDF(benchmark::State& s) {
  StartOnce();
  ZfromPRV rv;
  rv.Init(100, 0.3L, 0.5L);
  OverValues(s, ValuesOf(rv, true), [&](Real x) { return rv.CDF(x); });
}
void BM_ZfromPInit(benchmark::State& s) {
  StartOnce();
  ZfromPRV rv;
  Real p = 0.3L;
  for (auto _ : s) {
    rv.Init(100, p, 0.5L);
    p = p == 0.3L ? 0.31L : 0.3L;
    benchmark::DoNotOptimize(rv.UpperBound);
  }
}
BENCHMARK(BM_ZfromPPDF);
BENCHMARK(BM_ZfromPCDF);
BENCHMARK(BM_ZfromPInit);

// 50 and 50 trials: about 30 values each, some 900 pairs, listed.
void BM_YNdPrimeListedPDF(benchmark::State& s) {
  StartOnce();
  YNdPrimeRV rv;
  rv.Init(50, 0.8L, 50, 0.3L, 0.5L);
  OverValues(s, ValuesOf(rv, false), [&](Real x) { return rv.PDF(x); });
}
void BM_YNdPrimeListedCDF(benchmark::State& s) {
  StartOnce();
  YNdPrimeRV rv;
  rv.Init(50, 0.8L, 50, 0.3L, 0.5L);
  OverValues(s, ValuesOf(rv, true), [&](Real x) { return rv.CDF(x); });
}
// The exact sum, before anything builds the values.
void BM_YNdPrimeExactCDF(benchmark::State& s) {
  StartOnce();
  YNdPrimeRV listed;
  listed.Init(50, 0.8L, 50, 0.3L, 0.5L);
  const std::vector<Real> v = ValuesOf(listed, true);
  YNdPrimeRV rv;
  rv.Init(50, 0.8L, 50, 0.3L, 0.5L);
  OverValues(s, v, [&](Real x) { return rv.CDF(x); });
}
// Init and the list of its pairs, as a likelihood fit pays them per trial point.
void BM_YNdPrimeInitAndList(benchmark::State& s) {
  StartOnce();
  YNdPrimeRV rv;
  Real p = 0.8L;
  for (auto _ : s) {
    rv.Init(50, p, 50, 0.3L, 0.5L);
    benchmark::DoNotOptimize(rv.PDF(0));
    p = p == 0.8L ? 0.81L : 0.8L;
  }
}
// Init alone, as a fit by percentiles or bins pays it (the exact
// distribution function needs no list).
void BM_YNdPrimeInit(benchmark::State& s) {
  StartOnce();
  YNdPrimeRV rv;
  Real p = 0.8L;
  for (auto _ : s) {
    rv.Init(50, p, 50, 0.3L, 0.5L);
    benchmark::DoNotOptimize(rv.UpperBound);
    p = p == 0.8L ? 0.81L : 0.8L;
  }
}
// 400 and 400 trials: some 140 values each, about 20000 pairs in 1000 bins.
void BM_YNdPrimeBinnedPDF(benchmark::State& s) {
  StartOnce();
  YNdPrimeRV rv;
  rv.Init(400, 0.5L, 400, 0.5L, 0.5L);
  OverValues(s, ValuesOf(rv, false), [&](Real x) { return rv.PDF(x); });
}
void BM_YNdPrimeInitAndBins(benchmark::State& s) {
  StartOnce();
  YNdPrimeRV rv;
  Real p = 0.5L;
  for (auto _ : s) {
    rv.Init(400, p, 400, 0.5L, 0.5L);
    benchmark::DoNotOptimize(rv.PDF(0));
    p = p == 0.5L ? 0.51L : 0.5L;
  }
}
void BM_YNdPrimeSymPDF(benchmark::State& s) {
  StartOnce();
  YNdPrimeSymRV rv;
  rv.Init(50, 1, 0.5L);
  OverValues(s, ValuesOf(rv, false), [&](Real x) { return rv.PDF(x); });
}
BENCHMARK(BM_YNdPrimeListedPDF);
BENCHMARK(BM_YNdPrimeListedCDF);
BENCHMARK(BM_YNdPrimeExactCDF);
BENCHMARK(BM_YNdPrimeInit);
BENCHMARK(BM_YNdPrimeInitAndList);
BENCHMARK(BM_YNdPrimeBinnedPDF);
BENCHMARK(BM_YNdPrimeInitAndBins);
BENCHMARK(BM_YNdPrimeSymPDF);

void BM_APrimePDF(benchmark::State& s) {
  StartOnce();
  APrimeRV rv;
  rv.Init(50, 0.8L, 50, 0.3L);
  OverValues(s, ValuesOf(rv, false), [&](Real x) { return rv.PDF(x); });
}
// The generic sum over the values.
void BM_APrimeCDF(benchmark::State& s) {
  StartOnce();
  APrimeRV rv;
  rv.Init(50, 0.8L, 50, 0.3L);
  OverValues(s, ValuesOf(rv, true), [&](Real x) { return rv.CDF(x); });
}
void BM_APrimeInit(benchmark::State& s) {
  StartOnce();
  APrimeRV rv;
  Real p = 0.8L;
  for (auto _ : s) {
    rv.Init(50, p, 50, 0.3L);
    benchmark::DoNotOptimize(rv.NValues);
    p = p == 0.8L ? 0.81L : 0.8L;
  }
}
void BM_APrimeSymPDF(benchmark::State& s) {
  StartOnce();
  APrimeSymRV rv;
  rv.Init(50, 0.8L);
  OverValues(s, ValuesOf(rv, false), [&](Real x) { return rv.PDF(x); });
}
BENCHMARK(BM_APrimePDF);
BENCHMARK(BM_APrimeCDF);
BENCHMARK(BM_APrimeInit);
BENCHMARK(BM_APrimeSymPDF);

}  // namespace

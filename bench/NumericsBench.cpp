// Cost per call of the special functions and of a small integration, with one
// extended-precision exp and log as the yardsticks.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "app/StartUp.hpp"
#include "numerics/FastMath.hpp"
#include "numerics/FuncObj.hpp"
#include "numerics/SpecFun.hpp"

namespace {

using kestrum::Real;

void Start() {
  static bool started = false;
  if (!started) {
    kestrum::StartUpUnits();
    started = true;
  }
}

// Arguments cycled through so that no call can be folded away.
template <std::size_t N>
struct Cycle {
  std::array<Real, N> v;
  std::size_t i = 0;
  Real Next() {
    const Real x = v[i];
    i = (i + 1) % N;
    return x;
  }
};

void BM_ExpL(benchmark::State& state) {
  Cycle<8> c{{0.1L, 1.3L, -2.7L, 5.5L, 10.25L, -0.4L, 3.3L, 7.9L}};
  for (auto _ : state) benchmark::DoNotOptimize(std::exp(c.Next()));
}
BENCHMARK(BM_ExpL);

void BM_LogL(benchmark::State& state) {
  Cycle<8> c{{0.1L, 1.3L, 2.7L, 5.5L, 10.25L, 0.4L, 3.3L, 7.9L}};
  for (auto _ : state) benchmark::DoNotOptimize(std::log(c.Next()));
}
BENCHMARK(BM_LogL);

// The fast kernels on the same arguments: the ratio to BM_ExpL and BM_LogL
// is what a hot path gains.
void BM_FastExp(benchmark::State& state) {
  Cycle<8> c{{0.1L, 1.3L, -2.7L, 5.5L, 10.25L, -0.4L, 3.3L, 7.9L}};
  for (auto _ : state) benchmark::DoNotOptimize(kestrum::FastExp(c.Next()));
}
BENCHMARK(BM_FastExp);

void BM_FastLog(benchmark::State& state) {
  Cycle<8> c{{0.1L, 1.3L, 2.7L, 5.5L, 10.25L, 0.4L, 3.3L, 7.9L}};
  for (auto _ : state) benchmark::DoNotOptimize(kestrum::FastLog(c.Next()));
}
BENCHMARK(BM_FastLog);

// Sums over 6000 spread arguments, as a likelihood loop meets them: each
// call is independent of the last, so these measure throughput. Read
// BM_ExpLSum / BM_FastExpSum and BM_LogLSum / BM_FastLogSum.
const std::vector<Real>& SpreadArguments(bool forLog) {
  static const std::vector<Real> exps = [] {
    std::vector<Real> v(6000);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = -20 + 40 * std::fmod(i * 0.6180339887498949L, 1.0L);
    return v;
  }();
  static const std::vector<Real> logs = [] {
    std::vector<Real> v(6000);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::exp(-10 + 20 * std::fmod(i * 0.6180339887498949L, 1.0L));
    return v;
  }();
  return forLog ? logs : exps;
}

template <class F>
void SumOver(benchmark::State& state, bool forLog, F f) {
  const std::vector<Real>& v = SpreadArguments(forLog);
  for (auto _ : state) {
    Real s = 0;
    benchmark::ClobberMemory();
    for (const Real& x : v) s += f(x);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * v.size()));
}

void BM_ExpLSum(benchmark::State& state) { SumOver(state, false, [](Real x) { return std::exp(x); }); }
void BM_FastExpSum(benchmark::State& state) { SumOver(state, false, [](Real x) { return kestrum::FastExp(x); }); }
void BM_LogLSum(benchmark::State& state) { SumOver(state, true, [](Real x) { return std::log(x); }); }
void BM_FastLogSum(benchmark::State& state) { SumOver(state, true, [](const Real& x) { return kestrum::FastLog(x); }); }
BENCHMARK(BM_ExpLSum);
BENCHMARK(BM_FastExpSum);
BENCHMARK(BM_LogLSum);
BENCHMARK(BM_FastLogSum);

void BM_LnGamma(benchmark::State& state) {
  Start();
  Cycle<8> c{{0.3L, 1.5L, 2.7L, 5.5L, 10.25L, 42.0L, 3.3L, 170.9L}};
  for (auto _ : state) benchmark::DoNotOptimize(kestrum::LnGamma(c.Next()));
}
BENCHMARK(BM_LnGamma);

// x <= 1 or x < p: the power series.
void BM_GammaIntegralSeries(benchmark::State& state) {
  Start();
  const Real p = 3.5L;
  const Real g = kestrum::LnGamma(p);
  Cycle<4> c{{0.5L, 1.2L, 2.0L, 3.1L}};
  for (auto _ : state) benchmark::DoNotOptimize(kestrum::GammaIntegral(c.Next(), p, g));
}
BENCHMARK(BM_GammaIntegralSeries);

// x > 1 and x >= p: the continued fraction.
void BM_GammaIntegralContinuedFraction(benchmark::State& state) {
  Start();
  const Real p = 3.5L;
  const Real g = kestrum::LnGamma(p);
  Cycle<4> c{{3.6L, 5.0L, 8.0L, 12.5L}};
  for (auto _ : state) benchmark::DoNotOptimize(kestrum::GammaIntegral(c.Next(), p, g));
}
BENCHMARK(BM_GammaIntegralContinuedFraction);

// Non-integer shapes on both sides of the continued fraction's switch point.
void BM_BetaI(benchmark::State& state) {
  Start();
  Cycle<4> c{{0.1L, 0.3L, 0.6L, 0.85L}};
  for (auto _ : state) benchmark::DoNotOptimize(kestrum::BetaI(2.5L, 3.7L, c.Next()));
}
BENCHMARK(BM_BetaI);

// Integer parameters as in a Beta(2, 5) distribution function.
void BM_BetaIIntegerParameters(benchmark::State& state) {
  Start();
  Cycle<4> c{{0.1L, 0.3L, 0.6L, 0.85L}};
  for (auto _ : state) benchmark::DoNotOptimize(kestrum::BetaI(2, 5, c.Next()));
}
BENCHMARK(BM_BetaIIntegerParameters);

// The far lower tail of Beta(3000, 30), from 1e-97 to 1e-14.
void BM_BetaIFarTail(benchmark::State& state) {
  Start();
  Cycle<4> c{{0.6L, 0.8L, 0.9L, 0.97L}};
  for (auto _ : state) benchmark::DoNotOptimize(kestrum::BetaI(3000, 30, c.Next()));
}
BENCHMARK(BM_BetaIFarTail);

// One shape of 5e29 (an F with 1e30 denominator df): the gamma limit.
void BM_BetaIHugeShape(benchmark::State& state) {
  Start();
  Cycle<4> c{{1e-31L, 3e-30L, 1e-29L, 5e-29L}};
  for (auto _ : state) benchmark::DoNotOptimize(kestrum::BetaI(1.5L, 5e29L, c.Next()));
}
BENCHMARK(BM_BetaIHugeShape);

// Both shapes huge: the uniform normal form.
void BM_BetaIBothHuge(benchmark::State& state) {
  Start();
  Cycle<4> c{{0.2485L, 0.2495L, 0.25L, 0.2507L}};
  for (auto _ : state) benchmark::DoNotOptimize(kestrum::BetaI(1e7L, 3e7L, c.Next()));
}
BENCHMARK(BM_BetaIBothHuge);

class Square final : public kestrum::RealFunctionObject {
 public:
  Real F(Real x) override { return x * x; }
};

// x^2 on [0, 1] to 1e-7 with three forced halvings: converges after about ten
// halvings, some two thousand evaluations.
void BM_TrapezoidIntegralSquare(benchmark::State& state) {
  Start();
  Square f;
  for (auto _ : state) {
    const auto r = kestrum::TrapezoidIntegral(f, 0, 1, 1e-7L, 1e-7L, 3);
    benchmark::DoNotOptimize(r.value);
  }
}
BENCHMARK(BM_TrapezoidIntegralSquare);

}  // namespace

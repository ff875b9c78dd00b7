// Cost per call of the special functions and of a small integration, with one
// extended-precision exp and log as the yardsticks.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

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

// Non-integer q: both the infinite and the finite sum, on both sides of 0.5.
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

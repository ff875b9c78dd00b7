// Per-call cost of the density and the distribution function of the further
// continuous families, through the base object (a virtual call, as the
// likelihood and the fit criteria make them), at 64 points spread over the
// bulk of each distribution. The exp and log of one extended real are the
// yardsticks: a density that needs one exponential should cost about one
// BM_Exp.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "app/StartUp.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "support/RunAbort.hpp"

namespace {

using kestrum::GenericRV;
using kestrum::Real;

constexpr std::size_t NPoints = 64;

void StartOnce() {
  static const bool started = [] {
    kestrum::StartUpUnits();
    kestrum::NoWarnings = true;
    return true;
  }();
  (void)started;
}

struct Subject {
  std::unique_ptr<GenericRV> rv;
  std::array<Real, NPoints> x{};
};

// The distribution and points from its 1% to its 99% quantile.
Subject Make(const std::string& spec) {
  StartOnce();
  Subject s;
  kestrum::MakeDistribution(s.rv, spec);
  if (!s.rv || !s.rv->Initialized) return s;
  for (std::size_t i = 0; i < NPoints; ++i) s.x[i] = s.rv->InverseCDF(0.01L + 0.98L * i / (NPoints - 1));
  return s;
}

void BM_PDF(benchmark::State& state, const char* spec) {
  Subject s = Make(spec);
  if (!s.rv) {
    state.SkipWithError("not made");
    return;
  }
  GenericRV* rv = s.rv.get();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rv->PDF(s.x[i]));
    i = (i + 1) % NPoints;
  }
}

void BM_CDF(benchmark::State& state, const char* spec) {
  Subject s = Make(spec);
  if (!s.rv) {
    state.SkipWithError("not made");
    return;
  }
  GenericRV* rv = s.rv.get();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rv->CDF(s.x[i]));
    i = (i + 1) % NPoints;
  }
}

void BM_Exp(benchmark::State& state) {
  std::array<Real, NPoints> x{};
  for (std::size_t i = 0; i < NPoints; ++i) x[i] = -5 + 10.0L * i / NPoints;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::exp(x[i]));
    i = (i + 1) % NPoints;
  }
}
BENCHMARK(BM_Exp);

void BM_Log(benchmark::State& state) {
  std::array<Real, NPoints> x{};
  for (std::size_t i = 0; i < NPoints; ++i) x[i] = 0.01L + 10.0L * i / NPoints;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::log(x[i]));
    i = (i + 1) % NPoints;
  }
}
BENCHMARK(BM_Log);

#define FAMILY_BENCHMARKS(name, spec)       \
  BENCHMARK_CAPTURE(BM_PDF, name, spec);    \
  BENCHMARK_CAPTURE(BM_CDF, name, spec)

FAMILY_BENCHMARKS(Cauchy, "Cauchy(0,1)");
FAMILY_BENCHMARKS(Logistic, "Logistic(0,1)");
FAMILY_BENCHMARKS(LaPlace, "LaPlace(0,1)");
FAMILY_BENCHMARKS(ExtremeVal, "ExtremeVal(0,1)");
FAMILY_BENCHMARKS(Pareto1, "Pareto1(1,3)");
FAMILY_BENCHMARKS(Rayleigh, "Rayleigh(1)");
FAMILY_BENCHMARKS(Triangular, "Triangular(0,1)");
FAMILY_BENCHMARKS(TriangularG, "TriangularG(0,0.3,1)");
FAMILY_BENCHMARKS(HyperTan, "HyperTan(1)");
FAMILY_BENCHMARKS(NakaRushton, "NakaRushton(1)");
FAMILY_BENCHMARKS(GenErr, "GenErr(0,1,1.5)");
FAMILY_BENCHMARKS(Cosine, "Cosine");
FAMILY_BENCHMARKS(Quick, "Quick(1,1.5)");
FAMILY_BENCHMARKS(UniGap, "UniGap(1)");
FAMILY_BENCHMARKS(RNGamma, "RNGamma(2.5,1)");

}  // namespace

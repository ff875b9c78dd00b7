// Cost per call of the families' density, distribution function, quantile
// and Init, with the yardsticks they are measured against: one exp on a
// Real, and a plain loop of 1000 exp + log. Read the ratios within one run:
//   Normal PDF / Exp                        (target 1.5 at most)
//   Normal LnLikelihood(1000) / ExpLog1000  (target 1.5 at most)
//   Init of a family / its own PDF          (target 10 at most for the
//                                            families that do not search
//                                            their bounds)
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/StartUp.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "random/RNG.hpp"
#include "support/RunAbort.hpp"

namespace {

using kestrum::GenericRV;
using kestrum::Real;

void EnsureStarted() {
  static const bool started = [] {
    kestrum::StartUpUnits();
    kestrum::NoWarnings = true;
    return true;
  }();
  (void)started;
}

std::unique_ptr<GenericRV> MakeOrDie(const char* spec) {
  EnsureStarted();
  std::unique_ptr<GenericRV> rv;
  if (!kestrum::MakeDistributionOK(rv, spec)) std::abort();
  return rv;
}

// Eight points spread over the bulk of a distribution: its quantiles.
std::array<Real, 8> BulkPoints(GenericRV& rv) {
  std::array<Real, 8> x{};
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = rv.InverseCDF((i + 0.5L) / x.size());
  return x;
}

// The yardsticks. The cost of the C library's exp on a Real depends on its
// argument, so the first takes exactly the arguments that Normal(0,1)'s PDF
// passes at the bulk points; the second a spread over [-3.4, 0].
void BM_ExpAtNormalArguments(benchmark::State& state) {
  auto rv = MakeOrDie("Normal(0,1)");
  const auto x = BulkPoints(*rv);
  std::array<Real, 8> a{};
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = -x[i] * x[i] / 2;
  std::size_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(std::exp(a[k++ & 7]));
}
BENCHMARK(BM_ExpAtNormalArguments);

void BM_ExpSpread(benchmark::State& state) {
  std::array<Real, 8> a{};
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = -0.5L * (i * 0.37L) * (i * 0.37L);
  std::size_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(std::exp(a[k++ & 7]));
}
BENCHMARK(BM_ExpSpread);

void BM_ExpLog1000(benchmark::State& state) {
  std::vector<Real> a(1000);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = -0.5L * std::pow((i % 97) * 0.05L, 2);
  for (auto _ : state) {
    Real s = 0;
    for (Real v : a) s += std::log(std::exp(v) * 0.3989422804L);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_ExpLog1000);

void BM_PDF(benchmark::State& state, const char* spec) {
  auto rv = MakeOrDie(spec);
  const auto x = BulkPoints(*rv);
  std::size_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rv->PDF(x[k++ & 7]));
}

void BM_CDF(benchmark::State& state, const char* spec) {
  auto rv = MakeOrDie(spec);
  const auto x = BulkPoints(*rv);
  std::size_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rv->CDF(x[k++ & 7]));
}

void BM_InverseCDF(benchmark::State& state, const char* spec) {
  auto rv = MakeOrDie(spec);
  std::size_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rv->InverseCDF((static_cast<Real>(k++ & 7) + 0.5L) / 8));
}

// Init with the first parameter moving between two values, as a search does.
void BM_Init(benchmark::State& state, const char* spec, double a, double b) {
  auto rv = MakeOrDie(spec);
  std::size_t k = 0;
  for (auto _ : state) {
    rv->ResetParm(1, (k++ & 1) ? a : b);
    benchmark::DoNotOptimize(rv->Initialized);
  }
}

void BM_NormalLnLikelihood1000(benchmark::State& state) {
  auto rv = MakeOrDie("Normal(0,1)");
  std::vector<Real> x(1001);
  kestrum::TheMersenne().SeedMT(1);
  for (std::size_t i = 1; i < x.size(); ++i) x[i] = rv->Random();
  for (auto _ : state) benchmark::DoNotOptimize(rv->LnLikelihood(1000, x.data()));
}
BENCHMARK(BM_NormalLnLikelihood1000);

#define FAMILY_BENCH(name, spec, a, b)                 \
  BENCHMARK_CAPTURE(BM_PDF, name, spec);               \
  BENCHMARK_CAPTURE(BM_CDF, name, spec);               \
  BENCHMARK_CAPTURE(BM_InverseCDF, name, spec);        \
  BENCHMARK_CAPTURE(BM_Init, name, spec, a, b)

FAMILY_BENCH(Normal, "Normal(0,1)", 0.1, 0.2);
FAMILY_BENCH(Exponential, "Exponential(2)", 2.0, 2.5);
FAMILY_BENCH(Uniform, "Uniform(0,1)", -0.5, -0.25);
FAMILY_BENCH(Gamma, "Gamma(3,0.5)", 3, 4);
FAMILY_BENCH(Beta, "Beta(2,3)", 2.0, 2.5);
FAMILY_BENCH(LogNormal, "LogNormal(1,0.5)", 1.0, 1.1);
FAMILY_BENCH(Weibull, "Weibull(2,1.5,1)", 2.0, 2.2);
FAMILY_BENCH(t, "t(10)", 10, 11);
FAMILY_BENCH(F, "F(5,10)", 5.0, 5.5);
FAMILY_BENCH(ChiSquare, "ChiSquare(4)", 4.0, 4.5);
FAMILY_BENCH(Chi, "Chi(3)", 3.0, 3.5);
FAMILY_BENCH(NoncentralF, "NoncentralF(5,10,3)", 5.0, 5.5);
FAMILY_BENCH(StudRng, "StudRng(10,3)", 10, 11);
FAMILY_BENCH(rPearson, "rPearson(10)", 10, 11);
FAMILY_BENCH(Lilliefors, "Lilliefors(20)", 20, 21);
FAMILY_BENCH(Geary, "Geary(25)", 25, 26);

}  // namespace

// The response-time families: per-call cost of the density and the
// distribution function through the base object (a virtual call, as the
// likelihood and the fit criteria make them) at 64 points from the 1% to the
// 99% quantile of each, and whole maximum-likelihood fits of the ex-Gaussian
// and the ex-Wald to 1000 and to 6000 scores drawn from them.
//
// Each per-call benchmark also reports its cost as a multiple of one exp of
// an extended real measured in the same run ("exps"): the ex-Gaussian's
// density should cost under 3, the ex-Wald's under 10 in both of its branches.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/StartUp.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/families/ExGaussian.hpp"
#include "distributions/families/ExWald.hpp"
#include "random/RNG.hpp"
#include "support/RunAbort.hpp"

namespace {

using namespace kestrum;

constexpr std::size_t NPoints = 64;

void StartOnce() {
  static const bool started = [] {
    StartUpUnits();
    NoWarnings = true;
    return true;
  }();
  (void)started;
}

// Nanoseconds of one std::exp on a Real, over arguments like a density's.
double ExpNanoseconds() {
  static const double ns = [] {
    std::array<Real, NPoints> x{};
    for (std::size_t i = 0; i < NPoints; ++i) x[i] = -12 + 14.0L * i / NPoints;
    constexpr int Calls = 4000000;
    Real sink = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < Calls; ++k) {
      Real v = std::exp(x[static_cast<std::size_t>(k) % NPoints]);
      benchmark::DoNotOptimize(v);
      sink += v;
    }
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(sink);
    return std::chrono::duration<double, std::nano>(stop - start).count() / Calls;
  }();
  return ns;
}

struct Subject {
  std::unique_ptr<GenericRV> rv;
  std::array<Real, NPoints> x{};
};

Subject Make(const std::string& spec) {
  StartOnce();
  Subject s;
  MakeDistribution(s.rv, spec);
  if (!s.rv || !s.rv->Initialized) {
    s.rv.reset();
    return s;
  }
  for (std::size_t i = 0; i < NPoints; ++i) s.x[i] = s.rv->InverseCDF(0.01L + 0.98L * i / (NPoints - 1));
  return s;
}

template <bool Density>
void PerCall(benchmark::State& state, const char* spec) {
  Subject s = Make(spec);
  if (!s.rv) {
    state.SkipWithError("not made");
    return;
  }
  GenericRV* rv = s.rv.get();
  const double expNs = ExpNanoseconds();
  std::size_t i = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Density ? rv->PDF(s.x[i]) : rv->CDF(s.x[i]));
    i = (i + 1) % NPoints;
  }
  const auto stop = std::chrono::steady_clock::now();
  const double ns = std::chrono::duration<double, std::nano>(stop - start).count() / state.iterations();
  state.counters["exps"] = ns / expNs;
}

void BM_PDF(benchmark::State& state, const char* spec) { PerCall<true>(state, spec); }
void BM_CDF(benchmark::State& state, const char* spec) { PerCall<false>(state, spec); }

// The yardstick on its own.
void BM_Exp(benchmark::State& state) {
  std::array<Real, NPoints> x{};
  for (std::size_t i = 0; i < NPoints; ++i) x[i] = -12 + 14.0L * i / NPoints;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::exp(x[i]));
    i = (i + 1) % NPoints;
  }
}
BENCHMARK(BM_Exp);

#define FAMILY_BENCHMARKS(name, spec)    \
  BENCHMARK_CAPTURE(BM_PDF, name, spec); \
  BENCHMARK_CAPTURE(BM_CDF, name, spec)

FAMILY_BENCHMARKS(ExGaussian, "ExGaussian(400,40,0.01)");
FAMILY_BENCHMARKS(ExGaussian_RateSigma10, "ExGaussian(0,1,10)");
FAMILY_BENCHMARKS(ExGaussMn, "ExGaussMn(400,40,100)");
FAMILY_BENCHMARKS(ExGaussRat, "ExGaussRat(400,40,2.5)");
FAMILY_BENCHMARKS(ExpoNo, "ExpoNo(0,1)");
FAMILY_BENCHMARKS(Wald3, "Wald3(1,1,1)");
FAMILY_BENCHMARKS(Wald3_Asymptotic, "Wald3(0.4,1,160)");
FAMILY_BENCHMARKS(ExWald_DiscPositive, "ExWald(1,1,1,0.25)");
FAMILY_BENCHMARKS(ExWald_DiscNegative, "ExWald(1,1,1,1)");
FAMILY_BENCHMARKS(ExWaldMn, "ExWaldMn(1,1,1,4)");
FAMILY_BENCHMARKS(ExWaldMSM_DiscPositive, "ExWaldMSM(400,50,100)");
FAMILY_BENCHMARKS(ExWaldMSM_DiscNegative, "ExWaldMSM(400,50,5)");
FAMILY_BENCHMARKS(ExpSum, "ExpSum(1,2)");
FAMILY_BENCHMARKS(ExpSumT, "ExpSumT(1,2,1)");

// ---------------------------------------------------------------------------
// Likelihood fits. The families count their re-initialisations through the
// parameter vector, which are the fit's evaluations.

class CountingExGaussian final : public ExGaussianRV {
 public:
  long Evaluations = 0;
  void ParmsFromVector(ParmVector& v) override {
    ++Evaluations;
    ExGaussianRV::ParmsFromVector(v);
  }
};

class CountingExWald final : public ExWaldRV {
 public:
  long Evaluations = 0;
  void ParmsFromVector(ParmVector& v) override {
    ++Evaluations;
    ExWaldRV::ParmsFromVector(v);
  }
};

// n scores drawn from spec with a fixed seed, 1-based.
std::vector<Real> Scores(const std::string& spec, int n) {
  StartOnce();
  std::unique_ptr<GenericRV> rv;
  MakeDistribution(rv, spec);
  std::vector<Real> x(static_cast<std::size_t>(n) + 1, 0);
  TheMersenne().SeedMT(20240611);
  for (int i = 1; i <= n; ++i) x[static_cast<std::size_t>(i)] = rv->Random();
  return x;
}

template <class RV, class Start>
void Fit(benchmark::State& state, const std::string& truth, const std::string& codes, Start start) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Real> x = Scores(truth, n);
  long evaluations = 0;
  for (auto _ : state) {
    RV rv;
    start(rv);
    rv.MLFit(n, x.data(), codes);
    evaluations += rv.Evaluations;
    benchmark::DoNotOptimize(rv.Mu);
  }
  const double fits = static_cast<double>(state.iterations());
  state.counters["evaluations"] = static_cast<double>(evaluations) / fits;
  state.counters["per_evaluation"] = benchmark::Counter(static_cast<double>(evaluations),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Reaction times in milliseconds: a normal stage of 400 +- 40 and an
// exponential stage of mean 100, fitted from (380, 50, 1/80).
void BM_MLFitExGaussian(benchmark::State& state) {
  Fit<CountingExGaussian>(state, "ExGaussian(400,40,0.01)", "RRR",
                          [](CountingExGaussian& rv) { rv.Init(380, 50, 0.0125L); });
}
BENCHMARK(BM_MLFitExGaussian)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);

// A Wald stage of mean 400 and SD 50 (drift 0.4, boundary 160, unit
// diffusion, which stays fixed) and an exponential stage of mean 100, fitted
// from (0.35, 1, 150, 1/80).
void BM_MLFitExWald(benchmark::State& state) {
  Fit<CountingExWald>(state, "ExWald(0.4,1,160,0.01)", "RFRR",
                      [](CountingExWald& rv) { rv.Init(0.35L, 1, 150, 0.0125L); });
}
BENCHMARK(BM_MLFitExWald)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);

}  // namespace

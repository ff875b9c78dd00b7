// Mixtures and sums: per-call cost of the density and the distribution
// function at 64 points from the 1% to the 99% quantile, the integrand
// evaluations behind each density of the integral-based families, and
// likelihood fits to 1000 scores drawn from them.
//
// Ratios to read, all in the one run: the two-normal mixture's density
// against two normal densities ("vs_yardstick", target under 2.5); the
// normal-plus-exponential sum against the ex-Gaussian's closed form; the
// gamma-mixed Poisson against the negative binomial's closed form computed
// here. "exps" is the cost in exps of an extended real, as in the other
// family benchmarks.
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
#include "distributions/derived/Convolution.hpp"
#include "distributions/derived/InfMix.hpp"
#include "distributions/derived/Mixture.hpp"
#include "distributions/families/ExGaussian.hpp"
#include "distributions/families/Exponential.hpp"
#include "distributions/families/Gamma.hpp"
#include "distributions/families/Normal.hpp"
#include "distributions/families/Poisson.hpp"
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

std::unique_ptr<GenericRV> MakeRV(const std::string& spec) {
  StartOnce();
  std::unique_ptr<GenericRV> rv;
  MakeDistribution(rv, spec);
  if (rv && !rv->Initialized) rv.reset();
  return rv;
}

std::array<Real, NPoints> Points(GenericRV& rv) {
  std::array<Real, NPoints> x{};
  for (std::size_t i = 0; i < NPoints; ++i) x[i] = rv.InverseCDF(0.01L + 0.98L * i / (NPoints - 1));
  return x;
}

// Nanoseconds per call of f over the points, timed over many calls.
template <class F>
double NanosecondsPerCall(const std::array<Real, NPoints>& x, F f, int calls) {
  Real sink = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < calls; ++k) sink += f(x[static_cast<std::size_t>(k) % NPoints]);
  const auto stop = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(sink);
  return std::chrono::duration<double, std::nano>(stop - start).count() / calls;
}

double ExpNanoseconds() {
  static const double ns = [] {
    std::array<Real, NPoints> x{};
    for (std::size_t i = 0; i < NPoints; ++i) x[i] = -12 + 14.0L * i / NPoints;
    return NanosecondsPerCall(x, [](Real v) { return std::exp(v); }, 4000000);
  }();
  return ns;
}

// The density (or distribution function) of spec, per call, with the
// yardstick's cost per call measured in the same run over the same points.
// The points are the quantiles of pointsFrom (the same distribution in a
// closed form, where the subject's own quantiles would take minutes).
template <class Yardstick>
void PerCall(benchmark::State& state, const std::string& spec, bool density, Yardstick yardstick, int yardCalls,
             const std::string& pointsFrom = "") {
  std::unique_ptr<GenericRV> rv = MakeRV(spec);
  std::unique_ptr<GenericRV> quantiles = pointsFrom.empty() ? nullptr : MakeRV(pointsFrom);
  if (!rv || (!pointsFrom.empty() && !quantiles)) {
    state.SkipWithError("not made");
    return;
  }
  const std::array<Real, NPoints> x = Points(quantiles ? *quantiles : *rv);
  GenericRV* r = rv.get();
  std::size_t i = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(density ? r->PDF(x[i]) : r->CDF(x[i]));
    i = (i + 1) % NPoints;
  }
  const auto stop = std::chrono::steady_clock::now();
  const double ns = std::chrono::duration<double, std::nano>(stop - start).count() / state.iterations();
  state.counters["exps"] = ns / ExpNanoseconds();
  if (yardCalls > 0) state.counters["vs_yardstick"] = ns / NanosecondsPerCall(x, yardstick, yardCalls);
}

auto none = [](Real) -> Real { return 0; };

// Two normal densities, the work a two-normal mixture cannot avoid.
void BM_MixturePDF(benchmark::State& state) {
  StartOnce();
  static NormalRV a, b;
  a.Init(0, 1);
  b.Init(4, 1.5L);
  GenericRV* pa = &a;
  GenericRV* pb = &b;
  PerCall(state, "Mixture(0.4,Normal(0,1),Normal(4,1.5))", true,
          [pa, pb](Real v) { return pa->PDF(v) + pb->PDF(v); }, 4000000);
}
BENCHMARK(BM_MixturePDF);

void BM_MixtureCDF(benchmark::State& state) {
  StartOnce();
  static NormalRV a, b;
  a.Init(0, 1);
  b.Init(4, 1.5L);
  GenericRV* pa = &a;
  GenericRV* pb = &b;
  PerCall(state, "Mixture(0.4,Normal(0,1),Normal(4,1.5))", false,
          [pa, pb](Real v) { return pa->CDF(v) + pb->CDF(v); }, 4000000);
}
BENCHMARK(BM_MixtureCDF);

void BM_ConvolutionPDF(benchmark::State& state) {
  std::unique_ptr<GenericRV> exg = MakeRV("ExGaussian(400,40,0.01)");
  GenericRV* e = exg.get();
  PerCall(state, "Convolution(Normal(400,40),Exponential(0.01))", true, [e](Real v) { return e->PDF(v); }, 400000,
          "ExGaussian(400,40,0.01)");
}
BENCHMARK(BM_ConvolutionPDF)->Unit(benchmark::kMicrosecond);

// The generic distribution function: an integral of densities that are
// integrals themselves.
void BM_ConvolutionCDF(benchmark::State& state) {
  std::unique_ptr<GenericRV> exg = MakeRV("ExGaussian(400,40,0.01)");
  GenericRV* e = exg.get();
  PerCall(state, "Convolution(Normal(400,40),Exponential(0.01))", false, [e](Real v) { return e->CDF(v); }, 400000,
          "ExGaussian(400,40,0.01)");
}
BENCHMARK(BM_ConvolutionCDF)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_InfMixPDF(benchmark::State& state) {
  // Negative binomial with r = 2, p = 0.5 / 1.5.
  PerCall(state, "InfMix(Poisson(1),1,Gamma(2,0.5))", true,
          [](Real k) {
            const Real p = 1 / 3.0L;
            return std::exp(std::lgamma(k + 2) - std::lgamma(k + 1) + 2 * std::log(p) + k * std::log1p(-p));
          },
          400000);
}
BENCHMARK(BM_InfMixPDF)->Unit(benchmark::kMicrosecond);

void BM_InfMixCDF(benchmark::State& state) { PerCall(state, "InfMix(Poisson(1),1,Gamma(2,0.5))", false, none, 0); }
BENCHMARK(BM_InfMixCDF)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Integrand evaluations per density: components that count their own
// density calls, set into the derived objects by hand.

template <class Base>
class Counting final : public Base {
 public:
  long Calls = 0;
  Real PDF(Real x) override {
    ++Calls;
    return Base::PDF(x);
  }
};

void BM_ConvolutionIntegrandEvaluations(benchmark::State& state) {
  StartOnce();
  ConvolutionRV c;
  auto first = std::make_unique<Counting<NormalRV>>();
  first->Init(400, 40);
  Counting<NormalRV>* counted = first.get();
  auto second = std::make_unique<ExponentialRV>();
  second->Init(0.01L);
  c.X1.Own(std::move(first));
  c.X2.Own(std::move(second));
  c.Init();
  std::unique_ptr<GenericRV> exg = MakeRV("ExGaussian(400,40,0.01)");
  const std::array<Real, NPoints> x = Points(*exg);
  counted->Calls = 0;
  long densities = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.PDF(x[i]));
    i = (i + 1) % NPoints;
    ++densities;
  }
  state.counters["integrand_per_density"] = static_cast<double>(counted->Calls) / static_cast<double>(densities);
  // The distribution function: one integral of X1's density times X2's
  // distribution function.
  counted->Calls = 0;
  for (Real v : x) benchmark::DoNotOptimize(c.CDF(v));
  state.counters["integrand_per_cdf"] = static_cast<double>(counted->Calls) / static_cast<double>(NPoints);
}
BENCHMARK(BM_ConvolutionIntegrandEvaluations)->Unit(benchmark::kMicrosecond);

void BM_InfMixIntegrandEvaluations(benchmark::State& state) {
  StartOnce();
  InfMixRV m;
  auto parent = std::make_unique<PoissonRV>();
  parent->Init(1);
  auto mixing = std::make_unique<Counting<GammaRV>>();
  mixing->Init(2, 0.5L);
  Counting<GammaRV>* counted = mixing.get();
  m.RV1.Own(std::move(parent));
  m.RV2.Own(std::move(mixing));
  m.Init(1);
  counted->Calls = 0;
  long densities = 0;
  Real k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.PDF(k));
    k = k >= 12 ? 0 : k + 1;
    ++densities;
  }
  state.counters["integrand_per_density"] = static_cast<double>(counted->Calls) / static_cast<double>(densities);
  counted->Calls = 0;
  for (int j = 0; j <= 12; ++j) benchmark::DoNotOptimize(m.CDF(j));
  state.counters["integrand_per_cdf"] = static_cast<double>(counted->Calls) / 13;
}
BENCHMARK(BM_InfMixIntegrandEvaluations)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Likelihood fits to 1000 scores from a fixed seed. The integral-based fits
// are held to 100 evaluations, which bounds the run; "evaluations" counts
// them, so time / evaluations is the cost of one (1000 densities and a
// re-initialisation).

std::vector<Real> Scores(const std::string& spec, int n) {
  std::unique_ptr<GenericRV> rv = MakeRV(spec);
  std::vector<Real> x(static_cast<std::size_t>(n) + 1, 0);
  TheMersenne().SeedMT(20240611);
  for (int i = 1; i <= n; ++i) x[static_cast<std::size_t>(i)] = rv->Random();
  return x;
}

// A distribution that counts the search's evaluations: each passes the
// trial point through ParmsFromVector once.
template <class RV>
class CountingFit final : public RV {
 public:
  long Evaluations = 0;
  void ParmsFromVector(ParmVector& v) override {
    ++Evaluations;
    RV::ParmsFromVector(v);
  }
};

template <class RV, class Build>
void Fit(benchmark::State& state, const std::string& truth, const std::string& codes, int32_t maxEvaluations,
         Build build) {
  constexpr int n = 1000;
  const std::vector<Real> x = Scores(truth, n);
  long evaluations = 0;
  for (auto _ : state) {
    CountingFit<RV> rv;
    build(rv);
    if (maxEvaluations > 0) rv.SimplexMaxIter = maxEvaluations;
    rv.MLFit(n, x.data(), codes);
    evaluations += rv.Evaluations;
    benchmark::DoNotOptimize(rv.ithParm(1));
  }
  const double fits = static_cast<double>(state.iterations());
  state.counters["evaluations"] = static_cast<double>(evaluations) / fits;
  state.counters["per_evaluation"] = benchmark::Counter(static_cast<double>(evaluations),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MLFitMixture(benchmark::State& state) {
  Fit<MixtureRV>(state, "Mixture(0.4,Normal(0,1),Normal(4,1.5))", "FRRRR", 0, [](MixtureRV& m) {
    m.SetCount(2);
    m.Probs[1] = 0.4L;
    m.Comp(1).Own(MakeRV("Normal(1,2)"));
    m.Comp(2).Own(MakeRV("Normal(3,1)"));
    m.Init();
  });
}
BENCHMARK(BM_MLFitMixture)->Unit(benchmark::kMillisecond);

// The same scores, one normal: a plain closed-form fit.
void BM_MLFitNormalYardstick(benchmark::State& state) {
  Fit<NormalRV>(state, "Mixture(0.4,Normal(0,1),Normal(4,1.5))", "RR", 0, [](NormalRV& r) { r.Init(1, 2); });
}
BENCHMARK(BM_MLFitNormalYardstick)->Unit(benchmark::kMillisecond);

void BM_MLFitConvolution(benchmark::State& state) {
  Fit<ConvolutionRV>(state, "Convolution(Normal(400,40),Exponential(0.01))", "RRR", 100, [](ConvolutionRV& c) {
    c.X1.Own(MakeRV("Normal(380,50)"));
    c.X2.Own(MakeRV("Exponential(0.0125)"));
    c.Init();
  });
}
BENCHMARK(BM_MLFitConvolution)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same scores and limit, the ex-Gaussian's closed form.
void BM_MLFitExGaussianYardstick(benchmark::State& state) {
  Fit<ExGaussianRV>(state, "Convolution(Normal(400,40),Exponential(0.01))", "RRR", 100,
                    [](ExGaussianRV& r) { r.Init(380, 50, 0.0125L); });
}
BENCHMARK(BM_MLFitExGaussianYardstick)->Unit(benchmark::kMillisecond);

void BM_MLFitInfMix(benchmark::State& state) {
  Fit<InfMixRV>(state, "InfMix(Poisson(1),1,Gamma(2,0.5))", "FFR", 100, [](InfMixRV& m) {
    m.RV1.Own(MakeRV("Poisson(1)"));
    m.RV2.Own(MakeRV("Gamma(2,0.8)"));
    m.Init(1);
  });
}
BENCHMARK(BM_MLFitInfMix)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

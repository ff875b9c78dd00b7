// The estimation engine: the cost of a maximum-likelihood fit of a
// two-parameter family, the cost of one of its evaluations, and the search's
// own work per trial, measured with an error so cheap that the search's
// bookkeeping is nearly all that is left.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/StartUp.hpp"
#include "distributions/core/GenericRV.hpp"
#include "estimation/FitCriteria.hpp"
#include "estimation/SearchSettings.hpp"
#include "estimation/SimplexObj.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"

namespace {

using namespace kestrum;

void StartOnce() {
  static const bool started = [] {
    StartUpUnits();
    return true;
  }();
  (void)started;
}

// Normal(mu, sigma) with a closed-form density, counting its evaluations as
// re-initialisations through the parameter vector.
class BenchNormalRV final : public GenericRV {
 public:
  Real Mu = 0, Sigma = 1;
  long Evaluations = 0;

  BenchNormalRV(Real mu, Real sigma) {
    Kind = RVKind::Continuous;
    NParms = 2;
    FitControl = "RR";
    Parms.Init(FitControl, true);
    MarkClosedForm({Fn::PDF});
    Init(mu, sigma);
  }
  void Init(Real mu, Real sigma) {
    ClearCaches();
    Initialized = false;
    if (!(sigma > 0)) return;
    Mu = mu;
    Sigma = sigma;
    LowerBound = mu - 12 * sigma;
    UpperBound = mu + 12 * sigma;
    Initialized = true;
  }
  Real PDF(Real x) override {
    const Real z = (x - Mu) / Sigma;
    return std::exp(-0.5L * z * z) / (Sigma * SqrtTwoPi);
  }
  void ParmsToVector(ParmVector& v) override {
    if (v.NextIsFree()) v.PutPlain(Mu);
    if (v.NextIsFree()) v.PutLowerBounded(Sigma, 0);
  }
  void ParmsFromVector(ParmVector& v) override {
    ++Evaluations;
    Real mu = Mu, sigma = Sigma;
    if (v.NextIsFree()) mu = v.GetPlain();
    if (v.NextIsFree()) sigma = v.GetLowerBounded(0);
    Init(mu, sigma);
  }
};

// Scores of Normal(100, 15), 1-based, from the run's generator with a fixed
// seed (Box-Muller).
std::vector<Real> Scores(int n) {
  CurrentRNG->NonRandomStart();
  std::vector<Real> x(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    Real u1 = CurrentRNG->RealRNG(), u2 = CurrentRNG->RealRNG();
    if (u1 <= 0) u1 = 1e-12L;
    x[static_cast<std::size_t>(i)] =
        100 + 15 * std::sqrt(-2 * std::log(u1)) * std::cos(TwoPi * u2);
  }
  return x;
}

// A whole likelihood fit from (90, 20).
void BM_MLFit(benchmark::State& state) {
  StartOnce();
  const int n = static_cast<int>(state.range(0));
  const std::vector<Real> x = Scores(n);
  long evaluations = 0;
  for (auto _ : state) {
    BenchNormalRV rv(90, 20);
    rv.MLFit(n, x.data(), "RR");
    evaluations += rv.Evaluations;
    benchmark::DoNotOptimize(rv.Mu);
  }
  const double fits = static_cast<double>(state.iterations());
  state.counters["evaluations"] = static_cast<double>(evaluations) / fits;
  state.counters["per_evaluation"] = benchmark::Counter(
      static_cast<double>(evaluations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MLFit)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);

// One evaluation of the likelihood error: unpack the point, re-initialise,
// minus the log-likelihood.
void BM_MLError(benchmark::State& state) {
  StartOnce();
  const int n = static_cast<int>(state.range(0));
  const std::vector<Real> x = Scores(n);
  BenchNormalRV rv(100, 15);
  MLFitObj fit(rv, n, x.data());
  fit.PackParameters("RR");
  for (auto _ : state) benchmark::DoNotOptimize(fit.Error());
}
BENCHMARK(BM_MLError)->Arg(1000)->Arg(6000)->Unit(benchmark::kMicrosecond);

// A search on an error that costs a few nanoseconds: a quadratic bowl, run
// for a fixed number of trials. Time per trial is the search's own work.
class CheapBowl final : public SimplexObj {
 public:
  Real Error() override {
    Real e = 0;
    for (int i = 1; i <= NFree; ++i) {
      const Real d = X[i] - static_cast<Real>(i);
      e += static_cast<Real>(i) * d * d;
    }
    return e;
  }
};

void BM_SearchWorkPerTrial(benchmark::State& state) {
  StartOnce();
  const int n = static_cast<int>(state.range(0));
  long trials = 0;
  for (auto _ : state) {
    CheapBowl s;
    s.NFree = static_cast<int16_t>(n);
    for (int i = 1; i <= n; ++i) s.X[i] = 100;
    s.AcceptableError = -1;
    s.MinStepSize = 0;
    s.MaxIteration = 20000;
    s.MaxIterNoImprove = 20000;
    s.SimplexSearch();
    trials += s.EvalCount;
  }
  state.counters["trials"] = static_cast<double>(trials) / static_cast<double>(state.iterations());
  state.counters["per_trial"] = benchmark::Counter(
      static_cast<double>(trials), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SearchWorkPerTrial)->Arg(2)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The cheap error alone, for subtraction.
void BM_CheapBowlError(benchmark::State& state) {
  CheapBowl s;
  s.NFree = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    s.X[1] += 1e-9L;
    benchmark::DoNotOptimize(s.Error());
  }
}
BENCHMARK(BM_CheapBowlError)->Arg(2)->Arg(10)->Arg(100);

}  // namespace

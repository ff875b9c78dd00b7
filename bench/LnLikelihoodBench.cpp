// Closed-form log-likelihoods against the generic sum of log-densities, side
// by side in one run.
//
// BM_LnLikelihood: one family's log-likelihood of 6000 scores drawn from it
// (fixed seed), its own sum ("ns_per_score") and the base object's generic
// sum over the same scores ("generic_ns"), alternated in one loop, and
// "speedup" their ratio.
//
// BM_ClosedFormFit: a whole maximum-likelihood fit of 1000 or 6000 scores from the
// starting values a user would type, with the family's sum ("ms") and with
// the generic one ("generic_ms") alternated; "speedup" is the ratio of the
// fit times, and the counters give both fits' evaluations and -2 ln L.
//
// BM_LnLikelihoodNormalFloor: the normal's sum against a plain loop of its
// closed form in Real over the same scores.
//
// BM_GammaInit: the integer-stage gamma's Init against the generic search
// for its upper bound that it used to run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/StartUp.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/families/Beta.hpp"
#include "distributions/families/Cauchy.hpp"
#include "distributions/families/ExGaussian.hpp"
#include "distributions/families/Exponential.hpp"
#include "distributions/families/Gamma.hpp"
#include "distributions/families/LogNormal.hpp"
#include "distributions/families/Logistic.hpp"
#include "distributions/families/Normal.hpp"
#include "distributions/families/Poisson.hpp"
#include "distributions/families/RNGamma.hpp"
#include "distributions/families/Wald3.hpp"
#include "distributions/families/Weibull.hpp"
#include "estimation/SearchSettings.hpp"
#include "random/RNG.hpp"
#include "support/RunAbort.hpp"

namespace {

using namespace kestrum;
using Clock = std::chrono::steady_clock;

void StartOnce() {
  static const bool started = [] {
    StartUpUnits();
    NoWarnings = true;
    return true;
  }();
  (void)started;
}

// n scores drawn from spec with a fixed seed, 1-based.
std::vector<Real> Scores(const std::string& spec, int n) {
  StartOnce();
  std::unique_ptr<GenericRV> rv;
  MakeDistribution(rv, spec);
  std::vector<Real> x(static_cast<std::size_t>(n) + 1, 0);
  if (!rv) return {};
  TheMersenne().SeedMT(20261221);
  for (int i = 1; i <= n; ++i) x[static_cast<std::size_t>(i)] = rv->Random();
  return x;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_LnLikelihood(benchmark::State& state, const char* spec) {
  constexpr int N = 6000;
  const std::vector<Real> x = Scores(spec, N);
  std::unique_ptr<GenericRV> rv;
  MakeDistribution(rv, spec);
  if (x.empty() || !rv) {
    state.SkipWithError("not made");
    return;
  }
  // The two sums alternate, each timed on its own, so that both meet the
  // same load of a shared machine.
  double own = 0;
  double generic = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(rv->LnLikelihood(N, x.data()));
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(rv->GenericRV::LnLikelihood(N, x.data()));
    const auto t2 = Clock::now();
    own += Seconds(t0, t1);
    generic += Seconds(t1, t2);
  }
  const double calls = static_cast<double>(state.iterations()) * N;
  state.counters["ns_per_score"] = own * 1e9 / calls;
  state.counters["generic_ns"] = generic * 1e9 / calls;
  state.counters["speedup"] = generic / own;
}

// The normal's sum against the floor of a closed form in Real: a plain loop
// of -(x - mu)^2 / (2 sigma^2) over the same scores, alternated with it.
void BM_LnLikelihoodNormalFloor(benchmark::State& state) {
  constexpr int N = 6000;
  const std::vector<Real> x = Scores("Normal(100,15)", N);
  std::unique_ptr<GenericRV> rv;
  MakeDistribution(rv, "Normal(100,15)");
  const Real mu = 100;
  const Real h = 1 / (2 * 15.0L * 15.0L);
  double own = 0;
  double floor = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(rv->LnLikelihood(N, x.data()));
    const auto t1 = Clock::now();
    Real s = 0;
    for (int i = 1; i <= N; ++i) {
      const Real d = x[static_cast<std::size_t>(i)] - mu;
      s -= d * d * h;
    }
    benchmark::DoNotOptimize(s);
    const auto t2 = Clock::now();
    own += Seconds(t0, t1);
    floor += Seconds(t1, t2);
  }
  const double calls = static_cast<double>(state.iterations()) * N;
  state.counters["ns_per_score"] = own * 1e9 / calls;
  state.counters["floor_ns"] = floor * 1e9 / calls;
  state.counters["over_floor"] = own / floor;
}
BENCHMARK(BM_LnLikelihoodNormalFloor)->Unit(benchmark::kMicrosecond);

#define LNL(name, spec) BENCHMARK_CAPTURE(BM_LnLikelihood, name, spec)->Unit(benchmark::kMicrosecond)
LNL(Normal, "Normal(100,15)");
LNL(LogNormal, "LogNormal(6,0.4)");
LNL(Exponential, "Exponential(0.01)");
LNL(Gamma, "Gamma(3,0.02)");
LNL(RNGamma, "RNGamma(2.5,0.01)");
LNL(Weibull, "Weibull(500,2.5,100)");
LNL(Beta, "Beta(2,3)");
LNL(ExGaussian, "ExGaussian(400,40,0.01)");
LNL(ExGaussian_RateSigma10, "ExGaussian(0,1,10)");
LNL(Cauchy, "Cauchy(0,1)");
LNL(Logistic, "Logistic(100,15)");
LNL(LaPlace, "LaPlace(0,2)");
LNL(ExtremeVal, "ExtremeVal(10,2)");
LNL(Rayleigh, "Rayleigh(3)");
LNL(Pareto1, "Pareto1(2,3)");
LNL(Wald3, "Wald3(1.5,1,2)");
LNL(ChiSquare, "ChiSquare(5)");
LNL(Chi, "Chi(3)");
LNL(t, "t(5)");
LNL(Poisson, "Poisson(3.5)");
LNL(Poisson_Large, "Poisson(2500)");
LNL(Binomial, "Binomial(1000,0.3)");
LNL(Geometric, "Geometric(0.3)");

// ---------------------------------------------------------------------------
// The integer-stage gamma's Init at a new rate each time, as a fit calls it;
// "search_ns" is the generic search for the upper bound that Init used to run
// (measured in the same run), and "speedup" the ratio of a whole Init then
// to one now.
void BM_GammaInit(benchmark::State& state) {
  StartOnce();
  const auto n = static_cast<int16_t>(state.range(0));
  GammaRV rv;
  BuildDescriptions = false;
  Real rate = 0.01L;
  int reps = 0;
  const auto g0 = Clock::now();
  auto g1 = g0;
  do {
    rate *= 1.0001L;
    rv.Init(n, rate);
    rv.UpperBound = n * StandardExponential->InverseCDF(1 - 1e-35L) / rate;
    benchmark::DoNotOptimize(rv.InverseCDFBySearch(1 - 1e-35L));
    ++reps;
    g1 = Clock::now();
  } while (Seconds(g0, g1) < 0.05);
  const double withSearchNs = Seconds(g0, g1) * 1e9 / reps;
  const auto t0 = Clock::now();
  for (auto _ : state) {
    rate *= 1.0001L;
    rv.Init(n, rate);
    benchmark::DoNotOptimize(rv.UpperBound);
  }
  const double ns = Seconds(t0, Clock::now()) * 1e9 / static_cast<double>(state.iterations());
  BuildDescriptions = true;
  state.counters["init_ns"] = ns;
  state.counters["search_ns"] = withSearchNs - ns;
  state.counters["speedup"] = withSearchNs / ns;
}
BENCHMARK(BM_GammaInit)->Arg(1)->Arg(3)->Arg(30);

// ---------------------------------------------------------------------------
// Whole fits.

// The family with the base object's log-likelihood, the route it replaces.
template <class RV>
class GenericSum : public RV {
 public:
  Real LnLikelihood(int32_t n, const Real x[]) override { return GenericRV::LnLikelihood(n, x); }
};

// Evaluations of a fit: the family's re-initialisations through the vector.
template <class RV>
class Counted final : public RV {
 public:
  long Evaluations = 0;
  void ParmsFromVector(ParmVector& v) override {
    ++Evaluations;
    RV::ParmsFromVector(v);
  }
};

template <class RV, class Start>
void Fit(benchmark::State& state, const char* truth, const char* letters, Start start) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Real> x = Scores(truth, n);
  if (x.empty()) {
    state.SkipWithError("not made");
    return;
  }
  // The fit with the family's sum and with the generic one alternate, each
  // timed on its own.
  double own = 0;
  double generic = 0;
  Real error = 0;
  Real genericError = 0;
  long evaluations = 0;
  long genericEvaluations = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      Counted<RV> rv;
      start(rv);
      rv.MLFit(n, x.data(), letters);
      error = LastFitError;
      evaluations = rv.Evaluations;
    }
    const auto t1 = Clock::now();
    {
      Counted<GenericSum<RV>> rv;
      start(rv);
      rv.MLFit(n, x.data(), letters);
      genericError = LastFitError;
      genericEvaluations = rv.Evaluations;
    }
    const auto t2 = Clock::now();
    own += Seconds(t0, t1);
    generic += Seconds(t1, t2);
  }
  const double fits = static_cast<double>(state.iterations());
  state.counters["ms"] = own * 1e3 / fits;
  state.counters["generic_ms"] = generic * 1e3 / fits;
  state.counters["speedup"] = generic / own;
  state.counters["evals"] = static_cast<double>(evaluations);
  state.counters["generic_evals"] = static_cast<double>(genericEvaluations);
  state.counters["m2lnL"] = static_cast<double>(2 * error);
  state.counters["generic_m2lnL"] = static_cast<double>(2 * genericError);
}

void BM_ClosedFormFitNormal(benchmark::State& s) {
  Fit<NormalRV>(s, "Normal(100,15)", "RR", [](NormalRV& r) { r.Init(90, 10); });
}
void BM_ClosedFormFitLogNormal(benchmark::State& s) {
  Fit<LogNormalRV>(s, "LogNormal(6,0.4)", "RR", [](LogNormalRV& r) { r.Init(5, 1); });
}
void BM_ClosedFormFitExponential(benchmark::State& s) {
  Fit<ExponentialRV>(s, "Exponential(0.01)", "R", [](ExponentialRV& r) { r.Init(0.02L); });
}
void BM_ClosedFormFitGamma(benchmark::State& s) {
  Fit<GammaRV>(s, "Gamma(3,0.02)", "FR", [](GammaRV& r) { r.Init(3, 0.01L); });
}
void BM_ClosedFormFitRNGamma(benchmark::State& s) {
  Fit<RNGammaRV>(s, "RNGamma(2.5,0.01)", "RR", [](RNGammaRV& r) { r.Init(2, 0.02L); });
}
void BM_ClosedFormFitWeibull(benchmark::State& s) {
  Fit<WeibullRV>(s, "Weibull(500,2.5,100)", "RRF", [](WeibullRV& r) { r.Init(400, 2, 100); });
}
void BM_ClosedFormFitBeta(benchmark::State& s) {
  Fit<BetaRV>(s, "Beta(2,3)", "RR", [](BetaRV& r) { r.Init(1, 1); });
}
void BM_ClosedFormFitExGaussian(benchmark::State& s) {
  Fit<ExGaussianRV>(s, "ExGaussian(400,40,0.01)", "RRR", [](ExGaussianRV& r) { r.Init(380, 50, 0.0125L); });
}
void BM_ClosedFormFitCauchy(benchmark::State& s) {
  Fit<CauchyRV>(s, "Cauchy(0,1)", "RR", [](CauchyRV& r) { r.Init(0.5L, 2); });
}
void BM_ClosedFormFitLogistic(benchmark::State& s) {
  Fit<LogisticRV>(s, "Logistic(100,15)", "RR", [](LogisticRV& r) { r.Init(90, 10); });
}
void BM_ClosedFormFitWald3(benchmark::State& s) {
  Fit<Wald3RV>(s, "Wald3(1.5,1,2)", "RFR", [](Wald3RV& r) { r.Init(1, 1, 1.5L); });
}
void BM_ClosedFormFitPoisson(benchmark::State& s) {
  Fit<PoissonRV>(s, "Poisson(3.5)", "R", [](PoissonRV& r) { r.Init(2); });
}
#define FIT(fn) BENCHMARK(fn)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond)
FIT(BM_ClosedFormFitNormal);
FIT(BM_ClosedFormFitLogNormal);
FIT(BM_ClosedFormFitExponential);
FIT(BM_ClosedFormFitGamma);
FIT(BM_ClosedFormFitRNGamma);
FIT(BM_ClosedFormFitWeibull);
FIT(BM_ClosedFormFitBeta);
FIT(BM_ClosedFormFitExGaussian);
FIT(BM_ClosedFormFitCauchy);
FIT(BM_ClosedFormFitLogistic);
FIT(BM_ClosedFormFitWald3);
FIT(BM_ClosedFormFitPoisson);

}  // namespace

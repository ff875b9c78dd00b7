// Evaluations per likelihood fit: seven families fitted from the starting
// values a user would type to 1000 and 6000 scores spread over the quantiles
// of a member of the family. The counters are the fit's log-likelihood
// evaluations and the -2 ln L it reached; the time is the whole fit's.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/StartUp.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/families/Cauchy.hpp"
#include "distributions/families/ExGaussian.hpp"
#include "distributions/families/LogNormal.hpp"
#include "distributions/families/Logistic.hpp"
#include "distributions/families/Normal.hpp"
#include "distributions/families/RNGamma.hpp"
#include "distributions/families/Weibull.hpp"
#include "estimation/SearchSettings.hpp"
#include "support/RunAbort.hpp"

namespace {

using namespace kestrum;

void StartOnce() {
  // The initialiser of a function-local static runs on the first call only, so every later
  // benchmark finds the units started and pays nothing for it inside its timing loop.
  static const bool started = [] {
    StartUpUnits();
    NoWarnings = true;
    return true;
  }();
  (void)started;
}

// A family that counts its log-likelihood evaluations.
template <class RV>
class Counted final : public RV {
 public:
  // Starts at zero with each object, so the count belongs to one fit as long as a fresh object is
  // made for it.
  long Calls = 0;
  Real LnLikelihood(int32_t n, const Real x[]) override {
    ++Calls;
    // The qualified call runs the family's own version; an unqualified one would come back here
    // and recurse without end.
    return RV::LnLikelihood(n, x);
  }
};

// n scores at the quantiles (i - 1/2)/n of truth, 1-based.
std::vector<Real> Quantiles(GenericRV& truth, int n) {
  std::vector<Real> x(static_cast<std::size_t>(n) + 1, 0);
  // For n = 1000 the probabilities run from 0.0005 to 0.9995. The half step keeps them off 0 and
  // 1, where a family with unbounded support has no finite quantile. Slot 0 stays unused.
  for (int i = 1; i <= n; ++i)
    x[static_cast<std::size_t>(i)] = truth.InverseCDF((i - 0.5L) / n);
  return x;
}

template <class RV, class InitTruth, class InitStart>
void FitFamily(benchmark::State& state, InitTruth initTruth, InitStart initStart,
               const char* letters) {
  StartOnce();
  const int n = static_cast<int>(state.range(0));
  RV truth;
  initTruth(truth);
  const std::vector<Real> x = Quantiles(truth, n);
  long calls = 0;
  Real error = 0;
  for (auto _ : state) {
    // Built anew in each pass, so that every fit begins at the starting values and not at the
    // optimum the last one reached.
    Counted<RV> rv;
    initStart(rv);
    rv.MLFit(n, x.data(), letters);
    calls = rv.Calls;
    // LastFitError is shared state outside the object, so it is read straight after the fit,
    // before another can replace it.
    error = LastFitError;
    benchmark::DoNotOptimize(error);
  }
  // Both counters report the last fit alone, not a sum over passes.
  state.counters["evals"] = static_cast<double>(calls);
  state.counters["m2lnL"] = static_cast<double>(2 * error);
}

void BM_FitNormal(benchmark::State& s) {
  FitFamily<NormalRV>(s, [](NormalRV& r) { r.Init(100, 15); }, [](NormalRV& r) { r.Init(90, 10); }, "RR");
}
void BM_FitLogNormal(benchmark::State& s) {
  FitFamily<LogNormalRV>(s, [](LogNormalRV& r) { r.Init(6, 0.4L); }, [](LogNormalRV& r) { r.Init(5, 1); }, "RR");
}
void BM_FitWeibull(benchmark::State& s) {
  FitFamily<WeibullRV>(s, [](WeibullRV& r) { r.Init(520, 3.5L, 0); }, [](WeibullRV& r) { r.Init(400, 2, 0); },
                       "RRF");
}
void BM_FitRNGamma(benchmark::State& s) {
  FitFamily<RNGammaRV>(s, [](RNGammaRV& r) { r.Init(10, 0.02L); }, [](RNGammaRV& r) { r.Init(5, 0.01L); }, "RR");
}
void BM_FitExGaussian(benchmark::State& s) {
  // The true third parameter is about 0.00667 against a start of 0.01. The L suffix also matters:
  // 1 / 150 in integers would be 0.
  FitFamily<ExGaussianRV>(s, [](ExGaussianRV& r) { r.Init(450, 50, 1.0L / 150); },
                          [](ExGaussianRV& r) { r.Init(400, 40, 0.01L); }, "RRR");
}
void BM_FitCauchy(benchmark::State& s) {
  FitFamily<CauchyRV>(s, [](CauchyRV& r) { r.Init(50, 10); }, [](CauchyRV& r) { r.Init(40, 5); }, "RR");
}
void BM_FitLogistic(benchmark::State& s) {
  FitFamily<LogisticRV>(s, [](LogisticRV& r) { r.Init(100, 15); }, [](LogisticRV& r) { r.Init(90, 10); }, "RR");
}

// Each Arg becomes state.range(0), the number of scores. Iterations(1) times a single fit per size
// instead of letting the library repeat it.
#define KESTRUM_FIT_BENCH(fn) BENCHMARK(fn)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(1)
KESTRUM_FIT_BENCH(BM_FitNormal);
KESTRUM_FIT_BENCH(BM_FitLogNormal);
KESTRUM_FIT_BENCH(BM_FitWeibull);
KESTRUM_FIT_BENCH(BM_FitRNGamma);
KESTRUM_FIT_BENCH(BM_FitExGaussian);
KESTRUM_FIT_BENCH(BM_FitCauchy);
KESTRUM_FIT_BENCH(BM_FitLogistic);

}  // namespace

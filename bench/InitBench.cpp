// The Init of families that place their practical bounds by a quantile
// search, at a new parameter value each time as a fit calls it, followed by
// the log-likelihood of 1000 scores drawn from the family: one evaluation of
// a likelihood fit ("eval_ns"). In the same loop the bound computation Init
// ran before ("old_bounds_ns": the generic searches from the same provisional
// bounds) and the one it runs now ("bounds_ns") are timed on their own;
// "old_eval_ns" is an evaluation with the first in place of the second, and
// "speedup" old_eval_ns / eval_ns.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/StartUp.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/core/SearchRetrace.hpp"
#include "distributions/families/Wald3.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace {

using namespace kestrum;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct InitCase {
  const char* spec;                                  // the scores' distribution and the starting object
  std::function<void(GenericRV&, Real)> init;        // Init at the parameters scaled by the factor
  std::function<void(GenericRV&)> oldBounds;         // the searches Init ran
  std::function<void(GenericRV&)> newBounds;         // what Init runs now
};

void BM_InitAndLikelihood(benchmark::State& state, const InitCase& c) {
  static const bool started = [] {
    StartUpUnits();
    NoWarnings = true;
    return true;
  }();
  (void)started;
  constexpr int N = 1000;
  std::unique_ptr<GenericRV> rv;
  MakeDistribution(rv, c.spec);
  if (!rv) {
    state.SkipWithError("not made");
    return;
  }
  std::vector<Real> x(N + 1, 0);
  TheMersenne().SeedMT(20261221);
  for (int i = 1; i <= N; ++i) x[static_cast<std::size_t>(i)] = rv->Random();
  BuildDescriptions = false;
  double eval = 0;
  double oldBounds = 0;
  double newBounds = 0;
  int i = 0;
  for (auto _ : state) {
    // Parameters within 1% of the start, as in the late part of a fit.
    const Real factor = 1 + 1e-4L * static_cast<Real>(i++ % 100);
    const auto t0 = Clock::now();
    c.init(*rv, factor);
    benchmark::DoNotOptimize(rv->LnLikelihood(N, x.data()));
    const auto t1 = Clock::now();
    c.oldBounds(*rv);
    benchmark::DoNotOptimize(rv->UpperBound);
    const auto t2 = Clock::now();
    c.newBounds(*rv);
    benchmark::DoNotOptimize(rv->UpperBound);
    const auto t3 = Clock::now();
    eval += Seconds(t0, t1);
    oldBounds += Seconds(t1, t2);
    newBounds += Seconds(t2, t3);
  }
  BuildDescriptions = true;
  const double n = static_cast<double>(state.iterations());
  state.counters["eval_ns"] = eval * 1e9 / n;
  state.counters["bounds_ns"] = newBounds * 1e9 / n;
  state.counters["old_bounds_ns"] = oldBounds * 1e9 / n;
  state.counters["old_eval_ns"] = (eval - newBounds + oldBounds) * 1e9 / n;
  state.counters["speedup"] = (eval - newBounds + oldBounds) / eval;
}

const InitCase Wald3Case{
    "Wald3(1.5,1,2)",
    [](GenericRV& rv, Real f) { static_cast<Wald3RV&>(rv).Init(1.5L * f, 1, 2 / f); },
    [](GenericRV& g) {
      auto& rv = static_cast<Wald3RV&>(g);
      rv.LowerBound = 1e-35L;
      rv.UpperBound = 100 * rv.A / rv.Mu;
      rv.LowerBound = rv.InverseCDFBySearch(1e-35L);
      rv.UpperBound = rv.InverseCDFBySearch(NearlyOne);
    },
    [](GenericRV& g) {
      auto& rv = static_cast<Wald3RV&>(g);
      rv.LowerBound = 1e-35L;
      rv.UpperBound = 100 * rv.A / rv.Mu;
      rv.LowerBound = RetraceInverseCDFBySearch(rv, 1e-35L, rv.QuantileBand(1e-35L, Wald3RV::LowerTailZ));
      rv.UpperBound = RetraceInverseCDFBySearch(rv, NearlyOne, rv.QuantileBand(NearlyOne, Wald3RV::UpperTailZ));
    }};

BENCHMARK_CAPTURE(BM_InitAndLikelihood, Wald3, Wald3Case)->Unit(benchmark::kMicrosecond);

}  // namespace

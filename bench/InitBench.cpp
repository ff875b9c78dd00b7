// The Init of families that place their practical bounds by a quantile
// search, at a new parameter value each time as a fit calls it, followed by
// the log-likelihood of 1000 scores drawn from the family: one evaluation of
// a likelihood fit ("eval_ns"). In the same loop the bound computation Init
// ran before ("old_bounds_ns": the generic searches from the same provisional
// bounds) and the one it runs now ("bounds_ns") are timed on their own;
// "old_eval_ns" is an evaluation with the first in place of the second, and
// "speedup" old_eval_ns / eval_ns.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/StartUp.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/families/Beta.hpp"
#include "distributions/families/Chi.hpp"
#include "distributions/families/ChiSquare.hpp"
#include "distributions/families/ExWald.hpp"
#include "distributions/families/Pareto1.hpp"
#include "distributions/families/Poisson.hpp"
#include "distributions/families/Wald3.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace {

using namespace kestrum;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct InitCase {
  const char* spec;                                  // the starting object, and the scores' distribution
  std::function<void(GenericRV&, Real)> init;        // Init at the parameters scaled by the factor
  std::function<void(GenericRV&)> oldBounds;         // the searches Init ran
  std::function<void(GenericRV&)> newBounds;         // what Init runs now
  const char* scores = nullptr;                      // the scores' distribution when not spec (rounded)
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
  if (c.scores != nullptr) {
    // Counts with a mean too large to draw by enumeration: a normal's
    // values, rounded.
    std::unique_ptr<GenericRV> source;
    MakeDistribution(source, c.scores);
    for (int i = 1; i <= N; ++i) x[static_cast<std::size_t>(i)] = std::round(source->Random());
  } else {
    for (int i = 1; i <= N; ++i) x[static_cast<std::size_t>(i)] = rv->Random();
  }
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
    [](GenericRV& rv) { static_cast<Wald3RV&>(rv).SetBounds(); }};

const InitCase Pareto1Case{
    "Pareto1(2,3)",
    [](GenericRV& rv, Real f) { static_cast<Pareto1RV&>(rv).Init(2 / f, 3 * f); },
    [](GenericRV& g) {
      auto& rv = static_cast<Pareto1RV&>(g);
      rv.LowerBound = rv.K;
      const Real lnUpper = std::log(rv.K) - std::log(1e-6L) / rv.A;
      rv.UpperBound = lnUpper < MaxLnArg ? std::exp(lnUpper) : BigReal;
      const Real tolerance = rv.InversePrecisionX;
      rv.InversePrecisionX = std::max(tolerance, rv.UpperBound * 1e-16L);
      rv.UpperBound = rv.InverseCDFBySearch(NearlyOne);
      rv.InversePrecisionX = tolerance;
    },
    [](GenericRV& rv) { static_cast<Pareto1RV&>(rv).SetBounds(); }};

const InitCase ChiCase{
    "Chi(3)",
    [](GenericRV& rv, Real f) { static_cast<ChiRV&>(rv).Init(3 * f); },
    [](GenericRV& rv) {
      rv.LowerBound = 0;
      rv.UpperBound = 4;
      while (rv.CDF(rv.UpperBound) < 1 - 1e-35L) rv.UpperBound *= 2;
      rv.LowerBound = rv.InverseCDFBySearch(1e-35L);
      rv.UpperBound = rv.InverseCDFBySearch(1 - 1e-35L);
    },
    [](GenericRV& rv) { static_cast<ChiRV&>(rv).SetBounds(); }};

const auto ChiSquareOld = [](GenericRV& g) {
  auto& rv = static_cast<ChiSquareRV&>(g);
  rv.LowerBound = 0;
  rv.UpperBound = 4;
  while (rv.CDF(rv.UpperBound) < 1 - 1e-35L) rv.UpperBound *= 2;
  if (rv.Df > 10) return;
  if (rv.Df > 1) {
    rv.LowerBound = rv.InverseCDFBySearch(1e-6L);
    rv.UpperBound = rv.InverseCDFBySearch(NearlyOne);
  } else {
    rv.LowerBound = 1e-8L;
    rv.UpperBound = 18;
  }
};
const auto ChiSquareNew = [](GenericRV& rv) { static_cast<ChiSquareRV&>(rv).SetBounds(); };
const InitCase ChiSquareCase{
    "ChiSquare(5)", [](GenericRV& rv, Real f) { static_cast<ChiSquareRV&>(rv).Init(5 * f); }, ChiSquareOld,
    ChiSquareNew};
const InitCase ChiSquare30Case{
    "ChiSquare(30)", [](GenericRV& rv, Real f) { static_cast<ChiSquareRV&>(rv).Init(30 * f); }, ChiSquareOld,
    ChiSquareNew};

const auto BetaOld = [](GenericRV& rv) {
  rv.LowerBound = 1e-6L;
  for (int k = 0; k < 10001 && rv.CDF(rv.LowerBound) > 1e-6L; ++k) rv.LowerBound /= 2;
  rv.UpperBound = 1 - 1e-6L;
  for (int k = 0; k < 10001 && rv.CDF(rv.UpperBound) < NearlyOne; ++k) rv.UpperBound = rv.UpperBound / 2 + 0.5L;
};
const auto BetaNew = [](GenericRV& rv) { static_cast<BetaRV&>(rv).SetBounds(); };
const InitCase BetaCase{
    "Beta(2,3)", [](GenericRV& rv, Real f) { static_cast<BetaRV&>(rv).Init(2 * f, 3 / f); }, BetaOld, BetaNew};
const InitCase BetaSmallCase{
    "Beta(0.4,0.7)", [](GenericRV& rv, Real f) { static_cast<BetaRV&>(rv).Init(0.4L * f, 0.7L / f); }, BetaOld,
    BetaNew};

// ExWald's two embedded Wald3 stages each place their bounds; its own come
// from the first's.
const auto Wald3Old = Wald3Case.oldBounds;
const InitCase ExWaldCase{
    "ExWald(1.5,1,2,2)",
    [](GenericRV& rv, Real f) { static_cast<ExWaldRV&>(rv).Init(1.5L * f, 1, 2 / f, 2 * f); },
    [](GenericRV& g) {
      auto& rv = static_cast<ExWaldRV&>(g);
      Wald3Old(rv.WaldPart);
      Wald3Old(rv.WaldK);
    },
    [](GenericRV& g) {
      auto& rv = static_cast<ExWaldRV&>(g);
      rv.WaldPart.SetBounds();
      rv.WaldK.SetBounds();
    }};

// The walk to the upper bound from 10 standard deviations (and 10) above
// the mean, as Init took it.
const auto PoissonOld = [](GenericRV& g) {
  auto& rv = static_cast<PoissonRV&>(g);
  const auto massAbove = [&rv](Real k) {
    Real t = rv.PDF(k + 1);
    Real u = 0;
    for (Real i = k + 1; t > 0; i += 1) {
      u += t;
      if (t <= u * 1e-22L) break;
      t *= rv.Mu / (i + 1);
    }
    return u;
  };
  Real m = std::floor(rv.Mu + 10 * std::sqrt(rv.Mu) + 10);
  Real u = massAbove(m);
  while (!(u < 1e-20L)) u = massAbove(++m);
  while (m > 0 && u + rv.PDF(m) < 1e-20L) {
    u += rv.PDF(m);
    m -= 1;
  }
  rv.UpperBound = m + 1;
};
// Init itself places the bound; timed again here (its other steps are two
// assignments and a logarithm and an exponential).
const auto PoissonNew = [](GenericRV& g) {
  auto& rv = static_cast<PoissonRV&>(g);
  rv.Init(rv.Mu);
};
const InitCase PoissonCase{
    "Poisson(2500)", [](GenericRV& rv, Real f) { static_cast<PoissonRV&>(rv).Init(2500 * f); }, PoissonOld,
    PoissonNew};
const InitCase PoissonHugeCase{
    "Poisson(1000000)", [](GenericRV& rv, Real f) { static_cast<PoissonRV&>(rv).Init(1e6L * f); }, PoissonOld,
    PoissonNew, "Normal(1000000,1000)"};

BENCHMARK_CAPTURE(BM_InitAndLikelihood, Wald3, Wald3Case)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InitAndLikelihood, ExWald, ExWaldCase)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InitAndLikelihood, Pareto1, Pareto1Case)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InitAndLikelihood, Chi, ChiCase)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InitAndLikelihood, ChiSquare5, ChiSquareCase)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InitAndLikelihood, ChiSquare30, ChiSquare30Case)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InitAndLikelihood, Beta, BetaCase)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InitAndLikelihood, BetaSmallShapes, BetaSmallCase)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InitAndLikelihood, Poisson2500, PoissonCase)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InitAndLikelihood, Poisson1e6, PoissonHugeCase)->Unit(benchmark::kMicrosecond);

}  // namespace

// Cost of the generic routes of the base object for a family that supplies
// only its density: a distribution function by integration, a quantile by
// bracketing and bisection, and a mean by integration. The memo tables are
// emptied before each call, as an Init would, so that each call does the whole
// work; the memoised variants show the cost of a lookup. One density call is
// the yardstick, and a likelihood of 1000 observations is set against a plain
// loop of exp and log.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "app/StartUp.hpp"
#include "distributions/core/GenericRV.hpp"

namespace {

using kestrum::Real;

void Start() {
  static bool started = false;
  if (!started) {
    kestrum::StartUpUnits();
    started = true;
  }
}

// Uniform density on [0, 1], supplied alone.
class PDFOnlyUniform final : public kestrum::GenericRV {
 public:
  PDFOnlyUniform() {
    Kind = kestrum::RVKind::Continuous;
    MarkClosedForm({kestrum::Fn::PDF});
    Description = "PDFOnlyUniform";
    LowerBound = 0;
    UpperBound = 1;
    Initialized = true;
  }
  Real PDF(Real x) override { return (x < 0 || x > 1) ? 0 : 1; }
};

// A density with some arithmetic in it: the standard logistic density,
// supplied alone, on a practical support of [-40, 40].
class PDFOnlyLogistic final : public kestrum::GenericRV {
 public:
  PDFOnlyLogistic() {
    Kind = kestrum::RVKind::Continuous;
    MarkClosedForm({kestrum::Fn::PDF});
    Description = "PDFOnlyLogistic";
    LowerBound = -40;
    UpperBound = 40;
    Initialized = true;
  }
  Real PDF(Real x) override {
    if (x < LowerBound || x > UpperBound) return 0;
    Real e = std::exp(-x);
    return e / ((1 + e) * (1 + e));
  }
};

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

template <class Rv>
void BM_PDFCall(benchmark::State& state) {
  Start();
  Rv rv;
  kestrum::GenericRV& base = rv;
  Cycle<4> c{{0.1L, 0.35L, 0.6L, 0.85L}};
  for (auto _ : state) benchmark::DoNotOptimize(base.PDF(c.Next()));
}
BENCHMARK(BM_PDFCall<PDFOnlyUniform>);
BENCHMARK(BM_PDFCall<PDFOnlyLogistic>);

template <class Rv>
void BM_GenericCDF(benchmark::State& state) {
  Start();
  Rv rv;
  Cycle<4> c{{0.1L, 0.35L, 0.6L, 0.85L}};
  for (auto _ : state) {
    rv.ClearCaches();
    benchmark::DoNotOptimize(rv.CDF(c.Next()));
  }
}
BENCHMARK(BM_GenericCDF<PDFOnlyUniform>);
BENCHMARK(BM_GenericCDF<PDFOnlyLogistic>);

void BM_GenericCDFMemoised(benchmark::State& state) {
  Start();
  PDFOnlyUniform rv;
  Cycle<4> c{{0.1L, 0.35L, 0.6L, 0.85L}};
  for (auto _ : state) benchmark::DoNotOptimize(rv.CDF(c.Next()));
}
BENCHMARK(BM_GenericCDFMemoised);

template <class Rv>
void BM_GenericInverseCDF(benchmark::State& state) {
  Start();
  Rv rv;
  Cycle<4> c{{0.05L, 0.3L, 0.55L, 0.9L}};
  for (auto _ : state) {
    rv.ClearCaches();
    benchmark::DoNotOptimize(rv.InverseCDF(c.Next()));
  }
}
BENCHMARK(BM_GenericInverseCDF<PDFOnlyUniform>);
BENCHMARK(BM_GenericInverseCDF<PDFOnlyLogistic>);

template <class Rv>
void BM_GenericMean(benchmark::State& state) {
  Start();
  Rv rv;
  for (auto _ : state) {
    rv.ClearCaches();
    benchmark::DoNotOptimize(rv.Mean());
  }
}
BENCHMARK(BM_GenericMean<PDFOnlyUniform>);
BENCHMARK(BM_GenericMean<PDFOnlyLogistic>);

void BM_GenericMeanMemoised(benchmark::State& state) {
  Start();
  PDFOnlyUniform rv;
  for (auto _ : state) benchmark::DoNotOptimize(rv.Mean());
}
BENCHMARK(BM_GenericMeanMemoised);

// The likelihood of 1000 observations, against n exp and n log in a loop.
struct Sample {
  std::array<Real, 1001> x{};
  Sample() {
    for (int i = 1; i <= 1000; ++i) x[i] = -5 + 10.0L * i / 1001;
  }
};

void BM_LnLikelihood1000(benchmark::State& state) {
  Start();
  PDFOnlyLogistic rv;
  static const Sample s;
  for (auto _ : state) benchmark::DoNotOptimize(rv.LnLikelihood(1000, s.x.data()));
}
BENCHMARK(BM_LnLikelihood1000);

void BM_ExpPlusLogLoop1000(benchmark::State& state) {
  static const Sample s;
  for (auto _ : state) {
    Real sum = 0;
    for (int i = 1; i <= 1000; ++i) {
      Real e = std::exp(-s.x[i]);
      sum += std::log(e / ((1 + e) * (1 + e)));
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ExpPlusLogLoop1000);

}  // namespace

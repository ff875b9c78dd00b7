// The order-statistic and race families: per-call cost of the density and
// the distribution function for sample sizes 2, 10 and 1000 (at 64 points
// from the 1% to the 99% quantile), the cost of one re-initialisation (the
// part of a fit's evaluation besides the likelihood), and a maximum-
// likelihood fit of the minimum of five normals to 1000 scores beside the
// same fit of a plain normal.
//
// Each per-call benchmark reports its cost as a multiple of one exp of an
// extended real measured in the same run ("exps").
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
#include "distributions/derived/Order.hpp"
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

std::string OrderIIDSpec(int i, int n) {
  return "OrderIID(" + std::to_string(i) + "," + std::to_string(n) + ",Normal(0,1))";
}
std::string OrdBinarySpec(int i, int n) {
  return "OrdBinary(" + std::to_string(i) + "," + std::to_string(n / 2) + ",Normal(0,1)," +
         std::to_string(n - n / 2) + ",Normal(0.5,1))";
}

// Order over n normals, built component by component (a specification text
// holds at most 19).
std::unique_ptr<GenericRV> OrderOf(int i, int n) {
  auto rv = std::make_unique<OrderRV>();
  for (int j = 0; j < n; ++j) {
    std::unique_ptr<GenericRV> c;
    MakeDistribution(c, "Normal(" + std::to_string(j % 3) + ",1)");
    rv->AddComponent(std::move(c));
  }
  rv->Init(static_cast<int16_t>(i), static_cast<int16_t>(n));
  return rv;
}

enum class Family { OrderIID, OrdBinary, Order };

std::unique_ptr<GenericRV> MakeFamily(Family f, int i, int n) {
  StartOnce();
  std::unique_ptr<GenericRV> rv;
  switch (f) {
    case Family::OrderIID: MakeDistribution(rv, OrderIIDSpec(i, n)); break;
    case Family::OrdBinary: MakeDistribution(rv, OrdBinarySpec(i, n)); break;
    case Family::Order: rv = OrderOf(i, n); break;
  }
  if (rv && !rv->Initialized) rv.reset();
  return rv;
}

// state.range(0) is n; state.range(1) selects the order: 0 the minimum,
// 1 the median.
template <Family F, bool Density>
void PerCall(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int i = state.range(1) == 0 ? 1 : (n + 1) / 2;
  std::unique_ptr<GenericRV> rv = MakeFamily(F, i, n);
  if (!rv) {
    state.SkipWithError("not made");
    return;
  }
  std::array<Real, NPoints> x{};
  for (std::size_t k = 0; k < NPoints; ++k) x[k] = rv->InverseCDF(0.01L + 0.98L * k / (NPoints - 1));
  const double expNs = ExpNanoseconds();
  std::size_t k = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Density ? rv->PDF(x[k]) : rv->CDF(x[k]));
    k = (k + 1) % NPoints;
  }
  const auto stop = std::chrono::steady_clock::now();
  state.counters["exps"] = std::chrono::duration<double, std::nano>(stop - start).count() / state.iterations() / expNs;
}

// One re-initialisation after a change of a component's parameter.
template <Family F>
void Reinit(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::unique_ptr<GenericRV> rv = MakeFamily(F, 1, n);
  if (!rv) {
    state.SkipWithError("not made");
    return;
  }
  const int16_t index = F == Family::Order ? 2 : F == Family::OrdBinary ? 3 : 3;
  int k = 0;
  for (auto _ : state) rv->ResetParm(index, 0.001L * (k++ % 16));
}

#define SIZES ->Args({2, 0})->Args({10, 0})->Args({1000, 0})->Args({2, 1})->Args({10, 1})->Args({1000, 1})

void BM_OrderIID_PDF(benchmark::State& s) { PerCall<Family::OrderIID, true>(s); }
void BM_OrderIID_CDF(benchmark::State& s) { PerCall<Family::OrderIID, false>(s); }
void BM_OrdBinary_PDF(benchmark::State& s) { PerCall<Family::OrdBinary, true>(s); }
void BM_OrdBinary_CDF(benchmark::State& s) { PerCall<Family::OrdBinary, false>(s); }
void BM_Order_CDF(benchmark::State& s) { PerCall<Family::Order, false>(s); }
BENCHMARK(BM_OrderIID_PDF) SIZES;
BENCHMARK(BM_OrderIID_CDF) SIZES;
BENCHMARK(BM_OrdBinary_PDF) SIZES;
BENCHMARK(BM_OrdBinary_CDF) SIZES;
BENCHMARK(BM_Order_CDF) SIZES;

void BM_OrderIID_Reinit(benchmark::State& s) { Reinit<Family::OrderIID>(s); }
void BM_OrdBinary_Reinit(benchmark::State& s) { Reinit<Family::OrdBinary>(s); }
BENCHMARK(BM_OrderIID_Reinit)->Arg(2)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrdBinary_Reinit)->Arg(2)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_OrderStatisticsExpYardstick(benchmark::State& state) {
  std::array<Real, NPoints> x{};
  for (std::size_t i = 0; i < NPoints; ++i) x[i] = -12 + 14.0L * i / NPoints;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::exp(x[i]));
    i = (i + 1) % NPoints;
  }
}
BENCHMARK(BM_OrderStatisticsExpYardstick);

// 1000 scores from the minimum of five normals(500, 60), fitted from
// (480, 70); beside it the normal fitted to the same scores.
std::vector<Real> MinimumScores() {
  StartOnce();
  std::unique_ptr<GenericRV> truth;
  MakeDistribution(truth, "OrderIID(1,5,Normal(500,60))");
  std::vector<Real> x(1001, 0);
  TheMersenne().SeedMT(20240611);
  for (int i = 1; i <= 1000; ++i) x[static_cast<std::size_t>(i)] = truth->Random();
  return x;
}

void MLFitOf(benchmark::State& state, const char* start, const char* codes) {
  static const std::vector<Real> x = MinimumScores();
  for (auto _ : state) {
    std::unique_ptr<GenericRV> rv;
    MakeDistribution(rv, start);
    rv->MLFit(1000, x.data(), codes);
    benchmark::DoNotOptimize(rv->ithParm(1));
  }
}
void BM_MLFitOrderIID_1_5_Normal(benchmark::State& s) { MLFitOf(s, "OrderIID(1,5,Normal(480,70))", "FFRR"); }
void BM_MLFitNormalSameScores(benchmark::State& s) { MLFitOf(s, "Normal(480,70)", "RR"); }
BENCHMARK(BM_MLFitOrderIID_1_5_Normal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MLFitNormalSameScores)->Unit(benchmark::kMillisecond);

}  // namespace

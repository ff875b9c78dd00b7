// Cost of one draw from each generator, directly and through CurrentRNG.
#include <benchmark/benchmark.h>

#include "random/RNG.hpp"

namespace {

using kestrum::LinearCongruential;
using kestrum::Mersenne;
using kestrum::Real;
using kestrum::RNG;

void BM_MersenneRealRNG(benchmark::State& state) {
  Mersenne g;
  for (auto _ : state) benchmark::DoNotOptimize(g.RealRNG());
}
BENCHMARK(BM_MersenneRealRNG);

void BM_MersenneIntegerRNG(benchmark::State& state) {
  Mersenne g;
  for (auto _ : state) benchmark::DoNotOptimize(g.IntegerRNG());
}
BENCHMARK(BM_MersenneIntegerRNG);

void BM_LinearCongruentialRealRNG(benchmark::State& state) {
  LinearCongruential g;
  for (auto _ : state) benchmark::DoNotOptimize(g.RealRNG());
}
BENCHMARK(BM_LinearCongruentialRealRNG);

// Every draw of the system goes through the base pointer (a virtual call).
void BM_VirtualRealRNG(benchmark::State& state) {
  Mersenne mt;
  LinearCongruential lc;
  RNG* g = state.range(0) == 0 ? static_cast<RNG*>(&mt) : &lc;
  benchmark::DoNotOptimize(g);
  for (auto _ : state) benchmark::DoNotOptimize(g->RealRNG());
}
BENCHMARK(BM_VirtualRealRNG)->Arg(0)->Arg(1)->ArgName("lc");

}  // namespace

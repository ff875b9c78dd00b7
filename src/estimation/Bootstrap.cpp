#include "estimation/Bootstrap.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>

#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "estimation/FitCriteria.hpp"
#include "estimation/FitThreadState.hpp"
#include "estimation/SearchSettings.hpp"
#include "estimation/StandardErrors.hpp"
#include "random/RNG.hpp"
#include "support/Console.hpp"
#include "support/RunAbort.hpp"
#include "support/ThreadPool.hpp"

namespace kestrum {

namespace {

// SplitMix64's finaliser: a well-mixed 64-bit value from any input.
uint64_t Mix(uint64_t z) {
  z += 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// The run-wide state a fit reads or leaves behind, as it was, put back
// however the bootstrap ends: the refits run quietly, with a plain search
// (no grid or random starting points of the distribution's descriptor), and
// leave the fitted distribution's results as they were.
class SavedFitState {
 public:
  SavedFitState() : state_(FitThreadState::Capture()), rng_(CurrentRNG) {
    CurrentDistributionNumber = 0;
    NoWarnings = true;
  }
  ~SavedFitState() { CurrentRNG = rng_; }
  RNG* Generator() const { return rng_; }
  SavedFitState(const SavedFitState&) = delete;
  SavedFitState& operator=(const SavedFitState&) = delete;

 private:
  ScopedFitThreadState state_;
  RNG* rng_;
};

// Copies every parameter of from into to (made from the same text), in the
// parameters' own values, all at once.
bool CopyParameters(GenericRV& from, GenericRV& to) {
  ParmVector v;
  v.Init(std::string(static_cast<std::size_t>(std::max<int16_t>(from.NParms, 0)), 'R'), false);
  from.ParmsToVector(v);
  v.Rewind();
  to.ParmsFromVector(v);
  return to.Initialized;
}

// One replication's refit from the fitted parameters that rv holds; the
// free parameters' estimates go to out. False when the refit failed.
bool Refit(GenericRV& rv, int32_t n, const std::vector<Real>& sample, const std::string& fitControl,
           const std::vector<int16_t>& index, std::vector<Real>& out) {
  rv.MLFit(n, sample.data(), fitControl);
  const bool ok = rv.Initialized && std::isfinite(LastFitError) && LastFitError < RejectedParmsError &&
                  LastFitSummary.Message != "Reached max number of function evaluations.";
  if (!ok) return false;
  out.clear();
  for (int16_t i : index) out.push_back(rv.ithParm(i));
  return true;
}

}  // namespace

uint32_t BootstrapSeedFor(uint32_t runSeed, int dataSet, int distribution) {
  const uint64_t key = (static_cast<uint64_t>(runSeed) << 32) ^
                       (static_cast<uint64_t>(static_cast<uint32_t>(dataSet)) << 8) ^
                       static_cast<uint64_t>(static_cast<uint32_t>(distribution));
  return static_cast<uint32_t>(Mix(key) >> 32);
}

Real SortedQuantile(const std::vector<Real>& sorted, Real p) {
  if (sorted.empty()) return NAN;
  const Real h = (static_cast<Real>(sorted.size()) - 1) * p;
  const auto lo = static_cast<std::size_t>(std::floor(h));
  if (lo + 1 >= sorted.size()) return sorted.back();
  return sorted[lo] + (h - static_cast<Real>(lo)) * (sorted[lo + 1] - sorted[lo]);
}

BootstrapResult RunBootstrap(GenericRV& fitted, const std::string& spec,
                             const std::string& fitControl, int32_t n, int32_t replications,
                             uint32_t seed) {
  BootstrapResult result;
  result.Replications = replications;
  result.Seed = seed;
  const std::vector<std::string> names = ParameterNames(fitted);
  for (int16_t i = 1; i <= fitted.NParms; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    if (k < fitControl.size() && fitControl[k] != 'F' && fitControl[k] != 'f') {
      result.Index.push_back(i);
      result.Names.push_back(names[k]);
      result.Estimates.push_back(fitted.ithParm(i));
    }
  }
  const std::size_t m = result.Index.size();
  std::vector<std::vector<Real>> estimates(m);
  if (replications < 1 || n < 1) {
    result.Lower.assign(m, NAN);
    result.Median.assign(m, NAN);
    result.Upper.assign(m, NAN);
    return result;
  }

  SavedFitState saved;
  Mersenne generator;
  generator.SeedMT(static_cast<int32_t>(seed));
  // Replications go in blocks: the block's values are drawn in replication
  // order from the fit's generator, then its refits run, each on its own
  // object and values, so that they can run side by side.
  constexpr int32_t kBlock = 64;
  std::vector<std::vector<Real>> samples;
  std::vector<std::unique_ptr<GenericRV>> objects;
  std::vector<char> usable;
  std::vector<std::vector<Real>> found;
  std::vector<std::string> consoles;
  std::vector<std::exception_ptr> stops;
  for (int32_t first = 1; first <= replications; first += kBlock) {
    const int32_t count = std::min(kBlock, replications - first + 1);
    samples.assign(static_cast<std::size_t>(count), std::vector<Real>(static_cast<std::size_t>(n) + 1, 0));
    objects.clear();
    objects.resize(static_cast<std::size_t>(count));
    usable.assign(static_cast<std::size_t>(count), 0);
    found.assign(static_cast<std::size_t>(count), {});
    for (std::size_t b = 0; b < static_cast<std::size_t>(count); ++b) {
      std::unique_ptr<GenericRV>& rv = objects[b];
      if (!MakeDistributionOK(rv, spec) || rv == nullptr || !CopyParameters(fitted, *rv)) continue;
      CurrentRNG = &generator;
      bool drawn = true;
      for (int32_t i = 1; i <= n; ++i) {
        const Real v = rv->Random();
        samples[b][static_cast<std::size_t>(i)] = v;
        drawn = drawn && std::isfinite(v);
      }
      CurrentRNG = saved.Generator();
      usable[b] = drawn;
    }
    // The refits of a block run side by side on the run's threads, each on
    // its own object and values, with what each writes to the console held
    // and written in replication order afterwards, as one thread would.
    const FitThreadState caller = FitThreadState::Capture();
    consoles.assign(static_cast<std::size_t>(count), {});
    stops.assign(static_cast<std::size_t>(count), nullptr);
    ThreadPool::Shared().ParallelFor(count, [&](int i) {
      const auto b = static_cast<std::size_t>(i);
      if (!usable[b]) return;
      CaptureConsole capture;
      try {
        // Quiet, with a plain search, as the refits on the caller's thread.
        ScopedFitThreadState state(caller);
        CurrentDistributionNumber = 0;
        NoWarnings = true;
        ScopedThreadConsole scope(&capture);
        usable[b] = Refit(*objects[b], n, samples[b], fitControl, result.Index, found[b]);
      } catch (...) {
        stops[b] = std::current_exception();
      }
      consoles[b] = capture.Output();
    });
    for (std::size_t b = 0; b < static_cast<std::size_t>(count); ++b) {
      if (!consoles[b].empty()) Con().Write(consoles[b]);
      if (stops[b]) std::rethrow_exception(stops[b]);
    }
    // In replication order, whatever order the refits ran in.
    for (std::size_t b = 0; b < static_cast<std::size_t>(count); ++b) {
      if (!usable[b]) {
        ++result.Failed;
        continue;
      }
      for (std::size_t q = 0; q < m; ++q) estimates[q].push_back(found[b][q]);
    }
  }
  for (std::size_t q = 0; q < m; ++q) {
    std::sort(estimates[q].begin(), estimates[q].end());
    result.Lower.push_back(SortedQuantile(estimates[q], 0.025L));
    result.Median.push_back(SortedQuantile(estimates[q], 0.5L));
    result.Upper.push_back(SortedQuantile(estimates[q], 0.975L));
  }
  return result;
}

}  // namespace kestrum

// The parametric bootstrap of a likelihood fit: each replication draws n
// values from the fitted distribution with its own Random, refits a fresh
// copy of the distribution to them from the fitted parameters, and keeps the
// free parameters' estimates; the percentile intervals of those estimates
// and the share of replications whose fit failed describe the uncertainty.
//
// Every replication's values come from one generator seeded for the fit, in
// replication order, before the replication's refit; a refit depends on its
// values alone (a plain search from the fitted parameters, no random
// starting points), so the replications may be refitted in any order, or at
// the same time, with the same results.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/Real.hpp"

namespace kestrum {

class GenericRV;

struct BootstrapResult {
  int32_t Replications = 0;  // asked for
  int32_t Failed = 0;        // refits that failed (rejected parameters, no convergence, bad draws)
  uint32_t Seed = 0;         // the seed of the fit's generator
  uint32_t RunSeed = 0;      // the run's seed it was derived from (set by the caller)
  std::vector<int16_t> Index;  // free parameters (family order, from 1)
  std::vector<std::string> Names;  // their names (ParameterNames)
  std::vector<Real> Estimates;     // their fitted values
  // For each free parameter, over the successful replications: the 2.5%,
  // 50% and 97.5% points (R's type 7 interpolation), NaN when none succeeded.
  std::vector<Real> Lower, Median, Upper;
};

// The seed of one fit's generator: the run's bootstrap seed mixed with the
// data set and distribution numbers, so that every fit has its own stream
// whatever order the fits run in.
uint32_t BootstrapSeedFor(uint32_t runSeed, int dataSet, int distribution);

// Runs B replications for the fitted distribution (made from spec, fitted
// to n scores with the letters fitControl). fitted is only read.
BootstrapResult RunBootstrap(GenericRV& fitted, const std::string& spec,
                             const std::string& fitControl, int32_t n, int32_t replications,
                             uint32_t seed);

// The p-quantile of sorted values by linear interpolation between order
// statistics (R's type 7); NaN for no values.
Real SortedQuantile(const std::vector<Real>& sorted, Real p);

}  // namespace kestrum

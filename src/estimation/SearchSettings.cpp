/*
 * Holds the search defaults and the per-thread fit state, and gives them their initial values at
 * start-up.
 */
#include "estimation/SearchSettings.hpp"

#include "estimation/RunSearch.hpp"

namespace kestrum {

SearchSettings SearchDefaults;
thread_local constinit int16_t CurrentDistributionNumber = 1;
thread_local std::string LastConvergenceMessage;
thread_local constinit Real LastFitError = 0;
thread_local FitSummary LastFitSummary;

void EstimationStart() {
  SearchDefaults = SearchSettings{};
  CurrentDistributionNumber = 1;
  LastConvergenceMessage.clear();
  LastFitError = 0;
  LastFitSummary = FitSummary{};
  // Resets the calling thread's table only; other threads keep their own.
  SearchDescriptors.fill(SearchDescriptor{});
}

}  // namespace kestrum

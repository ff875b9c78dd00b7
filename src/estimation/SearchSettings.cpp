#include "estimation/SearchSettings.hpp"

#include "estimation/RunSearch.hpp"

namespace kestrum {

SearchSettings SearchDefaults;
int16_t CurrentDistributionNumber = 1;
std::string LastConvergenceMessage;
Real LastFitError = 0;
FitSummary LastFitSummary;

void EstimationStart() {
  SearchDefaults = SearchSettings{};
  CurrentDistributionNumber = 1;
  LastConvergenceMessage.clear();
  LastFitError = 0;
  LastFitSummary = FitSummary{};
  SearchDescriptors.fill(SearchDescriptor{});
}

}  // namespace kestrum

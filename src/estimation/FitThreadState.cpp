#include "estimation/FitThreadState.hpp"

#include "distributions/core/GenericRV.hpp"
#include "estimation/SearchSettings.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

FitThreadState FitThreadState::Capture() {
  FitThreadState s;
  s.NoWarnings = kestrum::NoWarnings;
  s.BuildDescriptions = kestrum::BuildDescriptions;
  s.InversePrecisionP = kestrum::InversePrecisionP;
  s.InversePrecisionX = kestrum::InversePrecisionX;
  s.Descriptors = SearchDescriptors;
  return s;
}

void FitThreadState::Install() const {
  kestrum::NoWarnings = NoWarnings;
  kestrum::BuildDescriptions = BuildDescriptions;
  kestrum::InversePrecisionP = InversePrecisionP;
  kestrum::InversePrecisionX = InversePrecisionX;
  SearchDescriptors = Descriptors;
  LastWarningCode = 0;
  LastFitError = 0;
  LastFitSummary = FitSummary{};
  LastConvergenceMessage.clear();
  CurrentDistributionNumber = 1;
}

}  // namespace kestrum

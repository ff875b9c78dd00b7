/*
 * Carries the run-wide fit settings from one thread to another: Capture reads them, Install writes
 * them and clears the fit records, and the scoped object wraps both around one fit.
 */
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
  // Capture takes none of the values reset from here on, so a caller that needs them again must
  // save them itself.
  LastWarningCode = 0;
  LastFitError = 0;
  LastFitSummary = FitSummary{};
  LastConvergenceMessage.clear();
  CurrentDistributionNumber = 1;
}

ScopedFitThreadState::ScopedFitThreadState(const FitThreadState& state)
    : saved_(FitThreadState::Capture()),
      number_(CurrentDistributionNumber),
      error_(LastFitError),
      summary_(LastFitSummary),
      message_(LastConvergenceMessage),
      code_(LastWarningCode) {
  // The member initialisers have already copied the records that this call clears.
  state.Install();
}

ScopedFitThreadState::~ScopedFitThreadState() {
  // Must come first: Install also resets the five records, so restoring them before it would lose
  // them.
  saved_.Install();
  CurrentDistributionNumber = number_;
  LastFitError = error_;
  LastFitSummary = summary_;
  LastConvergenceMessage = message_;
  LastWarningCode = code_;
}

}  // namespace kestrum

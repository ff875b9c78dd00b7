// The run-wide values that every thread keeps its own copy of while it
// fits (the warning switch, the description switch, the quantile search
// tolerances, the search descriptors), taken from the thread that walked the
// arguments and given to each thread before it fits a data set, together
// with a fresh state of the fit in progress.
#pragma once

#include <cstdint>
#include <string>

#include "estimation/RunSearch.hpp"
#include "estimation/SearchSettings.hpp"
#include "support/Real.hpp"

namespace kestrum {

struct FitThreadState {
  bool NoWarnings = false;
  bool BuildDescriptions = true;
  Real InversePrecisionP = 1e-7L;
  Real InversePrecisionX = 0.001L;
  SearchDescriptorTable Descriptors;

  // The calling thread's values.
  static FitThreadState Capture();
  // Gives the calling thread these values, no warning code and no record of
  // an earlier fit.
  void Install() const;
};

// Gives the calling thread another thread's values (Install) for as long as
// it lives, and then puts back the calling thread's own, with its record of
// the fit in progress, so that a worker lends itself to one fit and leaves
// as it came.
class ScopedFitThreadState {
 public:
  explicit ScopedFitThreadState(const FitThreadState& state);
  ~ScopedFitThreadState();
  ScopedFitThreadState(const ScopedFitThreadState&) = delete;
  ScopedFitThreadState& operator=(const ScopedFitThreadState&) = delete;

 private:
  FitThreadState saved_;
  int16_t number_;
  Real error_;
  FitSummary summary_;
  std::string message_;
  int32_t code_;
};

}  // namespace kestrum

// Run-wide settings of the estimation engine: the defaults that every search
// object copies when it is created, and the state of the latest search and fit
// that the reports read. (The search settings that every distribution object
// copies at construction, SimplexStartingStep, SimplexMinStepSize and
// SimplexMaxIterDefault, belong to the distribution unit.)
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/Real.hpp"

namespace kestrum {

struct SearchSettings {
  // Copied by every SimplexObj when it is created.
  Real StartStepSize = 1;            // initial step along every direction
  int32_t MaxIteration = 1000000;    // evaluation limit (command SIMPLEXMAXITERATION)
  int32_t MaxIterNoImprove = 500;    // evaluations allowed since the last improvement
  int32_t MaxIterSmallImprove = 10000;  // ... since the last improvement above SmallImprove
  Real MinStepSize = 1e-5L;          // a stage that moves less than this ends the search
  Real AcceptableError = 1e-10L;     // an error at most this ends the search (off when < 0)
  Real MinImprovement = 1e-5L;       // relative improvement factor of the end-of-stage test
  Real SmallImprove = 0;             // an improvement larger than this counts as big
};

// The settings in force; EstimationStart restores the initial values.
extern SearchSettings SearchDefaults;

// The state of the fit in progress below is kept per thread, so that several
// fits can run at once, each on its own thread.

// Number (1..10) of the distribution that the main loop is fitting; every
// SimplexObj copies it to select its search descriptor.
extern thread_local constinit int16_t CurrentDistributionNumber;

// Why the latest search on this thread ended.
extern thread_local std::string LastConvergenceMessage;

// The best error of the latest fit on this thread.
extern thread_local constinit Real LastFitError;

// How the latest fit's search ended, for the reports.
struct FitSummary {
  bool Valid = false;            // a fit operation of the estimation unit filled it
  std::string Message;           // the stop rule of the last search
  int32_t Evaluations = 0;       // error evaluations of the whole fit
  int32_t Restarts = 0;          // searches restarted from the best point
  Real RestartGain = 0;          // how much the restarts lowered the error
  bool RestartMattered = false;  // ... by more than the acceptable error
  int16_t FreeCount = 0;         // free parameters packed into the search
  // Parameters (their indexes in the family's order) that ended at a limit
  // of their transform, and that limit.
  std::vector<std::pair<int16_t, Real>> AtLimit;
};
extern thread_local FitSummary LastFitSummary;

// Start-up of the estimation unit: search defaults and the ten search
// descriptors take their initial values.
void EstimationStart();

}  // namespace kestrum

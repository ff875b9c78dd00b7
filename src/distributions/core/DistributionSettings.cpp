// The run-wide settings of the distribution unit and its start function.
#include "distributions/core/GenericRV.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

// Each thread has its own copy of these three, starting from the values here, so a change on one
// thread is not seen on another.
thread_local constinit Real InversePrecisionP = 1e-7L;
thread_local constinit Real InversePrecisionX = 0.001L;
thread_local constinit bool BuildDescriptions = true;
bool RateParameters = true;
Real SimplexStartingStep = 0.02L;
Real SimplexMinStepSize = 1e-8L;
int32_t SimplexMaxIterDefault = 2000;
GivenSearchSettings GivenSettings;

// Without its flag, a control keeps the value the object was constructed with. RegisterFamilyRow
// calls this before the family's init.
void ApplyGivenSettings(GenericRV& rv) {
  if (GivenSettings.StartingStep) rv.SimplexTol1 = SimplexStartingStep;
  if (GivenSettings.MinStepSize) rv.SimplexTol2 = SimplexMinStepSize;
  if (GivenSettings.InversePrecisionX) rv.InversePrecisionX = InversePrecisionX;
  if (GivenSettings.MaxIteration) rv.SimplexMaxIter = GivenSettings.MaxIterationValue;
}

// Repeats the initial values above; the thread_local ones are reset for the calling thread alone.
void DistributionsStart() {
  InversePrecisionP = 1e-7L;
  InversePrecisionX = 0.001L;
  BuildDescriptions = true;
  RateParameters = true;
  SimplexStartingStep = 0.02L;
  SimplexMinStepSize = 1e-8L;
  SimplexMaxIterDefault = 2000;
  GivenSettings = GivenSearchSettings{};
  NoWarnings = false;
}

}  // namespace kestrum

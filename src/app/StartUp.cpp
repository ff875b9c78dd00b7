#include "app/StartUp.hpp"

#include "estimation/SearchSettings.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"

namespace kestrum {

void StartUpUnits() {
  SupportStart();
  RandomUnitStart();
  EstimationStart();
}

}  // namespace kestrum

#include "app/StartUp.hpp"

#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"

namespace kestrum {

void StartUpUnits() {
  SupportStart();
  RandomUnitStart();
}

}  // namespace kestrum

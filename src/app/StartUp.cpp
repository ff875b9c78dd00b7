#include "app/StartUp.hpp"

#include "support/Dat2Str.hpp"

namespace kestrum {

void StartUpUnits() {
  SupportStart();
}

}  // namespace kestrum

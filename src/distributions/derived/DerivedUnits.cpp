#include "distributions/derived/DerivedUnits.hpp"

namespace kestrum {

void DerivedUnitsStart() {}

}  // namespace kestrum

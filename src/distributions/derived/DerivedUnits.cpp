#include "distributions/derived/DerivedUnits.hpp"

namespace kestrum {

void DerivedUnitsStart() {
  OrderStatisticsUnitStart();
}

}  // namespace kestrum

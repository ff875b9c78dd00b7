#include "distributions/derived/DerivedUnits.hpp"

namespace kestrum {

void DerivedUnitsStart() {
  MixtureUnitStart();
  InfMixUnitStart();
  ConvolutionUnitStart();
  DifferenceUnitStart();
}

}  // namespace kestrum

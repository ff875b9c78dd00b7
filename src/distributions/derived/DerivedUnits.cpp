/*
 * Runs the derived units' start functions one after another: transformations, then truncation and
 * bounding, mixtures, sums and differences, order statistics and bins.
 */
#include "distributions/derived/DerivedUnits.hpp"

namespace kestrum {

void DerivedUnitsStart() {
  LinearTransUnitStart();
  PowerTransUnitStart();
  LnTransUnitStart();
  ExpTransUnitStart();
  InverseTransUnitStart();
  ArcsinTransUnitStart();
  TruncatedUnitStart();
  BoundedUnitStart();
  MixtureUnitStart();
  InfMixUnitStart();
  ConvolutionUnitStart();
  DifferenceUnitStart();
  OrderStatisticsUnitStart();
  BinsUnitStart();
}

}  // namespace kestrum

/*
 * Runs the start function of each elementary family unit in one fixed sequence, so a new unit's
 * families get registered by adding its call here at the place they should take in the listing.
 */
#include "distributions/families/FamilyUnits.hpp"

namespace kestrum {

void FamilyUnitsStart() {
  // This call and the next create the shared standard objects that other families use later:
  // GearyRV::Init reaches StandardNormal through its quantile, and GammaRV::Init takes its upper
  // bound from StandardExponential.
  NormalUnitStart();
  ExponentialUnitStart();
  UniformUnitStart();
  GammaUnitStart();
  BetaUnitStart();
  LogNormalUnitStart();
  WeibullUnitStart();
  ExGaussianUnitStart();
  ExGaussMnUnitStart();
  ExGaussRatUnitStart();
  ExpoNoUnitStart();
  Wald3UnitStart();
  ExWaldUnitStart();
  ExWaldMnUnitStart();
  ExWaldMSMUnitStart();
  ExpSumUnitStart();
  ExpSumTUnitStart();
  tUnitStart();
  FUnitStart();
  ChiSquareUnitStart();
  ChiUnitStart();
  NoncentralFUnitStart();
  StudRngUnitStart();
  rPearsonUnitStart();
  LillieforsUnitStart();
  GearyUnitStart();
  CauchyUnitStart();
  LogisticUnitStart();
  LaPlaceUnitStart();
  ExtremeValUnitStart();
  Pareto1UnitStart();
  RayleighUnitStart();
  TriangularUnitStart();
  TriangularGUnitStart();
  HyperTanUnitStart();
  NakaRushtonUnitStart();
  GenErrUnitStart();
  CosineUnitStart();
  QuickUnitStart();
  UniGapUnitStart();
  RNGammaUnitStart();
  UniformIntUnitStart();
  ListUnitStart();
  GeometricUnitStart();
  ConstantUnitStart();
  PoissonUnitStart();
  BinomialUnitStart();
  QuantalUnitStart();
  ZfromPUnitStart();
  YNdPrimeUnitStart();
  APrimeUnitStart();
}

}  // namespace kestrum

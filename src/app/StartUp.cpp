#include "app/StartUp.hpp"

#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/derived/DerivedUnits.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "estimation/SearchSettings.hpp"
#include "numerics/FuncObj.hpp"
#include "numerics/SpecFun.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"

namespace kestrum {

void StartUpUnits() {
  SupportStart();
  RandomUnitStart();
  SpecialFunctionsStart();
  FuncObjStart();
  EstimationStart();
  DistributionsStart();
  RegistryStart();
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
}

}  // namespace kestrum

#include "app/StartUp.hpp"

#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/families/Normal.hpp"
#include "distributions/families/Exponential.hpp"
#include "distributions/families/Uniform.hpp"
#include "distributions/families/Gamma.hpp"
#include "distributions/families/Beta.hpp"
#include "distributions/families/LogNormal.hpp"
#include "distributions/families/Weibull.hpp"
#include "distributions/families/ExGaussian.hpp"
#include "distributions/families/ExGaussMn.hpp"
#include "distributions/families/ExGaussRat.hpp"
#include "distributions/families/ExpoNo.hpp"
#include "distributions/families/Wald3.hpp"
#include "distributions/families/ExWald.hpp"
#include "distributions/families/ExWaldMn.hpp"
#include "distributions/families/ExWaldMSM.hpp"
#include "distributions/families/ExpSum.hpp"
#include "distributions/families/ExpSumT.hpp"
#include "distributions/families/t.hpp"
#include "distributions/families/F.hpp"
#include "distributions/families/ChiSquare.hpp"
#include "distributions/families/Chi.hpp"
#include "distributions/families/NoncentralF.hpp"
#include "distributions/families/StudRng.hpp"
#include "distributions/families/rPearson.hpp"
#include "distributions/families/Lilliefors.hpp"
#include "distributions/families/Geary.hpp"
#include "distributions/families/Cauchy.hpp"
#include "distributions/families/Logistic.hpp"
#include "distributions/families/LaPlace.hpp"
#include "distributions/families/ExtremeVal.hpp"
#include "distributions/families/Pareto1.hpp"
#include "distributions/families/Rayleigh.hpp"
#include "distributions/families/Triangular.hpp"
#include "distributions/families/TriangularG.hpp"
#include "distributions/families/HyperTan.hpp"
#include "distributions/families/NakaRushton.hpp"
#include "distributions/families/GenErr.hpp"
#include "distributions/families/Cosine.hpp"
#include "distributions/families/Quick.hpp"
#include "distributions/families/UniGap.hpp"
#include "distributions/families/RNGamma.hpp"
#include "distributions/families/UniformInt.hpp"
#include "distributions/families/List.hpp"
#include "distributions/families/Geometric.hpp"
#include "distributions/families/Constant.hpp"
#include "distributions/families/Poisson.hpp"
#include "distributions/families/Binomial.hpp"
#include "distributions/families/Quantal.hpp"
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

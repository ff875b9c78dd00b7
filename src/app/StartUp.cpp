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
}

}  // namespace kestrum

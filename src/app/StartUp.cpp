/*
 * A plain sequence of calls with no condition or state of its own, so a repeated StartUpUnits runs
 * every start function again, from run-time support up to the derived units.
 */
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
  FamilyUnitsStart();
  DerivedUnitsStart();
}

}  // namespace kestrum

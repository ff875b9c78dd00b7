#include "distributions/families/ExWaldMSM.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "distributions/families/ResponseTimeSupport.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
// Smallest value of each parameter.
constexpr Real Smallest = 0.001L;
}  // namespace

ExWaldMSMRV::ExWaldMSMRV() {
  Description = "ExWaldMSM";
  NParms = 3;
  FitControl = "RRR";
  Parms.Init(FitControl, true);
  static constexpr ParmRow Rows[] = {
      LowerBounded<&ExWaldMSMRV::WaldMean>(Smallest),
      LowerBounded<&ExWaldMSMRV::WaldSD>(Smallest),
      LowerBounded<&ExWaldMSMRV::ExpMean>(Smallest)
  };
  static constexpr ParmTable Table{Rows, ReinitWith<static_cast<void (ExWaldMSMRV::*)(Real, Real, Real)>(&ExWaldMSMRV::Init)>,
                                  "Tried to retrieve illegal parameter in ExWaldMSM",
                                  "Tried to reset illegal parameter of ExWaldMSM"};
  UseParmTable(Table);
}

void ExWaldMSMRV::Init(Real waldMean, Real waldSD, Real expMean) {
  Initialized = false;
  if (waldMean < Smallest) {
    Warning(4, "Trying to initialize ExWaldMSM distrib. with too small Mean.");
    return;
  }
  if (waldSD < Smallest) {
    Warning(4, "Trying to initialize ExWaldMSM distrib. with too small SD.");
    return;
  }
  if (expMean <= Smallest) {
    Warning(4, "Trying to initialize ExWaldMSM distrib. with too small ExpMean.");
    return;
  }
  const Real boundary = std::sqrt(waldMean) * waldMean / waldSD;
  const Real drift = boundary / waldMean;
  {
    // The family describes itself by its own parameters.
    DescriptionsSuppressed quiet;
    ExWaldRV::Init(drift, 1, boundary, 1 / expMean);
  }
  if (!Initialized) return;
  WaldMean = waldMean;
  WaldSD = waldSD;
  ExpMean = expMean;
  if (BuildDescriptions)
    DescribeFamily(Description, "ExWaldMSM", {ParmText(waldMean), ParmText(waldSD), ParmText(expMean)});
}

void ExWaldMSMUnitStart() {
  RegisterFamilyRow<ExWaldMSMRV>(
      {.Name = "ExWaldMSM",
       .NParms = 3,
       .ParmNames = "WaldMean,WaldSD,ExpMean",
       .TypeCodes = "RRRUU",
       .CountMessage = "ExWaldMSM distribution requires 3 parameters."},
      [](ExWaldMSMRV& rv, const ParsedCommand& p) { rv.Init(ArgReal(p, 1), ArgReal(p, 2), ArgReal(p, 3)); });
}

}  // namespace kestrum

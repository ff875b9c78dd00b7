#include "distributions/families/ExWaldMSM.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/families/FamilySupport.hpp"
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

Real ExWaldMSMRV::ithParm(int16_t i) {
  switch (i) {
    case 1: return WaldMean;
    case 2: return WaldSD;
    case 3: return ExpMean;
    default: Warning(11, "Tried to retrieve illegal parameter in ExWaldMSM"); return 0;
  }
}

void ExWaldMSMRV::ResetParm(int16_t i, Real x) {
  switch (i) {
    case 1: Init(x, WaldSD, ExpMean); break;
    case 2: Init(WaldMean, x, ExpMean); break;
    case 3: Init(WaldMean, WaldSD, x); break;
    default: Warning(11, "Tried to reset illegal parameter of ExWaldMSM"); break;
  }
}

void ExWaldMSMRV::ParmsToVector(ParmVector& v) {
  if (v.NextIsFree()) v.PutLowerBounded(WaldMean, Smallest);
  if (v.NextIsFree()) v.PutLowerBounded(WaldSD, Smallest);
  if (v.NextIsFree()) v.PutLowerBounded(ExpMean, Smallest);
}

void ExWaldMSMRV::ParmsFromVector(ParmVector& v) {
  LastWarningCode = 0;
  Real waldMean = WaldMean;
  Real waldSD = WaldSD;
  Real expMean = ExpMean;
  if (v.NextIsFree()) waldMean = v.GetLowerBounded(Smallest);
  if (v.NextIsFree()) waldSD = v.GetLowerBounded(Smallest);
  if (v.NextIsFree()) expMean = v.GetLowerBounded(Smallest);
  Init(waldMean, waldSD, expMean);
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

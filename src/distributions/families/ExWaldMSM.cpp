/*
 * Converts a Wald stage's mean and standard deviation, and an exponential mean, into the drift,
 * boundary and rate the ex-Wald computes with. Init checks and converts the three values, and the
 * inherited methods then work from the ex-Wald's fields. The family's own fields are written last,
 * once the ex-Wald has accepted the converted values.
 */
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
  static constexpr ParmRow Rows[] = {
      LowerBounded<&ExWaldMSMRV::WaldMean>(Smallest),
      LowerBounded<&ExWaldMSMRV::WaldSD>(Smallest),
      LowerBounded<&ExWaldMSMRV::ExpMean>(Smallest)
  };
  // The family's own Init, not the ex-Wald's.
  static constexpr auto OwnInit = static_cast<void (ExWaldMSMRV::*)(Real, Real, Real)>(&ExWaldMSMRV::Init);
  static constexpr ParmTable Table{"ExWaldMSM", "RRR", Rows, ReinitWith<OwnInit>};
  SetUpFamily(Table, Kind, {});
}

void ExWaldMSMRV::Init(Real waldMean, Real waldSD, Real expMean) {
  Initialized = false;
  if (waldMean < Smallest) return RefuseParms("Trying to initialize ExWaldMSM distrib. with too small Mean.");
  if (waldSD < Smallest) return RefuseParms("Trying to initialize ExWaldMSM distrib. with too small SD.");
  if (expMean <= Smallest)
    return RefuseParms("Trying to initialize ExWaldMSM distrib. with too small ExpMean.");
  // With unit diffusion the stage has mean boundary/drift and variance boundary/drift^3. Mean 4
  // and SD 2 give boundary 2 * 4 / 2 = 4 and drift 1, hence mean 4 and variance 4 again.
  const Real boundary = std::sqrt(waldMean) * waldMean / waldSD;
  const Real drift = boundary / waldMean;
  {
    // The family describes itself by its own parameters.
    DescriptionsSuppressed quiet;
    ExWaldRV::Init(drift, 1, boundary, 1 / expMean);
  }
  // The ex-Wald can refuse values that passed the checks above: mean 4, SD 2 and ExpMean 2 give
  // Disc = 1 - 2 * 0.5 = 0.
  if (!Initialized) return;
  WaldMean = waldMean;
  WaldSD = waldSD;
  ExpMean = expMean;
  if (BuildDescriptions)
    DescribeFamily(Description, "ExWaldMSM", {ParmText(waldMean), ParmText(waldSD), ParmText(expMean)});
}

void ExWaldMSMUnitStart() {
  RegisterFamilyRow<ExWaldMSMRV>(
      {"ExWaldMSM", 3, "WaldMean,WaldSD,ExpMean", "RRRUU", "ExWaldMSM distribution requires 3 parameters."},
      InitWithArgs<static_cast<void (ExWaldMSMRV::*)(Real, Real, Real)>(&ExWaldMSMRV::Init)>);
}

}  // namespace kestrum

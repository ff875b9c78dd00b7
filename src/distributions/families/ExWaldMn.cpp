#include "distributions/families/ExWaldMn.hpp"

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/families/FamilySupport.hpp"
#include "distributions/families/ResponseTimeSupport.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ExWaldMnRV::ExWaldMnRV() { Description = "ExWaldMn"; }

void ExWaldMnRV::Init(Real mu, Real sigma, Real a, Real oneOverRate) {
  Initialized = false;
  if (mu <= 0) {
    Warning(4, "Trying to initialize ExWaldMn distrib. with negative Mu.");
    return;
  }
  if (sigma <= 0) {
    Warning(4, "Trying to initialize ExWaldMn distrib. with negative Sigma.");
    return;
  }
  if (a <= 0) {
    Warning(4, "Trying to initialize ExWaldMn distrib. with negative A.");
    return;
  }
  if (oneOverRate <= 0) {
    Warning(4, "Trying to initialize ExWaldMn distrib. with negative ExpMean.");
    return;
  }
  {
    // The family describes itself by its own parameters.
    DescriptionsSuppressed quiet;
    ExWaldRV::Init(mu, sigma, a, 1 / oneOverRate);
  }
  if (!Initialized) return;
  OneOverRate = oneOverRate;
  if (BuildDescriptions)
    DescribeFamily(Description, "ExWaldMn", {ParmText(mu), ParmText(sigma), ParmText(a), ParmText(oneOverRate)});
}

Real ExWaldMnRV::ithParm(int16_t i) {
  switch (i) {
    case 1: return Mu;
    case 2: return Sigma;
    case 3: return A;
    case 4: return OneOverRate;
    default: Warning(11, "Tried to retrieve illegal parameter in ExWaldMn"); return 0;
  }
}

void ExWaldMnRV::ResetParm(int16_t i, Real x) {
  switch (i) {
    case 1: Init(x, Sigma, A, OneOverRate); break;
    case 2: Init(Mu, x, A, OneOverRate); break;
    case 3: Init(Mu, Sigma, x, OneOverRate); break;
    case 4: Init(Mu, Sigma, A, x); break;
    default: Warning(11, "Tried to reset illegal parameter of ExWaldMn"); break;
  }
}

void ExWaldMnRV::ParmsToVector(ParmVector& v) {
  if (v.NextIsFree()) v.PutLowerBounded(Mu, 0);
  if (v.NextIsFree()) v.PutLowerBounded(Sigma, 0);
  if (v.NextIsFree()) v.PutLowerBounded(A, 0);
  if (v.NextIsFree()) v.PutLowerBounded(OneOverRate, 0);
}

void ExWaldMnRV::ParmsFromVector(ParmVector& v) {
  LastWarningCode = 0;
  Real mu = Mu;
  Real sigma = Sigma;
  Real a = A;
  Real oneOverRate = OneOverRate;
  if (v.NextIsFree()) mu = v.GetLowerBounded(0);
  if (v.NextIsFree()) sigma = v.GetLowerBounded(0);
  if (v.NextIsFree()) a = v.GetLowerBounded(0);
  if (v.NextIsFree()) oneOverRate = v.GetLowerBounded(0);
  Init(mu, sigma, a, oneOverRate);
}

void ExWaldMnUnitStart() {
  RegisterFamilyRow<ExWaldMnRV>({.Name = "ExWaldMn",
                                 .NParms = 4,
                                 .ParmNames = "Mu,Sigma,A,OneOverRate",
                                 .TypeCodes = "RRRRU",
                                 .CountMessage = "ExWaldMn distribution requires 4 parameters."},
                                [](ExWaldMnRV& rv, const ParsedCommand& p) {
                                  ExWaldRV& slot = rv;
                                  slot.Init(ArgReal(p, 1), ArgReal(p, 2), ArgReal(p, 3), ArgReal(p, 4));
                                });
}

}  // namespace kestrum

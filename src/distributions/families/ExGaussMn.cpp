#include "distributions/families/ExGaussMn.hpp"

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/families/FamilySupport.hpp"
#include "distributions/families/ResponseTimeSupport.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ExGaussMnRV::ExGaussMnRV() { Description = "ExGaussMn"; }

void ExGaussMnRV::Init(Real mu, Real sigma, Real oneOverRate) {
  Initialized = false;
  // Sigma = 0 passes here and is refused by the ex-Gaussian's own check.
  if (sigma < 0) {
    Warning(4, "Trying to initialize ExGaussMn distrib. with negative standard deviation.");
    return;
  }
  if (oneOverRate <= 0) {
    Warning(4, "Trying to initialize ExGaussMn distrib. with zero or negative ExpMean.");
    return;
  }
  {
    // The family describes itself by its own parameters.
    DescriptionsSuppressed quiet;
    ExGaussianRV::Init(mu, sigma, 1 / oneOverRate);
  }
  if (!Initialized) return;
  OneOverRate = oneOverRate;
  if (BuildDescriptions)
    DescribeFamily(Description, "ExGaussMn", {ParmText(mu), ParmText(sigma), ParmText(oneOverRate)});
}

Real ExGaussMnRV::ithParm(int16_t i) {
  switch (i) {
    case 1: return Mu;
    case 2: return Sigma;
    case 3: return OneOverRate;
    default: Warning(11, "Tried to retrieve illegal parameter in ExGaussMn"); return 0;
  }
}

void ExGaussMnRV::ResetParm(int16_t i, Real x) {
  switch (i) {
    case 1: Init(x, Sigma, OneOverRate); break;
    case 2: Init(Mu, x, OneOverRate); break;
    case 3: Init(Mu, Sigma, x); break;
    default: Warning(11, "Tried to reset illegal parameter of ExGaussMn"); break;
  }
}

void ExGaussMnRV::ParmsToVector(ParmVector& v) {
  if (v.NextIsFree()) v.PutPlain(Mu);
  if (v.NextIsFree()) v.PutLowerBounded(Sigma, 0);
  if (v.NextIsFree()) v.PutLowerBounded(OneOverRate, 0);
}

void ExGaussMnRV::ParmsFromVector(ParmVector& v) {
  LastWarningCode = 0;
  Real mu = Mu;
  Real sigma = Sigma;
  Real oneOverRate = OneOverRate;
  if (v.NextIsFree()) mu = v.GetPlain();
  if (v.NextIsFree()) sigma = v.GetLowerBounded(0);
  if (v.NextIsFree()) oneOverRate = v.GetLowerBounded(0);
  Init(mu, sigma, oneOverRate);
}

void ExGaussMnUnitStart() {
  RegisterFamilyRow<ExGaussMnRV>({.Name = "ExGaussMn",
                                  .NParms = 3,
                                  .ParmNames = "Mu,Sigma,OneOverRate",
                                  .TypeCodes = "RRUUU",
                                  .CountMessage = "ExGaussMn distribution requires 3 parameters."},
                                 [](ExGaussMnRV& rv, const ParsedCommand& p) {
                                   ExGaussianRV& slot = rv;
                                   slot.Init(ArgReal(p, 1), ArgReal(p, 2), ArgReal(p, 3));
                                 });
}

}  // namespace kestrum

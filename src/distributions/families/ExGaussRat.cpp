#include "distributions/families/ExGaussRat.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/families/FamilySupport.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ExGaussRatRV::ExGaussRatRV() {
  Description = "ExGaussRat";
  NParms = 3;
  FitControl = "RRR";
  Parms.Init(FitControl, true);
}

void ExGaussRatRV::Init(Real mu, Real sigma, Real ratio) {
  ClearCaches();
  Initialized = false;
  if (sigma < 0) {
    Warning(4, "Trying to initialize ExGaussRat distrib. with negative standard deviation.");
    return;
  }
  if (ratio < 0) {
    Warning(4, "Trying to initialize ExGaussRat distrib. with negative ratio.");
    return;
  }
  // Rate = 1/(Sigma Ratio) exists only for positive Sigma and Ratio (and a
  // product that does not underflow to 0).
  if (sigma == 0) {
    Warning(4, "Trying to initialize ExGaussRat distrib. with zero standard deviation.");
    return;
  }
  const Real rate = 1 / (sigma * ratio);
  if (!std::isfinite(rate)) {
    Warning(4, "Trying to initialize ExGaussRat distrib. with zero ratio.");
    return;
  }
  StoreParameters(mu, sigma, rate);
  Ratio = ratio;
  if (BuildDescriptions) DescribeFamily(Description, "ExGaussRat", {ParmText(mu), ParmText(sigma), ParmText(ratio)});
  Initialized = true;
}

Real ExGaussRatRV::ithParm(int16_t i) {
  switch (i) {
    case 1: return Mu;
    case 2: return Sigma;
    case 3: return Ratio;
    default: Warning(11, "Tried to retrieve illegal parameter in ExGaussRat"); return 0;
  }
}

void ExGaussRatRV::ResetParm(int16_t i, Real x) {
  switch (i) {
    case 1: Init(x, Sigma, Ratio); break;
    case 2: Init(Mu, x, Ratio); break;
    case 3: Init(Mu, Sigma, x); break;
    default: Warning(11, "Tried to reset illegal parameter of ExGaussRat"); break;
  }
}

void ExGaussRatRV::ParmsToVector(ParmVector& v) {
  if (v.NextIsFree()) v.PutPlain(Mu);
  if (v.NextIsFree()) v.PutLowerBounded(Sigma, 0);
  if (v.NextIsFree()) v.PutLowerBounded(Ratio, 0);
}

void ExGaussRatRV::ParmsFromVector(ParmVector& v) {
  LastWarningCode = 0;
  Real mu = Mu;
  Real sigma = Sigma;
  Real ratio = Ratio;
  if (v.NextIsFree()) mu = v.GetPlain();
  if (v.NextIsFree()) sigma = v.GetLowerBounded(0);
  if (v.NextIsFree()) ratio = v.GetLowerBounded(0);
  Init(mu, sigma, ratio);
}

void ExGaussRatUnitStart() {
  RegisterFamilyRow<ExGaussRatRV>(
      {.Name = "ExGaussRat",
       .NParms = 3,
       .ParmNames = "Mu,Sigma,Ratio",
       .TypeCodes = "RRRUU",
       .CountMessage = "ExGaussRat distribution requires 3 parameters."},
      [](ExGaussRatRV& rv, const ParsedCommand& p) { rv.Init(ArgReal(p, 1), ArgReal(p, 2), ArgReal(p, 3)); });
}

}  // namespace kestrum

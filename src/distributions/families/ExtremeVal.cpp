#include "distributions/families/ExtremeVal.hpp"

#include <cmath>
#include <numbers>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/families/FamilySupport.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ExtremeValRV::ExtremeValRV() {
  Kind = RVKind::Continuous;
  NParms = 2;
  FitControl = "RR";
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Variance, Fn::Kurtosis});
  Description = "ExtremeVal";
  InversePrecisionP = 1e-8L;
  InversePrecisionX = 1e-8L;
  IntegralPrecision1 = 1e-8L;
  IntegralPrecision2 = 1e-8L;
  SimplexTol1 = 0.1L;
  SimplexTol2 = 1e-7L;
  SimplexMaxIter = 10000;
}

void ExtremeValRV::Init(Real alpha, Real beta) {
  ClearCaches();
  Initialized = false;
  // A scale of zero divides by zero, and a negative one turns the
  // distribution function into a decreasing function.
  if (beta <= 0) {
    Warning(4, "Trying to initialize ExtremeVal distrib. with negative/zero beta.");
    return;
  }
  Alpha = alpha;
  Beta = beta;
  invBeta_ = 1 / beta;
  LowerBound = InverseCDF(1e-35L);
  UpperBound = InverseCDF(NearlyOne);
  if (BuildDescriptions) Description = DescribeFamily("ExtremeVal", {RealToStr(alpha), RealToStr(beta)});
  Initialized = true;
}

Real ExtremeValRV::PDF(Real x) {
  if (x < LowerBound || x > UpperBound) return 0;
  const Real l = (Alpha - x) * invBeta_;
  return std::exp(l - std::exp(l)) * invBeta_;
}

Real ExtremeValRV::CDF(Real x) {
  if (x <= LowerBound) return 0;
  if (x >= UpperBound) return 1;
  return std::exp(-std::exp((Alpha - x) * invBeta_));
}

Real ExtremeValRV::InverseCDF(Real p) {
  // The quantile runs off to infinity at 0 and 1; there (and beyond) the
  // practical support ends.
  if (p <= 0) return LowerBound;
  if (p >= 1) return UpperBound;
  return Alpha - Beta * std::log(std::log(1 / p));
}

Real ExtremeValRV::Mean() { return Alpha + 0.577216L * Beta; }

Real ExtremeValRV::Variance() {
  const Real piBeta = std::numbers::pi_v<Real> * Beta;
  return piBeta * piBeta / 6;
}

Real ExtremeValRV::Kurtosis() { return 5.4L; }

Real ExtremeValRV::ithParm(int16_t i) {
  switch (i) {
    case 1: return Alpha;
    case 2: return Beta;
    default: Warning(11, "Tried to retrieve illegal parameter in ExtremeVal"); return 0;
  }
}

void ExtremeValRV::ResetParm(int16_t i, Real x) {
  switch (i) {
    case 1: Init(x, Beta); break;
    case 2: Init(Alpha, x); break;
    default: Warning(11, "Tried to reset illegal parameter of ExtremeVal"); break;
  }
}

void ExtremeValRV::ParmsToVector(ParmVector& v) {
  if (v.NextIsFree()) v.PutPlain(Alpha);
  if (v.NextIsFree()) v.PutPlain(Beta);
}

void ExtremeValRV::ParmsFromVector(ParmVector& v) {
  LastWarningCode = 0;
  Real alpha = Alpha;
  Real beta = Beta;
  if (v.NextIsFree()) alpha = v.GetPlain();
  if (v.NextIsFree()) beta = v.GetPlain();
  Init(alpha, beta);
}

void ExtremeValUnitStart() {
  RegisterFamilyRow<ExtremeValRV>(
      {.Name = "ExtremeVal",
       .NParms = 2,
       .ParmNames = "Alpha,Beta",
       .TypeCodes = "RRUUU",
       .CountMessage = "ExtremeVal distribution requires 2 parameters."},
      [](ExtremeValRV& rv, const ParsedCommand& p) { rv.Init(ArgReal(p, 1), ArgReal(p, 2)); });
}

}  // namespace kestrum

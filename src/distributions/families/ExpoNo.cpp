#include "distributions/families/ExpoNo.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "distributions/families/Normal.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ExpoNoRV::ExpoNoRV() {
  Kind = RVKind::Continuous;
  NParms = 2;
  FitControl = "RR";
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::CDF, Fn::Random});
  Description = "ExpoNo";
  InversePrecisionP = 1e-8L;
  InversePrecisionX = 1e-8L;
  IntegralPrecision1 = 1e-8L;
  IntegralPrecision2 = 1e-8L;
  SimplexTol1 = 0.1L;
  SimplexTol2 = 1e-7L;
  SimplexMaxIter = 10000;
  static constexpr ParmRow Rows[] = {Plain<&ExpoNoRV::Mu>(), LowerBounded<&ExpoNoRV::Sigma>(0)};
  static constexpr ParmTable Table{Rows, ReinitWith<&ExpoNoRV::Init>,
                                  "Tried to retrieve illegal parameter in ExpoNo",
                                  "Tried to reset illegal parameter of ExpoNo"};
  UseParmTable(Table);
}

void ExpoNoRV::Init(Real mu, Real sigma) {
  ClearCaches();
  Initialized = false;
  if (sigma <= 0) {
    Warning(4, "Trying to initialize ExpoNo distrib. with negative standard deviation.");
    return;
  }
  Mu = mu;
  Sigma = sigma;
  LowerBound = T(StandardNormal->LowerBound);
  UpperBound = T(StandardNormal->UpperBound);
  if (BuildDescriptions) DescribeFamily(Description, "ExpoNo", {ParmText(mu), ParmText(sigma)});
  Initialized = true;
}

Real ExpoNoRV::T(Real z) const {
  // e/(1 + e), written as 1/(1 + 1/e) for a positive exponent so that a
  // large exponent gives 1 rather than inf/inf.
  const Real a = Sigma * z + Mu;
  if (a > 0) return 1 / (1 + std::exp(-a));
  const Real e = std::exp(a);
  return e / (1 + e);
}

Real ExpoNoRV::CDF(Real x) {
  if (x < LowerBound) return 0;
  if (x >= UpperBound) return 1;
  return StandardNormal->CDF((std::log(x / (1 - x)) - Mu) / Sigma);
}

Real ExpoNoRV::Random() { return T(StandardNormal->Random()); }

void ExpoNoUnitStart() {
  RegisterFamilyRow<ExpoNoRV>({.Name = "ExpoNo",
                               .NParms = 2,
                               .ParmNames = "Mu,Sigma",
                               .TypeCodes = "RRUUU",
                               .CountMessage = "ExpoNo distribution requires 2 parameters."},
                              [](ExpoNoRV& rv, const ParsedCommand& p) { rv.Init(ArgReal(p, 1), ArgReal(p, 2)); });
}

}  // namespace kestrum

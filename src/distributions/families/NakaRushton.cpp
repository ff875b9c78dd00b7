#include "distributions/families/NakaRushton.hpp"

#include <cmath>
#include <numbers>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

NakaRushtonRV::NakaRushtonRV() {
  Kind = RVKind::Continuous;
  NParms = 1;
  FitControl = std::string("R");
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean});
  Description = "NakaRushton";
  InversePrecisionP = 1e-8L;
  InversePrecisionX = 1e-8L;
  IntegralPrecision1 = 1e-8L;
  IntegralPrecision2 = 1e-8L;
  static constexpr ParmRow Rows[] = {LowerBounded<&NakaRushtonRV::Scale>(0)};
  static constexpr ParmTable Table{Rows, ReinitWith<&NakaRushtonRV::Init>,
                                  "Tried to retrieve illegal parameter in NakaRushton",
                                  "Tried to reset illegal parameter of NakaRushton"};
  UseParmTable(Table);
}

void NakaRushtonRV::Init(Real scale) {
  ClearCaches();
  Initialized = false;
  if (scale <= 0) {
    Warning(4, "Trying to initialize Naka-Rushton distrib. with Scale <= 0.");
    return;
  }
  Scale = scale;
  ScaleSq = scale * scale;
  LowerBound = 0;
  UpperBound = InverseCDF(NearlyOne);
  if (BuildDescriptions) Description = DescribeFamily("NakaRushton", {RealToStr(scale)});
  Initialized = true;
}

// The formulas hold for x >= 0 only: below 0 they would give a negative
// density and a distribution function that falls again, so there is no
// mass there. Above the practical support they still apply.
Real NakaRushtonRV::PDF(Real x) {
  if (x < 0) return 0;
  const Real s = x * Scale;
  const Real y1 = s * s + 1;
  return 2 * x * ScaleSq / (y1 * y1);
}

Real NakaRushtonRV::CDF(Real x) {
  if (x < 0) return 0;
  const Real s = x * Scale;
  const Real y = s * s;
  return y / (y + 1);
}

Real NakaRushtonRV::InverseCDF(Real p) {
  if (p > NearlyOne) return UpperBound;
  if (p <= 0) return 0;
  return std::sqrt(p / ((1 - p) * ScaleSq));
}

Real NakaRushtonRV::Mean() { return std::numbers::pi_v<Real> / (2 * Scale); }

void NakaRushtonUnitStart() {
  RegisterFamilyRow<NakaRushtonRV>({.Name = "NakaRushton",
                                    .NParms = 1,
                                    .ParmNames = "Scale",
                                    .TypeCodes = "RUUUU",
                                    .CountMessage = "NakaRushton distribution requires 1 parameter."},
                                   [](NakaRushtonRV& rv, const ParsedCommand& p) { rv.Init(ArgReal(p, 1)); });
}

}  // namespace kestrum

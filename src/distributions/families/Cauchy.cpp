#include "distributions/families/Cauchy.hpp"

#include <cmath>
#include <numbers>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
constexpr Real Pi = std::numbers::pi_v<Real>;
}  // namespace

CauchyRV::CauchyRV() {
  Kind = RVKind::Continuous;
  NParms = 2;
  FitControl = "RR";
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::RawMoment, Fn::CenMoment});
  Description = "Cauchy";
  InversePrecisionP = 1e-8L;
  InversePrecisionX = 1e-8L;
  IntegralPrecision1 = 1e-4L;
  IntegralPrecision2 = 1e-4L;
  SimplexTol1 = 0.1L;
  SimplexTol2 = 1e-7L;
  SimplexMaxIter = 10000;
  TailLow = 1e-4L;
  TailHigh = 1 - 1e-4L;
  static constexpr ParmRow Rows[] = {Plain<&CauchyRV::Location>(), LowerBounded<&CauchyRV::Scale>(0)};
  static constexpr ParmTable Table{Rows, ReinitWith<&CauchyRV::Init>,
                                  "Tried to retrieve illegal parameter in Cauchy",
                                  "Tried to reset illegal parameter of Cauchy"};
  UseParmTable(Table);
}

void CauchyRV::Init(Real location, Real scale) {
  ClearCaches();
  Initialized = false;
  if (scale <= 0) {
    Warning(4, "Trying to initialize Cauchy distrib. with negative/zero scale.");
    return;
  }
  Location = location;
  Scale = scale;
  InvPi = 1 / Pi;
  Height = InvPi / scale;
  invScale_ = 1 / scale;
  LowerBound = InverseCDF(TailLow);
  UpperBound = InverseCDF(TailHigh);
  if (BuildDescriptions) Description = DescribeFamily("Cauchy", {RealToStr(location), RealToStr(scale)});
  Initialized = true;
}

Real CauchyRV::PDF(Real x) {
  const Real z = (x - Location) * invScale_;
  return Height / (1 + z * z);
}

Real CauchyRV::CDF(Real x) { return 0.5L + InvPi * std::atan((x - Location) * invScale_); }

Real CauchyRV::InverseCDF(Real p) {
  const Real w = (p - 0.5L) * Pi;
  return Location + Scale * std::sin(w) / std::cos(w);
}

Real CauchyRV::MGF(Real) {
  Warning(7, "MGF does not exist for Cauchy distribution.");
  return 0;
}

Real CauchyRV::RawMoment(int16_t k) {
  if (k == 0) return 1;
  Warning(7, "Raw moments do not exist for Cauchy distribution.");
  return 0;
}

Real CauchyRV::CenMoment(int16_t k) {
  if (k == 0) return 1;
  Warning(7, "Central moments do not exist for Cauchy distribution.");
  return 0;
}

void CauchyRV::MomentFit(int32_t, const Real[], const std::string&) {
  Warning(7, "Cannot estimate from moments with Cauchy distribution.");
}

void CauchyUnitStart() {
  RegisterFamilyRow<CauchyRV>({.Name = "Cauchy",
                               .NParms = 2,
                               .ParmNames = "Location,Scale",
                               .TypeCodes = "RRUUU",
                               .CountMessage = "Cauchy distribution requires 2 parameters."},
                              [](CauchyRV& rv, const ParsedCommand& p) { rv.Init(ArgReal(p, 1), ArgReal(p, 2)); });
}

}  // namespace kestrum

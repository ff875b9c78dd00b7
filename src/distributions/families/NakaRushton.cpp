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
  static constexpr ParmRow Rows[] = {LowerBounded<&NakaRushtonRV::Scale>(0)};
  static constexpr ParmTable Table{"NakaRushton", "R", Rows, ReinitWith<&NakaRushtonRV::Init>};
  SetUpFamily(Table, RVKind::Continuous,
              {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance, Fn::RawMoment, Fn::CenMoment});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
}

void NakaRushtonRV::Init(Real scale) {
  BeginInit();
  if (scale <= 0) return RefuseParms("Trying to initialize Naka-Rushton distrib. with Scale <= 0.");
  Scale = scale;
  ScaleSq = scale * scale;
  LowerBound = 0;
  UpperBound = InverseCDF(NearlyOne);
  AcceptParms({scale});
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

// The density falls as 2 / (Scale^2 x^3): the mean exists, no higher moment
// does, and they are reported as not existing (warning 7) instead of as the
// integral over the practical support.
Real NakaRushtonRV::Variance() {
  Warning(7, "Requested infinite variance of NakaRushton distribution.");
  return 0;
}

Real NakaRushtonRV::RawMoment(int16_t n) {
  if (n == 0) return 1;
  if (n == 1) return Mean();
  Warning(7, "Requested infinite raw moment of NakaRushton distribution.");
  return 0;
}

Real NakaRushtonRV::CenMoment(int16_t n) {
  if (n == 0) return 1;
  if (n == 1) return 0;
  Warning(7, "Requested infinite central moment of NakaRushton distribution.");
  return 0;
}

void NakaRushtonUnitStart() {
  RegisterFamilyRow<NakaRushtonRV>(
      {"NakaRushton", 1, "Scale", "RUUUU", "NakaRushton distribution requires 1 parameter."},
      InitWithArgs<&NakaRushtonRV::Init>);
}

}  // namespace kestrum

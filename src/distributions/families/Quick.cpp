#include "distributions/families/Quick.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
// Beyond l = e^this, 2^-l is below the smallest extended real.
const Real LnMaxExponent = std::log(MaxLnArg / Ln2);
}  // namespace

QuickRV::QuickRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&QuickRV::Scale>(0), LowerBounded<&QuickRV::Shape>(0)};
  static constexpr ParmTable Table{"Quick", "RR", Rows, ReinitWith<&QuickRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::RawMoment});
}

void QuickRV::Init(Real scale, Real shape) {
  BeginInit();
  if (scale <= 0) return RefuseParms("Trying to initialize Quick distrib. with nonpositive scale");
  if (shape <= 0) return RefuseParms("Trying to initialize Quick distrib. with nonpositive Shape");
  Scale = scale;
  Shape = shape;
  invScale_ = 1 / scale;
  LowerBound = 0;
  // Double until the distribution function is 1 in extended precision; for
  // a tiny Shape that point lies beyond the range of reals, and the
  // doubling stops at the largest power of two.
  UpperBound = 1;
  while (CDF(UpperBound) < 1 - 1e-35L && UpperBound < BigReal / 2) UpperBound *= 2;
  LowerBound = InverseCDF(1e-6L);
  UpperBound = InverseCDF(1 - 1e-35L);
  AcceptParms({scale, shape});
}

// No mass below 0. At 0 itself the density is taken as 0 (its limit for
// Shape > 1; it is Ln2 / Scale for Shape 1 and infinite below), as the
// other families whose support starts at 0 do.
Real QuickRV::PDF(Real x) {
  if (x <= 0) return 0;
  // In logarithms: (x / Scale)^Shape and 2^-l each leave the extended range
  // (a tiny Scale, a large Shape) long before the density does.
  const Real lnL = Shape * FastLog(x * invScale_);
  if (lnL > LnMaxExponent) return 0;  // 2^-l underflows
  const Real l = FastExp(lnL);
  return FastExp(lnL - l * Ln2) * Shape * Ln2 / x;
}

Real QuickRV::CDF(Real x) {
  if (x <= 0) return 0;
  const Real lnL = Shape * std::log(x * invScale_);
  if (lnL > LnMaxExponent) return 1;
  // 1 - 2^-l, without cancellation for a small l.
  return -std::expm1(-std::exp(lnL) * Ln2);
}

Real QuickRV::InverseCDF(Real p) {
  if (p <= 1e-35L) return LowerBound;
  if (p >= 1 - 1e-35L) return UpperBound;
  return Scale * std::exp(std::log(-std::log(1 - p) / Ln2) / Shape);
}

Real QuickRV::RawMoment(int16_t k) {
  return PowerOf(Scale, k) * PowerOf(Ln2, -k / Shape) * GammaFn((k + Shape) / Shape);
}

void QuickUnitStart() {
  RegisterFamilyRow<QuickRV>(
      {"Quick", 2, "Scale,Shape", "RRUUU", "Quick distribution requires 2 parameters.", true},
      InitWithArgs<&QuickRV::Init>);
}

}  // namespace kestrum

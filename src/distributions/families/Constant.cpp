/*
 * Puts all probability on one stored number, so every query reduces to a comparison with Value or
 * simple arithmetic on it. Init must run first: it sets Value and collapses both bounds onto it.
 * The conditional moments reuse the raw ones.
 */
#include "distributions/families/Constant.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ConstantRV::ConstantRV() {
  static constexpr ParmRow Rows[] = {Plain<&ConstantRV::Value>()};
  static constexpr ParmTable Table{"Constant", "R", Rows, ReinitWith<&ConstantRV::Init>};
  SetUpFamily(Table, RVKind::Discrete, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::RawMoment, Fn::CenMoment,
                                        Fn::Random, Fn::MGF, Fn::ConditionalRawMoment});
  NValues = 1;
}

void ConstantRV::Init(Real value) {
  BeginInit();
  // Narrowing comes first so that the bounds and the accepted parameter all carry the same rounded
  // number; exact comparisons with Value depend on that.
  Value = static_cast<double>(value);
  LowerBound = Value;
  UpperBound = Value;
  AcceptParms({Value});
}

// The one value is the only legal one and the nearest to everything; the
// mixtures and bounds that hold a Constant ask for both.
bool ConstantRV::LegalValue(Real x) { return x == Value; }
Real ConstantRV::NearestLegal(Real) { return Value; }
Real ConstantRV::IthValue(int32_t) { return Value; }
Real ConstantRV::Random() { return Value; }

Real ConstantRV::PDF(Real x) { return x == Value ? 1 : 0; }
Real ConstantRV::CDF(Real x) { return x >= Value ? 1 : 0; }
Real ConstantRV::MGF(Real t) { return std::exp(t * Value); }
Real ConstantRV::InverseCDF(Real) { return Value; }

Real ConstantRV::RawMoment(int16_t k) {
  // The zeroth moment is the total probability.
  if (k == 0) return 1;
  if (k < 0) return PowerOf(Value, k);
  // Starting from Value itself leaves k - 1 multiplications: for Value 2 and k = 3, r goes 2, 4,
  // 8.
  Real r = Value;
  for (int16_t i = 2; i <= k; ++i) r *= Value;
  return r;
}

Real ConstantRV::CenMoment(int16_t k) { return k == 0 ? 1 : 0; }

Real ConstantRV::ConditionalRawMoment(Real from, Real to, int16_t k) {
  // Both ends count as inside. An interval holding Value has probability 1, so the raw moment
  // needs no rescaling.
  if (from <= Value && Value <= to) return RawMoment(k);
  return 0;
}

void ConstantUnitStart() {
  RegisterFamilyRow<ConstantRV>(
      {"Constant", 1, "Value", "RUUUU", "Constant distribution requires 1 parameter."},
      InitWithArgs<&ConstantRV::Init>);
}

}  // namespace kestrum

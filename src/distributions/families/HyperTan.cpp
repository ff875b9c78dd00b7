#include "distributions/families/HyperTan.hpp"

#include <cmath>
#include <numbers>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

HyperTanRV::HyperTanRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&HyperTanRV::Scale>(0)};
  static constexpr ParmTable Table{"HyperTan", "R", Rows, ReinitWith<&HyperTanRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance,
                                          Fn::Median});
}

void HyperTanRV::Init(Real scale) {
  BeginInit();
  if (scale <= 0) return RefuseParms("Trying to initialize HyperTan distrib. with nonpositive scale");
  Scale = scale;
  LowerBound = InverseCDF(1e-6L);
  UpperBound = InverseCDF(NearlyOne);
  AcceptParms({scale});
}

// The density and distribution function follow the formula over the whole
// support x >= 0; the practical bounds serve the numerical routes only.
Real HyperTanRV::PDF(Real x) {
  if (x < 0) return 0;
  if (Scale * x > MaxLnArg / 2) return 0;
  const Real e = FastExp(Scale * x);
  const Real s = e + 1 / e;
  return 4 * Scale / (s * s);
}

Real HyperTanRV::CDF(Real x) {
  if (x <= 0) return 0;
  return std::tanh(Scale * x);
}

Real HyperTanRV::InverseCDF(Real p) {
  // The quantile runs off to infinity at 1 (and is undefined outside
  // [0, 1]); there the practical support ends.
  if (p <= 0) return LowerBound;
  if (p >= 1) return UpperBound;
  const Real q = 1 - p;
  return std::log(std::sqrt((1 + p) * q) / q) / Scale;
}

Real HyperTanRV::Mean() { return std::numbers::ln2_v<Real> / Scale; }

Real HyperTanRV::Variance() {
  const Real m = Mean();
  const Real piOverScale = std::numbers::pi_v<Real> / Scale;
  return piOverScale * piOverScale / 12 - m * m;
}

Real HyperTanRV::Median() { return 0.5493L / Scale; }

void HyperTanUnitStart() {
  RegisterFamilyRow<HyperTanRV>(
      {"HyperTan", 1, "Scale", "RUUUU", "HyperTan distribution requires 1 parameter.", true},
      InitWithArgs<&HyperTanRV::Init>);
}

}  // namespace kestrum

#include "distributions/families/Weibull.hpp"

#include <algorithm>
#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/families/Exponential.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
// The shape is held in this range, where the powers stay representable.
constexpr Real MinPower = 0.002L;
constexpr Real MaxPower = 500;
}  // namespace

WeibullRV::WeibullRV() {
  static constexpr ParmRow Rows[] = {
      LowerBounded<&WeibullRV::Scale>(0),
      LowerBounded<&WeibullRV::Power>(0),
      Plain<&WeibullRV::Origin>()
  };
  static constexpr ParmTable Table{"Weibull", "RRR", Rows, ReinitWith<&WeibullRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance,
                                          Fn::Random, Fn::LnLikelihood});
}

void WeibullRV::Init(Real scale, Real power, Real origin) {
  BeginInit();
  if (scale <= 0 || power <= 0) return RefuseParms("Tried to initialize Weibull with Scale &/or Power <= 0.");
  Scale = scale;
  Power = std::clamp(power, MinPower, MaxPower);
  Origin = origin;
  InvPower = 1 / Power;
  lnPowerOverScale_ = std::log(Power / scale);
  UpperBound = InverseCDF(NearlyOne);
  LowerBound = InverseCDF(1e-35L);
  AcceptParms({scale, Power, origin});
}

// The density and distribution function follow the formula over the whole
// support x > Origin; the practical bounds serve the numerical routes only.
Real WeibullRV::PDF(Real x) {
  if (x <= Origin) return 0;
  const Real z = (x - Origin) / Scale;
  const Real zPowerLess1 = PowerOf(z, Power - 1);
  return (Power / Scale) * zPowerLess1 * FastExp(-z * zPowerLess1);
}

// The log-likelihood as (Power - 1) ln z - z^Power summed, plus n times
// ln(Power / Scale): one logarithm and one exponential per score, where the
// density takes two of each. z^(Power - 1) and z^Power must be ordinary
// reals, as the density forms them.
Real WeibullRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  return ClosedLnLikelihood<0>(*this, n, x, lnPowerOverScale_, {}, [this](Real xi, Real& v, std::array<Real, 0>&) {
    if (!(xi > Origin)) return false;
    const Real lnZ = FastLog((xi - Origin) / Scale);
    const Real a = (Power - 1) * lnZ;
    const Real b = Power * lnZ;
    if (!(LnDensityInRange(a) && LnDensityInRange(b))) return false;
    const Real w = FastExp(b);
    v = a - w;
    return w < LnDensityGuard && LnDensityInRange(v + lnPowerOverScale_);
  });
}

Real WeibullRV::CDF(Real x) {
  if (x <= Origin) return 0;
  const Real z = (x - Origin) / Scale;
  return 1 - std::exp(-PowerOf(z, Power));
}

Real WeibullRV::InverseCDF(Real p) { return Origin + Scale * PowerOf(-std::log(1 - p), InvPower); }

Real WeibullRV::Random() { return Origin + Scale * PowerOf(StandardExponential->Random(), InvPower); }

Real WeibullRV::Mean() { return Origin + Scale * GammaFn(1 + 1 / Power); }

Real WeibullRV::Variance() {
  const Real g1 = GammaFn(1 + 1 / Power);
  return Scale * Scale * (GammaFn(1 + 2 / Power) - g1 * g1);
}

void WeibullUnitStart() {
  RegisterFamilyRow<WeibullRV>(
      {"Weibull", 3, "Scale,Power,Origin", "RRRUU", "Weibull distribution requires 3 parameters."},
      InitWithArgs<&WeibullRV::Init>);
}

}  // namespace kestrum

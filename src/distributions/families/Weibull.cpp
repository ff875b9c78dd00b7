#include "distributions/families/Weibull.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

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
  lnScale_ = std::log(scale);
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
// density takes two of each. The closed form covers the scores whose ln z
// lies where (Power - 1) ln z, Power ln z and z^Power are all within a
// quarter of the guard (and the constant too), so that each term is an
// ordinary real; that is one interval of ln z, found once per call. The
// scores are taken in pairs, side by side, on a path without branches but the
// one that leaves it for a score outside the interval; such a pair is taken
// one score at a time, the uncovered ones through the density and the rules.
// With the origin at 0 the logarithm reads each score where it lies.
template <bool Shifted>
Real WeibullRV::SumLnDensities(int32_t n, const Real x[]) {
  constexpr Real Quarter = LnDensityGuard / 4;
  const Real p = Power;
  const Real origin = Origin;
  const Real lnScale = lnScale_;
  const Real widest = std::max(p, std::fabs(p - 1));
  const bool constantInRange = std::fabs(lnPowerOverScale_) < Quarter;
  const Real lo = constantInRange ? -Quarter / widest : std::numeric_limits<Real>::infinity();
  const Real hi = std::min(Quarter / widest, std::log(Quarter) / p);
  const auto lnZ = [=](const Real& xi) {
    if constexpr (Shifted) return FastLog(xi - origin) - lnScale;
    else return FastLog(xi) - lnScale;
  };
  Real sumLn = 0;
  Real sumLn2 = 0;
  Real sumPow = 0;
  Real sumPow2 = 0;
  Real rest = 0;
  int32_t covered = 0;
  int32_t i = 1;
  while (i <= n) {
    for (; i + 1 <= n; i += 2) {
      const Real l1 = lnZ(x[i]);
      const Real l2 = lnZ(x[i + 1]);
      if (!(l1 > lo && l1 < hi && l2 > lo && l2 < hi)) break;
      sumLn += l1;
      sumLn2 += l2;
      sumPow += FastExp(p * l1);
      sumPow2 += FastExp(p * l2);
      covered += 2;
    }
    for (const int32_t stop = std::min(i + 1, n); i <= stop; ++i) {
      const Real l = lnZ(x[i]);
      if (l > lo && l < hi) {
        sumLn += l;
        sumPow += FastExp(p * l);
        ++covered;
      } else {
        rest += LnScoreFromPDF(*this, x[i]);
      }
    }
  }
  return (p - 1) * (sumLn + sumLn2) - (sumPow + sumPow2) + static_cast<Real>(covered) * lnPowerOverScale_ + rest;
}

Real WeibullRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  return Origin == 0 ? SumLnDensities<false>(n, x) : SumLnDensities<true>(n, x);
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

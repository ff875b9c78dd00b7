#include "distributions/families/ExtremeVal.hpp"

#include <cmath>
#include <numbers>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ExtremeValRV::ExtremeValRV() {
  static constexpr ParmRow Rows[] = {Plain<&ExtremeValRV::Alpha>(), Plain<&ExtremeValRV::Beta>()};
  static constexpr ParmTable Table{"ExtremeVal", "RR", Rows, ReinitWith<&ExtremeValRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Variance, Fn::Kurtosis, Fn::LnLikelihood});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
}

void ExtremeValRV::Init(Real alpha, Real beta) {
  BeginInit();
  // A scale of zero divides by zero, and a negative one turns the
  // distribution function into a decreasing function.
  if (beta <= 0) return RefuseParms("Trying to initialize ExtremeVal distrib. with negative/zero beta.");
  Alpha = alpha;
  Beta = beta;
  invBeta_ = 1 / beta;
  lnBeta_ = std::log(beta);
  LowerBound = InverseCDF(1e-35L);
  UpperBound = InverseCDF(NearlyOne);
  AcceptParms({alpha, beta});
}

// The density and distribution function follow the formula on the whole
// line; the practical bounds serve the numerical routes only.
Real ExtremeValRV::PDF(Real x) {
  const Real l = (Alpha - x) * invBeta_;
  if (l > MaxLnArg) return 0;
  return FastExp(l - FastExp(l)) * invBeta_;
}

// The log-likelihood as l - e^l summed, l = (Alpha - x) / Beta, less n
// ln Beta: the one exponential the formula needs per score.
Real ExtremeValRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  return ClosedLnLikelihood<0>(*this, n, x, -lnBeta_, {}, [this](Real xi, Real& v, std::array<Real, 0>&) {
    const Real l = (Alpha - xi) * invBeta_;
    if (!(l < LnDensityGuard)) return false;
    v = l - FastExp(l);
    return v > -LnDensityGuard && LnDensityInRange(v - lnBeta_);
  });
}

Real ExtremeValRV::CDF(Real x) {
  if ((Alpha - x) * invBeta_ > MaxLnArg) return 0;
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

void ExtremeValUnitStart() {
  RegisterFamilyRow<ExtremeValRV>(
      {"ExtremeVal", 2, "Alpha,Beta", "RRUUU", "ExtremeVal distribution requires 2 parameters."},
      InitWithArgs<&ExtremeValRV::Init>);
}

}  // namespace kestrum

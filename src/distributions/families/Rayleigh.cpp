#include "distributions/families/Rayleigh.hpp"

#include <cmath>
#include <numbers>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

RayleighRV::RayleighRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&RayleighRV::Sigma>(0)};
  static constexpr ParmTable Table{"Rayleigh", "R", Rows, ReinitWith<&RayleighRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance,
                                          Fn::Skewness, Fn::Kurtosis, Fn::LnLikelihood});
}

void RayleighRV::Init(Real sigma) {
  BeginInit();
  if (sigma <= 0) return RefuseParms("Trying to initialize Rayleigh distrib. with negative Sigma.");
  Sigma = sigma;
  SigmaSq = sigma * sigma;
  invSigmaSq_ = 1 / SigmaSq;
  halfInvSigmaSq_ = invSigmaSq_ / 2;
  lnInvSigmaSq_ = -2 * std::log(sigma);
  scores_.Set(1, sigma);
  LowerBound = InverseCDF(1e-35L);
  UpperBound = InverseCDF(NearlyOne);
  AcceptParms({sigma});
}

// The density and distribution function follow the formula over the whole
// support x >= 0; the practical bounds serve the numerical routes only.
Real RayleighRV::PDF(Real x) {
  if (x < 0) return 0;
  return x * invSigmaSq_ * FastExp(-x * x * halfInvSigmaSq_);
}

// The log-likelihood as -x^2 / (2 Sigma^2) summed, plus ln of the product of
// the scores (one logarithm for all of them), less n ln Sigma^2.
Real RayleighRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  const Real k = lnInvSigmaSq_ + scores_.LnShift(1);
  // The density's factor x / Sigma^2 must be an ordinary real too.
  if (!LnPartInRange(2 * lnInvSigmaSq_)) return LnLikelihoodByPDF(*this, n, x);
  return ClosedLnLikelihood<1>(*this, n, x, k, {1}, [this, k](Real xi, Real& v, std::array<Real, 1>& g) {
    v = -xi * xi * halfInvSigmaSq_;
    g[0] = xi * scores_.Scale;
    return xi > 0 && v > -LnDensityGuard && scores_.Covers(g[0]) && LnPartInRange(v + k);
  });
}

Real RayleighRV::CDF(Real x) {
  if (x <= 0) return 0;
  return 1 - std::exp(-x * x * halfInvSigmaSq_);
}

Real RayleighRV::InverseCDF(Real p) {
  // The quantile runs off to infinity at 1 (and is undefined outside
  // [0, 1]); there the practical support ends.
  if (p <= 0) return LowerBound;
  if (p >= 1) return UpperBound;
  const Real q = 1 - p;
  return Sigma * std::sqrt(std::log(1 / (q * q)));
}

Real RayleighRV::Mean() { return std::sqrt(std::numbers::pi_v<Real> / 2) * Sigma; }
Real RayleighRV::Variance() { return (2 - std::numbers::pi_v<Real> / 2) * SigmaSq; }
Real RayleighRV::Skewness() { return 0.631111L; }
Real RayleighRV::Kurtosis() { return 3.24509L; }

void RayleighUnitStart() {
  RegisterFamilyRow<RayleighRV>(
      {"Rayleigh", 1, "Sigma", "RUUUU", "Rayleigh distribution requires 1 parameter."},
      InitWithArgs<&RayleighRV::Init>);
}

}  // namespace kestrum

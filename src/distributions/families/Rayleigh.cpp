#include "distributions/families/Rayleigh.hpp"

#include <cmath>
#include <numbers>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

RayleighRV::RayleighRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&RayleighRV::Sigma>(0)};
  static constexpr ParmTable Table{"Rayleigh", "R", Rows, ReinitWith<&RayleighRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance,
                                          Fn::Skewness, Fn::Kurtosis});
}

void RayleighRV::Init(Real sigma) {
  BeginInit();
  if (sigma <= 0) return RefuseParms("Trying to initialize Rayleigh distrib. with negative Sigma.");
  Sigma = sigma;
  SigmaSq = sigma * sigma;
  invSigmaSq_ = 1 / SigmaSq;
  halfInvSigmaSq_ = invSigmaSq_ / 2;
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

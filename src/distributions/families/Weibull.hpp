// The Weibull distribution with scale Scale, shape Power (held within
// [0.002, 500]) and location Origin: P(X <= x) = 1 - exp(-((x - Origin) /
// Scale)^Power).
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class WeibullRV : public GenericRV {
 public:
  Real Scale = 1;
  Real Power = 1;
  Real Origin = 0;
  Real InvPower = 1;  // 1 / Power

  WeibullRV();
  void Init(Real scale, Real power, Real origin);

  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real Mean() override;
  Real Variance() override;
  Real LnLikelihood(int32_t n, const Real x[]) override;

 private:
  // The log-likelihood's sum, with the origin subtracted from each score or
  // (at 0) not.
  template <bool Shifted>
  Real SumLnDensities(int32_t n, const Real x[]);

  Real lnPowerOverScale_ = 0;  // ln(Power / Scale)
  Real lnScale_ = 0;           // ln Scale
};
}  // namespace kestrum

// The largest-extreme-value (Gumbel) distribution with location Alpha and
// scale Beta: distribution function exp(-exp(-(x - Alpha) / Beta)), cut in
// practice at its 1e-35 and 1 - 1e-6 quantiles. Beta must be positive.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class ExtremeValRV : public GenericRV {
 public:
  Real Alpha = 0;
  Real Beta = 1;

  ExtremeValRV();
  void Init(Real alpha, Real beta);

  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real Mean() override;
  Real Variance() override;
  Real Kurtosis() override;

  Real LnLikelihood(int32_t n, const Real x[]) override;

 private:
  Real invBeta_ = 1;  // 1 / Beta
  Real lnBeta_ = 0;   // ln Beta
};
}  // namespace kestrum

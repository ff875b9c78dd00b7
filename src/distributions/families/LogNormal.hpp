// The log-normal distribution: ln X is normal with mean Mu and standard
// deviation Sigma. Its distribution function and quantile go through the
// shared standard normal.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class LogNormalRV : public GenericRV {
 public:
  Real Mu = 0;
  Real Sigma = 1;

  LogNormalRV();
  void Init(Real mu, Real sigma);

  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real ConditionalRawMoment(Real a, Real b, int16_t k) override;
  Real Mean() override;
  Real Variance() override;
  Real Skewness() override;
  Real Kurtosis() override;
  Real LnLikelihood(int32_t n, const Real x[]) override;

 private:
  Real invSigma_ = 1;      // 1 / Sigma
  Real densityScale_ = 0;  // 1 / (sqrt(2 pi) Sigma)
  Real lnDensityScale_ = 0;  // its logarithm
};
}  // namespace kestrum

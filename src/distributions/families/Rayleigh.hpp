// The Rayleigh distribution with scale Sigma: density
// x / Sigma^2 exp(-x^2 / (2 Sigma^2)) on x >= 0, the length of a vector of two
// independent normal components with standard deviation Sigma. The practical
// support ends at the 1 - 1e-6 quantile.
#pragma once
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/LnDensity.hpp"

namespace kestrum {

class RayleighRV : public GenericRV {
 public:
  Real Sigma = 1;
  Real SigmaSq = 1;  // Sigma^2

  RayleighRV();
  void Init(Real sigma);

  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real Mean() override;
  Real Variance() override;
  Real Skewness() override;
  Real Kurtosis() override;

  Real LnLikelihood(int32_t n, const Real x[]) override;

 private:
  Real lnInvSigmaSq_ = 0;    // ln(1 / Sigma^2)
  FactorRange scores_;       // of the scores' product in the log-likelihood
  Real invSigmaSq_ = 1;      // 1 / Sigma^2
  Real halfInvSigmaSq_ = 0.5L;  // 1 / (2 Sigma^2)
};
}  // namespace kestrum

// The normal (Gaussian) distribution with mean Mu and standard deviation
// Sigma, cut to Mu +- 20 Sigma. The distribution function is Hill's algorithm
// AS 66, the quantile the rational approximation 26.2.23 of Abramowitz and
// Stegun (absolute error below 4.5e-4 in z), and random values come from
// Marsaglia's polar method.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

// Tail probability of the standard normal by AS 66: P(Z > z) when upper,
// P(Z <= z) otherwise. Tails beyond |z| = 7 are 0.
Real NormalTailAS66(Real z, bool upper);

// The standard normal quantile by Abramowitz and Stegun 26.2.23, for
// 0 < p < 1 (no checks).
Real StandardNormalQuantile(Real p);

class NormalRV : public GenericRV {
 public:
  Real Mu = 0;
  Real Sigma = 1;

  NormalRV();
  void Init(Real mu, Real sigma);

  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real MGF(Real t) override;
  Real InverseCDF(Real p) override;
  Real RawMoment(int16_t k) override;
  Real CenMoment(int16_t k) override;
  Real Mean() override;
  Real Variance() override;
  Real SkewCubeRoot() override;
  Real Kurtosis() override;
  Real LnLikelihood(int32_t n, const Real x[]) override;

 private:
  Real invSigma_ = 1;     // 1 / Sigma
  Real densityScale_ = 0; // 1 / (Sigma sqrt(2 pi))
  Real lnDensityScale_ = 0;  // its logarithm
};

// The shared standard normal, Normal(0,1), created when the unit starts.
extern NormalRV* StandardNormal;
}  // namespace kestrum

// The Laplace (double exponential) distribution with a location and a scale:
// density exp(-|x - Location| / Scale) / (2 Scale), on the whole line. The
// practical support, and the range of the quantile, run from the 1e-8 to the
// 1 - 1e-8 quantile.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class LaPlaceRV : public GenericRV {
 public:
  Real Location = 0;
  Real Scale = 1;
  Real HalfOverScale = 0.5L;  // 0.5 / Scale, the density at Location

  LaPlaceRV();
  void Init(Real location, Real scale);

  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real Mean() override;
  Real Variance() override;
  Real SkewCubeRoot() override;
  Real Kurtosis() override;

  Real LnLikelihood(int32_t n, const Real x[]) override;

 private:
  Real invScale_ = 1;  // 1 / Scale
  Real lnHalfOverScale_ = 0;  // ln HalfOverScale
};
}  // namespace kestrum

// The exponential distribution with rate Rate (mean 1/Rate), the waiting time
// of a Poisson process. Its support is cut at 14/Rate, beyond which the
// distribution function is taken as 1.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class ExponentialRV : public GenericRV {
 public:
  Real Rate = 1;

  ExponentialRV();
  void Init(Real rate);

  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real Mean() override;
  Real Variance() override;
  Real CenMoment(int16_t n) override;
  Real SkewCubeRoot() override;
  Real Skewness() override;
  Real Kurtosis() override;
  Real LnLikelihood(int32_t n, const Real x[]) override;

 private:
  Real lnRate_ = 0;  // ln Rate
};

// The shared standard exponential, Exponential(1), created when the unit
// starts.
extern ExponentialRV* StandardExponential;
}  // namespace kestrum

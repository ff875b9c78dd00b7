// The gamma distribution with an integer shape: the sum of N exponential
// stages of rate Rate (the Erlang distribution). The distribution function is
// the closed-form Poisson sum of the survival probability.
#pragma once
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/LnDensity.hpp"

namespace kestrum {

class GammaRV : public GenericRV {
 public:
  int16_t N = 1;       // number of exponential stages
  Real Rate = 1;
  Real LnGammaN = 0;   // ln Gamma(N)

  GammaRV();
  void Init(int16_t n, Real rate);

  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real MGF(Real t) override;
  Real RawMoment(int16_t k) override;
  Real ConditionalRawMoment(Real a, Real b, int16_t k) override;
  Real Mean() override;
  Real Variance() override;
  Real Skewness() override;
  Real Kurtosis() override;
  Real LnLikelihood(int32_t n, const Real x[]) override;

 private:
  Real lnDensityConst_ = 0;  // N ln Rate - ln Gamma(N)
  FactorRange scores_;       // of the scores' product in the log-likelihood
};
}  // namespace kestrum

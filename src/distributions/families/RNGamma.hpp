// The gamma distribution with a real shape N (a real number of exponential
// stages, N > 0) and rate Rate: density Rate^N x^(N-1) exp(-Rate x) / Gamma(N)
// on x > 0. The distribution function is the incomplete gamma ratio
// (Applied Statistics AS 32, good to about 1e-7). Random values come from
// Best's rejection method for N >= 1 and, for N < 1, from rejection with a
// Weibull proposal E^(1/N) of an exponential E.
#pragma once
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/LnDensity.hpp"

namespace kestrum {

class RNGammaRV : public GenericRV {
 public:
  Real N = 1;         // shape, the real number of exponential stages
  Real Rate = 1;
  Real LnGammaN = 0;  // ln Gamma(N)

  RNGammaRV();
  void Init(Real n, Real rate);

  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real Mean() override;
  Real Variance() override;
  Real CenMoment(int16_t n) override;
  Real LnLikelihood(int32_t n, const Real x[]) override;

 private:
  Real lnDensityConst_ = 0;  // N ln Rate - ln Gamma(N)
  FactorRange scores_;       // of the scores' product in the log-likelihood
};
}  // namespace kestrum

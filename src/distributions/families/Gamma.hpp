// The gamma distribution with an integer shape: the sum of N exponential
// stages of rate Rate (the Erlang distribution). The distribution function is
// the closed-form Poisson sum of the survival probability.
#pragma once
#include <array>
#include <cstddef>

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

  // exp(-xr) times the sum of xr^i / i! for i < N: the survival at x Rate = xr.
  Real Survival(Real xr) const;
  // The upper bound the generic search for probability 1 settles on inside
  // [0, provisional], found without evaluating the distribution function at
  // each step of the search (see Gamma.cpp).
  Real UpperBoundOfSearch(Real provisional);
  // The smallest x Rate at which the distribution function of N stages is 1
  // (infinity when it is below 1 up to 16 N), kept for the last few N.
  Real WhereCDFIsOne();
  struct Threshold {
    int16_t n = 0;  // 0: unused
    Real xr = 0;
  };
  std::array<Threshold, 4> thresholds_{};
  std::size_t nextThreshold_ = 0;
};
}  // namespace kestrum

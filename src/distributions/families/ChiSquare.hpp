// The chi-square distribution with Df (real, positive) degrees of freedom;
// its distribution function is the incomplete gamma ratio P(Df/2, x/2).
#pragma once
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/SearchRetrace.hpp"
#include "distributions/core/LnDensity.hpp"

namespace kestrum {

class ChiSquareRV : public GenericRV {
 public:
  Real Df = 1;
  Real HalfDf = 0.5L;          // Df/2
  Real HalfDfMinus1 = -0.5L;   // Df/2 - 1
  Real GammaHalf = 1;          // Gamma(Df/2)
  Real LnGammaHalf = 0;        // ln GammaHalf
  Real Norm = 1;               // 1 / (2^(Df/2) GammaHalf)
  Real LnNorm = 0;  // ln Norm

  ChiSquareRV();
  void Init(Real df);

  Real PDF(Real x) override;
  Real LnLikelihood(int32_t n, const Real x[]) override;
  Real CDF(Real x) override;
  Real MGF(Real t) override;
  Real RawMoment(int16_t k) override;
  Real Mean() override;
  Real Variance() override;
  Real Skewness() override;
  Real Kurtosis() override;

  // Init's last step: the practical bounds (and for Df <= 1 the integration
  // tolerances) for the parameters set.
  void SetBounds();

 private:
  FactorRange scores_;  // of the scores' product in the log-likelihood
};
}  // namespace kestrum

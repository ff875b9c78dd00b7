// The chi distribution with Df (real, positive) degrees of freedom: the
// square root of a chi-square variable.
#pragma once
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/core/SearchRetrace.hpp"

namespace kestrum {

class ChiRV : public GenericRV {
 public:
  Real Df = 1;
  Real DfMinus1 = 0;     // Df - 1
  Real HalfDf = 0.5L;    // Df/2
  Real GammaHalf = 1;    // Gamma(Df/2)
  Real LnGammaHalf = 0;  // ln GammaHalf
  Real Norm = 1;         // 1 / (2^(Df/2 - 1) GammaHalf)
  Real LnNorm = 0;  // ln Norm

  ChiRV();
  void Init(Real df);

  Real PDF(Real x) override;
  Real LnLikelihood(int32_t n, const Real x[]) override;
  Real CDF(Real x) override;
  Real RawMoment(int16_t k) override;
  Real Mean() override;
  Real Variance() override;

  // Init's last step: the practical bounds for the parameters set.
  void SetBounds();

 private:
  FactorRange scores_;  // of the scores' product in the log-likelihood
};
}  // namespace kestrum

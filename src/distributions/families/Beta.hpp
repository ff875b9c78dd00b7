// The beta distribution with shapes A and B on 0 to 1. The distribution
// function is the incomplete beta ratio, the quantile a safeguarded Newton
// search on the logit scale; random values come from Cheng's
// rejection algorithm BA. A fit moves A + B and the proportion A / (A + B)
// when both are free.
#pragma once
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/LnDensity.hpp"

namespace kestrum {

class BetaRV : public GenericRV {
 public:
  Real A = 1;
  Real B = 1;
  Real LnBetaAB = 0;   // ln B(A, B)
  Real SumAB = 2;      // A + B
  Real RandScale = 1;  // constants of the rejection algorithm
  Real RandShift = 2;

  BetaRV();
  void Init(Real a, Real b);
  // Init's last step: the practical bounds for the parameters set.
  void SetBounds();

  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real RawMoment(int16_t k) override;
  Real Mean() override;
  Real Variance() override;
  Real Skewness() override;
  Real Kurtosis() override;
  void ParmsToVector(ParmVector& v) override;
  void ParmsFromVector(ParmVector& v) override;
  Real LnLikelihood(int32_t n, const Real x[]) override;

 private:
  // The products of the scores and of their complements in the
  // log-likelihood.
  FactorRange scores_;
  FactorRange complements_;
};
}  // namespace kestrum

// The logistic distribution with location Mu and scale Beta: distribution
// function 1 / (1 + exp(-(x - Mu) / Beta)), on the whole line, cut in
// practice at its 1e-6 and 1 - 1e-6 quantiles. The object type is LogisticRV;
// the special-functions unit has a function called Logistic.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class LogisticRV : public GenericRV {
 public:
  Real Mu = 0;
  Real Beta = 1;

  LogisticRV();
  void Init(Real mu, Real beta);

  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real Mean() override;
  Real Variance() override;
  Real SkewCubeRoot() override;
  Real Kurtosis() override;

  Real LnLikelihood(int32_t n, const Real x[]) override;

 private:
  Real invBeta_ = 1;  // 1 / Beta
  Real lnBeta_ = 0;   // ln Beta
};
}  // namespace kestrum

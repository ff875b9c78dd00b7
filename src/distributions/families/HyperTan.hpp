// The hyperbolic-tangent distribution on x >= 0 with distribution function
// tanh(Scale x) and density Scale sech^2(Scale x), cut in practice at its
// 1e-6 and 1 - 1e-6 quantiles. Its quantile is atanh(p) / Scale.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class HyperTanRV : public GenericRV {
 public:
  Real Scale = 1;

  HyperTanRV();
  void Init(Real scale);

  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real Median() override;
  Real Mean() override;
  Real Variance() override;
};
}  // namespace kestrum

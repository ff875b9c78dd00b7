// The Quick distribution on x >= 0 with distribution function
// 1 - 2^(-(x/Scale)^Shape): a Weibull law whose scale is where half the mass
// lies (Scale is the median). The practical support runs from the 1e-6
// quantile to the first power of two at which the distribution function is 1
// in extended precision.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class QuickRV : public GenericRV {
 public:
  Real Scale = 1;
  Real Shape = 1;

  QuickRV();
  void Init(Real scale, Real shape);

  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real RawMoment(int16_t k) override;

 private:
  Real invScale_ = 1;  // 1 / Scale
};
}  // namespace kestrum

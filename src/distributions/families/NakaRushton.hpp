// The Naka-Rushton distribution on x >= 0 with distribution function
// y / (1 + y), y = (Scale x)^2 (the Naka-Rushton response function read as a
// distribution). Its mean is pi / (2 Scale); the variance is infinite in
// theory and is computed by the generic route over the practical support,
// which ends at the 1 - 1e-6 quantile.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class NakaRushtonRV : public GenericRV {
 public:
  Real Scale = 1;
  Real ScaleSq = 1;  // Scale^2

  NakaRushtonRV();
  void Init(Real scale);

  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real Mean() override;
  Real Variance() override;
  Real RawMoment(int16_t n) override;
  Real CenMoment(int16_t n) override;
};
}  // namespace kestrum

// The symmetric triangular distribution on [Min, Max]: the density rises
// linearly from 0 at Min to its peak 2 / (Max - Min) at the midpoint and falls
// back to 0 at Max. Random values are the midpoint plus the difference of two
// uniforms times the half width.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class TriangularRV : public GenericRV {
 public:
  Real Min = 0;
  Real Max = 1;
  Real Peak = 0.5L;  // (Min + Max) / 2
  Real Slope = 4;    // 4 / (Max - Min)^2, the rise of the density per unit

  TriangularRV();
  void Init(Real min, Real max);

  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real Mean() override;
  Real Variance() override;
  Real SkewCubeRoot() override;
  Real Kurtosis() override;
};
}  // namespace kestrum

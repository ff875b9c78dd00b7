// The general triangular distribution on [Min, Max] with its peak at Peak
// (Min <= Peak <= Max; the peak may sit at either end): the density rises
// linearly from 0 at Min to 2 / (Max - Min) at Peak and falls linearly back
// to 0 at Max. Its quantile, moments and random values are generic.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class TriangularGRV : public GenericRV {
 public:
  Real Min = 0;
  Real Max = 1;
  Real Peak = 0.5L;
  Real PeakCDF = 0.5L;  // the probability below Peak
  Real Height = 2;      // 2 / (Max - Min), the density at Peak

  TriangularGRV();
  void Init(Real min, Real peak, Real max);

  Real PDF(Real x) override;
  Real CDF(Real x) override;

 private:
  // Height / (Peak - Min) and Height / (Max - Peak), the slopes of the two
  // sides; a side of zero width has none (0), and no x reaches it.
  Real riseSlope_ = 4;
  Real fallSlope_ = 4;
};
}  // namespace kestrum

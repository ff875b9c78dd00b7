// Lilliefors' statistic: the Kolmogorov-Smirnov distance of a sample of
// SampleSize values from the normal with the sample's mean and variance. Its
// distribution function is the Dallal-Wilkinson approximation of the upper
// tail, with the statistic rescaled above 100 observations.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class LillieforsRV : public GenericRV {
 public:
  int16_t SampleSize = 5;

  LillieforsRV();
  void Init(int16_t sampleSize);

  Real CDF(Real d) override;
};
}  // namespace kestrum

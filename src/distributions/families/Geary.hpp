// Geary's ratio (mean absolute deviation over standard deviation) of a
// normal sample of SampleSize values, by its normal approximation with mean
// 0.7979 and standard deviation 0.2123 / sqrt(SampleSize).
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class GearyRV : public GenericRV {
 public:
  int16_t SampleSize = 1;
  Real SqrtN = 1;  // sqrt(SampleSize)

  GearyRV();
  void Init(int16_t sampleSize);

  Real CDF(Real a) override;
  Real InverseCDF(Real p) override;
};
}  // namespace kestrum

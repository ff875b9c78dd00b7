// The waiting time until the Threshold-th event of a unit-rate Poisson
// process (an Erlang distribution with rate 1), on [0, infinity). Only the
// distribution function is its own: P(T <= x) = 1 - P(fewer than Threshold
// events by x). Density, quantile, random values and moments are generic.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class QuantalRV : public GenericRV {
 public:
  int16_t Threshold = 1;
  int16_t ThresholdMinusOne = 0;

  QuantalRV();
  void Init(int16_t threshold);

  Real CDF(Real x) override;
};
}  // namespace kestrum

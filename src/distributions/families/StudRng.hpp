// The studentized range: the range of NSamples independent standard normal
// values divided by an independent estimate of their standard deviation with
// Df degrees of freedom. Its distribution function is the probability
// integral of algorithm AS 190 (Lund and Lund); everything else is generic.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class StudRngRV : public GenericRV {
 public:
  int16_t Df = 1;
  int16_t NSamples = 2;

  StudRngRV();
  void Init(int16_t df, int16_t nSamples);

  Real CDF(Real q) override;
};
}  // namespace kestrum

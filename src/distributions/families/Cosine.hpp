// The cosine distribution: density cos x on [0, pi/2], distribution function
// sin x. It has no parameters.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class CosineRV : public GenericRV {
 public:
  CosineRV();
  void Init();

  Real PDF(Real x) override;
  Real CDF(Real x) override;
  // Nothing to exchange: neither writes nor reads the vector, nor
  // re-initialises.
  void ParmsToVector(ParmVector& v) override;
  void ParmsFromVector(ParmVector& v) override;
};
}  // namespace kestrum

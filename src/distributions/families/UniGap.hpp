// The uniform distribution with a gap: half the mass uniform on [-T, 0] and
// half on [T, 2T], none in between. Random values pick a piece with one
// uniform draw and a point in it with another.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class UniGapRV : public GenericRV {
 public:
  Real T = 1;
  Real NegT = -1;  // -T
  Real TwoT = 2;   // 2 T

  UniGapRV();
  void Init(Real t);

  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real RawMoment(int16_t k) override;

 private:
  Real density_ = 0.5L;  // 1 / (2 T)
};
}  // namespace kestrum

// The degenerate distribution with all its mass at Value. Value is kept as a
// 64-bit double (every other family keeps extended reals), so a Constant
// given 0.1 sits at the double nearest 0.1 and has no mass at the extended
// real nearest 0.1. Derived distributions use it as a one-point component.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class ConstantRV : public GenericRV {
 public:
  double Value = 0;

  ConstantRV();
  void Init(Real value);

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real MGF(Real t) override;
  Real InverseCDF(Real p) override;
  Real RawMoment(int16_t k) override;
  Real CenMoment(int16_t k) override;
  Real ConditionalRawMoment(Real from, Real to, int16_t k) override;
};
}  // namespace kestrum

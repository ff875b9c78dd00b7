// The discrete uniform distribution on the integers Low..High, each with the
// same probability.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class UniformIntRV : public GenericRV {
 public:
  int16_t Low = 0;
  int16_t High = 0;
  Real Prob = 1;  // 1 / number of values

  UniformIntRV();
  void Init(int16_t low, int16_t high);

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real RawMoment(int16_t k) override;
  Real Mean() override;
};
}  // namespace kestrum

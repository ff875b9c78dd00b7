// The continuous uniform distribution on [Min, Max].
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class UniformRV : public GenericRV {
 public:
  Real Min = 0;
  Real Max = 1;
  Real Span = 1;    // Max - Min
  Real ObsMin = 0;  // scratch values of the fits: the widened data range
  Real ObsMax = 0;

  UniformRV();
  void Init(Real min, Real max);

  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real RawMoment(int16_t k) override;
  Real ConditionalRawMoment(Real a, Real b, int16_t k) override;
  Real ithParm(int16_t i) override;
  void ParmsToVector(ParmVector& v) override;
  void ParmsFromVector(ParmVector& v) override;
  void ResetParm(int16_t i, Real x) override;
};

// The shared standard uniform, Uniform(0,1), created when the unit starts.
extern UniformRV* StandardUniform;

// Registers Uniform and creates StandardUniform.
void UniformUnitStart();

}  // namespace kestrum

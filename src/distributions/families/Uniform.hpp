// The continuous uniform distribution on [Min, Max].
#pragma once
#include <string>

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
  // The fits start from the observed range of the data; the likelihood fit
  // takes that range as its estimate without a search.
  void PctileFit(int32_t n, const Real x[], const Real p[], const std::string& fitControl) override;
  void ChiSqFit(int32_t n, const Real tops[], const Real props[], const std::string& fitControl) override;
  void MLFit(int32_t n, const Real x[], const std::string& fitControl) override;
  void YNMLFit(int32_t n, const Real x[], const int16_t trials[], const int16_t counts[],
               const std::string& fitControl) override;
  void YNChiSqFit(int32_t n, const Real x[], const int16_t trials[], const int16_t counts[],
                  const std::string& fitControl) override;

  // ObsMin and ObsMax: the smallest and largest of values[first..last],
  // widened by 1e-6 and then by the fraction of the range at each end, kept
  // at Min or Max for a fixed parameter and rounded outwards for an integer
  // one; the console shows them.
  void ObservedRange(const Real values[], int32_t first, int32_t last, const std::string& fitControl,
                     Real fraction);
};

// The shared standard uniform, Uniform(0,1), created when the unit starts.
extern UniformRV* StandardUniform;
}  // namespace kestrum

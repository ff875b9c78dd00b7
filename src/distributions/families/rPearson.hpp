// The sample correlation coefficient of SampleSize independent normal pairs.
// r sqrt(Df / (1 - r^2)) is t with Df = SampleSize - 2 degrees of freedom,
// held as an embedded t object.
#pragma once
#include <cstdint>

#include "distributions/core/GenericRV.hpp"
#include "distributions/families/t.hpp"

namespace kestrum {

class rPearsonRV : public GenericRV {
 public:
  int32_t SampleSize = 3;
  int32_t Df = 1;      // SampleSize - 2
  Real SqrtPi = 0;     // Gamma(1/2)
  tRV TPart;

  rPearsonRV();
  void Init(int32_t sampleSize);

  Real PDF(Real r) override;
  Real CDF(Real r) override;
  Real InverseCDF(Real p) override;
  Real Mean() override;

 private:
  Real densityConst_ = 0;  // Gamma((n - 1)/2) / (Gamma((n - 2)/2) sqrt(pi))
  Real densityPower_ = 0;  // (n - 4)/2
};
}  // namespace kestrum

// The geometric distribution: the number of the trial that brings the first
// success when each trial succeeds with probability P, on 1, 2, 3, ... The
// enumeration stops at the first trial whose probability is below 1e-35.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class GeometricRV : public GenericRV {
 public:
  Real P = 0.5L;
  Real Q = 0.5L;  // 1 - P

  GeometricRV();
  void Init(Real p);

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real PDF(Real x) override;
  Real Mean() override;
  Real LnLikelihood(int32_t n, const Real x[]) override;

 private:
  // P Q^(x - 1), the probability of trial x when it is legal.
  Real Term(Real x) const;

  Real lnQ_ = 0;  // ln Q, for Q > 0
  Real lnP_ = 0;  // ln P
};
}  // namespace kestrum

// The logit-normal distribution on (0, 1): ln(X/(1 - X)) is normal with mean
// Mu and standard deviation Sigma, so X = T(Z) = e/(1 + e) with e = exp(Sigma
// Z + Mu) for a standard normal Z. Its support runs from T(-20) to T(20), the
// images of the standard normal's bounds. The distribution function is the
// standard normal's (AS 66) of the logit; the density and the moments are the
// generic routes.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class ExpoNoRV : public GenericRV {
 public:
  Real Mu = 0;
  Real Sigma = 1;

  ExpoNoRV();
  void Init(Real mu, Real sigma);

  Real Random() override;
  Real CDF(Real x) override;

  // T(z) = e/(1 + e) with e = exp(Sigma z + Mu).
  Real T(Real z) const;
};
}  // namespace kestrum

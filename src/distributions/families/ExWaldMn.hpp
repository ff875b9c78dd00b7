// The ex-Wald distribution given by the mean of its exponential stage,
// OneOverRate = 1/Lambda, instead of the rate: a Wald stage (Mu, Sigma, A)
// plus an independent exponential stage with mean OneOverRate. Sigma is
// fixed in a fit. Everything but the initialisation and the exchange of
// parameters is the ex-Wald's.
#pragma once
#include "distributions/families/ExWald.hpp"

namespace kestrum {

class ExWaldMnRV : public ExWaldRV {
 public:
  Real OneOverRate = 1;

  ExWaldMnRV();
  // Replaces the ex-Wald's Init slot; the fourth parameter is the mean of
  // the exponential stage.
  void Init(Real mu, Real sigma, Real a, Real oneOverRate) override;

};
}  // namespace kestrum

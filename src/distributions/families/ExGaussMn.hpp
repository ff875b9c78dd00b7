// The ex-Gaussian distribution given by the mean of its exponential stage,
// OneOverRate = 1/Rate, instead of the rate: a normal stage (Mu, Sigma) plus
// an independent exponential stage with mean OneOverRate. Everything but the
// initialisation and the exchange of parameters is the ex-Gaussian's.
#pragma once
#include "distributions/families/ExGaussian.hpp"

namespace kestrum {

class ExGaussMnRV : public ExGaussianRV {
 public:
  Real OneOverRate = 1;

  ExGaussMnRV();
  // Replaces the ex-Gaussian's Init slot; the third parameter is the mean
  // of the exponential stage.
  void Init(Real mu, Real sigma, Real oneOverRate) override;

};
}  // namespace kestrum

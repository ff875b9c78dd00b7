// The ex-Gaussian distribution given by Ratio, the mean of its exponential
// stage divided by Sigma: a normal stage (Mu, Sigma) plus an independent
// exponential stage with mean Ratio Sigma, so that Rate = 1/(Sigma Ratio).
// Everything but the initialisation and the exchange of parameters is the
// ex-Gaussian's. Sigma = 0 and Ratio = 0 are refused: they leave no
// exponential rate (and no normal stage for the formulas to work with).
#pragma once
#include "distributions/families/ExGaussian.hpp"

namespace kestrum {

class ExGaussRatRV : public ExGaussianRV {
 public:
  Real Ratio = 1;

  ExGaussRatRV();
  // The family's own initialisation by (Mu, Sigma, Ratio). Having the
  // signature of the ex-Gaussian's Init slot it also answers that slot, so
  // an ExGaussRat reached through an ExGaussian reference is initialised by
  // its own parameters and never left with a Ratio that disagrees with its
  // Rate.
  void Init(Real mu, Real sigma, Real ratio) override;

};
}  // namespace kestrum

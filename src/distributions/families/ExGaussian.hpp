// The ex-Gaussian distribution: a normal stage with mean Mu and standard
// deviation Sigma plus an independent exponential stage with rate Rate, the
// classic model of reaction times. Its support is cut at Mu - 20 Sigma and at
// Mu + 20 Sigma plus the standard exponential's cut (14) over Rate.
//
// The density Rate exp(e) Phi(z - Rate Sigma), e = (Mu - x) Rate +
// (Rate Sigma)^2 / 2, and the distribution function Phi(z) - exp(e) Phi(z -
// Rate Sigma) are evaluated with AS 66's tail form, the exponential folded
// into the tail's own exponential: exp(e) times the tail is exp(-z^2/2) times
// AS 66's Mills-ratio factor, so that one exponential serves for both and
// nothing overflows however large Rate Sigma is.
//
// Init is a new virtual operation (after the base table) so that the
// re-parameterised ExGaussMn can replace it.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class ExGaussianRV : public GenericRV {
 public:
  Real Mu = 0;
  Real Sigma = 1;
  Real Rate = 1;

  ExGaussianRV();

  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real Mean() override;
  Real Variance() override;
  Real CenMoment(int16_t n) override;
  Real LnLikelihood(int32_t n, const Real x[]) override;

  // New slot after the base table.
  virtual void Init(Real mu, Real sigma, Real rate);

 protected:
  // Stores the parameters, computes the derived constants and sets the
  // bounds; the checks have been made.
  void StoreParameters(Real mu, Real sigma, Real rate);

 private:
  Real invSigma_ = 1;   // 1 / Sigma
  Real rateSigma_ = 1;  // Rate Sigma
  Real lnRate_ = 0;     // ln Rate
};
}  // namespace kestrum

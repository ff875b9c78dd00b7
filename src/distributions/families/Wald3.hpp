// The Wald (inverse Gaussian) distribution as the first-passage time of a
// Wiener process with drift Mu and diffusion coefficient Sigma from 0 to the
// boundary A: mean A/Mu, variance Sigma^2 A/Mu^3. Sigma is fixed in a fit
// (only the ratios of the three parameters are identified). Its bounds are
// the generic quantile search's 1e-35 and 1 - 1e-6 points.
//
// The distribution function is Phi((x Mu - A)/(Sigma sqrt x)) plus
// exp(2 A Mu/Sigma^2) Phi(-(A + x Mu)/(Sigma sqrt x)); where the argument of
// the second normal exceeds 5.5 in size, that term is replaced by its
// asymptotic (Mills-ratio) form phi(t)/t exp(-0.94/t^2), which keeps the
// large exponential out (its relative error is below 4e-4 of that term).
// The first term uses AS 66 without its cut at |z| = 7, so that the far left
// of the distribution function keeps both of its terms (the ex-Wald density
// multiplies it by a large exponential). Random values by the method of
// Michael, Schucany and Haas.
#pragma once
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/core/SearchRetrace.hpp"

namespace kestrum {

class Wald3RV : public GenericRV {
 public:
  Real Mu = 1;
  Real Sigma = 1;
  Real A = 1;
  Real SigmaSq = 1;     // Sigma^2
  Real TwoSigmaSq = 2;  // 2 Sigma^2
  Real ExpTerm = 1;     // exp(2 A Mu / Sigma^2), held below exp(MaxLnArg)

  Wald3RV();
  void Init(Real mu, Real sigma, Real a);

  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real Mean() override;
  Real Variance() override;

  // e^s times the closed form of the distribution function at x > 0, with
  // no cut at the bounds: the exponential is folded into the terms' own, so
  // a large s meeting a distribution function far below the lower bound
  // gives their product (the ex-Wald density needs exactly that).
  Real CDFTimesExp(Real x, Real s) const;

  Real LnLikelihood(int32_t n, const Real x[]) override;

  // Init's last step: the practical bounds for the parameters set.
  void SetBounds();

 private:
  Real densityScale_ = 0;  // A / (Sigma sqrt(2 pi))
  Real lnDensityScale_ = 0;  // its logarithm
  FactorRange scores_;       // of the scores' product in the log-likelihood
  Real lnExpTerm_ = 0;     // ln ExpTerm

  // A band around the point where the distribution function reaches p, from
  // the point where its first term alone does (z its normal quantile).
  SearchBand QuantileBand(Real p, Real z);
  // About the standard normal quantiles of 1e-35 and 1 - 1e-6, the bounds'
  // probabilities: where their Newton steps start.
  static constexpr Real LowerTailZ = -12.42L;
  static constexpr Real UpperTailZ = 4.75342L;

  // The distribution function's closed form, times e^s when Scaled.
  template <bool Scaled>
  Real ClosedCDF(Real x, Real s) const;
};
}  // namespace kestrum

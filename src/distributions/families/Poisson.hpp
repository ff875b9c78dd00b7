// The Poisson distribution of counts 0, 1, 2, ... with mean Mu. The
// probabilities are exact for every count; the upper bound (one past the
// count at which the cumulated probability first exceeds 0.999) only limits
// what the generic enumeration visits.
//
// The unit also keeps the shared tools of the counting families: ln k! (a
// table computed once with compensated summation, Stirling's series beyond
// it) and the sum of Poisson probabilities of the counts 0..k, which the
// Binomial's Poisson approximations and the Quantal distribution function
// rest on.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

// ln k! for an integral k >= 0.
Real LnFactorial(Real k);

// The table behind LnFactorial: ln k! for the counts k < LnFactorialTableCount.
inline constexpr int LnFactorialTableCount = 2048;
const Real* LnFactorialTableData();

// True for a count 0, 1, 2, ... below 2^53, which is then k; tested without
// a call (and through double, whose conversion to an integer needs no change
// of the x87 rounding mode).
inline bool IsSmallCount(Real x, int64_t& k) {
  if (!(x >= 0 && x < 0x1p53L)) return false;
  k = static_cast<int64_t>(static_cast<double>(x));
  return static_cast<Real>(k) == x;
}

// 1 / k! for the small counts 0 <= k <= MaxSmallCount, whose probabilities
// are cheaper to form by multiplication than by an exponential.
inline constexpr int MaxSmallCount = 32;
Real InverseFactorial(int k);

// P(Y <= k) for Y Poisson with mean mu >= 0 and an integral k (0 for k < 0).
// The terms are summed from where they are largest, so that neither e^-mu
// nor mu^k / k! has to be representable on its own; a sum near the mean
// takes about 10 sqrt(mu) terms.
Real PoissonSumUpTo(Real mu, Real k);
// P(Y > k), formed directly where it is small (k at or above the mean).
Real PoissonSumAbove(Real mu, Real k);

class PoissonRV : public GenericRV {
 public:
  Real Mu = 0;
  Real ExpMinusMu = 1;  // e^-Mu

  PoissonRV();
  void Init(Real mu);

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real Mean() override;
  Real Variance() override;
  Real LnLikelihood(int32_t n, const Real x[]) override;

  // ln of the probability of count k, for a legal k and Mu > 0.
  Real LnProbability(Real k) const { return k * lnMu_ - Mu - LnFactorial(k); }

 private:
  Real lnMu_ = 0;  // ln Mu, for Mu > 0
  const Real* lnFactorials_ = LnFactorialTableData();
  // P(Y > k) for a count k above the mean.
  Real MassAbove(Real k);
};
}  // namespace kestrum

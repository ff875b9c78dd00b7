// The binomial distribution: the number of successes in N trials that each
// succeed with probability P, on 0..N. With P < 0.01 (and N P at most 20)
// the Poisson of mean N P stands in for it, with Q < 0.01 (and N Q at most
// 20) the mirrored Poisson of mean N Q; otherwise the probabilities are
// exact, the distribution function of a large N by the incomplete beta. The support is trimmed
// to the counts around N P that hold all but 1e-6 of the probability.
#pragma once
#include "distributions/core/GenericRV.hpp"
#include "distributions/families/Poisson.hpp"

namespace kestrum {

class BinomialRV : public GenericRV {
 public:
  // 1, the normal approximation, is no longer chosen: exact values cost as
  // little.
  enum : int16_t { Exact = 0, NormalApprox = 1, PoissonOfNP = 2, PoissonOfNQ = 3 };

  int32_t N = 1;
  Real P = 0.5L;
  Real Q = 0.5L;  // 1 - P
  Real NP = 0.5L;
  Real NQ = 0.5L;
  Real NPQ = 0.25L;
  int16_t Approximation = Exact;
  PoissonRV PoissonPart;  // the Poisson of approximations 2 and 3

  BinomialRV();
  void Init(int32_t n, Real p);

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real MGF(Real t) override;
  Real Mean() override;
  Real Variance() override;
  Real Skewness() override;
  Real Kurtosis() override;
  Real LnLikelihood(int32_t n, const Real x[]) override;

 private:
  Real ExactCDF(Real k) const;

  Real lnP_ = 0;        // ln P and ln Q, for 0 < P < 1
  Real lnQ_ = 0;
  Real lnFactN_ = 0;    // ln N!
  Real lnQToN_ = 0;     // N ln Q and N ln P
  const Real* lnFactorials_ = LnFactorialTableData();
  Real lnPToN_ = 0;
  Real qToN_ = 0;       // Q^N and P^N, the probabilities of 0 and of N
  Real pToN_ = 0;       //   successes (exact approximation)
  Real odds_ = 1;       // P / Q
};
}  // namespace kestrum

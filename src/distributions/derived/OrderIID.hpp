// OrderIID(i, n, Basis): the i-th smallest of n independent draws from one
// distribution, for example the fastest of n parallel response stages. Its
// distribution function is the probability that at least i of the n draws
// lie at or below x, a binomial tail in F = Basis.CDF(x); for a continuous
// basis its density is the beta form n C(n-1, i-1) F^(i-1) (1-F)^(n-i) f.
// The support is the basis's, narrowed to where the order statistic keeps
// all but 1e-6 of its probability.
//
// OrdExp(i, n, Rate) is OrderIID over an embedded Exponential(Rate), whose
// mean and variance are sums of the exponential spacings (Renyi):
// E = (1/Rate) sum_{j=1..i} 1/(n-j+1), Var = (1/Rate^2) sum 1/(n-j+1)^2.
#pragma once
#include <cstdint>
#include <vector>

#include "distributions/derived/DerivedRV.hpp"
#include "distributions/families/Exponential.hpp"

namespace kestrum {

class OrderIIDRV : public DerivedRV {
 public:
  int16_t N = 1;  // sample size
  int16_t K = 1;  // the order i
  Component<> Basis{OwnsComponents};
  bool UseUpper = false;  // which side of the binomial sum the order names
  int16_t SumFrom = 0;
  int16_t SumTo = 0;

  OrderIIDRV();
  void Init(int16_t k, int16_t n);

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  void ResetParm(int16_t i, Real x) override;

 protected:
  // Init without the description: true when the order and size were
  // accepted (then Initialized is true).
  bool InitOrder(int16_t k, int16_t n);

 private:
  void FindBounds();

  std::vector<Real> lnCoef_;    // ln C(N, j), j = 0..N, for the current N
  int16_t lnCoefN_ = -1;        // the N that lnCoef_ was built for
  Real lnDensityCoef_ = 0;      // ln(N C(N-1, K-1))
  std::vector<Real> draws_;     // Random's work array, kept between calls
};

class OrdExpRV : public OrderIIDRV {
 public:
  Real Rate = 1;
  ExponentialRV Exp;  // the basis, embedded and lent to Basis

  OrdExpRV();
  void Init(int16_t k, int16_t n, Real rate);

  Real Mean() override;
  Real Variance() override;
};

}  // namespace kestrum

// The Pareto distribution of the first kind with minimum K and shape A:
// distribution function 1 - (K / x)^A on [K, infinity), cut in practice at
// its 1 - 1e-6 quantile, which the generic quantile search finds. The mean
// exists for A > 1 and the variance for A > 2; for smaller A they are
// computed over the cut support by the generic routes.
#pragma once
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/SearchRetrace.hpp"
#include "distributions/core/LnDensity.hpp"

namespace kestrum {

class Pareto1RV : public GenericRV {
 public:
  Real K = 1;
  Real A = 1;
  Real KPowA = 1;       // K^A
  Real NegAPlus1 = -2;  // -(1 + A)

  Pareto1RV();
  void Init(Real k, Real a);

  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real Mean() override;
  Real Variance() override;
  Real RawMoment(int16_t n) override;
  Real CenMoment(int16_t n) override;

  Real LnLikelihood(int32_t n, const Real x[]) override;

  // Init's last step: the practical bounds for the parameters set.
  void SetBounds();
  // A band around the point where the distribution function reaches p;
  // SetBounds retraces the search for the upper bound from it.
  SearchBand QuantileBand(Real p) const;

 private:
  Real densityScale_ = 1;  // K^A A
  Real lnDensityScale_ = 0;  // ln A + A ln K
  FactorRange scores_;       // of the scores' product in the log-likelihood
};
}  // namespace kestrum

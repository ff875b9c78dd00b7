// The noncentral F distribution with DfNum and DfDenom degrees of freedom
// and noncentrality Noncen. Its distribution function is the Poisson mixture
// of incomplete beta ratios, summed outwards from the Poisson mode with one
// incomplete beta evaluation and recurrences for the other terms. With a
// noncentrality below 1e-10 it is the central F, held as an embedded object.
// Density, quantile and random values are generic.
#pragma once
#include "distributions/core/GenericRV.hpp"
#include "distributions/families/F.hpp"

namespace kestrum {

class NoncentralFRV : public GenericRV {
 public:
  Real DfNum = 2;
  Real DfDenom = 2;
  Real Noncen = 0;
  static constexpr Real VectorMax = 5000;  // upper end of the parameters' search ranges
  FRV FPart;
  bool IsCentral = true;

  NoncentralFRV();
  void Init(Real dfNum, Real dfDenom, Real noncen);

  Real CDF(Real x) override;
  Real Mean() override;
  Real Variance() override;
};
}  // namespace kestrum

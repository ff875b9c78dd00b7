// The sum of two independent exponentials with rates Rate1 and Rate2 (the
// hypoexponential distribution). Equal rates would make its closed forms
// 0/0, so Init moves Rate1 up by 1e-6 when they are equal. The support starts
// at 1e-6; its upper end is the generic quantile search's 1 - 1e-35 point
// below 14 (1/Rate1 + 1/Rate2).
//
// The density Coef (exp(-Rate1 x) - exp(-Rate2 x)) and the distribution
// function 1 - (Rate1 exp(-Rate2 x) - Rate2 exp(-Rate1 x))/(Rate1 - Rate2)
// are evaluated around the smaller rate with expm1, which keeps their
// accuracy when the rates are close.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class ExpSumRV : public GenericRV {
 public:
  Real Rate1 = 1;
  Real Rate2 = 2;
  Real Coef = 2;      // Rate1 Rate2 / (Rate2 - Rate1)
  Real InvDiff = -1;  // 1 / (Rate1 - Rate2)

  ExpSumRV();
  void Init(Real rate1, Real rate2);

  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real Mean() override;
  Real Variance() override;

 private:
  Real slowRate_ = 1;       // the smaller rate
  Real rateGap_ = 1;        // |Rate2 - Rate1|
  Real densityScale_ = 2;   // Rate1 Rate2 / |Rate2 - Rate1|
  Real survivalScale_ = 1;  // the smaller rate / |Rate2 - Rate1|
};
}  // namespace kestrum

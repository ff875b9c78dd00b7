// An exponential with rate Rate1 truncated to [0, Cutoff] plus an
// independent exponential with rate Rate2. Equal rates are moved 0.5e-6
// apart (Rate1 down, Rate2 up) so that the closed form has no 0/0. The
// parameters must exceed TailLow (1e-5). Only the distribution function is
// closed; the density is the generic difference quotient with a step of
// 1e-8 of the provisional support, and everything else is generic.
#pragma once
#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class ExpSumTRV : public GenericRV {
 public:
  Real Rate1 = 1;
  Real Rate2 = 2;
  Real Cutoff = 1;
  Real RateDiff = -1;  // Rate1 - Rate2
  Real TruncNorm = 1;  // 1 / (1 - exp(-Rate1 Cutoff))
  Real TailCoef = 1;   // (1 - exp(-RateDiff Cutoff)) (Rate1/RateDiff) / (1 - exp(-Rate1 Cutoff))

  ExpSumTRV();
  void Init(Real rate1, Real rate2, Real cutoff);

  Real CDF(Real x) override;

 private:
  Real ratio_ = 1;  // Rate1 / RateDiff
};
}  // namespace kestrum

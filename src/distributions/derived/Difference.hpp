// The difference X1 - X2 of two independent distributions, written
// Difference(X1,X2), for example the difference of two latencies. The
// density and the distribution function are each one integral (or sum) over
// X1's value; the mean and variance follow from the components'; the rest
// comes from the generic routes.
#pragma once
#include "distributions/derived/PairSum.hpp"

namespace kestrum {

class DifferenceRV : public PairSumRV {
 public:
  DifferenceRV();

  Real Random() override;
  Real Mean() override;
  Real Variance() override;

 protected:
  void DescribeSum() override;
};

}  // namespace kestrum

// MinBound(X, Y): the distribution whose distribution function is
// min(1, F_X + F_Y), the upper bound that the distribution function of the
// faster of two racing processes can reach (the race-model inequality): a
// race of parallel processes never beats it. For continuous racers its
// density is f_X + f_Y up to the point where the bound reaches 1, and 0
// beyond.
#pragma once
#include <vector>

#include "distributions/derived/DerivedRV.hpp"

namespace kestrum {

class MinBoundRV : public DerivedRV {
 public:
  Component<> X{OwnsComponents};
  Component<> Y{OwnsComponents};

  MinBoundRV();
  void Init();

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;

 private:
  std::vector<Real> values_;  // discrete racers: the union of their values, [1..NValues]
};

}  // namespace kestrum

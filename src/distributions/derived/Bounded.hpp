// A basis distribution X censored to [Min, Max], written
// Bounded(Basis(...),Min,Max), or BoundedP(Basis(...),p1,p2) with the limits
// given as basis probabilities (converted by the basis's quantile when the
// object is created): values below Min are recorded as Min and values above
// Max as Max, so the ends carry point masses. Of a continuous basis the
// result is Mixed (a density inside, masses at the ends); of a discrete one
// it is discrete, its values the bounds and the basis values between them.
// Its parameters are the basis's followed by Min and Max.
#pragma once
#include "distributions/derived/DerivedRV.hpp"

namespace kestrum {

class BoundedRV : public DerivedRV {
 public:
  Real Min = 0;
  Real Max = 0;
  Real CDFLow = 0;     // basis probability at or below the lower bound: the mass of the lower point
  Real CDFHigh = 1;    // basis probability below the upper bound
  Real CDFInside = 1;  // CDFHigh - CDFLow
  Real UpperMass = 0;  // basis probability at or above the upper bound: the mass of the upper point
  int32_t Below = 0;   // discrete basis: number of basis values below the lower bound
  int32_t Above = 0;   // discrete basis: number of basis values above the upper bound
  bool LowIsValue = false;   // the lower bound is a basis value
  bool HighIsValue = false;  // the upper bound is a basis value
  Component<> Basis{OwnsComponents};

  BoundedRV();
  void Init(Real min, Real max);

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real RawMoment(int16_t k) override;
};

// The object of the P form: the same distribution, whose default object
// names the form it was registered as.
class BoundedPRV : public BoundedRV {
 public:
  BoundedPRV() { Description = "BoundedP"; }
};

}  // namespace kestrum

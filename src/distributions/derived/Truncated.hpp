// A basis distribution X conditioned on lying in [Min, Max], written
// Truncated(Basis(...),Min,Max), or TruncatedP(Basis(...),p1,p2) with the
// limits given as basis probabilities (converted by the basis's quantile
// when the object is created). The probability outside is discarded and the
// rest rescaled. Its parameters are the basis's followed by Min and Max.
//
// The basis is usually created for it (owned); another family can build one
// around a basis object it holds itself:
//   truncated.Basis.Borrow(&counts);
//   truncated.Init(0.999, n - 0.999);
#pragma once
#include "distributions/derived/DerivedRV.hpp"

namespace kestrum {

class TruncatedRV : public DerivedRV {
 public:
  Real Min = 0;
  Real Max = 0;
  Real CDFLow = 0;   // basis probability below the lower bound
  Real CDFHigh = 1;  // basis probability at or below the upper bound
  int32_t Offset = 0;  // discrete basis: number of basis values below the lower bound
  Component<> Basis{OwnsComponents};

  TruncatedRV();
  void Init(Real min, Real max);

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real RawMoment(int16_t k) override;
  Real LnLikelihood(int32_t n, const Real x[]) override;

 private:
  Real inside_ = 1;     // CDFHigh - CDFLow, the basis probability kept
  Real invInside_ = 1;  // 1 / inside_
};

// The object of the P form: the same distribution, whose default object
// names the form it was registered as.
class TruncatedPRV : public TruncatedRV {
 public:
  TruncatedPRV() { Description = "TruncatedP"; }
};

}  // namespace kestrum

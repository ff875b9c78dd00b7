// A mixture over one parameter: the parent RV1 whose MixParm-th parameter is
// itself random with distribution RV2, written InfMix(RV1,MixParm,RV2). So
// Y | theta ~ RV1 with that parameter set to theta, theta ~ RV2; for example
// InfMix(Poisson(1),1,Gamma(2,0.5)) is a negative binomial. Density,
// distribution function and raw moments integrate RV1's over RV2's density
// (adaptive Gauss-Legendre on panels cut at RV2's quantiles), or sum them
// over RV2's values when RV2 is discrete; each integrand value re-initialises RV1
// at theta, with descriptions switched off. Parameters are RV1's followed by
// RV2's.
//
// Outside its operations RV1 holds the value of the mixed parameter it had
// when the mixture was last initialised (the user's value at first), so the
// description and ithParm show that value rather than the last theta used.
#pragma once
#include <array>
#include <cstdint>

#include "distributions/core/MassPoints.hpp"
#include "distributions/derived/DerivedRV.hpp"

namespace kestrum {

class InfMixRV : public DerivedRV {
 public:
  int16_t MixParm = 1;  // the index of RV1's parameter that is mixed
  Component<> RV1{OwnsComponents};  // the parent
  Component<> RV2{OwnsComponents};  // the mixing distribution

  InfMixRV();
  ~InfMixRV() override;

  void Init(int16_t mixParm);

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real RawMoment(int16_t k) override;

 private:
  // RV1 with its mixed parameter at theta, descriptions off.
  void SetTheta(Real theta) { RV1->ResetParm(MixParm, theta); }
  // Puts RV1 back at the mixture's own value of the mixed parameter.
  void Restore();
  // The integral over RV2's density of g(RV1) (continuous part) plus the
  // sum over RV2's values (discrete part), as RV2's kind asks.
  template <class G>
  Real Mix(G g, bool integrate, bool sum, const char* failMessage);

  Real nominal_ = 0;  // RV1's mixed parameter outside the operations
  std::array<Real, MaxMassPoints> points_{};  // where RV2's probability lies
  int nPoints_ = 0;
};

}  // namespace kestrum

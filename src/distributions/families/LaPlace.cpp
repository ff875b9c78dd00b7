/*
 * Evaluates a two-sided exponential distribution in closed form. Init checks the scale, stores the
 * parameters and derives from them the reciprocal, the peak density and its logarithm, which the
 * density, the distribution function and the likelihood then read without dividing again.
 * Assigning Location or Scale directly would leave those derived values stale, so changes have to
 * go through Init.
 */
#include "distributions/families/LaPlace.hpp"

#include <algorithm>
#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

LaPlaceRV::LaPlaceRV() {
  static constexpr ParmRow Rows[] = {Plain<&LaPlaceRV::Location>(), LowerBounded<&LaPlaceRV::Scale>(0)};
  static constexpr ParmTable Table{"LaPlace", "RR", Rows, ReinitWith<&LaPlaceRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance,
                                          Fn::SkewCubeRoot, Fn::Kurtosis, Fn::LnLikelihood});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
  // Init and InverseCDF both read these tails, so they have to be set before the first Init.
  TailLow = 1e-8L;
  TailHigh = 1 - 1e-8L;
}

void LaPlaceRV::Init(Real location, Real scale) {
  BeginInit();
  // The refusal comes before any assignment, so the old parameters and derived values stay
  // consistent with each other.
  if (scale <= 0) return RefuseParms("Trying to initialize Laplace distrib. with negative/zero scale.");
  Location = location;
  Scale = scale;
  HalfOverScale = 0.5L / scale;
  invScale_ = 1 / scale;
  lnHalfOverScale_ = std::log(HalfOverScale);
  // InverseCDF reads Location and Scale, so the bounds come after them; they lie about 17.7 scales
  // either side of Location.
  LowerBound = InverseCDF(TailLow);
  UpperBound = InverseCDF(TailHigh);
  AcceptParms({location, scale});
}

Real LaPlaceRV::PDF(Real x) { return HalfOverScale * FastExp(-std::fabs(x - Location) * invScale_); }

// The log-likelihood as -|x - Location| / Scale summed, plus n
// ln(0.5 / Scale): no exponential or logarithm per score.
Real LaPlaceRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  // The exponent is at most 0: one comparison keeps both the exponential and
  // the density far from underflow.
  if (!LnDensityInRange(lnHalfOverScale_)) return LnLikelihoodByPDF(*this, n, x);
  const Real vLow = -LnDensityGuard - std::max(lnHalfOverScale_, Real{0});
  return ClosedLnLikelihood<0>(*this, n, x, lnHalfOverScale_, {}, [this, vLow](Real xi, Real& v, std::array<Real, 0>&) {
    v = -std::fabs(xi - Location) * invScale_;
    return v > vLow;
  });
}

// Each branch takes the exponential of a number at most 0, so neither can overflow, and both give
// 0.5 at Location.
Real LaPlaceRV::CDF(Real x) {
  const Real z = (x - Location) * invScale_;
  if (x <= Location) return std::exp(z) / 2;
  return 1 - std::exp(-z) / 2;
}

Real LaPlaceRV::InverseCDF(Real p) {
  // Requests beyond the tail probabilities are answered at them.
  p = std::clamp(p, TailLow, TailHigh);
  // The sign s picks the side, so one formula serves both: p = 0.75 gives Location + 0.693 Scale,
  // p = 0.25 the mirror image, and p = 0.5 Location itself.
  const Real s = p > 0.5L ? 1 : -1;
  return Location - s * Scale * std::log(1 - s * (2 * p - 1));
}

Real LaPlaceRV::Mean() { return Location; }
Real LaPlaceRV::Variance() { return 2 * Scale * Scale; }
Real LaPlaceRV::SkewCubeRoot() { return 0; }
// This is the full fourth standardized moment, not the excess over the normal's 3.
Real LaPlaceRV::Kurtosis() { return 6; }

void LaPlaceUnitStart() {
  RegisterFamilyRow<LaPlaceRV>(
      {"LaPlace", 2, "Location,Scale", "RRUUU", "LaPlace distribution requires 2 parameters."},
      InitWithArgs<&LaPlaceRV::Init>);
}

}  // namespace kestrum

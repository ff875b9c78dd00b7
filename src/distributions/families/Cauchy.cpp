/*
 * Evaluates the Cauchy density, distribution function and quantile in closed form from constants
 * that Init derives once. Location and Scale must therefore change through Init, or invScale_,
 * Height and lnHeight_ go stale. The likelihood reuses the same constants, and the moment requests
 * answer with warning 7 instead of a value. CauchyUnitStart registers the family under its name
 * with two real parameters.
 */
#include "distributions/families/Cauchy.hpp"

#include <cmath>
#include <numbers>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
constexpr Real Pi = std::numbers::pi_v<Real>;
}  // namespace

CauchyRV::CauchyRV() {
  static constexpr ParmRow Rows[] = {Plain<&CauchyRV::Location>(), LowerBounded<&CauchyRV::Scale>(0)};
  static constexpr ParmTable Table{"Cauchy", "RR", Rows, ReinitWith<&CauchyRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::RawMoment, Fn::CenMoment, Fn::LnLikelihood});
  SetPrecisions(1e-8L, 1e-8L, 1e-4L);
  SetSearch(0.1L, 1e-7L, 10000);
  TailLow = 1e-4L;
  TailHigh = 1 - 1e-4L;
}

void CauchyRV::Init(Real location, Real scale) {
  BeginInit();
  // Refused before anything is stored, so Location, Scale and the derived constants keep their
  // earlier values.
  if (scale <= 0) return RefuseParms("Trying to initialize Cauchy distrib. with negative/zero scale.");
  Location = location;
  Scale = scale;
  InvPi = 1 / Pi;
  Height = InvPi / scale;
  invScale_ = 1 / scale;
  lnHeight_ = std::log(Height);
  squares_.Set(-1, 1);
  // InverseCDF reads Location and Scale, so both must be set by now. With 0 and 1 the bounds come
  // out near -3183.1 and 3183.1.
  LowerBound = InverseCDF(TailLow);
  UpperBound = InverseCDF(TailHigh);
  AcceptParms({location, scale});
}

Real CauchyRV::PDF(Real x) {
  const Real z = (x - Location) * invScale_;
  return Height / (1 + z * z);
}

// The log-likelihood as n ln Height less ln of the product of the (1 + z^2):
// one logarithm for all the scores.
Real CauchyRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  if (!LnPartInRange(lnHeight_)) return LnLikelihoodByPDF(*this, n, x);
  return ClosedLnLikelihood<1>(*this, n, x, lnHeight_, {-1}, [this](Real xi, Real& v, std::array<Real, 1>& g) {
    // Must match PDF's z, since the fallback above sums that density.
    const Real z = (xi - Location) * invScale_;
    v = 0;
    g[0] = 1 + z * z;
    return squares_.Covers(g[0]);
  });
}

Real CauchyRV::CDF(Real x) { return 0.5L + InvPi * std::atan((x - Location) * invScale_); }

Real CauchyRV::InverseCDF(Real p) {
  const Real w = (p - 0.5L) * Pi;
  // The quotient is tan(w): p = 0.75 gives w = pi/4 and so Location + Scale, which CDF maps back
  // to 0.75.
  return Location + Scale * std::sin(w) / std::cos(w);
}

Real CauchyRV::MGF(Real) {
  Warning(7, "MGF does not exist for Cauchy distribution.");
  return 0;
}

Real CauchyRV::RawMoment(int16_t k) {
  // The zeroth moment is just the total probability, so it exists even here.
  if (k == 0) return 1;
  Warning(7, "Raw moments do not exist for Cauchy distribution.");
  return 0;
}

Real CauchyRV::CenMoment(int16_t k) {
  if (k == 0) return 1;
  Warning(7, "Central moments do not exist for Cauchy distribution.");
  return 0;
}

void CauchyRV::MomentFit(int32_t, const Real[], const std::string&) {
  Warning(7, "Cannot estimate from moments with Cauchy distribution.");
}

void CauchyUnitStart() {
  RegisterFamilyRow<CauchyRV>(
      {"Cauchy", 2, "Location,Scale", "RRUUU", "Cauchy distribution requires 2 parameters."},
      InitWithArgs<&CauchyRV::Init>);
}

}  // namespace kestrum

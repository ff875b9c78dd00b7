/*
 * Turns a ratio of exponential mean to Sigma into the rate the ex-Gaussian base works with. Init
 * makes its own checks, then fills the base's fields through StoreParameters, so the inherited
 * density and moments need no change.
 */
#include "distributions/families/ExGaussRat.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ExGaussRatRV::ExGaussRatRV() {
  static constexpr ParmRow Rows[] = {
      Plain<&ExGaussRatRV::Mu>(),
      LowerBounded<&ExGaussRatRV::Sigma>(0),
      LowerBounded<&ExGaussRatRV::Ratio>(0)
  };
  static constexpr ParmTable Table{"ExGaussRat", "RRR", Rows, ReinitWith<&ExGaussRatRV::Init>};
  SetUpFamily(Table, Kind, {});
}

void ExGaussRatRV::Init(Real mu, Real sigma, Real ratio) {
  BeginInit();
  if (sigma < 0)
    return RefuseParms("Trying to initialize ExGaussRat distrib. with negative standard deviation.");
  if (ratio < 0) return RefuseParms("Trying to initialize ExGaussRat distrib. with negative ratio.");
  // Rate = 1/(Sigma Ratio) exists only for positive Sigma and Ratio (and a
  // product that does not underflow to 0).
  if (sigma == 0)
    return RefuseParms("Trying to initialize ExGaussRat distrib. with zero standard deviation.");
  // With Sigma 2 and Ratio 0.25 the exponential mean is 0.5 and the rate 2. A product of 0 divides
  // to infinity, which the next test refuses.
  const Real rate = 1 / (sigma * ratio);
  if (!std::isfinite(rate)) return RefuseParms("Trying to initialize ExGaussRat distrib. with zero ratio.");
  // Nothing is stored until every check has passed, so a refused call leaves Mu, Sigma, Rate and
  // Ratio consistent with one another.
  StoreParameters(mu, sigma, rate);
  Ratio = ratio;
  AcceptParms({mu, sigma, ratio});
}

void ExGaussRatUnitStart() {
  RegisterFamilyRow<ExGaussRatRV>(
      {"ExGaussRat", 3, "Mu,Sigma,Ratio", "RRRUU", "ExGaussRat distribution requires 3 parameters."},
      InitWithArgs<&ExGaussRatRV::Init>);
}

}  // namespace kestrum

#include "distributions/families/ExGaussRat.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ExGaussRatRV::ExGaussRatRV() {
  Description = "ExGaussRat";
  NParms = 3;
  FitControl = "RRR";
  Parms.Init(FitControl, true);
  static constexpr ParmRow Rows[] = {
      Plain<&ExGaussRatRV::Mu>(),
      LowerBounded<&ExGaussRatRV::Sigma>(0),
      LowerBounded<&ExGaussRatRV::Ratio>(0)
  };
  static constexpr ParmTable Table{Rows, ReinitWith<&ExGaussRatRV::Init>,
                                  "Tried to retrieve illegal parameter in ExGaussRat",
                                  "Tried to reset illegal parameter of ExGaussRat"};
  UseParmTable(Table);
}

void ExGaussRatRV::Init(Real mu, Real sigma, Real ratio) {
  ClearCaches();
  Initialized = false;
  if (sigma < 0) {
    Warning(4, "Trying to initialize ExGaussRat distrib. with negative standard deviation.");
    return;
  }
  if (ratio < 0) {
    Warning(4, "Trying to initialize ExGaussRat distrib. with negative ratio.");
    return;
  }
  // Rate = 1/(Sigma Ratio) exists only for positive Sigma and Ratio (and a
  // product that does not underflow to 0).
  if (sigma == 0) {
    Warning(4, "Trying to initialize ExGaussRat distrib. with zero standard deviation.");
    return;
  }
  const Real rate = 1 / (sigma * ratio);
  if (!std::isfinite(rate)) {
    Warning(4, "Trying to initialize ExGaussRat distrib. with zero ratio.");
    return;
  }
  StoreParameters(mu, sigma, rate);
  Ratio = ratio;
  if (BuildDescriptions) DescribeFamily(Description, "ExGaussRat", {ParmText(mu), ParmText(sigma), ParmText(ratio)});
  Initialized = true;
}

void ExGaussRatUnitStart() {
  RegisterFamilyRow<ExGaussRatRV>(
      {.Name = "ExGaussRat",
       .NParms = 3,
       .ParmNames = "Mu,Sigma,Ratio",
       .TypeCodes = "RRRUU",
       .CountMessage = "ExGaussRat distribution requires 3 parameters."},
      [](ExGaussRatRV& rv, const ParsedCommand& p) { rv.Init(ArgReal(p, 1), ArgReal(p, 2), ArgReal(p, 3)); });
}

}  // namespace kestrum

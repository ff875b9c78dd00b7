/*
 * Sets up the ex-Wald from an exponential mean in place of a rate. Init checks the four values and
 * passes the reciprocal of the mean to ExWaldRV::Init. OneOverRate is recorded only if that call
 * succeeds, while Mu, Sigma and A are the ex-Wald's own fields.
 */
#include "distributions/families/ExWaldMn.hpp"

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "distributions/families/ResponseTimeSupport.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ExWaldMnRV::ExWaldMnRV() {
  static constexpr ParmRow Rows[] = {
      LowerBounded<&ExWaldMnRV::Mu>(0),
      LowerBounded<&ExWaldMnRV::Sigma>(0),
      LowerBounded<&ExWaldMnRV::A>(0),
      LowerBounded<&ExWaldMnRV::OneOverRate>(0)
  };
  static constexpr ParmTable Table{"ExWaldMn", "RFRR", Rows, ReinitWith<&ExWaldMnRV::Init>};
  SetUpFamily(Table, Kind, {});
}

void ExWaldMnRV::Init(Real mu, Real sigma, Real a, Real oneOverRate) {
  Initialized = false;
  if (mu <= 0) return RefuseParms("Trying to initialize ExWaldMn distrib. with negative Mu.");
  if (sigma <= 0) return RefuseParms("Trying to initialize ExWaldMn distrib. with negative Sigma.");
  if (a <= 0) return RefuseParms("Trying to initialize ExWaldMn distrib. with negative A.");
  if (oneOverRate <= 0) return RefuseParms("Trying to initialize ExWaldMn distrib. with negative ExpMean.");
  {
    // The family describes itself by its own parameters.
    DescriptionsSuppressed quiet;
    // The qualified name matters: a plain Init call would dispatch back to this override and
    // recurse without end. A mean of 0.25 becomes Lambda = 4, and the check above has kept zero
    // out of the division.
    ExWaldRV::Init(mu, sigma, a, 1 / oneOverRate);
  }
  if (!Initialized) return;
  OneOverRate = oneOverRate;
  if (BuildDescriptions)
    DescribeFamily(Description, "ExWaldMn", {ParmText(mu), ParmText(sigma), ParmText(a), ParmText(oneOverRate)});
}

void ExWaldMnUnitStart() {
  RegisterFamilyRow<ExWaldMnRV>({.Name = "ExWaldMn",
                                 .NParms = 4,
                                 .ParmNames = "Mu,Sigma,A,OneOverRate",
                                 .TypeCodes = "RRRRU",
                                 .CountMessage = "ExWaldMn distribution requires 4 parameters."},
                                [](ExWaldMnRV& rv, const ParsedCommand& p) {
                                  // Init is virtual, so the call through the base reference still
                                  // lands in ExWaldMnRV::Init, and the fourth argument is taken as
                                  // a mean, not a rate.
                                  ExWaldRV& slot = rv;
                                  slot.Init(ArgReal(p, 1), ArgReal(p, 2), ArgReal(p, 3), ArgReal(p, 4));
                                });
}

}  // namespace kestrum

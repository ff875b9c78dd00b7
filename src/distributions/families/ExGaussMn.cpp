/*
 * Accepts the exponential stage's mean, inverts it to a rate and hands the work to the ex-Gaussian
 * base, whose formulas then run unchanged on the stored rate. OneOverRate is kept beside that rate
 * for the parameter table, so both must change together, through Init.
 */
#include "distributions/families/ExGaussMn.hpp"

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "distributions/families/ResponseTimeSupport.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ExGaussMnRV::ExGaussMnRV() {
  static constexpr ParmRow Rows[] = {
      Plain<&ExGaussMnRV::Mu>(),
      LowerBounded<&ExGaussMnRV::Sigma>(0),
      LowerBounded<&ExGaussMnRV::OneOverRate>(0)
  };
  static constexpr ParmTable Table{"ExGaussMn", "RRR", Rows, ReinitWith<&ExGaussMnRV::Init>};
  // The base constructor has already run, so Kind is passed on as it stands.
  SetUpFamily(Table, Kind, {});
}

void ExGaussMnRV::Init(Real mu, Real sigma, Real oneOverRate) {
  Initialized = false;
  // Sigma = 0 passes here and is refused by the ex-Gaussian's own check.
  if (sigma < 0)
    return RefuseParms("Trying to initialize ExGaussMn distrib. with negative standard deviation.");
  if (oneOverRate <= 0)
    return RefuseParms("Trying to initialize ExGaussMn distrib. with zero or negative ExpMean.");
  {
    // The family describes itself by its own parameters.
    DescriptionsSuppressed quiet;
    // The qualified call bypasses virtual dispatch; an unqualified one would re-enter this method
    // with the rate read as a mean. A mean of 0.25 goes in as rate 4.
    ExGaussianRV::Init(mu, sigma, 1 / oneOverRate);
  }
  // After a refusal by the base, OneOverRate keeps its former value.
  if (!Initialized) return;
  OneOverRate = oneOverRate;
  if (BuildDescriptions)
    DescribeFamily(Description, "ExGaussMn", {ParmText(mu), ParmText(sigma), ParmText(oneOverRate)});
}

void ExGaussMnUnitStart() {
  RegisterFamilyRow<ExGaussMnRV>({.Name = "ExGaussMn",
                                  .NParms = 3,
                                  .ParmNames = "Mu,Sigma,OneOverRate",
                                  .TypeCodes = "RRUUU",
                                  .CountMessage = "ExGaussMn distribution requires 3 parameters."},
                                 [](ExGaussMnRV& rv, const ParsedCommand& p) {
                                   // Even through the base reference the virtual call lands in
                                   // this family's Init, so the third argument is taken as a mean.
                                   ExGaussianRV& slot = rv;
                                   slot.Init(ArgReal(p, 1), ArgReal(p, 2), ArgReal(p, 3));
                                 });
}

}  // namespace kestrum

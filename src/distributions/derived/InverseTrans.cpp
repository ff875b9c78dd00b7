/*
 * Computes the distribution of 1/X from a basis that lies wholly on one side of zero. Init refuses
 * a basis that spans zero, records the side in Side and sets the bounds; CDF and NearestLegal rely
 * on Side afterwards. Within one side the map is decreasing, so bounds swap, values are read in
 * reverse and CDF uses the upper tail of the basis.
 */
#include "distributions/derived/InverseTrans.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/derived/DerivedUnits.hpp"
#include "distributions/derived/TransformSupport.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
// A basis bound at 0 has an infinite reciprocal; the practical bound is then
// the reciprocal of the basis quantile that leaves this probability beyond it.
constexpr Real ZeroBoundTail = 1e-9L;
}  // namespace

InverseTransRV::InverseTransRV() {
  Description = "InverseTrans";
  Kind = RVKind::Continuous;
  static constexpr ParmRow Rows[] = {ComponentRowOf<&InverseTransRV::Basis>()};
  static constexpr ParmTable Table{.Name = "InverseTrans", .Letters = "", .Rows = Rows,
                                   .Reinit = [](GenericRV& rv, const Real*) { static_cast<InverseTransRV&>(rv).Init(); },
                                   .Beyond = BeyondRange::PassToLast};
  UseParmTable(Table);
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::Random});
}

void InverseTransRV::Init() {
  if (!ComponentsReady({Basis.get()}, "Tried to initialize InverseTrans distrib. before its PreTransRV basis.")) return;
  TakeParmsFromTable();
  ClearComponentCaches({Basis.get()});
  // After this test a bound of 0 can remain only where the basis PDF is not positive at 0; a tail
  // quantile then replaces the infinite reciprocal below.
  if (Basis->PDF(0) > 0) return Refuse("Tried to initialize InverseTrans distrib. when PreTransRV.PDF(0) > 0.");
  const Real lower = Basis->LowerBound;
  const Real upper = Basis->UpperBound;
  if (lower >= 0) {
    Side = 1;
  } else if (upper <= 0) {
    Side = -1;
  } else {
    Side = 0;
    CDFAtZero = Basis->CDF(0);
    return Refuse("Tried to initialize InverseTrans distrib. spanning zero.");
  }
  TakeKindFrom(*Basis);
  // The reciprocal swaps the ends: basis bounds 2 and 4 give 0.25 and 0.5, and -4 and -2 give -0.5
  // and -0.25.
  LowerBound = upper == 0 ? 1 / Basis->InverseCDF(1 - ZeroBoundTail) : 1 / upper;
  UpperBound = lower == 0 ? 1 / Basis->InverseCDF(ZeroBoundTail) : 1 / lower;
  // A tail quantile of 0 would make a bound infinite, so it is caught here before Accept.
  if (!std::isfinite(LowerBound) || !std::isfinite(UpperBound) || !(LowerBound < UpperBound))
    return Refuse("Tried to initialize InverseTrans distrib. with all its PreTransRV basis at zero.");
  Describe("InverseTrans", {Basis->Description});
  Accept();
}

Real InverseTransRV::Point(Real x) {
  return SnapToBasisValue(*Basis, 1 / x, x, [](Real z) { return 1 / z; });
}

bool InverseTransRV::LegalValue(Real x) { return x != 0 && Basis->LegalValue(Point(x)); }

Real InverseTransRV::NearestLegal(Real x) {
  // The reciprocal is undefined at 0, so the bound nearest to 0 is returned: the upper one for a
  // negative basis, the lower one for a positive basis.
  if (x == 0) return Side < 0 ? UpperBound : LowerBound;
  return 1 / Basis->NearestLegal(1 / x);
}

// The values in ascending order: 1/x reverses the order of the basis's.
Real InverseTransRV::IthValue(int32_t i) { return 1 / Basis->IthValue(NValues + 1 - i); }

Real InverseTransRV::Random() { return 1 / Basis->Random(); }

Real InverseTransRV::PDF(Real x) {
  if (x == 0) return 0;
  const Real z = Point(x);
  const Real d = Basis->PDF(z);
  if (Kind == RVKind::Discrete) return d;  // a probability is not a density
  // The derivative of 1/x has size 1/x^2, which is z^2; at x = 0.5, z is 2 and a basis density of
  // 0.3 becomes 1.2.
  return d * z * z;
}

Real InverseTransRV::CDF(Real x) {
  // 1/X <= x exactly when X >= 1/x, on either side of 0; beyond the side the
  // basis lies on, nothing or everything is below x.
  if (Side > 0 && x <= 0) return 0;
  if (Side < 0 && x >= 0) return 1;
  const Real z = Point(x);
  Real c = 1 - Basis->CDF(z);
  // P(X >= z) includes z itself, which 1 - CDF(z) leaves out. For a fair die and x = 0.5, z is 2
  // and 4/6 + 1/6 gives 5/6.
  if (Kind == RVKind::Discrete && Basis->LegalValue(z)) c += Basis->PDF(z);
  return c;
}

Real InverseTransRV::IntegralXToNxPDF(Real from, Real to, int16_t n) {
  if (Kind != RVKind::Continuous) return GenericRV::IntegralXToNxPDF(from, to, n);
  // The reciprocal is its own inverse, so both lambdas hold the same formula.
  return PowerIntegralOverBasis(*this, *Basis, from, to, 0, n, false, [](Real z) { return 1 / z; }, [](Real y) { return 1 / y; });
}

Real InverseTransRV::IntegralX_muToNxPDF(Real from, Real to, Real mu, int16_t n) {
  if (Kind != RVKind::Continuous) return GenericRV::IntegralX_muToNxPDF(from, to, mu, n);
  return PowerIntegralOverBasis(*this, *Basis, from, to, mu, n, true, [](Real z) { return 1 / z; }, [](Real y) { return 1 / y; });
}

void InverseTransUnitStart() {
  RegisterFamilyRow<InverseTransRV>(
      {.Name = "InverseTrans", .NParms = 0, .ParmNames = "BasisDistribution(Parms)", .TypeCodes = "UUUUU",
       .CountMessage = "InverseTrans distribution requires 1 parameter.", .RequiredArgs = 1},
      [](InverseTransRV& rv, const ParsedCommand& p) {
        if (!CreateComponentOrSay(rv.Basis, ArgText(p, 1), "Error initializing pretransformed distribution."))
          return false;
        rv.Init();
        return true;
      });
}

}  // namespace kestrum

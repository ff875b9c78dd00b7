/*
 * Answers questions about the transformed variable by carrying them to the basis scale with Back,
 * asking the basis, and carrying values home with Forward. Both maps increase, so order and
 * cumulative probabilities carry over unchanged. Init must follow the creation of Basis, because
 * it reads the basis's kind and bounds, and the density and distribution function test against the
 * bounds it sets. The registered builder keeps that order.
 */
#include "distributions/derived/ArcsinTrans.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/derived/DerivedUnits.hpp"
#include "distributions/derived/TransformSupport.hpp"
#include "distributions/families/Normal.hpp"
#include "numerics/SpecFun.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ArcsinTransRV::ArcsinTransRV() {
  Description = "ArcsinTrans";
  Kind = RVKind::Continuous;
  static constexpr ParmRow Rows[] = {ComponentRowOf<&ArcsinTransRV::Basis>()};
  static constexpr ParmTable Table{.Name = "ArcsinTrans", .Letters = "", .Rows = Rows,
                                   .Reinit = [](GenericRV& rv, const Real*) { static_cast<ArcsinTransRV&>(rv).Init(); },
                                   .Beyond = BeyondRange::PassToLast};
  UseParmTable(Table);
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Random});
}

// The inner probability lies in [0, 1], which confines the result to [0, pi/2]. For x = 0 it is
// 0.5, its root 0.7071, and the result pi/4.
Real ArcsinTransRV::Forward(Real x) { return ArcSin(std::sqrt(StandardNormal->CDF(x / 2))); }

// Inverts Forward on [0, pi/2] only, since sin^2 falls again beyond it. For y = pi/4, s * s is
// 0.5, whose normal quantile is 0, so x = 0 returns.
Real ArcsinTransRV::Back(Real y) {
  const Real s = std::sin(y);
  return 2 * StandardNormal->InverseCDF(s * s);
}

void ArcsinTransRV::Init() {
  if (!ComponentsReady({Basis.get()}, "Tried to initialize ArcsinTrans with uninitialized PreTransRV basis.")) return;
  TakeParmsFromTable();
  ClearComponentCaches({Basis.get()});
  // Replaces the constructor's Continuous, so that the integrals of a discrete basis take the
  // generic route.
  TakeKindFrom(*Basis);
  const Real lower = Basis->LowerBound;
  const Real upper = Basis->UpperBound;
  LowerBound = CorrectedLowerBound(Forward(lower), lower, &ArcsinTransRV::Back);
  UpperBound = CorrectedUpperBound(Forward(upper), upper, &ArcsinTransRV::Back);
  Describe("ArcsinTrans", {Basis->Description});
  Accept();
}

// Every basis index is the basis's; an index beyond them is refused here
// rather than handed on.
void ArcsinTransRV::ResetParm(int16_t i, Real x) {
  if (Basis && i > Basis->NParms) {
    Warning(11, "Tried to reset illegal parameter of ArcsinTrans");
    return;
  }
  DerivedRV::ResetParm(i, x);
}

// The trip through sine and quantile can round a discrete value slightly off, and an exact match
// in the basis would then miss it.
Real ArcsinTransRV::Point(Real x) { return SnapToBasisValue(*Basis, Back(x), x, &ArcsinTransRV::Forward); }

bool ArcsinTransRV::LegalValue(Real x) { return Basis->LegalValue(Point(x)); }

Real ArcsinTransRV::NearestLegal(Real x) {
  // Clamping comes first so that Back gets an argument within the range it inverts.
  if (x < LowerBound) x = LowerBound;
  if (x > UpperBound) x = UpperBound;
  return Forward(Basis->NearestLegal(Back(x)));
}

Real ArcsinTransRV::IthValue(int32_t i) { return Forward(Basis->IthValue(i)); }

Real ArcsinTransRV::Random() { return Forward(Basis->Random()); }

Real ArcsinTransRV::PDF(Real x) {
  if (x < LowerBound || x > UpperBound) return 0;
  switch (Basis->Kind) {
    // A discrete probability moves with its value, so no derivative factor applies.
    case RVKind::Discrete: return Basis->PDF(Point(x));
    case RVKind::Continuous: {
      const Real h = DerivStep;
      const Real d = (Basis->CDF(Back(x + h)) - Basis->CDF(Back(x))) / h;
      // Rounding in the two nearly equal CDF values can make the quotient slightly negative.
      return d < 0 ? 0 : d;
    }
    default: break;
  }
  Warning(15, "Cannot compute ArcSin transformation for this distribution type.");
  return 0;
}

Real ArcsinTransRV::CDF(Real x) {
  if (x < LowerBound) return 0;
  if (x >= UpperBound) return 1;
  return Basis->CDF(Point(x));
}

// An increasing map sends quantiles to quantiles: a basis median of 0 becomes a median of pi/4.
Real ArcsinTransRV::InverseCDF(Real p) { return Forward(Basis->InverseCDF(p)); }

Real ArcsinTransRV::IntegralXToNxPDF(Real from, Real to, int16_t n) {
  if (Kind != RVKind::Continuous) return GenericRV::IntegralXToNxPDF(from, to, n);
  return PowerIntegralOverBasis(*this, *Basis, from, to, 0, n, false, &ArcsinTransRV::Forward, &ArcsinTransRV::Back);
}

Real ArcsinTransRV::IntegralX_muToNxPDF(Real from, Real to, Real mu, int16_t n) {
  if (Kind != RVKind::Continuous) return GenericRV::IntegralX_muToNxPDF(from, to, mu, n);
  return PowerIntegralOverBasis(*this, *Basis, from, to, mu, n, true, &ArcsinTransRV::Forward, &ArcsinTransRV::Back);
}

void ArcsinTransUnitStart() {
  RegisterFamilyRow<ArcsinTransRV>(
      {.Name = "ArcsinTrans", .NParms = 0, .ParmNames = "BasisDistribution(Parms)", .TypeCodes = "UUUUU",
       .CountMessage = "ArcsinTrans distribution requires 1 parameter.", .RequiredArgs = 1},
      [](ArcsinTransRV& rv, const ParsedCommand& p) {
        // Without a basis the builder stops before Init.
        if (!CreateComponentOrSay(rv.Basis, ArgText(p, 1), "Error initializing pretransformed distribution."))
          return false;
        rv.Init();
        return true;
      });
}

}  // namespace kestrum

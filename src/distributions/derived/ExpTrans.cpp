/*
 * Computes the distribution of e^X by evaluating the basis at ln x, or by applying exp to its
 * values, draws and quantiles. Init must succeed first: it refreshes the parameters, copies Kind
 * from the basis and derives the bounds. Kind then decides whether PDF rescales and whether the
 * power integrals run over the basis or fall back to GenericRV.
 */
#include "distributions/derived/ExpTrans.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/derived/DerivedUnits.hpp"
#include "distributions/derived/TransformSupport.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ExpTransRV::ExpTransRV() {
  Description = "ExpTrans";
  Kind = RVKind::Continuous;
  static constexpr ParmRow Rows[] = {ComponentRowOf<&ExpTransRV::Basis>()};
  static constexpr ParmTable Table{.Name = "ExpTrans", .Letters = "", .Rows = Rows,
                                   .Reinit = [](GenericRV& rv, const Real*) { static_cast<ExpTransRV&>(rv).Init(); },
                                   .Beyond = BeyondRange::PassToLast};
  UseParmTable(Table);
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Random});
}

void ExpTransRV::Init() {
  if (!ComponentsReady({Basis.get()}, "Tried to initialize ExpTrans distribution of uninitialized basis.")) return;
  TakeParmsFromTable();
  ClearComponentCaches({Basis.get()});
  TakeKindFrom(*Basis);
  const Real lower = Basis->LowerBound;
  const Real upper = Basis->UpperBound;
  auto back = [](Real y) { return std::log(y); };
  // Exp is increasing, so the lower bound stays the lower one; basis bounds 0 and 2 give about 1
  // and 7.39 before the helpers' correction, which receives back as the inverse map.
  LowerBound = CorrectedLowerBound(std::exp(lower), lower, back);
  UpperBound = CorrectedUpperBound(std::exp(upper), upper, back);
  Describe("ExpTrans", {Basis->Description});
  Accept();
}

Real ExpTransRV::Point(Real x) {
  return SnapToBasisValue(*Basis, std::log(x), x, [](Real z) { return std::exp(z); });
}

// The values are positive: x <= 0 is outside the support.
bool ExpTransRV::LegalValue(Real x) { return x > 0 && Basis->LegalValue(Point(x)); }

Real ExpTransRV::NearestLegal(Real x) {
  // Zero, negatives and NaN have no usable logarithm, so the lowest value is returned.
  if (!(x > 0)) return LowerBound;
  return std::exp(Basis->NearestLegal(std::log(x)));
}

Real ExpTransRV::IthValue(int32_t i) { return std::exp(Basis->IthValue(i)); }

Real ExpTransRV::Random() { return std::exp(Basis->Random()); }

Real ExpTransRV::PDF(Real x) {
  if (!(x > 0)) return 0;
  const Real d = Basis->PDF(Point(x));
  if (Kind == RVKind::Discrete) return d;  // a probability is not a density
  // Change of variable: z = ln x has derivative 1/x, so a basis density of 0.4 at ln 2 gives 0.2
  // at x = 2.
  return d / x;
}

Real ExpTransRV::CDF(Real x) {
  if (!(x > 0)) return 0;
  return Basis->CDF(Point(x));
}

// An increasing map carries quantiles over directly: a basis median of 0 becomes a median of 1.
Real ExpTransRV::InverseCDF(Real p) { return std::exp(Basis->InverseCDF(p)); }

Real ExpTransRV::IntegralXToNxPDF(Real from, Real to, int16_t n) {
  if (Kind != RVKind::Continuous) return GenericRV::IntegralXToNxPDF(from, to, n);
  // The lambdas are the map from basis to transformed value and its inverse, in that order.
  return PowerIntegralOverBasis(*this, *Basis, from, to, 0, n, false, [](Real z) { return std::exp(z); }, [](Real y) { return std::log(y); });
}

Real ExpTransRV::IntegralX_muToNxPDF(Real from, Real to, Real mu, int16_t n) {
  if (Kind != RVKind::Continuous) return GenericRV::IntegralX_muToNxPDF(from, to, mu, n);
  return PowerIntegralOverBasis(*this, *Basis, from, to, mu, n, true, [](Real z) { return std::exp(z); }, [](Real y) { return std::log(y); });
}

void ExpTransUnitStart() {
  RegisterFamilyRow<ExpTransRV>(
      {.Name = "ExpTrans", .NParms = 0, .ParmNames = "BasisDistribution(Parms)", .TypeCodes = "UUUUU",
       .CountMessage = "ExpTrans distribution requires 1 parameter.", .RequiredArgs = 1},
      [](ExpTransRV& rv, const ParsedCommand& p) {
        if (!CreateComponentOrSay(rv.Basis, ArgText(p, 1), "Error initializing pretransformed distribution."))
          return false;
        rv.Init();
        return true;
      });
}

}  // namespace kestrum

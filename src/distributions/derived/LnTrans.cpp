/*
 * Evaluates Y = ln X through a strictly positive basis. Arguments are taken to the basis scale
 * with exp, and basis values, draws and quantiles come back with log. Init checks positivity and
 * sets the bounds and kind, on which the density and the integrals then branch. Since the
 * logarithm is increasing, probabilities and the order of values carry over unchanged.
 */
#include "distributions/derived/LnTrans.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/derived/DerivedUnits.hpp"
#include "distributions/derived/TransformSupport.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

LnTransRV::LnTransRV() {
  Description = "LnTrans";
  Kind = RVKind::Continuous;
  static constexpr ParmRow Rows[] = {ComponentRowOf<&LnTransRV::Basis>()};
  static constexpr ParmTable Table{.Name = "LnTrans", .Letters = "", .Rows = Rows,
                                   .Reinit = [](GenericRV& rv, const Real*) { static_cast<LnTransRV&>(rv).Init(); },
                                   .Beyond = BeyondRange::PassToLast};
  UseParmTable(Table);
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Random});
}

void LnTransRV::Init() {
  if (!ComponentsReady({Basis.get()}, "Tried to initialize LnTrans distrib. before its PreTransRV basis.")) return;
  TakeParmsFromTable();
  ClearComponentCaches({Basis.get()});
  // Negating the comparison refuses a lower bound that is not a number as well as one at or below
  // 0, where the logarithm is not finite.
  if (!(Basis->LowerBound > 0)) return Refuse("Tried to initialize LnTrans with PreTransRV basis having values <= 0.");
  TakeKindFrom(*Basis);
  const Real lower = Basis->LowerBound;
  const Real upper = Basis->UpperBound;
  auto back = [](Real y) { return std::exp(y); };
  // The logarithm is rounded, so its exp need not return exactly the basis's bound; the helpers
  // therefore get the true bound and the inverse map too.
  LowerBound = CorrectedLowerBound(std::log(lower), lower, back);
  UpperBound = CorrectedUpperBound(std::log(upper), upper, back);
  Describe("LnTrans", {Basis->Description});
  Accept();
}

Real LnTransRV::Point(Real x) {
  return SnapToBasisValue(*Basis, std::exp(x), x, [](Real z) { return std::log(z); });
}

bool LnTransRV::LegalValue(Real x) { return Basis->LegalValue(Point(x)); }

Real LnTransRV::NearestLegal(Real x) { return std::log(Basis->NearestLegal(std::exp(x))); }

Real LnTransRV::IthValue(int32_t i) { return std::log(Basis->IthValue(i)); }

Real LnTransRV::Random() { return std::log(Basis->Random()); }

Real LnTransRV::PDF(Real x) {
  const Real z = Point(x);
  const Real d = Basis->PDF(z);
  // Returning here avoids 0 times infinity, which would be not a number.
  if (d == 0) return 0;  // also where e^x overflows
  if (Kind == RVKind::Discrete) return d;  // a probability is not a density
  // The factor is the slope dz/dy of z = e^y, which is z itself. At x = 0, z is 1 and the two
  // densities agree.
  return d * z;
}

Real LnTransRV::CDF(Real x) { return Basis->CDF(Point(x)); }

Real LnTransRV::InverseCDF(Real p) { return std::log(Basis->InverseCDF(p)); }

Real LnTransRV::IntegralXToNxPDF(Real from, Real to, int16_t n) {
  // The change of variable needs a density, so other kinds take the generic route.
  if (Kind != RVKind::Continuous) return GenericRV::IntegralXToNxPDF(from, to, n);
  return PowerIntegralOverBasis(*this, *Basis, from, to, 0, n, false, [](Real z) { return std::log(z); }, [](Real y) { return std::exp(y); });
}

Real LnTransRV::IntegralX_muToNxPDF(Real from, Real to, Real mu, int16_t n) {
  if (Kind != RVKind::Continuous) return GenericRV::IntegralX_muToNxPDF(from, to, mu, n);
  // The flag is true and mu is passed on, unlike in the raw power integral above, which passes 0
  // and false.
  return PowerIntegralOverBasis(*this, *Basis, from, to, mu, n, true, [](Real z) { return std::log(z); }, [](Real y) { return std::exp(y); });
}

void LnTransUnitStart() {
  RegisterFamilyRow<LnTransRV>(
      {.Name = "LnTrans", .NParms = 0, .ParmNames = "BasisDistribution(Parms)", .TypeCodes = "UUUUU",
       .CountMessage = "LnTrans distribution requires 1 parameters.", .RequiredArgs = 1},
      [](LnTransRV& rv, const ParsedCommand& p) {
        // The basis must be in place before Init, which reads its bounds.
        if (!CreateComponentOrSay(rv.Basis, ArgText(p, 1), "Error initializing pretransformed distribution."))
          return false;
        rv.Init();
        return true;
      });
}

}  // namespace kestrum

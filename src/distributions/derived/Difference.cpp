/*
 * Models X1 - X2 by giving the shared pair base PairSumRV its message texts and parameter table,
 * and by overriding the description and the formulas for draws, mean and variance. The factory at
 * the end creates both components from their argument texts, hands them to the object and then
 * calls Init, which needs them in place.
 */
#include "distributions/derived/Difference.hpp"

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/derived/DerivedUnits.hpp"
#include "support/Console.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
constexpr PairSumRV::Texts DifferenceTexts{"Difference",
                                          "Tried to initialize Difference distribution with uninitialized bases.",
                                          "DifferenceRV.PDF: Integral did not converge.",
                                          "Cannot compute PDF for this type of difference distribution."};
}  // namespace

// The table sits in a lambda because the base constructor needs it before this body runs; being
// static, it outlives the call and is shared by all objects.
DifferenceRV::DifferenceRV()
    : PairSumRV(-1, DifferenceTexts, []() -> const ParmTable& {
        static constexpr ParmRow Rows[] = {ComponentRowOf<&PairSumRV::X1>(), ComponentRowOf<&PairSumRV::X2>()};
        static constexpr ParmTable Table{.Name = "Difference",
                                         .Letters = "",
                                         .Rows = Rows,
                                         .Reinit = [](GenericRV& rv, const Real*) { static_cast<PairSumRV&>(rv).Init(); },
                                         .ClearsOnRead = false};
        return Table;
      }()) {
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::Random});
}

void DifferenceRV::DescribeSum() { Describe("Difference", {X1->Description, X2->Description}); }

Real DifferenceRV::Random() { return X1->Random() - X2->Random(); }
Real DifferenceRV::Mean() { return X1->Mean() - X2->Mean(); }
// Variances add although the means subtract, because the sign of X2 is squared; independent
// components with variances 4 and 9 give 13.
Real DifferenceRV::Variance() { return X1->Variance() + X2->Variance(); }

void DifferenceUnitStart() {
  RegisterFamilyRow<DifferenceRV>({.Name = "Difference",
                                   .NParms = 0,
                                   .ParmNames = "Basis1(Parms),Basis2(Parms)",
                                   .TypeCodes = "UUUUU",
                                   .CountMessage = "",
                                   .RequiredArgs = NoCountCheck},
                                  [](DifferenceRV& rv, const ParsedCommand& p) {
                                    // The row sets NoCountCheck, so the count is tested here,
                                    // before Args[1] and Args[2] are read.
                                    if (p.NArgs != 2) {
                                      Con().WriteLn("Difference distribution must have exactly 2 basis distributions.");
                                      return false;
                                    }
                                    // Both components are held in locals until both exist, so a
                                    // failure leaves rv unchanged; X2 is made first, and X1 is not
                                    // attempted if that fails.
                                    std::unique_ptr<GenericRV> x2;
                                    std::unique_ptr<GenericRV> x1;
                                    if (!MakeDistributionOK(x2, p.Args[2].ArgText) ||
                                        !MakeDistributionOK(x1, p.Args[1].ArgText)) {
                                      Con().WriteLn("Error initializing Difference basis distribution.");
                                      return false;
                                    }
                                    rv.X1.Own(std::move(x1));
                                    rv.X2.Own(std::move(x2));
                                    rv.Init();
                                    return true;
                                  });
}

}  // namespace kestrum

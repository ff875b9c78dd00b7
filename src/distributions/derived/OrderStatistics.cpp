// Registration of the order-statistic and race families: OrderIID, OrdExp,
// Order, OrdBinary and MinBound. Each factory creates the components from
// their argument texts first and refuses when one cannot be made, so that
// Init always finds its components initialised.
#include <memory>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/Parser.hpp"
#include "distributions/derived/DerivedUnits.hpp"
#include "distributions/derived/MinBound.hpp"
#include "distributions/derived/OrdBinary.hpp"
#include "distributions/derived/Order.hpp"
#include "distributions/derived/OrderIID.hpp"
#include "support/Console.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

// Each row pairs a family's syntax data with a factory that fills a fresh object from the parsed
// arguments, numbered from 1 in the order ParmNames shows. A factory returns false as soon as a
// component or rate cannot be made, before the family's Init runs.
void OrderStatisticsUnitStart() {
  RegisterFamilyRow<OrderIIDRV>(
      {.Name = "OrderIID", .NParms = 2, .ParmNames = "i,n,BasisDist(Parms)", .TypeCodes = "IIUUU",
       .CountMessage = "OrderIID distribution requires 3 parameters.", .RequiredArgs = 3},
      [](OrderIIDRV& rv, const ParsedCommand& p) {
        // The basis must be in place before Init, because InitOrder ends the run when Basis is
        // missing or uninitialised.
        if (!CreateComponentOrSay(rv.Basis, ArgText(p, 3), "Error initializing OrderIID Basis distribution."))
          return false;
        // An illegal order, such as i = 4 with n = 3, is refused inside Init, which leaves
        // Initialized false; the true below says only that the basis was made.
        rv.Init(ArgRounded(p, 1), ArgRounded(p, 2));
        return true;
      });

  RegisterFamilyRow<OrdExpRV>(
      {.Name = "OrdExp", .NParms = 3, .ParmNames = "i,n,ExponentialRate", .TypeCodes = "IIRUU",
       .CountMessage = "OrdExp distribution requires 3 parameters.", .RequiredArgs = 3},
      [](OrdExpRV& rv, const ParsedCommand& p) {
        // The embedded exponential takes the rate first: a rate it refuses
        // (with its own message) makes no distribution.
        const Real rate = ArgReal(p, 3);
        rv.Exp.Init(rate);
        if (!rv.Exp.Initialized) return false;
        // Init sets the same rate on Exp again and needs no component step, since the constructor
        // has already lent Exp to Basis.
        rv.Init(ArgRounded(p, 1), ArgRounded(p, 2), rate);
        return true;
      });

  RegisterFamilyRow<OrderRV>(
      {.Name = "Order", .NParms = 1, .ParmNames = "i,BasisDist1(Parms),...,BasisDistN(Parms)",
       .TypeCodes = "IUUUU", .CountMessage = "Order distribution requires at least 2 parameters.",
       .RequiredArgs = NoCountCheck},
      [](OrderRV& rv, const ParsedCommand& p) {
        // The number of components varies, so the row switches off the fixed count check and the
        // minimum of an order plus one basis is tested here.
        if (p.NArgs < 2) {
          Warning(2, "Order distribution requires at least 2 parameters.");
          return false;
        }
        // Argument j becomes component j - 1: Order(2,A,B,C) has NArgs = 4, so j runs from 2 to 4
        // and Count ends at 3.
        for (int j = 2; j <= p.NArgs; ++j) {
          std::string text = ArgText(p, j);
          ParsedCommand parsed;
          // A text that does not parse has had its own messages.
          if (!ParseCommand(text, parsed) || LastWarningCode != 0) return false;
          std::unique_ptr<GenericRV> component;
          if (!CreateFromParsed(component, parsed)) {
            Con().WriteLn("Error initializing Order Basis distribution.");
            return false;
          }
          // Ownership passes to rv, and Count and the upper limit of K grow with each call.
          rv.AddComponent(std::move(component));
        }
        // Init refuses any n that differs from Count, so the size comes from the components added
        // and not from the text.
        rv.Init(ArgRounded(p, 1), rv.Count);
        return true;
      });

  RegisterFamilyRow<OrdBinaryRV>(
      {.Name = "OrdBinary", .NParms = 3, .ParmNames = "i,n1,Basis1(Parms),n2,Basis2(Parms)",
       .TypeCodes = "IIIUU", .CountMessage = "OrdBinary distribution requires 5 parameters.",
       .RequiredArgs = 5},
      [](OrdBinaryRV& rv, const ParsedCommand& p) {
        // Sizes and bases alternate in the text, so the bases are arguments 3 and 5 and the sizes
        // 2 and 4. A failure of the first basis skips the second, so one message appears.
        if (!CreateComponentOrSay(rv.B1, ArgText(p, 3), "Error initializing OrdBinary Basis distribution.") ||
            !CreateComponentOrSay(rv.B2, ArgText(p, 5), "Error initializing OrdBinary Basis distribution."))
          return false;
        rv.Init(ArgRounded(p, 1), ArgRounded(p, 2), ArgRounded(p, 4));
        return true;
      });

  RegisterFamilyRow<MinBoundRV>(
      {.Name = "MinBound", .NParms = 0, .ParmNames = "Basis1(Parms),Basis2(Parms)", .TypeCodes = "UUUUU",
       .CountMessage = "MinBound distribution requires 2 parameters.", .RequiredArgs = 2},
      [](MinBoundRV& rv, const ParsedCommand& p) {
        if (!CreateComponentOrSay(rv.X, ArgText(p, 1), "Error initializing MinBound X distribution.") ||
            !CreateComponentOrSay(rv.Y, ArgText(p, 2), "Error initializing MinBound Y distribution."))
          return false;
        rv.Init();
        return true;
      });
}

}  // namespace kestrum

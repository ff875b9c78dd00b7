/*
 * Supplies the steps shared by the Init methods and factories of derived distributions. An Init
 * calls ComponentsReady first, takes its parameters and clears caches, and ends in Accept or
 * Refuse. Initialized stays false from ComponentsReady until Accept, so a return in between leaves
 * the object marked unusable.
 */
#include "distributions/derived/DerivedRV.hpp"

#include "distributions/core/Registry.hpp"
#include "support/Console.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

bool DerivedRV::ComponentsReady(std::initializer_list<const GenericRV*> components, std::string_view message) {
  Initialized = false;
  for (const GenericRV* c : components) {
    if (c == nullptr || !c->Initialized) {
      Refuse(message);
      return false;
    }
  }
  return true;
}

void DerivedRV::TakeParmsFromTable() {
  if (!Parameters) return;
  TableFitControl(*this, *Parameters, FitControl);
  Parms.Init(FitControl, true);
  NParms = TableParmCount(*this, *Parameters);
}

void DerivedRV::ClearComponentCaches(std::initializer_list<GenericRV*> components, bool always) {
  ClearCaches();
  if (!ResetComponents && !always) return;
  for (GenericRV* c : components) {
    if (c) c->ClearCaches();
  }
}

void DerivedRV::Refuse(std::string_view message) {
  Initialized = false;
  Description = "UNKNOWN";
  Warning(4, message);
}

void DerivedRV::Accept() {
  Initialized = true;
  LastWarningCode = 0;
}

bool CreateComponentOrSay(Component<>& holder, std::string_view text, std::string_view errorLine) {
  // Built in a local first, so holder keeps what it held when creation fails.
  std::unique_ptr<GenericRV> made;
  if (!CreateComponent(made, text)) {
    Con().WriteLn(errorLine);
    return false;
  }
  holder.Own(std::move(made));
  return true;
}

bool CreateBasisWithLimits(Component<>& basis, const ParsedCommand& p, std::string_view errorLine,
                           bool probabilities, std::string_view probabilityMessage, Real& min, Real& max) {
  if (!CreateComponentOrSay(basis, ArgText(p, 1), errorLine)) return false;
  min = ArgReal(p, 2);
  max = ArgReal(p, 3);
  if (probabilities) {
    // The negated form also refuses a NaN limit, since comparisons with NaN are false.
    if (!(min >= 0 && min <= 1 && max >= 0 && max <= 1)) {
      Warning(4, probabilityMessage);
      return false;
    }
    // For a basis uniform on 0 to 10, the probabilities 0.1 and 0.9 become the limits 1 and 9.
    min = basis->InverseCDF(min);
    max = basis->InverseCDF(max);
  }
  return true;
}

}  // namespace kestrum

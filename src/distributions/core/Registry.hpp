// The family registry: every family unit enters its name, parameters and two
// factories here when the program starts, and distribution texts are turned
// into distribution objects through it.
//
// Creation reports its outcome the way the rest of the system does: through
// LastWarningCode (0 = made and initialised), and the object in rv.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "distributions/core/Parser.hpp"
#include "support/Real.hpp"

namespace kestrum {

class GenericRV;

// Builds an initialised distribution from parsed arguments; leaves rv empty
// when it makes none.
using CreateFromParsedFn =
    std::function<void(std::unique_ptr<GenericRV>& rv, const ParsedCommand& parsed)>;
// Builds a distribution of the family with its constructor only.
using CreateDefaultFn = std::function<void(std::unique_ptr<GenericRV>& rv)>;

struct FamilyEntry {
  std::string Name;       // at most 50 characters, e.g. "Normal"
  int16_t NParms = 0;     // number of parameters
  std::string ParmNames;  // at most 100 characters, e.g. "Mu,Sigma"
  std::string TypeCodes;  // 10 letters: "I" integer, "R" real, "U" no parameter
  CreateFromParsedFn CreateFromParsed;
  CreateDefaultFn CreateDefault;
};

inline constexpr std::size_t MaxFamilyNameLength = 50;
inline constexpr std::size_t MaxParmNamesLength = 100;
inline constexpr std::size_t TypeCodesLength = 10;

// The registered families in registration order, indexed from 1.
class FamilyRegistryObj {
 public:
  static constexpr int16_t MaxFamilies = 500;

  int16_t Count() const { return static_cast<int16_t>(entries_.size()); }
  // Entry i, 1 <= i <= Count(); another index is a programming error and
  // stops the run.
  const FamilyEntry& Entry(int i) const;
  void Clear() { entries_.clear(); }

 private:
  friend bool RegisterFamily(FamilyRegistryObj&, std::string_view, int16_t, std::string_view,
                             std::string_view, CreateFromParsedFn, CreateDefaultFn);
  // Each entry keeps its address for the whole run.
  std::vector<std::unique_ptr<FamilyEntry>> entries_;
};

// The registry of the run.
extern FamilyRegistryObj FamilyRegistry;

// Start-up of the registry unit: the registry is emptied. Runs before the
// family units register their families.
void RegistryStart();

// Adds a family at the end of the registry. A name longer than 50
// characters, parameter names longer than 100 or type codes longer than 10
// are refused with a code-11 warning, and so is a family beyond the 500th.
// Type codes are padded with "U" to 10 letters. True when registered.
bool RegisterFamily(FamilyRegistryObj& registry, std::string_view name, int16_t nParms,
                    std::string_view parmNames, std::string_view typeCodes,
                    CreateFromParsedFn createFromParsed, CreateDefaultFn createDefault);

// Index (from 1) of the family called name ignoring case; failing an exact
// match, of the only family whose name begins with name (so "Norm" finds
// "Normal"). -1 when nothing matches or a prefix is shared by several.
int FindFamily(const FamilyRegistryObj& registry, std::string_view name);

// Creates the family named in parsed through the registry of the run, with
// LastWarningCode cleared first. True when a distribution was made and no
// warning was raised on the way; a family that warned while checking or
// initialising may still have left its object in rv. rv is emptied first.
bool CreateFromParsed(std::unique_ptr<GenericRV>& rv, const ParsedCommand& parsed);

// Parses text (which is not changed) and creates the distribution it names;
// the outcome is in LastWarningCode.
void MakeDistribution(std::unique_ptr<GenericRV>& rv, std::string_view text);
// MakeDistribution, true when LastWarningCode is 0 afterwards.
bool MakeDistributionOK(std::unique_ptr<GenericRV>& rv, std::string_view text);

// For derived families: parses a nested distribution text (an argument's text)
// and creates the component it names. False when either step fails; the
// parser's and the family's messages have been written.
bool CreateComponent(std::unique_ptr<GenericRV>& component, std::string_view text);

// One line per registered family, in registration order, with its parameter
// names: "Normal(Mu,Sigma)"; a family without parameter names is its name
// alone ("Cosine").
std::vector<std::string> FamilyListing(const FamilyRegistryObj& registry = FamilyRegistry);

// Reading the arguments of a parsed distribution text in a factory. i is the
// argument position from 1. Each gives a warning naming the family and the
// argument when the argument cannot serve (then the value is 0, or the
// nearest 16-bit integer): code 2 when it is missing (i > NArgs), code 13
// when a number is wanted and the text is none, code 4 when a rounded value
// lies outside -32768..32767. Inside a factory made by RegisterFamilyRow such
// a warning makes the creation fail even if the family's Init succeeds.
Real ArgReal(const ParsedCommand& parsed, int i);
// The value rounded to the nearest integer (halves away from zero).
int16_t ArgRounded(const ParsedCommand& parsed, int i);
const std::string& ArgText(const ParsedCommand& parsed, int i);

// Collects the argument warnings of one factory call: while an object of this
// type exists, ErrorCode() is the code of the first argument warning given
// since it was made (0 when none). Scopes nest; an inner one does not report
// into the outer one.
class FactoryArgumentScope {
 public:
  FactoryArgumentScope();
  ~FactoryArgumentScope();
  FactoryArgumentScope(const FactoryArgumentScope&) = delete;
  FactoryArgumentScope& operator=(const FactoryArgumentScope&) = delete;
  int32_t ErrorCode() const;

 private:
  int32_t saved_;
};

}  // namespace kestrum

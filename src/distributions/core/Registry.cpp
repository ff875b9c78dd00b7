/*
 * Keeps the list of distribution families and turns distribution texts into objects by finding a
 * family by name and running its stored factory. MakeDistribution and CreateComponent parse a
 * private copy of the text and pass the result to CreateFromParsed, whose factory can read its
 * arguments through ArgReal, ArgRounded and ArgText. Outcomes travel through the shared
 * LastWarningCode; argument warnings are also noted in a thread-local code that
 * FactoryArgumentScope saves and restores. Families have to be registered after RegistryStart and
 * before the first lookup.
 */
#include "distributions/core/Registry.hpp"

#include <cmath>

#include "distributions/core/GenericRV.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

FamilyRegistryObj FamilyRegistry;

// Families registered before this call are lost, and references obtained from Entry dangle
// afterwards, because Clear destroys the entries.
void RegistryStart() { FamilyRegistry.Clear(); }

const FamilyEntry& FamilyRegistryObj::Entry(int i) const {
  if (i < 1 || i > Count())
    RunAbort("FamilyRegistry has no entry " + IntToStr(i) + " (it holds " + IntToStr(Count()) +
             ").");
  // The range check has to come first: index 0 would otherwise wrap to a huge unsigned position
  // when 1 is subtracted.
  return *entries_[static_cast<std::size_t>(i - 1)];
}

bool RegisterFamily(FamilyRegistryObj& registry, std::string_view name, int16_t nParms,
                    std::string_view parmNames, std::string_view typeCodes,
                    CreateFromParsedFn createFromParsed, CreateDefaultFn createDefault) {
  // Both refusals come before anything is stored, so a refused call leaves the registry as it was.
  if (typeCodes.size() > TypeCodesLength || name.size() > MaxFamilyNameLength ||
      parmNames.size() > MaxParmNamesLength) {
    std::string text = "name or parameter name or type list too long: ";
    text += name;
    text += ' ';
    text += parmNames;
    text += ' ';
    text += typeCodes;
    Warning(11, text);
    return false;
  }
  if (registry.Count() >= FamilyRegistryObj::MaxFamilies) {
    Warning(11, "Family registry is full (" + IntToStr(FamilyRegistryObj::MaxFamilies) +
                    " families); cannot register " + std::string(name));
    return false;
  }
  auto entry = std::make_unique<FamilyEntry>();
  entry->Name = name;
  entry->NParms = nParms;
  entry->ParmNames = parmNames;
  entry->TypeCodes = typeCodes;
  // "RR" becomes "RRUUUUUUUU". The length check above ensures that resize only pads and never
  // cuts.
  entry->TypeCodes.resize(TypeCodesLength, 'U');
  entry->CreateFromParsed = std::move(createFromParsed);
  entry->CreateDefault = std::move(createDefault);
  registry.entries_.push_back(std::move(entry));
  return true;
}

// Exact names are tried over the whole registry before prefixes. With families Beta and
// BetaBinomial, "Beta" finds the first although it begins both names, while "Bet" matches two and
// gives -1. Of two entries with the same name, the one registered earlier is returned.
int FindFamily(const FamilyRegistryObj& registry, std::string_view name) {
  for (int i = 1; i <= registry.Count(); ++i)
    if (SameTextNoCase(registry.Entry(i).Name, name)) return i;
  // An empty name is no abbreviation of anything (PosNoCase gives 0 for it).
  int found = -1;
  int matches = 0;
  for (int i = 1; i <= registry.Count(); ++i) {
    if (PosNoCase(name, registry.Entry(i).Name) == 1) {
      ++matches;
      found = i;
    }
  }
  return matches == 1 ? found : -1;
}

bool CreateFromParsed(std::unique_ptr<GenericRV>& rv, const ParsedCommand& parsed) {
  rv.reset();
  // The result below is read from this code, so a value left by an earlier creation would make a
  // good one fail. A factory that builds components comes through here again and loses the code of
  // warnings raised before, so it has to test the result of each component.
  LastWarningCode = 0;
  const int i = FindFamily(FamilyRegistry, parsed.Name);
  if (i < 1) {
    // A prefix of several names: say which, so the user can make it longer.
    std::string matches;
    int count = 0;
    for (int k = 1; k <= FamilyRegistry.Count(); ++k)
      if (PosNoCase(parsed.Name, FamilyRegistry.Entry(k).Name) == 1) {
        matches += (count++ == 0 ? "" : ", ") + FamilyRegistry.Entry(k).Name;
      }
    if (count > 1)
      Warning(1, "Unrecognized distribution family: " + parsed.Name +
                     " (it begins the names of " + matches + ")");
    else
      Warning(1, "Unrecognized distribution family: " + parsed.Name);
    return false;
  }
  FamilyRegistry.Entry(i).CreateFromParsed(rv, parsed);
  // A factory that refuses with a message line only (no warning) still
  // yields no distribution, and that is a failure too.
  return LastWarningCode == 0 && rv != nullptr;
}

void MakeDistribution(std::unique_ptr<GenericRV>& rv, std::string_view text) {
  // ParseCommand consumes the string it is given; the copy keeps text whole for the message.
  std::string work(text);
  ParsedCommand parsed;
  if (!ParseCommand(work, parsed)) {
    // The parser has discarded its working copy, so the text is named whole.
    rv.reset();
    Warning(13, text.empty() ? std::string("Could not parse an empty distribution specification")
                             : "Could not parse " + std::string(text));
    return;
  }
  // A wrong number of parameters has said so in the family's own message.
  if (!CreateFromParsed(rv, parsed) && LastWarningCode != 2)
    Warning(1, "Unrecognized or improperly specified distribution family: " + parsed.Name);
}

// Testing the code is enough because a failure ends with one: 13 for a text that does not parse, 2
// for a missing argument, otherwise 1, even when the factory left rv empty without a warning.
bool MakeDistributionOK(std::unique_ptr<GenericRV>& rv, std::string_view text) {
  MakeDistribution(rv, text);
  return LastWarningCode == 0;
}

// Unlike MakeDistribution, this raises no warning code when parsing fails, so the calling factory
// has to act on the false result.
bool CreateComponent(std::unique_ptr<GenericRV>& component, std::string_view text) {
  std::string work(text);
  ParsedCommand parsed;
  if (!ParseCommand(work, parsed)) {
    component.reset();
    return false;
  }
  return CreateFromParsed(component, parsed);
}

std::vector<std::string> FamilyListing(const FamilyRegistryObj& registry) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(registry.Count()));
  for (int i = 1; i <= registry.Count(); ++i) {
    const FamilyEntry& e = registry.Entry(i);
    lines.push_back(e.ParmNames.empty() ? e.Name : e.Name + "(" + e.ParmNames + ")");
  }
  return lines;
}

// ---- Argument reading for factories.

namespace {

// Code of the first argument warning in the innermost FactoryArgumentScope.
thread_local constinit int32_t ArgumentErrorCode = 0;

// A nested CreateFromParsed zeroes LastWarningCode but not this second record, so an argument
// warning given before a component is built still counts.
void ArgumentWarning(int32_t code, const std::string& text) {
  Warning(code, text);
  if (ArgumentErrorCode == 0) ArgumentErrorCode = code;
}

std::string ArgumentLabel(const ParsedCommand& parsed, int i) {
  return parsed.Name + " distribution: argument " + IntToStr(i);
}

// Argument i, or nullptr after the warning when it is missing.
const ParsedArg* PresentArg(const ParsedCommand& parsed, int i) {
  // An index outside the array is a mistake in the factory and stops the run; an index merely
  // beyond NArgs is a mistake in the user's text and gives a warning.
  if (i < 1 || i > MaxParsedArgs)
    RunAbort("Argument index " + IntToStr(i) + " outside 1.." + IntToStr(MaxParsedArgs) +
             " requested from " + parsed.Name + ".");
  if (i > parsed.NArgs) {
    ArgumentWarning(2, ArgumentLabel(parsed, i) + " is missing.");
    return nullptr;
  }
  return &parsed.Args[static_cast<std::size_t>(i)];
}

const ParsedArg* NumericArg(const ParsedCommand& parsed, int i) {
  // A missing argument has already been reported, so the null pointer passes through without a
  // second warning.
  const ParsedArg* a = PresentArg(parsed, i);
  if (a != nullptr && a->ArgKind == ParsedArgKind::String) {
    ArgumentWarning(13, ArgumentLabel(parsed, i) + " (" + a->ArgText + ") is not a number.");
    return nullptr;
  }
  return a;
}

}  // namespace

// The initializer saves the enclosing scope's code before the body clears it. Scopes must end in
// reverse order of creation, or the wrong code is put back.
FactoryArgumentScope::FactoryArgumentScope() : saved_(ArgumentErrorCode) {
  ArgumentErrorCode = 0;
}

FactoryArgumentScope::~FactoryArgumentScope() { ArgumentErrorCode = saved_; }

// This reads the thread's variable, not the object, so an outer scope asked while an inner one
// exists gives the inner one's code.
int32_t FactoryArgumentScope::ErrorCode() const { return ArgumentErrorCode; }

// A returned 0 may also be a genuine argument; only the warning code tells the two apart.
Real ArgReal(const ParsedCommand& parsed, int i) {
  const ParsedArg* a = NumericArg(parsed, i);
  return a != nullptr ? a->ArgValue : 0;
}

int16_t ArgRounded(const ParsedCommand& parsed, int i) {
  const ParsedArg* a = NumericArg(parsed, i);
  if (a == nullptr) return 0;
  const Real r = std::round(a->ArgValue);
  // The range is tested before the cast, since converting an out-of-range real to int16_t is
  // undefined. 32767.4 rounds to 32767 and passes; 32767.5 rounds to 32768, warns and gives 32767.
  if (r < INT16_MIN || r > INT16_MAX) {
    ArgumentWarning(4, ArgumentLabel(parsed, i) + " (" + a->ArgText +
                           ") is outside the integer range -32768..32767.");
    return r < 0 ? INT16_MIN : INT16_MAX;
  }
  return static_cast<int16_t>(r);
}

const std::string& ArgText(const ParsedCommand& parsed, int i) {
  // Being static, the empty string outlives the call, so a reference to it stays valid. A
  // reference to a present argument lasts only as long as parsed.
  static const std::string empty;
  const ParsedArg* a = PresentArg(parsed, i);
  return a != nullptr ? a->ArgText : empty;
}

}  // namespace kestrum

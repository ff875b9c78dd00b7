/*
 * Keeps a finite set of values and their probabilities in parallel arrays indexed from 1, and
 * answers masses, cumulated probabilities and moments from them. Data enter by Init, SetEntry and
 * Finalize in that order, and ReadProbabilityFile makes the same three calls. Init leaves NValues
 * at 0, so queries made before Finalize find an empty list. Locate bisects, and the mass,
 * nearest-value and legality queries build on it, so the values must stay sorted.
 */
#include "distributions/families/List.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <new>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/Files.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

// The object has no numeric parameters of its own, hence NParms 0, although the registered text
// form takes one argument, the file name.
ListRV::ListRV() {
  Kind = RVKind::Discrete;
  NParms = 0;
  FitControl = "";
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::PDF, Fn::CDF});
  Description = "List";
}

void ListRV::Init(int32_t n) {
  ClearCaches();
  Initialized = false;
  if (n < 1 || n > MaxEntries) {
    Warning(4, "Tried to initialize List with N<1 or N>32767.");
    return;
  }
  try {
    // One extra slot lets entries be addressed as 1..n.
    const auto size = static_cast<std::size_t>(n) + 1;
    Values.assign(size, 0);
    Probs.assign(size, 0);
    CumProbs.assign(size, 0);
  } catch (const std::bad_alloc&) {
    RunAbort("Unable to allocate RAM: Structure too large or insufficient RAM.");
  }
  ArraysAllocated = true;
  Capacity = n;
  NValues = 0;
  LowerBound = 0;
  UpperBound = 0;
  if (BuildDescriptions) Description = "List";
  Initialized = true;
}

// Stores the pair without a range check, so the caller must keep i within 1..Capacity. Writing
// after Finalize can break the sorted order and leaves CumProbs outdated until Finalize runs
// again.
void ListRV::SetEntry(int32_t i, Real value, Real prob) {
  Values[i] = value;
  Probs[i] = prob;
}

void ListRV::Finalize(int32_t n) {
  ClearCaches();
  if (!ArraysAllocated || n < 1 || n > Capacity) {
    Initialized = false;
    Warning(4, "Tried to finalize List with N outside 1..Capacity.");
    return;
  }
  // Sort the pairs by value; a value that is not a number sorts last, so
  // that the order stays strict.
  sortScratch_.resize(static_cast<std::size_t>(n));
  // The pairs are copied out because the merge below writes its groups back into Values and Probs;
  // the scratch counts from 0, the arrays from 1.
  for (int32_t i = 1; i <= n; ++i) sortScratch_[i - 1] = {Values[i], Probs[i]};
  std::sort(sortScratch_.begin(), sortScratch_.end(), [](const auto& a, const auto& b) {
    if (std::isnan(a.first)) return false;
    return std::isnan(b.first) || a.first < b.first;
  });
  // Merge: a value within Tolerance of the first value of the current group
  // joins that group.
  int32_t groups = 0;
  // The distance is taken from the group's first value, not from the previous one, so a chain
  // cannot grow without limit: 1.000, 1.008 and 1.016 become the groups 1.000 (two entries) and
  // 1.016. Slots above the last group keep their old contents, so a repeated Finalize must not
  // count them in again.
  for (const auto& [value, prob] : sortScratch_) {
    if (groups > 0 && value - Values[groups] <= Tolerance) {
      Probs[groups] += prob;
    } else {
      ++groups;
      Values[groups] = value;
      Probs[groups] = prob;
    }
  }
  NValues = groups;
  LowerBound = Values[1];
  UpperBound = Values[groups];
  Real cumulated = 0;
  // The last sum is whatever the probabilities add up to, so a list totalling 0.9 has a CDF that
  // ends at 0.9.
  for (int32_t i = 1; i <= groups; ++i) {
    cumulated += Probs[i];
    CumProbs[i] = cumulated;
  }
  Initialized = true;
}

bool ListRV::ReadProbabilityFile(const std::string& fileName) {
  std::ifstream in;
  if (FileExists(fileName)) in.open(fileName);
  if (!in.is_open()) {
    Warning(14, "Cannot find probability file " + fileName);
    return false;
  }
  std::string line;
  int32_t lineNumber = 0;
  auto nextLine = [&] {
    ++lineNumber;
    if (!std::getline(in, line)) return false;
    // A carriage return before the line end belongs to the line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > MaxTextLength) line.resize(MaxTextLength);
    TabsToBlanks(line);
    return true;
  };
  auto nextWord = [&] {
    TrimLeadingBlanks(line);
    return SplitFirstWord(line);
  };
  // Callers carry on right after fail() with no return of their own, so they depend on it ending
  // the run.
  auto fail = [&] {
    RunTimeInputError("could not read a number from probability file " + fileName + " at line " +
                      IntToStr(lineNumber));
  };

  int32_t n = 0;
  Real total = 0;
  if (!nextLine() || !TryStrToInt(nextWord(), n)) fail();
  Init(n);
  if (!Initialized) return false;
  for (int32_t i = 1; i <= n; ++i) {
    Real value = 0;
    Real prob = 0;
    // The tests run left to right, and each nextWord takes the next word of the line, so the value
    // has to be read before the probability.
    if (!nextLine() || !TryStrToReal(nextWord(), value) || !TryStrToReal(nextWord(), prob)) fail();
    // A negative probability would give negative masses and variances that
    // look like results: the file is refused, naming the line.
    if (!(prob >= 0) || !std::isfinite(prob)) {
      // Init had already set this to true; clearing it keeps a partly filled list from being used.
      // Infinite and not-a-number probabilities end here too.
      Initialized = false;
      Warning(4, "Probability " + ShortRealToStr(prob) + " at line " + IntToStr(lineNumber) +
                     " of probability file " + fileName + " is negative.");
      return false;
    }
    total += prob;
    SetEntry(i, value, prob);
  }
  if (!(total > 0)) {
    Initialized = false;
    Warning(4, "The probabilities in probability file " + fileName + " are all 0.");
    return false;
  }
  Finalize(n);
  return Initialized;
}

int32_t ListRV::Locate(Real x) const {
  // Written as a negated >= so that an x that is not a number also gives 0.
  if (NValues < 1 || !(x >= Values[1])) return 0;
  if (x >= Values[NValues]) return NValues;
  int32_t lo = 1;
  int32_t hi = NValues;
  // Throughout the loop Values[lo] <= x < Values[hi]. With values 1, 3, 5, 7, 9 and x = 6, lo and
  // hi go from 1, 5 to 3, 5 to 3, 4, and the answer is 3.
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    if (Values[mid] <= x) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

int32_t ListRV::NearestIndex(Real x) const {
  if (NValues < 1) return 0;
  const int32_t k = Locate(x);
  if (k == 0) return 1;
  // Returning here keeps the k + 1 below within the list.
  if (k == NValues) return NValues;
  if (Values[k + 1] - x < x - Values[k]) return k + 1;
  return k;
}

bool ListRV::LegalValue(Real x) {
  // The listed values nearest x are the last one at or below it and the
  // first one above it.
  const int32_t k = Locate(x);
  if (k >= 1 && std::fabs(x - Values[k]) <= Tolerance) return true;
  // This also serves x just below the first value, where k is 0: with a first value of 1, 0.995 is
  // legal.
  return k < NValues && std::fabs(Values[k + 1] - x) <= Tolerance;
}

Real ListRV::NearestLegal(Real x) {
  const int32_t k = NearestIndex(x);
  // An empty list gives 0, which cannot be told apart from a listed value of 0.
  return k == 0 ? 0 : Values[k];
}

Real ListRV::IthValue(int32_t i) {
  if (NValues < 1) return 0;
  const int32_t k = std::clamp(i, int32_t{1}, NValues);
  return Values[k];
}

Real ListRV::PDF(Real x) {
  if (NValues < 1 || x < LowerBound || x > UpperBound) return 0;
  // Between the bounds x takes the mass of its nearest listed value, however far off: with values
  // 1 and 3, x = 1.4 gives the mass at 1.
  return Probs[static_cast<std::size_t>(NearestIndex(x))];
}

Real ListRV::CDF(Real x) {
  const int32_t k = Locate(x);
  return k == 0 ? 0 : CumProbs[k];
}

Real ListRV::RawMoment(int16_t k) {
  Real s = 0;
  // The sum is not divided by the total probability, so it scales with that total.
  for (int32_t i = 1; i <= NValues; ++i)
    s += PowerOf(Values[i], k) * Probs[i];
  return s;
}

void ListUnitStart() {
  // A wrong argument count is a message line, not a warning; the factory
  // then makes no distribution, which makes the distribution text fail.
  RegisterFamilyRow<ListRV>({.Name = "List",
                             .NParms = 1,
                             .ParmNames = "FileName",
                             .TypeCodes = "UUUUU",
                             .RequiredArgs = NoCountCheck},
                            [](ListRV& rv, const ParsedCommand& p) {
                              if (p.NArgs != 1) {
                                Con().WriteLn("Illegal argument list for List");
                                return false;
                              }
                              // A file that is missing or refused returns false as well, the same
                              // outcome as a wrong argument count.
                              return rv.ReadProbabilityFile(ArgText(p, 1));
                            });
}

}  // namespace kestrum

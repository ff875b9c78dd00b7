/*
 * Keeps the copies of a setting in step: the record in RunSettings, the variable or record that
 * other code reads, and for some settings a flag in GivenSettings that lets the value override a
 * family's own. It also reads search descriptors from a parameters file into SearchDescriptors,
 * halting the run on input it cannot accept.
 */
#include "app/UnitSettings.hpp"

#include <string>

#include "app/RunSettings.hpp"
#include "distributions/core/GenericRV.hpp"
#include "estimation/RunSearch.hpp"
#include "estimation/SearchSettings.hpp"
#include "numerics/FuncObj.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

void SetIntegralPrecision(Real x) {
  RunSettings.IntegralPrecision = x;
  IntegralPrecision = x;
}
// InversePrecisionP is thread_local, so this changes the calling thread's copy alone; the same
// holds for InversePrecisionX below.
void SetInversePrecisionP(Real x) {
  RunSettings.InversePrecisionP = x;
  InversePrecisionP = x;
}
void SetInversePrecisionX(Real x) {
  RunSettings.InversePrecisionX = x;
  InversePrecisionX = x;
  GivenSettings.InversePrecisionX = true;
}
void SetMinStepSize(Real x) {
  RunSettings.MinStepSize = x;
  SimplexMinStepSize = x;
  GivenSettings.MinStepSize = true;
}
void SetSimplexStartingStep(Real x) {
  RunSettings.SimplexStartingStep = x;
  SimplexStartingStep = x;
  GivenSettings.StartingStep = true;
}
void SetSimplexMaxIteration(int32_t n) {
  RunSettings.SimplexMaxIteration = n;
  SearchDefaults.MaxIteration = n;
  GivenSettings.MaxIteration = true;
  // ApplyGivenSettings takes the limit from this copy, not from SearchDefaults.
  GivenSettings.MaxIterationValue = n;
}

namespace {

// The word may stand on a later line, since line ends are crossed. False means either the end of
// the file or a word that is not a number.
bool ReadRealWord(TextReader& file, Real& x) {
  std::string w;
  return file.ReadWord(w, true) && TryStrToReal(w, x);
}

bool ReadIntWord(TextReader& file, int32_t& n) {
  std::string w;
  return file.ReadWord(w, true) && TryStrToInt(w, n);
}

}  // namespace

void ReadSearchDescriptor(TextReader& file, int k, bool random) {
  const std::string mode = random ? "RandomSearch" : "GridSearch";
  // k is used as a subscript unchecked, so the caller must keep it in range.
  SearchDescriptor& d = SearchDescriptors[static_cast<std::size_t>(k)];
  int32_t n = 0;
  bool ok = ReadIntWord(file, n) && ReadRealWord(file, d.SimplexFlag) &&
            ReadRealWord(file, d.ErrorFactor);
  if (ok && random) ok = ReadIntWord(file, d.NRandomPoints);
  if (!ok) HaltWithMessage("Error reading initial " + mode + " descriptors.");
  // This check must come before n is narrowed to 16 bits and used to index Min, Max and NSteps,
  // which are filled from element 1.
  if (n < 0 || n > SimplexObj::MaxFree)
    HaltWithMessage("A " + mode + " descriptor describes from 0 to " +
                    IntToStr(SimplexObj::MaxFree) + " parameters, not " + IntToStr(n) + ".");
  d.Mode = random ? SearchMode::RandomSearch : SearchMode::GridSearch;
  d.NDescribed = static_cast<int16_t>(n);
  // Whatever follows the numbers on the line is ignored.
  file.SkipLine();
  for (int i = 1; i <= n; ++i) {
    const auto at = static_cast<std::size_t>(i);
    ok = ReadRealWord(file, d.Min[at]) && ReadRealWord(file, d.Max[at]);
    if (ok && !random) {
      int32_t steps = 0;
      // The range is tested on the 32-bit value, before the cast below could change it.
      ok = ReadIntWord(file, steps) && steps >= INT16_MIN && steps <= INT16_MAX;
      d.NSteps[at] = static_cast<int16_t>(steps);
    }
    if (!ok)
      HaltWithMessage("Error reading " + mode + " descriptors for parameter " + IntToStr(i));
    file.SkipLine();
  }
  // Every starting point costs at least one evaluation of the criterion (and
  // a whole search with the simplex flag), so a huge grid would run for ever.
  int64_t points = random ? d.NRandomPoints : 1;
  std::string asked = random ? IntToStr(d.NRandomPoints) : std::string();
  for (int i = 1; i <= n && !random; ++i) {
    const int16_t steps = d.NSteps[static_cast<std::size_t>(i)];
    // Multiplying stops once the limit is passed, so the product cannot overflow: steps of 500,
    // 300 and 10 stop at 150000, while the message still lists "500 x 300 x 10". A step count
    // below 2 counts as one point.
    if (points <= MaxStartingPoints) points *= steps > 1 ? steps : 1;
    asked += (i > 1 ? " x " : "") + IntToStr(steps > 1 ? steps : 1);
  }
  if (points > MaxStartingPoints)
    HaltWithMessage("The " + mode + " descriptor of distribution " + IntToStr(k) +
                    " asks for " + asked + " starting points; at most " +
                    IntToStr(MaxStartingPoints) + " are allowed (line " +
                    IntToStr(file.LastLineNumber()) + " of " + file.Name() + ").");
}

void ResetUnitSettings() {
  // The setters called below raise flags in GivenSettings, so that record has to be cleared after
  // them, not before.
  const RunSettingsRecord initial{};
  SetIntegralPrecision(initial.IntegralPrecision);
  SetInversePrecisionP(initial.InversePrecisionP);
  SetInversePrecisionX(initial.InversePrecisionX);
  SetMinStepSize(initial.MinStepSize);
  SetSimplexStartingStep(initial.SimplexStartingStep);
  SetSimplexMaxIteration(initial.SimplexMaxIteration);
  SearchDescriptors.fill(SearchDescriptor{});
  // The initial values are no one's choice: families keep their own.
  GivenSettings = GivenSearchSettings{};
}

}  // namespace kestrum

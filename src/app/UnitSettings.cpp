#include "app/UnitSettings.hpp"

#include <string>

#include "app/RunSettings.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

std::array<DescriptorLines, 4> ReadDescriptors;

void SetIntegralPrecision(Real x) { RunSettings.IntegralPrecision = x; }
void SetInversePrecisionP(Real x) { RunSettings.InversePrecisionP = x; }
void SetInversePrecisionX(Real x) { RunSettings.InversePrecisionX = x; }
void SetMinStepSize(Real x) { RunSettings.MinStepSize = x; }
void SetSimplexStartingStep(Real x) { RunSettings.SimplexStartingStep = x; }
void SetSimplexMaxIteration(int32_t n) { RunSettings.SimplexMaxIteration = n; }

namespace {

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
  DescriptorLines d;
  d.given = true;
  d.random = random;
  int32_t n = 0;
  bool ok = ReadIntWord(file, n) && ReadRealWord(file, d.simplexFlag) &&
            ReadRealWord(file, d.errorFactor);
  if (ok && random) ok = ReadIntWord(file, d.nRandomPoints);
  if (!ok) HaltWithMessage("Error reading initial " + mode + " descriptors.");
  if (n < 0 || n > MaxDescribedParms)
    HaltWithMessage("A " + mode + " descriptor describes from 0 to " +
                    IntToStr(MaxDescribedParms) + " parameters, not " + IntToStr(n) + ".");
  d.nParms = static_cast<int>(n);
  file.SkipLine();
  for (int i = 1; i <= d.nParms; ++i) {
    const auto at = static_cast<std::size_t>(i);
    ok = ReadRealWord(file, d.min[at]) && ReadRealWord(file, d.max[at]);
    int32_t steps = 4;
    if (ok && !random) ok = ReadIntWord(file, steps) && steps >= INT16_MIN && steps <= INT16_MAX;
    if (!ok)
      HaltWithMessage("Error reading " + mode + " descriptors for parameter " + IntToStr(i));
    d.nSteps[at] = static_cast<int>(steps);
    file.SkipLine();
  }
  ReadDescriptors[static_cast<std::size_t>(k)] = d;
}

void ResetUnitSettings() { ReadDescriptors = {}; }

}  // namespace kestrum

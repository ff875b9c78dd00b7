// Settings that commands give but other units own: precisions, search
// controls and search descriptors. Each setter records the value in
// RunSettings and hands it to the owning unit, so every object created
// afterwards copies it.
#pragma once
#include <cstdint>

#include "app/TextReader.hpp"
#include "support/Real.hpp"

namespace kestrum {

void SetIntegralPrecision(Real x);
void SetInversePrecisionP(Real x);
void SetInversePrecisionX(Real x);
void SetMinStepSize(Real x);
void SetSimplexStartingStep(Real x);
void SetSimplexMaxIteration(int32_t n);

// Most starting points a grid or random search may ask for.
inline constexpr int64_t MaxStartingPoints = 100000;

// Reads the grid or random search descriptor of distribution k (1..3) from
// the parameters file: a head line and one line per described parameter. A
// search of more than MaxStartingPoints points is refused.
void ReadSearchDescriptor(TextReader& file, int k, bool random);

// Start-up values of the settings above, handed to their units, and every
// search descriptor back to a plain simplex search.
void ResetUnitSettings();

}  // namespace kestrum

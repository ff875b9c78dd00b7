// Settings that commands give but other units own: precisions, search
// controls and search descriptors. Each setter records the value in
// RunSettings and hands it to the owning unit, so every object created
// afterwards copies it.
#pragma once
#include <array>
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

// Reads the grid or random search descriptor of distribution k (1..3) from
// the parameters file: a head line and one line per described parameter.
void ReadSearchDescriptor(TextReader& file, int k, bool random);

// Largest number of parameters a descriptor describes.
inline constexpr int MaxDescribedParms = 100;

// A descriptor as the commands read it.
struct DescriptorLines {
  bool given = false;
  bool random = false;
  int nParms = 0;
  Real simplexFlag = 0.5L;
  Real errorFactor = 1.1L;
  int32_t nRandomPoints = 100;
  std::array<Real, MaxDescribedParms + 1> min{};
  std::array<Real, MaxDescribedParms + 1> max{};
  std::array<int, MaxDescribedParms + 1> nSteps{};
};
extern std::array<DescriptorLines, 4> ReadDescriptors;  // 1..3

// Start-up of the settings above (and of the descriptors).
void ResetUnitSettings();

}  // namespace kestrum

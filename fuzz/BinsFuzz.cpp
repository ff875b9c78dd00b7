// Bins files: the input is the file, and its first byte picks the family
// that reads it (a shape, or a shape's approximating form, whose file
// begins with the basis's specification). Whatever the file holds, reading
// it ends in a distribution, a warning or a run-time input error; a table
// that was read answers its density, distribution function, quantile and
// mean, and is written and read back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "support/RunAbort.hpp"

using namespace kestrum;

namespace {

const char* const kFamilies[] = {"Histogram",     "Polygon",     "FreqPolygon",     "BinCen",
                                 "ApprHistogram", "ApprPolygon", "ApprFreqPolygon", "ApprBinCen"};
constexpr int kFamilyCount = sizeof(kFamilies) / sizeof(kFamilies[0]);

void ReadBins(const char* family) {
  std::unique_ptr<GenericRV> rv;
  if (!MakeDistributionOK(rv, std::string(family) + "(b.bins)") || !rv) return;
  const Real lo = rv->LowerBound;
  const Real hi = rv->UpperBound;
  for (int i = 0; i <= 8; ++i) {
    const Real x = lo + (hi - lo) * i / 8;
    (void)rv->PDF(x);
    (void)rv->CDF(x);
  }
  (void)rv->InverseCDF(0.5L);
  (void)rv->Mean();
  rv->BinsWrite("!w.bins");
  std::unique_ptr<GenericRV> back;
  if (MakeDistributionOK(back, std::string(family) + "(w.bins)") && back) (void)back->CDF((lo + hi) / 2);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int which = data[0] % kFamilyCount;
  fuzz::WriteScratchFile("b.bins", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  fuzz::InputTimer timer;
  fuzz::ResetForInput();
  try {
    ReadBins(kFamilies[which]);
  } catch (const RunStop&) {
  }
  return 0;
}

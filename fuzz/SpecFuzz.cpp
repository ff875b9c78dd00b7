// Specification texts: each input is one distribution text, made through the
// parser and the registry as a user's line would be, then asked for its
// density, distribution function, a quantile and its mean at a few points.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

using namespace kestrum;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (text.size() > MaxTextLength) text.resize(MaxTextLength);
  fuzz::InputTimer timer;
  LastWarningCode = 0;
  try {
    std::unique_ptr<GenericRV> rv;
    if (!MakeDistributionOK(rv, text) || !rv) return 0;
    const Real lo = rv->GetLowerBound();
    const Real hi = rv->GetUpperBound();
    const Real points[] = {lo, hi, (lo + hi) / 2, 0, 1, -1};
    for (Real x : points) {
      (void)rv->PDF(x);
      (void)rv->CDF(x);
    }
    (void)rv->InverseCDF(0.3L);
    (void)rv->Mean();
  } catch (const RunStop&) {
    // A fatal stop is a specified ending, not a finding.
  }
  return 0;
}

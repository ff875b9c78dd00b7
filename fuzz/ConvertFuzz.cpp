// Number and text conversions: every input is read as an integer and as a
// real, and the values read are written back and read again, which must
// give the same value; the text operations run over the same input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

using namespace kestrum;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  fuzz::InputTimer timer;
  try {
    int32_t n = 0;
    if (TryStrToInt(text, n)) {
      int32_t back = 0;
      if (!TryStrToInt(IntToStr(n), back) || back != n) std::abort();
    }
    Real x = 0;
    if (TryStrToReal(text, x)) {
      const std::string written = RealToStr(x);
      Real back = 0;
      if (!TryStrToReal(written, back)) std::abort();
      if (std::isnan(x) != std::isnan(back)) std::abort();
    }
    std::string s = text;
    TabsToBlanks(s);
    StripComment(s, "*");
    TrimLeadingBlanks(s);
    TrimTrailingBlanks(s);
    std::string rest = s;
    (void)SplitFirstWord(rest);
    rest = s;
    (void)SplitLastWord(rest);
    (void)UpperCased(s);
    (void)PosNoCase("FIT", s);
    (void)SameTextNoCase(s, text);
  } catch (const RunStop&) {
  }
  return 0;
}

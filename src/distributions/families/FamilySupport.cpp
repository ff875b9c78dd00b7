#include "distributions/families/FamilySupport.hpp"

#include <cmath>
#include <cstdint>

#include "support/Dat2Str.hpp"

namespace kestrum {

namespace {
constexpr Real PowersOfTen[] = {1, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L};
// Beyond this the scaled value no longer fits the integer arithmetic.
constexpr Real LargestScaled = 1e18L;
}  // namespace

std::string ParmText(Real x) {
  const Real a = std::fabs(x);
  int d;
  if (a == 0)
    d = 0;
  else if (a < 0.0001L)
    d = 8;
  else if (a < 0.001L)
    d = 7;
  else if (a < 0.01L)
    d = 6;
  else if (a < 0.1L)
    d = 5;
  else if (a < 1)
    d = 4;
  else if (a < 10)
    d = 3;
  else if (a < 100)
    d = 2;
  else if (a < 1000)
    d = 1;
  else
    d = 0;
  const Real scaled = a * PowersOfTen[d];
  if (!(scaled < LargestScaled)) return RealToStr(x);  // also NaN
  // Rounded to the nearest integer by truncating scaled + 1/2 (the library's
  // rounding functions cost more than the whole text). The product is
  // rounded once, so a value within a few units of the last place of a half
  // may round either way in exact decimal arithmetic; it is left to the exact
  // conversion.
  const Real shifted = scaled + 0.5L;
  const uint64_t whole = static_cast<uint64_t>(shifted);
  const Real fraction = shifted - static_cast<Real>(whole);
  const Real margin = 8 * shifted * 1.0842021724855044e-19L;
  if (fraction <= margin || fraction >= 1 - margin) return RealToStr(x);
  uint64_t digits = whole;
  const bool zero = digits == 0;
  char buf[32];
  char* end = buf + sizeof buf;
  char* p = end;
  // Fraction digits, trailing zeros dropped.
  bool any = false;
  for (int i = 0; i < d; ++i) {
    const char c = static_cast<char>('0' + digits % 10);
    digits /= 10;
    if (any || c != '0') {
      *--p = c;
      any = true;
    }
  }
  if (any) *--p = '.';
  do {
    *--p = static_cast<char>('0' + digits % 10);
    digits /= 10;
  } while (digits != 0);
  // Negative zero, and a negative value that rounds to zero, read as "0".
  if (std::signbit(x) && !zero) *--p = '-';
  return std::string(p, static_cast<std::size_t>(end - p));
}

}  // namespace kestrum

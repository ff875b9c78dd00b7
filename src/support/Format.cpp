/*
 * Turns numbers and text into strings and pads them on the left with blanks to a minimum width;
 * longer values are left whole.
 */
#include "support/Format.hpp"

#include <cstdio>

namespace kestrum {

namespace {
std::string PadLeft(std::string s, int width) {
  if (width > 0 && static_cast<int>(s.size()) < width)
    s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}
}  // namespace

std::string FmtReal(Real x, int width, int decimals) {
  // Holds the 4933 integer digits of the largest Real.
  char buf[5000];
  std::snprintf(buf, sizeof buf, "%.*Lf", decimals < 0 ? 0 : decimals, x);
  return PadLeft(buf, width);
}

std::string FmtInt(int64_t n, int width) { return PadLeft(std::to_string(n), width); }

std::string FmtText(std::string_view text, int width) { return PadLeft(std::string(text), width); }

}  // namespace kestrum

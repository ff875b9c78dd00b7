// The number formats of the reports: x:w:d (a real right-aligned in at least
// w characters with d decimals; w = 0 means no leading blanks), n:w (an
// integer right-aligned in at least w characters) and a text right-aligned in
// w characters.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "support/Real.hpp"

namespace kestrum {

std::string FmtReal(Real x, int width, int decimals);
std::string FmtInt(int64_t n, int width);
std::string FmtText(std::string_view text, int width);

}  // namespace kestrum

// Helpers shared by the generators of the random unit (not for other units).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrum::rng_detail {

// Reads count integer fields from text, each preceded by any blanks, tabs or
// line ends, and each within [lo, hi]. Fails when a field is missing, is not
// a plain decimal integer or lies outside the range, and (unless allowMore)
// when anything but whitespace follows the last field.
bool ReadIntFields(std::string_view text, int count, int64_t lo, int64_t hi, int32_t* out,
                   bool allowMore);

// Reads a whole text file. Returns false when it cannot be opened.
bool ReadWholeFile(const std::string& fileName, std::string& contents);

// Reseeds the platform generator from the clock (mixed with a call counter, so
// that two reseedings within one clock tick still differ).
void SeedPlatformFromClock();
// Next value of the platform generator, uniform in [0, 1).
double PlatformUniform();

}  // namespace kestrum::rng_detail

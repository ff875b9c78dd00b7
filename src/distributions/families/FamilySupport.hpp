// Small helpers shared by the family units: the description text, and
// rounding a real parameter to the integer width the family keeps without
// undefined behaviour when the real lies outside that width.
#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "support/Dat2Str.hpp"
#include "support/Real.hpp"

namespace kestrum {

// The nearest integer (halves away from zero), held inside the range of T.
template <class T>
T RoundTo(Real x) {
  const Real r = std::round(x);
  if (!(r >= static_cast<Real>(std::numeric_limits<T>::min()))) return std::numeric_limits<T>::min();
  if (r > static_cast<Real>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(r);
}

// The text of a real parameter in a description.
inline std::string ParmText(Real x) { return RealToStr(x); }

// The description a family writes after a successful Init: the family name,
// then the parameter texts in parentheses, separated by commas. It is written
// into the description itself, whose storage is reused from Init to Init.
inline void DescribeFamily(std::string& out, std::string_view name, std::initializer_list<std::string> parms) {
  out.clear();
  out.append(name.data(), name.size());
  out += '(';
  bool first = true;
  for (const std::string& p : parms) {
    if (!first) out += ',';
    out += p;
    first = false;
  }
  out += ')';
}

// The same description as a new text.
inline std::string DescribeFamily(std::string_view name, std::initializer_list<std::string> parms) {
  std::string out;
  DescribeFamily(out, name, parms);
  return out;
}

inline int16_t RoundToInt16(Real x) { return RoundTo<int16_t>(x); }
inline int32_t RoundToInt32(Real x) { return RoundTo<int32_t>(x); }

}  // namespace kestrum

// Small helpers shared by the family units, elementary and derived: the
// description text, and switching descriptions off while a family works.
// The fast exponential and logarithm come with them, for the densities.
// (Rounding a real parameter to an integer width is RoundTo, with the
// parameter tables.)
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "distributions/core/GenericRV.hpp"
#include "numerics/FastMath.hpp"
#include "support/Dat2Str.hpp"
#include "support/Real.hpp"

namespace kestrum {

// The text of a real parameter in a description.
inline std::string ParmText(Real x) { return RealToStr(x); }

// The description a family writes after a successful Init: the family name,
// then the parameter texts in parentheses, separated by commas. It is written
// into the description itself, whose storage is reused from Init to Init.
inline void DescribeFamily(std::string& out, std::string_view name, std::initializer_list<std::string_view> parms) {
  out.clear();
  out.append(name.data(), name.size());
  out += '(';
  bool first = true;
  for (std::string_view p : parms) {
    if (!first) out += ',';
    out += p;
    first = false;
  }
  out += ')';
}

// The same description as a new text.
inline std::string DescribeFamily(std::string_view name, std::initializer_list<std::string_view> parms) {
  std::string out;
  DescribeFamily(out, name, parms);
  return out;
}

// Holds BuildDescriptions false for its lifetime and then restores it: a
// re-parameterised family runs its parent's Init inside one, and a derived
// family evaluating a component at many parameter values does so too, so that
// the inner Init does not write a description nobody reads.
class DescriptionsSuppressed {
 public:
  DescriptionsSuppressed() : saved_(BuildDescriptions) { BuildDescriptions = false; }
  ~DescriptionsSuppressed() { BuildDescriptions = saved_; }
  DescriptionsSuppressed(const DescriptionsSuppressed&) = delete;
  DescriptionsSuppressed& operator=(const DescriptionsSuppressed&) = delete;

 private:
  bool saved_;
};

}  // namespace kestrum

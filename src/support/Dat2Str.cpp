#include "support/Dat2Str.hpp"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/RunAbort.hpp"

namespace kestrum {

Real NearlyOne;
Real AlmostOne;
Real Sqrt2;
Real Ln2;
Real TwoPi;
Real SqrtTwoPi;
Real MaxLnArg;
Real MinLnArg;

void SupportStart() {
  NearlyOne = 1.0L - 1e-06L;
  AlmostOne = 1.0L - 1e-35L;
  Sqrt2 = std::sqrt(2.0L);
  Ln2 = std::log(2.0L);
  TwoPi = 2.0L * 3.14159265358979323846264338327950288L;
  SqrtTwoPi = std::sqrt(TwoPi);
  MaxLnArg = std::log(BigReal);
  MinLnArg = std::log(SmallReal);
  NoWarnings = false;
  LastWarningCode = 0;
}

std::string IntToStr(int64_t n) { return std::to_string(n); }

std::string BoolToStr(bool b) { return b ? "True" : "False"; }

namespace {

// Decimals of RealToStr by magnitude.
int RealTextDecimals(Real a) {
  if (a == 0) return 0;
  if (a < 0.0001L) return 8;
  if (a < 0.001L) return 7;
  if (a < 0.01L) return 6;
  if (a < 0.1L) return 5;
  if (a < 1) return 4;
  if (a < 10) return 3;
  if (a < 100) return 2;
  if (a < 1000) return 1;
  return 0;
}

// Fixed-point text with d decimals through the C library, trailing zeros and
// a trailing point removed; "-0" reads "0".
std::string FormattedRealText(Real x, int d) {
  char buf[5000];
  std::snprintf(buf, sizeof buf, "%.*Lf", d, x);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

constexpr Real PowersOfTen[] = {1, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L};
// Beyond this the scaled value no longer fits the integer arithmetic.
constexpr Real LargestScaled = 1e18L;

}  // namespace

// Every Init of a fit writes its description with this, so the common case is
// formed by integer arithmetic (a small part of the cost of the C formatter);
// values too large for it, and values too near a rounding half to decide
// safely, go through the formatter.
std::string ShortRealToStr(Real x) {
  const Real a = std::fabs(x);
  if (a < 1e15L) return RealToStr(x);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.6Lg", x);  // also inf and nan
  return buf;
}

std::string RealToStr(Real x) {
  const Real a = std::fabs(x);
  const int d = RealTextDecimals(a);
  const Real scaled = a * PowersOfTen[d];
  if (!(scaled < LargestScaled)) return FormattedRealText(x, d);  // also NaN
  // Rounded to the nearest integer by truncating scaled + 1/2 (the library's
  // rounding functions cost more than the whole text). The product is
  // rounded once, so a value within a few units of the last place of a half
  // may round either way in exact decimal arithmetic; it is left to the exact
  // conversion.
  const Real shifted = scaled + 0.5L;
  const uint64_t whole = static_cast<uint64_t>(shifted);
  const Real fraction = shifted - static_cast<Real>(whole);
  const Real margin = 8 * shifted * 1.0842021724855044e-19L;
  if (fraction <= margin || fraction >= 1 - margin) return FormattedRealText(x, d);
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

namespace {

// True when s is a whole decimal number: [sign] digits [. digits] [e [sign] digits],
// with at least one digit in the mantissa (either side of the point).
bool IsDecimalNumber(std::string_view s, bool allowFraction) {
  std::size_t i = 0, n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (!allowFraction) return digits > 0 && i == n;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == n;
}

}  // namespace

bool TryStrToInt(std::string_view s, int32_t& value) {
  if (!IsDecimalNumber(s, false)) return false;
  std::string text(s);
  errno = 0;
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

namespace {

// Powers of ten that are exact in extended precision: 10^k = 2^k 5^k and
// 5^27 < 2^64.
constexpr Real ExactPowersOfTen[] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
constexpr int LargestExactPower = 27;
constexpr int MaxExactDigits = 19;  // every 19-digit integer is below 2^64

enum class DecimalText { Invalid, Exact, NeedsLibrary };

// (+-) w 10^scale for w below 2^64 and |scale| <= 27: w and 10^|scale| are
// exact, so the one multiplication or division rounds once. The sign goes
// on before that rounding, so that a directed rounding mode rounds the
// signed value, as the library does.
Real Scaled(bool negative, uint64_t w, int scale) {
  if (w == 0) return negative ? -0.0L : 0.0L;
  const Real m = negative ? -static_cast<Real>(w) : static_cast<Real>(w);
  return scale >= 0 ? m * ExactPowersOfTen[scale] : m / ExactPowersOfTen[-scale];
}

// Reads s as a whole decimal number, the form IsDecimalNumber accepts. A
// number whose significant digits form an integer w below 10^19 and whose
// power of ten k has |k| <= 27 is exact: w and 10^|k| are both exact in the
// 64-bit mantissa, so one multiplication or division rounds once, to the
// nearest, which is the correctly rounded value strtold also gives. Anything
// else (more digits, larger powers) is left to the library.
DecimalText ReadDecimal(std::string_view s, Real& value) {
  const char* p = s.data();
  const char* const end = p + s.size();
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  uint64_t w = 0;
  int taken = 0;      // significant digits in w
  int scale = 0;      // power of ten that w is multiplied by
  bool exact = true;  // no nonzero digit was dropped
  bool any = false;   // the mantissa has a digit
  for (; p < end && static_cast<unsigned>(*p - '0') <= 9; ++p) {
    any = true;
    const unsigned d = static_cast<unsigned>(*p - '0');
    if (taken < MaxExactDigits) {
      if (w != 0 || d != 0) {  // leading zeros are not significant
        w = w * 10 + d;
        ++taken;
      }
    } else {
      exact = exact && d == 0;
      ++scale;
    }
  }
  if (p < end && *p == '.') {
    for (++p; p < end && static_cast<unsigned>(*p - '0') <= 9; ++p) {
      any = true;
      const unsigned d = static_cast<unsigned>(*p - '0');
      if (taken < MaxExactDigits) {
        if (w != 0 || d != 0) {
          w = w * 10 + d;
          ++taken;
        }
        --scale;
      } else {
        exact = exact && d == 0;
      }
    }
  }
  if (!any) return DecimalText::Invalid;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negativeExponent = false;
    if (p < end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
    if (p == end || static_cast<unsigned>(*p - '0') > 9) return DecimalText::Invalid;
    int e = 0;
    for (; p < end && static_cast<unsigned>(*p - '0') <= 9; ++p)
      if (e < 100000) e = e * 10 + (*p - '0');  // far beyond any finite value
    scale += negativeExponent ? -e : e;
  }
  if (p != end) return DecimalText::Invalid;
  if (!exact) return DecimalText::NeedsLibrary;
  if (w != 0 && scale > LargestExactPower) {
    // A short mantissa takes part of a large power as an exact integer
    // factor ("1e30" is 10^3 * 10^27).
    for (; scale > LargestExactPower && taken < MaxExactDigits; --scale, ++taken) w *= 10;
    if (scale > LargestExactPower) return DecimalText::NeedsLibrary;
  }
  if (w != 0 && scale < -LargestExactPower) return DecimalText::NeedsLibrary;
  value = Scaled(negative, w, scale);
  return DecimalText::Exact;
}

// The common data value: [sign] digits [. digits] with at most 19 digits
// and 15 on either side of the point, no exponent, at most ShortText
// characters. The text is copied into a zeroed buffer, so that each run of
// digits is found and converted eight bytes at a time (a zero byte ends a
// run like any other non-digit) without a branch per digit. False for
// anything else, which ReadDecimal then reads.
constexpr std::size_t ShortText = 24;
constexpr uint64_t TenTo[] = {1,           10,           100,           1000,
                              10000,       100000,       1000000,       10000000,
                              100000000,   1000000000,   10000000000,   100000000000,
                              1000000000000, 10000000000000, 100000000000000, 1000000000000000};

// The number of digits at the start of the eight bytes at p (at most 8) and
// their value.
std::size_t EightDigits(const char* p, uint64_t& digits) {
  uint64_t x;
  std::memcpy(&x, p, sizeof x);
  // A byte is a digit when its high half is 3 and its low half at most 9
  // (adding 6 then keeps the high half 3). A carry out of a non-digit byte
  // can only change the bytes after it, which are not used.
  const uint64_t notDigit =
      ((x & 0xF0F0F0F0F0F0F0F0u) ^ 0x3030303030303030u) |
      (((x + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) ^ 0x3030303030303030u);
  const std::size_t length = static_cast<std::size_t>(std::countr_zero(notDigit)) / 8;
  if (length == 0) {
    digits = 0;
    return 0;
  }
  // The digit values moved to the top bytes (the first digit is the lowest
  // byte), then pairs, fours and the eight combined by multiplications.
  uint64_t d = (x - 0x3030303030303030u) << (64 - 8 * length);
  d = d * 10 + (d >> 8);
  d = (((d & 0x000000FF000000FFu) * (100 + (uint64_t{1000000} << 32))) +
       (((d >> 16) & 0x000000FF000000FFu) * (1 + (uint64_t{10000} << 32)))) >>
      32;
  digits = d;
  return length;
}

// The number of digits at p (at most 16) and their value.
std::size_t SixteenDigits(const char* p, uint64_t& digits) {
  const std::size_t first = EightDigits(p, digits);
  if (first < 8) return first;
  uint64_t more = 0;
  const std::size_t second = EightDigits(p + 8, more);
  digits = digits * TenTo[second] + more;
  return 8 + second;
}

bool ReadShortDecimal(std::string_view s, Real& value) {
  if (s.size() > ShortText) return false;
  char text[ShortText + 16] = {};
  std::memcpy(text, s.data(), s.size());
  const bool negative = text[0] == '-';
  std::size_t p = text[0] == '+' || text[0] == '-' ? 1 : 0;
  uint64_t whole = 0, fraction = 0;
  const std::size_t wholeDigits = SixteenDigits(text + p, whole);
  p += wholeDigits;
  std::size_t fractionDigits = 0;
  if (text[p] == '.') {
    fractionDigits = SixteenDigits(text + p + 1, fraction);
    p += 1 + fractionDigits;
  }
  if (p != s.size() || wholeDigits + fractionDigits == 0 || wholeDigits > 15 ||
      fractionDigits > 15 || wholeDigits + fractionDigits > MaxExactDigits)
    return false;
  value = Scaled(negative, whole * TenTo[fractionDigits] + fraction,
                 -static_cast<int>(fractionDigits));
  return true;
}

}  // namespace

bool TryStrToReal(std::string_view s, Real& value) {
  if (ReadShortDecimal(s, value)) return true;
  switch (ReadDecimal(s, value)) {
    case DecimalText::Invalid:
      return false;
    case DecimalText::Exact:
      return true;
    case DecimalText::NeedsLibrary:
      break;
  }
  // strtold needs a terminated text; a short one is copied on the stack.
  char shortText[64];
  std::string longText;
  const char* text = shortText;
  if (s.size() < sizeof shortText) {
    s.copy(shortText, s.size());
    shortText[s.size()] = '\0';
  } else {
    longText.assign(s);
    text = longText.c_str();
  }
  const Real v = std::strtold(text, nullptr);
  if (std::isinf(v)) return false;  // beyond the range of an extended real
  value = v;
  return true;
}

int32_t StrToInt(std::string_view s) {
  int32_t v = 0;
  if (!TryStrToInt(s, v)) {
    std::string q = "\"" + std::string(s) + "\"";
    RunAbort("Error converting string " + q + " to integer in UDat2Str.StrToInt: " +
             std::string(s));
  }
  return v;
}

Real StrToReal(std::string_view s) {
  Real v = 0;
  if (!TryStrToReal(s, v)) {
    std::string q = "\"" + std::string(s) + "\"";
    RunAbort("Error converting string " + q + " to real in UDat2Str.StrToReal: " +
             std::string(s));
  }
  return v;
}

void TabsToBlanks(std::string& s) {
  for (char& c : s)
    if (c == '\t') c = ' ';
}

void TrimLeadingBlanks(std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  s.erase(0, i);
}

void TrimTrailingBlanks(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

void StripComment(std::string& s, std::string_view marker) {
  if (marker.empty()) return;
  std::size_t p = s.find(marker);
  if (p != std::string::npos) s.erase(p);
}

std::string SplitFirstWord(std::string& s) {
  std::size_t p = s.find_first_of(" \t");
  if (p == std::string::npos) {
    std::string word = std::move(s);
    s.clear();
    return word;
  }
  std::string word = s.substr(0, p);
  s.erase(0, p + 1);
  return word;
}

std::string SplitLastWord(std::string& s) {
  std::size_t p = s.rfind(' ');
  if (p == std::string::npos) {
    std::string word = std::move(s);
    s.clear();
    return word;
  }
  if (p + 1 == s.size()) {
    s.pop_back();
    return {};
  }
  std::string word = s.substr(p + 1);
  s.erase(p + 1);
  return word;
}

void UpperCaseStr(std::string& s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

std::string UpperCased(std::string_view s) {
  std::string r(s);
  UpperCaseStr(r);
  return r;
}

bool SameTextNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && UpperCased(a) == UpperCased(b);
}

int PosNoCase(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  std::size_t p = UpperCased(s).find(UpperCased(sub));
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

}  // namespace kestrum

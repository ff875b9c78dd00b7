// Conversions between numbers and text, the numeric constants of the
// numerical code, and the text operations with which command lines are taken
// apart.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "support/Real.hpp"

namespace kestrum {

// Fixed constants.
inline constexpr Real BigReal = 1.1e4931L;
inline constexpr Real SmallReal = 3.4e-4931L;
inline constexpr Real MaxLongIntReal = 2147483647.0L;
// Computed once at start-up (SupportStart).
extern Real NearlyOne;  // 1 - 1e-6
extern Real AlmostOne;  // 1 - 1e-35, which is 1 in extended precision
extern Real Sqrt2;
extern Real Ln2;
extern Real TwoPi;
extern Real SqrtTwoPi;
extern Real MaxLnArg;  // ln(BigReal), about 11354.14
extern Real MinLnArg;  // ln(SmallReal), about -11352.82

// Start-up of the run-time support: computes the constants, clears the
// warning state.
void SupportStart();

// Longest text the system keeps; longer input is cut to this length.
inline constexpr std::size_t MaxTextLength = 255;

std::string IntToStr(int64_t n);
std::string BoolToStr(bool b);
// Short fixed-point text: decimals chosen by magnitude, trailing zeros cut.
std::string RealToStr(Real x);
// The numbers of warnings and messages: RealToStr's text below 1e15, and
// above that six significant digits with an exponent ("1e+30"), so that an
// extreme value does not flood the console with thousands of digits.
std::string ShortRealToStr(Real x);

// Whole-text conversions in the usual decimal notation (optional sign,
// digits, optional fraction, optional exponent); no blanks, "inf", "nan" or
// hexadecimal forms. On failure the run stops through RunAbort.
int32_t StrToInt(std::string_view s);
Real StrToReal(std::string_view s);
// The same conversions reporting failure instead of stopping.
bool TryStrToInt(std::string_view s, int32_t& value);
bool TryStrToReal(std::string_view s, Real& value);

// Text operations; all work in place unless a result is returned.
void TabsToBlanks(std::string& s);
void TrimLeadingBlanks(std::string& s);
void TrimTrailingBlanks(std::string& s);
void StripComment(std::string& s, std::string_view marker);
std::string SplitFirstWord(std::string& s);
std::string SplitLastWord(std::string& s);
void UpperCaseStr(std::string& s);
std::string UpperCased(std::string_view s);
bool SameTextNoCase(std::string_view a, std::string_view b);
// Position from 1 of sub in s ignoring case; 0 when absent.
int PosNoCase(std::string_view sub, std::string_view s);

}  // namespace kestrum

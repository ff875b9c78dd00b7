// MT19937: N = 624, M = 397, matrix word 9908B0DF, tempering shifts 11, 7,
// 15, 18 with masks 9D2C5680 and EFC60000, seeded by the 1998 reference
// initialisation (Matsumoto and Nishimura's sgenrand), not the later
// init_genrand.
#include <charconv>
#include <cmath>
#include <ostream>

#include "random/RNG.hpp"
#include "random/RNGDetail.hpp"
#include "support/Console.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
constexpr int kM = 397;
constexpr uint32_t kMatrixA = 0x9908b0dfu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7fffffffu;
}  // namespace

Mersenne::Mersenne() {
  IntMin = INT32_MIN;
  IntMax = INT32_MAX;
  RealMin = IntMin;
  RealMax = IntMax;
  SeedMT(4357);
  // Buffers that a caller has not saved hold the constructed state, so that
  // retrieving one never leaves an all-zero (stuck) state.
  for (int b = 0; b < kRngBuffers; ++b) {
    SavedMti[b] = Mti;
    SavedMT[b] = MT;
  }
}

void Mersenne::SeedMT(int32_t seed) {
  uint32_t x = static_cast<uint32_t>(seed);
  for (int i = 0; i < N; ++i) {
    MT[i] = (x & 0xffff0000u) | ((69069u * x + 1u) >> 16);
    x = 475559465u * x + 69070u;  // two steps of x := 69069 x + 1
  }
  Mti = N;
}

void Mersenne::Regenerate() {
  uint32_t y;
  int k = 0;
  for (; k < N - kM; ++k) {
    y = (MT[k] & kUpperMask) | (MT[k + 1] & kLowerMask);
    MT[k] = MT[k + kM] ^ (y >> 1) ^ ((0u - (y & 1u)) & kMatrixA);
  }
  for (; k < N - 1; ++k) {
    y = (MT[k] & kUpperMask) | (MT[k + 1] & kLowerMask);
    MT[k] = MT[k + (kM - N)] ^ (y >> 1) ^ ((0u - (y & 1u)) & kMatrixA);
  }
  y = (MT[N - 1] & kUpperMask) | (MT[0] & kLowerMask);
  MT[N - 1] = MT[kM - 1] ^ (y >> 1) ^ ((0u - (y & 1u)) & kMatrixA);
  Mti = 0;
}

int32_t Mersenne::IntegerRNG() {
  if (Mti >= N) Regenerate();
  uint32_t y = MT[Mti++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return static_cast<int32_t>(y);
}

Real Mersenne::RealRNG() {
  int32_t a;
  do {
    a = IntegerRNG();
  } while (a < -IntMax);  // rejects only -2147483648
  // a / RealMax / 2 + 0.5; halving is exact, so one division suffices.
  return a / RealMax * 0.5L + 0.5L;
}

void Mersenne::RandomStart() {
  rng_detail::SeedPlatformFromClock();
  const double u = rng_detail::PlatformUniform();
  const double v = rng_detail::PlatformUniform();
  const Real seed = u < 0.5 ? std::trunc(v * RealMin) : std::trunc(v * RealMax);
  SeedMT(static_cast<int32_t>(seed));
}

void Mersenne::NonRandomStart() { SeedMT(static_cast<int32_t>(std::trunc(0.48337L * RealMin))); }

void Mersenne::WriteSeedStuff(std::ostream& file) {
  file << Mti << '\n';
  for (uint32_t w : MT) file << static_cast<int32_t>(w) << '\n';
}

namespace {

// Parses Mti and the 624 words; Mti must lie in 0..624 (the next word to
// temper, or 624 for a regeneration), anything else would index outside MT.
bool ParseState(std::string_view text, bool allowMore, int16_t& mti,
                std::array<uint32_t, Mersenne::N>& mt) {
  int32_t fields[Mersenne::N + 1];
  if (!rng_detail::ReadIntFields(text, Mersenne::N + 1, INT32_MIN, INT32_MAX, fields, allowMore))
    return false;
  if (fields[0] < 0 || fields[0] > Mersenne::N) return false;
  mti = static_cast<int16_t>(fields[0]);
  for (int i = 0; i < Mersenne::N; ++i) mt[i] = static_cast<uint32_t>(fields[i + 1]);
  return true;
}

}  // namespace

void Mersenne::ReadSeed(const std::string& fileName) {
  std::string contents;
  if (!rng_detail::ReadWholeFile(fileName, contents)) {
    Con().WriteLn("Warning: Seed file " + fileName + " not found.");
    Con().WriteLn("Continuing on with previous seeds, probably default ones.");
  } else {
    if (!ParseState(contents, true, Mti, MT))
      RunTimeInputError("reading a number from seeds file " + fileName);
    Con().WriteLn("Read seeds from file " + fileName);
  }
  SaveToBufferZero();
}

std::string Mersenne::SeedToString() {
  std::string text;
  text.reserve((N + 1) * 12);
  char buf[16];
  auto put = [&](int32_t v) {
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    text.append(buf, r.ptr);
  };
  put(Mti);
  for (uint32_t w : MT) {
    text += ' ';
    put(static_cast<int32_t>(w));
  }
  return text;
}

void Mersenne::StringToSeed(const std::string& text) {
  int16_t mti;
  std::array<uint32_t, N> mt;
  if (!ParseState(text, false, mti, mt)) {
    Warning(11, "Warning: Ignoring unrecognized Mersenne Twister Seed String format.");
    return;
  }
  Mti = mti;
  MT = mt;
}

void Mersenne::BufferSaveState(int16_t b) {
  CheckBuffer(b);
  SavedMti[b] = Mti;
  SavedMT[b] = MT;
}

void Mersenne::BufferRetrieveState(int16_t b) {
  CheckBuffer(b);
  Mti = static_cast<int16_t>(SavedMti[b]);
  MT = SavedMT[b];
}

bool Mersenne::BufferMatch(int16_t b) {
  CheckBuffer(b);
  return SavedMti[b] == Mti && SavedMT[b] == MT;
}

}  // namespace kestrum

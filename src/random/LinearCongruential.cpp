// Wichmann and Hill's combination of three multiplicative congruential
// generators (multipliers 171, 172, 170; moduli 30269, 30307, 30323): the
// fractional part of the sum of the three uniforms. Skip counters make the
// first generator take an extra step every SkipPeriod draws, and the second
// one every SkipPeriod such skips.
#include <cmath>
#include <ostream>

#include "random/RNG.hpp"
#include "random/RNGDetail.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {

// a * s mod m with a non-negative remainder; exact for every 32-bit s.
inline int32_t MulMod(int32_t s, int32_t a, int32_t m) {
  int64_t r = static_cast<int64_t>(a) * s % m;
  if (r < 0) r += m;
  return static_cast<int32_t>(r);
}

// A seed drawn or fixed for a start lies in 1..m-1: a seed equal to its
// modulus is lowered, and a zero seed (which would stay zero for ever) is
// raised to 1.
inline int32_t StartSeed(int32_t s, int32_t m) {
  if (s >= m) s = m - 1;
  if (s < 1) s = 1;
  return s;
}

}  // namespace

LinearCongruential::LinearCongruential() {
  IntMin = 0;
  IntMax = MMin - 1;
  RealMin = IntMin;
  RealMax = IntMax;
  for (int b = 0; b < kRngBuffers; ++b) {
    SavedS1[b] = S1;
    SavedS2[b] = S2;
    SavedS3[b] = S3;
    SavedC1[b] = C1;
    SavedC2[b] = C2;
  }
}

void LinearCongruential::Step() {
  S1 = MulMod(S1, 171, M1);
  S2 = MulMod(S2, 172, M2);
  S3 = MulMod(S3, 170, M3);
  // Counters are incremented in int so that a counter read from a file at
  // 32767 cannot overflow.
  int c1 = C1 + 1;
  if (c1 >= SkipPeriod) {
    c1 = 0;
    S1 = MulMod(S1, 171, M1);
    int c2 = C2 + 1;
    if (c2 >= SkipPeriod) {
      c2 = 0;
      S2 = MulMod(S2, 172, M2);
    }
    C2 = static_cast<int16_t>(c2);
  }
  C1 = static_cast<int16_t>(c1);
}

Real LinearCongruential::RealRNG() {
  Step();
  const Real x = S1 / M1Real + S2 / M2Real + S3 / M3Real;
  return x - std::trunc(x);
}

int32_t LinearCongruential::IntegerRNG() {
  Step();
  int32_t sum = 0;
  if (S1 <= MMin) sum += S1;
  if (S2 <= MMin) sum += S2;
  if (S3 <= MMin) sum += S3;
  return sum % MMin;
}

void LinearCongruential::RandomStart() {
  rng_detail::SeedPlatformFromClock();
  const double u1 = rng_detail::PlatformUniform();
  const double u2 = rng_detail::PlatformUniform();
  const double u3 = rng_detail::PlatformUniform();
  S1 = StartSeed(static_cast<int32_t>(u1 * M1), M1);
  S2 = StartSeed(static_cast<int32_t>(u2 * M2), M2);
  S3 = StartSeed(static_cast<int32_t>(u3 * M3), M3);
  C1 = 0;
  C2 = 0;
}

void LinearCongruential::NonRandomStart() {
  S1 = StartSeed(kFixedS1, M1);
  S2 = StartSeed(kFixedS2, M2);
  S3 = StartSeed(kFixedS3, M3);
  C1 = 0;
  C2 = 0;
}

void LinearCongruential::WriteSeedStuff(std::ostream& file) {
  file << S1 << ' ' << C1 << '\n' << S2 << ' ' << C2 << '\n' << S3 << '\n';
}

void LinearCongruential::ReadSeed(const std::string& fileName) {
  std::string contents;
  if (!rng_detail::ReadWholeFile(fileName, contents)) {
    Con().WriteLn("Warning: Seed file " + fileName + " not found.");
    Con().WriteLn("Continuing on with previous seeds, probably default ones.");
  } else {
    // S1 C1 / S2 C2 / S3: seeds are 32-bit, counters 16-bit.
    int32_t f[5];
    if (!rng_detail::ReadIntFields(contents, 5, INT32_MIN, INT32_MAX, f, true) ||
        f[1] < INT16_MIN || f[1] > INT16_MAX || f[3] < INT16_MIN || f[3] > INT16_MAX)
      RunTimeInputError("reading a number from seeds file " + fileName);
    S1 = f[0];
    C1 = static_cast<int16_t>(f[1]);
    S2 = f[2];
    C2 = static_cast<int16_t>(f[3]);
    S3 = f[4];
    Con().WriteLn("Read seeds from file " + fileName);
  }
  SaveToBufferZero();
}

std::string LinearCongruential::SeedToString() {
  return IntToStr(S1) + ' ' + IntToStr(S2) + ' ' + IntToStr(S3);
}

void LinearCongruential::StringToSeed(const std::string& text) {
  int32_t f[3];
  if (!rng_detail::ReadIntFields(text, 3, INT16_MIN, INT16_MAX, f, false)) {
    Warning(11, "Warning: Ignoring unrecognized LinearCongruential Seed String format.");
    return;
  }
  S1 = f[0];
  S2 = f[1];
  S3 = f[2];
}

void LinearCongruential::BufferSaveState(int16_t b) {
  CheckBuffer(b);
  SavedS1[b] = S1;
  SavedS2[b] = S2;
  SavedS3[b] = S3;
  SavedC1[b] = C1;
  SavedC2[b] = C2;
}

void LinearCongruential::BufferRetrieveState(int16_t b) {
  CheckBuffer(b);
  S1 = SavedS1[b];
  S2 = SavedS2[b];
  S3 = SavedS3[b];
  C1 = SavedC1[b];
  C2 = SavedC2[b];
}

bool LinearCongruential::BufferMatch(int16_t b) {
  CheckBuffer(b);
  return S1 == SavedS1[b] && S2 == SavedS2[b] && S3 == SavedS3[b] && C1 == SavedC1[b] &&
         C2 == SavedC2[b];
}

}  // namespace kestrum

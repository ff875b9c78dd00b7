// Random-number generators. Every draw of the system is CurrentRNG->RealRNG().
//
// The unit owns one Mersenne Twister (the current generator) and one
// combined linear congruential generator for the whole run; both are seeded
// from the clock at start-up.
//
// Reproducible sequences: seed the current generator with a fixed value
// before drawing, for example
//     kestrum::TheMersenne().SeedMT(4357);    // any 32-bit seed
// or  kestrum::CurrentRNG->NonRandomStart();  // the generator's fixed seed
// A test that must leave the generator as it found it can bracket its draws
// with BufferSaveState(b) / BufferRetrieveState(b), b in 1..5.
#pragma once
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "support/Real.hpp"

namespace kestrum {

// Abstract generator; only its descendants are constructed (the constructor
// is protected, so constructing the base itself does not compile).
class RNG {
 public:
  bool BufferGuard = true;  // false while the generator itself uses buffer 0
  int32_t IntMin = 0;       // smallest value of IntegerRNG
  int32_t IntMax = 0;       // largest value of IntegerRNG
  Real RealMin = 0;         // IntMin as a real
  Real RealMax = 0;         // IntMax as a real

  virtual ~RNG() = default;

  virtual Real RealRNG();  // a real in [0, 1]
  virtual int32_t IntegerRNG();
  virtual void RandomStart();
  virtual void NonRandomStart();
  // Writes the state to a seeds file and records it in buffer 0.
  virtual void WriteSeeds(const std::string& fileName);
  virtual void WriteSeedStuff(std::ostream& file);
  virtual void ReadSeed(const std::string& fileName);
  // True when the state differs from buffer 0 (the state at construction or
  // at the last seeds-file write or read).
  virtual bool SeedsChanged();
  virtual std::string SeedToString();
  virtual void StringToSeed(const std::string& text);
  virtual void BufferSaveState(int16_t b);
  virtual void BufferRetrieveState(int16_t b);
  virtual bool BufferMatch(int16_t b);

 protected:
  RNG() = default;
  RNG(const RNG&) = default;
  RNG& operator=(const RNG&) = default;

  // Stops the run unless b is a caller's buffer (1..5), or buffer 0 during
  // the generator's own access (BufferGuard false).
  void CheckBuffer(int16_t b) const;
  // Copies the state into buffer 0 with the guard lowered.
  void SaveToBufferZero();
};

// Number of state buffers: 0 for the generator itself, 1..5 for callers.
inline constexpr int kRngBuffers = 6;

// MT19937 Mersenne Twister in 32-bit arithmetic, with the 1998 reference
// seeding. IntegerRNG covers the whole signed 32-bit range; RealRNG maps it
// onto [0, 1].
class Mersenne final : public RNG {
 public:
  static constexpr int N = 624;

  int16_t Mti = N;                                // index of the next word to temper
  std::array<uint32_t, N> MT{};                   // the state words
  std::array<int32_t, kRngBuffers> SavedMti{};    // buffered Mti
  std::array<std::array<uint32_t, N>, kRngBuffers> SavedMT{};  // buffered MT

  // Seeded with SeedMT(4357); every buffer holds that state.
  Mersenne();

  // The 1998 reference initialisation (a linear congruential fill of the
  // state by the multiplier 69069); the next draw regenerates the state.
  void SeedMT(int32_t seed);

  Real RealRNG() override;
  int32_t IntegerRNG() override;
  // Seeds with a value drawn from the clock-seeded platform generator.
  void RandomStart() override;
  // SeedMT(-1038029170).
  void NonRandomStart() override;
  // Mti on the first line, then the 624 words one per line, as signed
  // decimal integers.
  void WriteSeedStuff(std::ostream& file) override;
  void ReadSeed(const std::string& fileName) override;
  // Mti and the 624 words as signed integers separated by one blank. The
  // text is about 7000 characters long: the whole state, so that
  // StringToSeed can read it back.
  std::string SeedToString() override;
  void StringToSeed(const std::string& text) override;
  void BufferSaveState(int16_t b) override;
  void BufferRetrieveState(int16_t b) override;
  bool BufferMatch(int16_t b) override;

 private:
  void Regenerate();
};

// Wichmann-Hill combination of three multiplicative congruential generators.
// After every SkipPeriod draws the first generator takes one extra step, and
// after every SkipPeriod such skips the second one does.
class LinearCongruential final : public RNG {
 public:
  // Constants of the generator (fixed for every object, so the compiler can
  // turn the remainders into multiplications).
  static constexpr int16_t M1 = 30269, M2 = 30307, M3 = 30323;  // the moduli
  static constexpr int16_t MMin = 30269;                        // the smallest modulus
  static constexpr int16_t SkipPeriod = 30000;
  static constexpr Real M1Real = 30269, M2Real = 30307, M3Real = 30323;
  int32_t S1 = 3112, S2 = 4321, S3 = 2937;  // the seeds
  int16_t C1 = 0, C2 = 0;                   // skip counters
  std::array<int32_t, kRngBuffers> SavedS1{}, SavedS2{}, SavedS3{};
  std::array<int16_t, kRngBuffers> SavedC1{}, SavedC2{};

  // Seeds 3112, 4321, 2937; every buffer holds that state.
  LinearCongruential();

  // Fixed seeds of NonRandomStart.
  static constexpr int32_t kFixedS1 = 11384, kFixedS2 = 587, kFixedS3 = 22988;

  Real RealRNG() override;
  int32_t IntegerRNG() override;
  void RandomStart() override;
  // Seeds kFixedS1, kFixedS2, kFixedS3; counters 0.
  void NonRandomStart() override;
  // "S1 C1", "S2 C2", "S3" on three lines.
  void WriteSeedStuff(std::ostream& file) override;
  void ReadSeed(const std::string& fileName) override;
  // "S1 S2 S3" (the counters are not included).
  std::string SeedToString() override;
  void StringToSeed(const std::string& text) override;
  void BufferSaveState(int16_t b) override;
  void BufferRetrieveState(int16_t b) override;
  bool BufferMatch(int16_t b) override;

 private:
  void Step();
};

// The generator of every draw (the unit's Mersenne Twister).
extern RNG* CurrentRNG;

// The unit's two generators, alive for the whole run.
Mersenne& TheMersenne();
LinearCongruential& TheLinearCongruential();

// Name of the seeds file; "Mersenne.Rnd" after start-up.
extern std::string SeedsFileName;

// Start-up of the unit: returns both generators to their constructed state,
// seeds them from the clock and makes the Mersenne Twister current. Safe to
// call again; the generators keep their addresses.
void RandomUnitStart();

}  // namespace kestrum

/*
 * Keeps what the generators share: guarded access to their state buffers, the writing of seeds
 * files, the parsing of seed text, and a platform generator that supplies clock-based seeds. The
 * base class reaches buffer 0 through the virtual save and match methods, so a generator only has
 * to copy or compare its own state. RandomUnitStart must run before anything draws through
 * CurrentRNG, which is null until then.
 */
#include "random/RNG.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <system_error>

#include "random/RNGDetail.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

RNG* CurrentRNG = nullptr;
std::string SeedsFileName = "Mersenne.Rnd";

// The non-void stubs have no return statement, so they depend on AbstractCall not returning.
Real RNG::RealRNG() { AbstractCall("RNG.RealRNG"); }
int32_t RNG::IntegerRNG() { AbstractCall("RNG.IntegerRNG"); }
void RNG::RandomStart() { AbstractCall("RNG.RandomStart"); }
void RNG::NonRandomStart() { AbstractCall("RNG.NonRandomStart"); }
void RNG::WriteSeedStuff(std::ostream&) { AbstractCall("RNG.WriteSeedStuff"); }
void RNG::ReadSeed(const std::string&) { AbstractCall("RNG.ReadSeed"); }
std::string RNG::SeedToString() { AbstractCall("RNG.SeedToString"); }
void RNG::StringToSeed(const std::string&) { AbstractCall("RNG.StringToSeed"); }
void RNG::BufferSaveState(int16_t) { AbstractCall("RNG.BufferSaveState"); }
void RNG::BufferRetrieveState(int16_t) { AbstractCall("RNG.BufferRetrieveState"); }
bool RNG::BufferMatch(int16_t) { AbstractCall("RNG.BufferMatch"); }

namespace {

// Lowers BufferGuard for the generator's own access to buffer 0.
class OwnBufferAccess {
 public:
  // The destructor raises the guard rather than restoring its earlier value, so two of these must
  // not be nested on one generator: the inner one would close buffer 0 while the outer still needs
  // it.
  explicit OwnBufferAccess(RNG& g) : g_(g) { g_.BufferGuard = false; }
  ~OwnBufferAccess() { g_.BufferGuard = true; }
  OwnBufferAccess(const OwnBufferAccess&) = delete;
  OwnBufferAccess& operator=(const OwnBufferAccess&) = delete;

 private:
  RNG& g_;
};

}  // namespace

void RNG::CheckBuffer(int16_t b) const {
  if (b >= 1 && b < kRngBuffers) return;
  // Buffer 0 is open to the generator's own accesses; nothing outside 0..5
  // is ever valid, guard or not.
  if (b == 0 && !BufferGuard) return;
  Con().WriteLn("RNG error: Tried to access illegal buffer number " + IntToStr(b) + ".");
  Con().WriteLn("           Buffer number should be 1.." + IntToStr(kRngBuffers - 1));
  EndRun(1);
}

void RNG::SaveToBufferZero() {
  OwnBufferAccess own(*this);
  BufferSaveState(0);
}

bool RNG::SeedsChanged() {
  OwnBufferAccess own(*this);
  return !BufferMatch(0);
}

void RNG::WriteSeeds(const std::string& fileName) {
  std::ofstream file(fileName, std::ios::out | std::ios::trunc);
  if (file) {
    WriteSeedStuff(file);
    // Closing flushes the stream, so a write that fails only at that point still sets the state
    // tested next.
    file.close();
  }
  // A file that could not be created or completely written is reported the
  // same way; buffer 0 then keeps the state of the last successful write.
  if (!file) {
    Con().WriteLn("ERROR! Unable to write seeds to file " + fileName);
    return;
  }
  SaveToBufferZero();
  Con().WriteLn("Wrote seeds to file " + fileName);
}

namespace rng_detail {

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

// Fields are stored as they are parsed, so a failure at the third leaves two already in out; a
// caller whose state must survive bad text parses into a local array. With count 2, "12 7 " passes
// either way, while "12 7 x" needs allowMore.
bool ReadIntFields(std::string_view text, int count, int64_t lo, int64_t hi, int32_t* out,
                   bool allowMore) {
  std::size_t pos = 0;
  for (int i = 0; i < count; ++i) {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    std::size_t end = pos;
    while (end < text.size() && !IsSpace(text[end])) ++end;
    int32_t v = 0;
    if (end == pos || !TryStrToInt(text.substr(pos, end - pos), v) || v < lo || v > hi)
      return false;
    out[i] = v;
    pos = end;
  }
  if (allowMore) return true;
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  return pos == text.size();
}

bool ReadWholeFile(const std::string& fileName, std::string& contents) {
  // A directory is no seeds file (its stream would fail its first read with
  // an exception).
  std::error_code ec;
  if (std::filesystem::is_directory(fileName, ec)) return false;
  std::ifstream file(fileName, std::ios::in | std::ios::binary);
  if (!file) return false;
  try {
    contents.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    RunTimeInputError("reading seeds file " + fileName);
  }
  if (file.bad()) RunTimeInputError("reading seeds file " + fileName);
  return true;
}

namespace {
// Built on first use with the library's default seed, so draws made before SeedPlatformFromClock
// repeat from run to run.
std::mt19937_64& Platform() {
  static std::mt19937_64 generator;
  return generator;
}
}  // namespace

void SeedPlatformFromClock() {
  static uint32_t reseedings = 0;
  const auto ticks = static_cast<uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  // A seed_seq element keeps 32 bits, so the tick count goes in as two halves.
  std::seed_seq seq{static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32),
                    ++reseedings};
  Platform().seed(seq);
}

// Dropping 11 of 64 bits leaves 53, which a double holds exactly, so the largest result is 1 -
// 2^-53 and nothing rounds up to 1.
double PlatformUniform() {
  // The top 53 bits as a double: exactly uniform on a grid in [0, 1).
  return static_cast<double>(Platform()() >> 11) * 0x1.0p-53;
}

}  // namespace rng_detail

namespace {
std::unique_ptr<Mersenne> theMersenne;
std::unique_ptr<LinearCongruential> theLinearCongruential;
}  // namespace

Mersenne& TheMersenne() {
  if (!theMersenne) theMersenne = std::make_unique<Mersenne>();
  return *theMersenne;
}

LinearCongruential& TheLinearCongruential() {
  if (!theLinearCongruential) theLinearCongruential = std::make_unique<LinearCongruential>();
  return *theLinearCongruential;
}

void RandomUnitStart() {
  Mersenne& mt = TheMersenne();
  // Assignment keeps the object's address but overwrites its buffers too, so states saved by
  // callers are lost. RandomStart then leaves buffer 0 alone, so SeedsChanged normally reports
  // true until seeds are written or read.
  mt = Mersenne();
  mt.RandomStart();
  LinearCongruential& lc = TheLinearCongruential();
  lc = LinearCongruential();
  lc.RandomStart();
  CurrentRNG = &mt;
  SeedsFileName = "Mersenne.Rnd";
}

}  // namespace kestrum

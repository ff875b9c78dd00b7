// Random-number generators. Every draw of the system is CurrentRNG->RealRNG().
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

#include "support/Real.hpp"

namespace kestrum {

// Abstract generator; only its descendants are constructed.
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
  virtual void WriteSeeds(const std::string& fileName);
  virtual void WriteSeedStuff(std::ostream& file);
  virtual void ReadSeed(const std::string& fileName);
  virtual bool SeedsChanged();
  virtual std::string SeedToString();
  virtual void StringToSeed(const std::string& text);
  virtual void BufferSaveState(int16_t b);
  virtual void BufferRetrieveState(int16_t b);
  virtual bool BufferMatch(int16_t b);

 protected:
  RNG() = default;
};

// The generator of every draw (the unit's Mersenne Twister).
extern RNG* CurrentRNG;

// Start-up of the unit: creates and clock-seeds the two generators and makes
// the Mersenne Twister current.
void RandomUnitStart();

}  // namespace kestrum

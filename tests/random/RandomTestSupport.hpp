// Independent references and helpers for the generator tests.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace kestrum::test {

// The 1998 reference seeding of MT19937, written the way its published C code
// (sgenrand) states it: the seed runs through x := 69069 x + 1 and every state
// word takes the upper halves of two successive values.
inline std::array<uint32_t, 624> Seed1998(uint32_t seed) {
  std::array<uint32_t, 624> mt{};
  for (int i = 0; i < 624; ++i) {
    mt[i] = seed & 0xffff0000u;
    seed = 69069u * seed + 1u;
    mt[i] |= (seed & 0xffff0000u) >> 16;
    seed = 69069u * seed + 1u;
  }
  return mt;
}

// The standard library's MT19937 loaded with that state and index 624 (the
// library's text form of the state is the 624 words followed by the index),
// so that its next call regenerates the state, as the first draw after
// seeding does.
inline std::mt19937 ReferenceMT(uint32_t seed) {
  std::stringstream ss;
  for (uint32_t w : Seed1998(seed)) ss << w << ' ';
  ss << 624;
  std::mt19937 engine;
  ss >> engine;
  return engine;
}

// MT19937 output tempering and its inverse, for building states that produce
// chosen outputs.
inline uint32_t Temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}
inline uint32_t Untemper(uint32_t y) {
  y ^= y >> 18;
  y ^= (y << 15) & 0xefc60000u;
  uint32_t x = y;
  for (int i = 0; i < 5; ++i) x = y ^ ((x << 7) & 0x9d2c5680u);
  y = x;
  x = y;
  for (int i = 0; i < 3; ++i) x = y ^ (x >> 11);
  return x;
}

// A fresh directory for seeds files, removed with its contents afterwards.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("kestrum_random_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFileText(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

inline void WriteFileText(const std::string& name, const std::string& text) {
  std::ofstream f(name, std::ios::binary);
  f << text;
}

}  // namespace kestrum::test

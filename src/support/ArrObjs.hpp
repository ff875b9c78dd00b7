// A bounded array of extended-precision reals with indices 0..n, named after
// its owner so that a failed request says whose array it was.
#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "support/Real.hpp"

namespace kestrum {

class PreciseNumArAlloc {
 public:
  // The largest count an array may have.
  static constexpr int32_t MaxCount = 2021;

  // An empty array (count -1, no storage); Init gives it its elements.
  PreciseNumArAlloc() = default;
  PreciseNumArAlloc(int32_t n, std::string_view label) { Init(n, label); }
  PreciseNumArAlloc(PreciseNumArAlloc&&) noexcept = default;
  PreciseNumArAlloc& operator=(PreciseNumArAlloc&&) noexcept = default;

  // Names the array "PreciseNumArAlloc Object called: " + label and gives it
  // the elements 0..n, all 0. A count above MaxCount, or memory that cannot
  // be had, stops the run with the array halt. Storage held before is freed.
  void Init(int32_t n, std::string_view label);
  // Frees the storage; the array is empty again.
  void Done();

  int16_t Count() const { return count_; }
  const std::string& Name() const { return name_; }

  // Elements 0..Count(); unchecked in optimised builds.
  Real& operator[](int i) {
    assert(i >= 0 && i <= count_);
    return storage_[static_cast<std::size_t>(i)];
  }
  Real operator[](int i) const {
    assert(i >= 0 && i <= count_);
    return storage_[static_cast<std::size_t>(i)];
  }
  Real* Data() { return storage_.get(); }
  const Real* Data() const { return storage_.get(); }

 private:
  int16_t count_ = -1;
  std::string name_;
  std::unique_ptr<Real[]> storage_;
};

namespace detail {
// Obtains storage for count reals, all 0, or nullptr when the memory cannot
// be had. Tests replace it to exercise the out-of-memory halt.
using RealStorageSource = std::unique_ptr<Real[]> (*)(std::size_t count);
extern RealStorageSource AllocateReals;
std::unique_ptr<Real[]> AllocateRealsFromHeap(std::size_t count);
}  // namespace detail

}  // namespace kestrum

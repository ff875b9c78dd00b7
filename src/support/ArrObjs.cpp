#include "support/ArrObjs.hpp"

#include <new>

#include "support/RunAbort.hpp"

namespace kestrum {

namespace detail {

std::unique_ptr<Real[]> AllocateRealsFromHeap(std::size_t count) {
  return std::unique_ptr<Real[]>(new (std::nothrow) Real[count]());
}

RealStorageSource AllocateReals = AllocateRealsFromHeap;

}  // namespace detail

void PreciseNumArAlloc::Init(int32_t n, std::string_view label) {
  Done();
  name_ = "PreciseNumArAlloc Object called: ";
  name_ += label;
  if (n > MaxCount) ArrayHalt("Requested an impossibly large array for the " + name_);
  // A negative count leaves the array without elements rather than asking
  // for a negative amount of memory.
  if (n < 0) n = -1;
  const auto elements = static_cast<std::size_t>(n + 1);
  if (elements > 0) {
    storage_ = detail::AllocateReals(elements);
    if (!storage_) ArrayHalt("Ran out of RAM requesting an array for the " + name_);
  }
  count_ = static_cast<int16_t>(n);
}

void PreciseNumArAlloc::Done() {
  storage_.reset();
  count_ = -1;
}

}  // namespace kestrum

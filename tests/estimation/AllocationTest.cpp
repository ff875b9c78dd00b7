// The search allocates its working storage once per search, never per trial:
// the number of heap allocations of a search does not grow with its number
// of trials. Counted by replacing the global allocation functions of this
// test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "estimation/SearchSettings.hpp"
#include "estimation/SimplexObj.hpp"

namespace {
long allocations = 0;
}

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The no-throw forms too (the bounded arrays use them), so that every
// allocation is counted and freed by the same pair under a sanitizer.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using namespace kestrum;

// A cheap error that allocates nothing: a quadratic in n dimensions.
class Quadratic final : public SimplexObj {
 public:
  Real Error() override {
    Real e = 0;
    for (int i = 1; i <= NFree; ++i) e += (X[i] - i) * (X[i] - i);
    return e;
  }
};

long AllocationsOfSearch(int n, int32_t trials) {
  Quadratic q;
  q.NFree = static_cast<int16_t>(n);
  q.MaxIteration = trials;
  q.AcceptableError = -1;  // run to the limit
  q.MinStepSize = 0;
  q.MaxIterNoImprove = trials;
  const long before = allocations;
  q.SimplexSearch();
  EXPECT_EQ(q.EvalCount, trials);
  return allocations - before;
}

}  // namespace

TEST(SimplexAllocation, ConstantPerSearchWhateverTheTrials) {
  EstimationStart();
  AllocationsOfSearch(2, 10);  // the run-wide message text takes its storage once
  for (int n : {2, 10, 100}) {
    const long few = AllocationsOfSearch(n, 10);
    const long many = AllocationsOfSearch(n, 5000);
    EXPECT_EQ(few, many) << n;
    EXPECT_LE(many, 4) << n;
  }
}

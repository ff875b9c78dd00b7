// Mixtures, sums and bin approximations sit in the inner loop of a fit like
// any family: once initialised, their densities and distribution functions
// (integrals and sums over their components included) and a new Init with
// parameters of the same size (a bin table rebuilt) allocate no memory.
// Counted by replacing the global allocation functions of this test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "TestSupport.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "support/RunAbort.hpp"

namespace {
long allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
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

using namespace kestrum;
using kestrum::test::CapturedConsole;

namespace {

TEST(DerivedAllocation, DensitiesAndReinitialisationAllocateNothing) {
  const char* const specs[] = {"Mixture(0.3,Normal(0,1),Normal(3,1))",
                               "Mixture(0.5,UniformInt(1,3),Normal(0,1))",
                               "InfMix(Normal(0,1),1,Normal(2,0.5))",
                               "InfMix(Poisson(1),1,Gamma(2,2))",
                               "InfMix(Poisson(5),1,Constant(3))",
                               "Convolution(Normal(400,40),Exponential(0.01))",
                               "Convolution(UniformInt(1,6),UniformInt(1,6),UniformInt(1,6))",
                               "ConvolutionIID(2,Exponential(1))",
                               "Difference(Normal(1,1),Normal(3,2))",
                               "Difference(Poisson(2),Normal(0,1))",
                               "ApprHistogram(Normal(0,1),100)",
                               "ApprPolygon(Gamma(3,2),100)",
                               "ApprFreqPolygon(Normal(0,1),100)",
                               "ApprBinCen(Normal(0,1),100)"};
  CapturedConsole console;
  for (const char* spec : specs) {
    std::unique_ptr<GenericRV> rv;
    ASSERT_TRUE(MakeDistributionOK(rv, spec)) << spec;
    const std::vector<Real> x = {rv->LowerBound + 0.3L * (rv->UpperBound - rv->LowerBound), 1, 2};
    const Real first = rv->ithParm(1);
    // One round first: the memo tables take their storage at first use.
    rv->ResetParm(1, first);
    const long before = allocations;
    for (Real v : x) {
      (void)rv->PDF(v);
      if (rv->HasClosedForm(Fn::CDF)) (void)rv->CDF(v);
    }
    rv->ResetParm(1, first);
    rv->ResetParm(1, first);
    EXPECT_EQ(allocations - before, 0) << spec;
    EXPECT_TRUE(rv->Initialized) << spec;
  }
  EXPECT_EQ(console.Output(), "");
}

}  // namespace

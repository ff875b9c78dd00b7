// The families sit in the inner loop of every fit: once an object has been
// initialised, neither its closed forms nor a new Init with parameters of the
// same size allocate memory (embedded objects are re-initialised in place,
// the description reuses its storage). Counted by replacing the global
// allocation functions of this test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "FamilyTestSupport.hpp"
#include "TestSupport.hpp"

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
using kestrum::test::Make;

namespace {

TEST(Allocation, ClosedFormsAndReinitialisationAllocateNothing) {
  const char* const specs[] = {"Normal(10,2)",   "Exponential(2)", "Uniform(2,5)",        "Gamma(3,0.5)",
                               "Beta(2,3)",      "LogNormal(1,0.5)", "Weibull(2,1.5,1)", "t(10)",
                               "t(60000)",       "F(5,10)",        "ChiSquare(4)",        "Chi(3)",
                               "NoncentralF(5,10,3)", "StudRng(10,3)", "rPearson(10)",   "Lilliefors(20)",
                               "Geary(25)",
                               // Response-time families, the ex-Wald in both of its branches.
                               "ExGaussian(400,40,0.01)", "ExGaussMn(400,40,100)", "ExGaussRat(400,40,2.5)",
                               "ExpoNo(0,1)", "Wald3(1,1,1)", "ExWald(1,1,1,0.25)", "ExWald(1,1,1,1)",
                               "ExWaldMn(1,1,1,4)", "ExWaldMSM(400,50,100)", "ExpSum(1,2)", "ExpSumT(1,2,1)",
                               // Derived families: a change of a basis parameter re-initialises
                               // the basis and then the derived object.
                               "LinearTrans(Normal(10,2),-2,3)", "PowerTrans(Gamma(3,2),0.5)",
                               "LnTrans(Pareto1(2,5))", "ExpTrans(Normal(1,0.25))", "InverseTrans(Gamma(5,2))",
                               "ArcsinTrans(Normal(0,1))", "Truncated(Normal(0,1),-1,1.5)",
                               "TruncatedP(Exponential(1),0.1,0.9)", "Bounded(Poisson(5),2,8)",
                               "Truncated(Poisson(5),2,8)",
                               "Bounded(Normal(0,1),-1,1.5)", "BoundedP(Poisson(5),0.1,0.9)",
                               // Signal-detection families: their value tables are rebuilt in
                               // place (the first density after an Init of YNdPrime lists
                               // its pairs again).
                               "ZfromP(20,0.3,0.5)", "ZfromP(20,0.3,0)", "YNdPrime(20,0.7,15,0.3,0.5)",
                               "YNdPrimeSym(20,1,0)", "APrime(20,0.7,15,0.3)", "APrimeSym(20,0.8)"};
  CapturedConsole console;
  for (const char* spec : specs) {
    std::unique_ptr<GenericRV> rv = Make(spec);
    ASSERT_NE(rv, nullptr) << spec;
    std::vector<Real> x;
    for (Real p : {0.1L, 0.5L, 0.9L}) x.push_back(rv->InverseCDF(p));
    const Real first = rv->ithParm(1);
    // One round first: the memo tables of the generic routes take their
    // storage at their first use and keep it.
    rv->ResetParm(1, first);
    // Notes such as NoncentralF's on its upper bound would be written to the
    // (capturing) console, which allocates; they are silenced here.
    NoWarnings = true;
    const long before = allocations;
    for (Real v : x) {
      if (rv->HasClosedForm(Fn::PDF)) (void)rv->PDF(v);
      if (rv->HasClosedForm(Fn::CDF)) (void)rv->CDF(v);
    }
    if (rv->HasClosedForm(Fn::InverseCDF)) (void)rv->InverseCDF(0.3L);
    rv->ResetParm(1, first);
    rv->ResetParm(1, first);
    const long made = allocations - before;
    NoWarnings = false;
    EXPECT_EQ(made, 0) << spec;
    EXPECT_TRUE(rv->Initialized) << spec;
  }
}

}  // namespace

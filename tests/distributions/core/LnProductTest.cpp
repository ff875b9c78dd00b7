// The product that a closed-form log-likelihood gathers its factors in: a
// factor of 0 or infinity that a family's range let through spoils it, and
// the likelihood then comes from the definition, instead of Normalize
// looking for a power of two that is not there (it used to loop for ever).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "TestFamilies.hpp"
#include "distributions/core/LnDensity.hpp"

namespace kestrum {
namespace {

TEST(LnProduct, KeepsTheLogarithmOfManyFactors) {
  LnProduct p;
  for (int i = 1; i <= 10 * ProductBatch; ++i) {
    p.Times(0x1p-50L);
    if (i % ProductBatch == 0) p.Normalize();
  }
  EXPECT_TRUE(p.Valid());
  EXPECT_NEAR(static_cast<double>(p.Ln()), -32000.0 * std::log(2.0), 1e-9);
}

TEST(LnProduct, AZeroOrInfiniteFactorSpoilsItAndTheDefinitionDecides) {
  for (const Real bad : {Real{0}, std::numeric_limits<Real>::infinity()}) {
    SCOPED_TRACE(static_cast<double>(bad));
    LnProduct p;
    p.Times(bad);
    p.Normalize();
    EXPECT_FALSE(p.Valid());

    // A family whose term lets the bad factor through for one score of 200.
    test::PDFOnlyUniform rv(0, 10);
    std::vector<Real> x(201);
    for (int i = 1; i <= 200; ++i) x[static_cast<std::size_t>(i)] = 0.05L * i - 0.5L;
    const Real sum = ClosedLnLikelihood<1>(rv, 200, x.data(), 0, {1}, [&](Real xi, Real& v, std::array<Real, 1>& g) {
      v = 0;
      g[0] = xi == x[100] ? bad : Real{0.1L};
      return xi >= 0 && xi <= 10;
    });
    EXPECT_EQ(sum, LnLikelihoodByPDF(rv, 200, x.data()));
  }
}

}  // namespace
}  // namespace kestrum

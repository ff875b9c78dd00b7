#include "distributions/core/LnDensity.hpp"

#include <cmath>

#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

Real LnScoreTerm(const GenericRV& rv, Real x, Real a) {
  if (a < 0) RunAbort("Negative PDF obtained in LnLikelihood.");
  if (a == 0) {
    // Impossible observations cost more the farther outside the support
    // they lie, which steers a search back toward possible parameters.
    Real h = 1;
    if (x < rv.LowerBound) {
      h = (rv.LowerBound - x + 1) * 10;
    } else if (x > rv.UpperBound) {
      h = (x - rv.UpperBound + 1) * 10;
    }
    a = 1e-35L / h;
    if (a < SmallReal) a = SmallReal;
  }
  return std::log(a);
}

}  // namespace kestrum

// Measures for comparing candidate distributions fitted to one data set:
// information criteria from the log-likelihood and the number of free
// parameters, Akaike weights across the candidates, and the distance
// statistics of the empirical distribution function from a fitted
// continuous one (Kolmogorov-Smirnov D, Cramer-von Mises W^2 and
// Anderson-Darling A^2).
#pragma once
#include <cstdint>
#include <vector>

#include "support/Real.hpp"

namespace kestrum {

class GenericRV;

struct InformationCriteria {
  Real AIC = 0;   // -2 ln L + 2k
  Real AICc = 0;  // AIC + 2k(k + 1)/(n - k - 1); undefined (NaN) when n <= k + 1
  Real BIC = 0;   // -2 ln L + k ln n
};

InformationCriteria Criteria(Real minusTwoLnL, int k, int32_t n);

// Akaike weights exp(-delta_i/2) / sum exp(-delta_j/2), delta_i = AIC_i -
// min AIC; a non-finite AIC gets weight 0.
std::vector<Real> AkaikeWeights(const std::vector<Real>& aic);

struct EdfStatistics {
  Real D = 0;          // sup |F_n - F|
  Real W2 = 0;         // Cramer-von Mises
  Real A2 = 0;         // Anderson-Darling; infinite when a score has F = 0 or 1
};

// The statistics of sorted scores u[0..n-1] already transformed by the fitted
// distribution function (u = F(x), ascending).
EdfStatistics EdfFromUniforms(const std::vector<Real>& u);

// The same for the scores x[1..n] (in any order) and a fitted distribution.
EdfStatistics EdfStatisticsOf(GenericRV& rv, int32_t n, const Real x[]);

}  // namespace kestrum

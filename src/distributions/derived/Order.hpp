// Order(i, B1, ..., Bn): the i-th smallest of n independent values, one from
// each of n different distributions (the winner of a race when i = 1). Its
// distribution function is the probability that at least i of the values lie
// at or below x, computed from the probabilities F_j = Bj.CDF(x) by the
// count recurrence of independent events (P(exactly m of the first j) from
// those of the first j - 1), n(n+1)/2 products in place of a sum over every
// subset.
//
// FirstSample and NextSample enumerate the m-element subsets of 1..pop in
// lexicographic order, for callers that need the subsets themselves.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "distributions/derived/DerivedRV.hpp"
#include "distributions/families/List.hpp"

namespace kestrum {

// flags[1..m] := true, flags[m+1..pop] := false (flags has pop + 1 entries).
void FirstSample(std::vector<bool>& flags, int pop, int m);
// The next m-element subset after flags; false once the last was passed.
bool NextSample(std::vector<bool>& flags, int pop, int m);

class OrderRV : public DerivedRV {
 public:
  static constexpr int16_t MaxComponents = 5000;

  int16_t Count = 0;  // n, the number of components
  int16_t K = 1;      // the order i
  bool UseUpper = false;
  bool ListBuilt = false;
  int16_t SumFrom = 0;
  int16_t SumTo = 0;
  ListRV ValueList;  // the values of a discrete Order, built at first use

  OrderRV();
  // Adds component j = Count + 1 (the factory's step); it is owned.
  void AddComponent(std::unique_ptr<GenericRV> component);
  GenericRV* ComponentAt(int16_t j) const { return components_[static_cast<std::size_t>(j - 1)]->get(); }
  void Init(int16_t k, int16_t n);

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real Random() override;
  Real CDF(Real x) override;
  void ResetParm(int16_t i, Real x) override;

 private:
  void BuildValueList();

  std::vector<std::unique_ptr<Component<>>> components_;
  std::vector<ParmRow> rows_;  // K, then one row per component
  ParmTable table_;
  std::vector<Real> work_;     // bounds at Init, draws in Random
  std::vector<Real> counts_;   // the count recurrence when n is large
};

}  // namespace kestrum

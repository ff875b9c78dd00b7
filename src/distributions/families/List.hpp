// A finite distribution given as a list of values with their probabilities,
// read from a probability file or filled directly by other code:
//
//   ListRV list;
//   list.Init(n);                        // room for entries 1..n
//   list.SetEntry(i, value, prob);       // i = 1..m, m <= n, in any order
//   list.Finalize(m);                    // sort, merge, bounds, cumulation
//
// Finalize sorts the entries by value and merges each value that lies
// within Tolerance (0.01) of the first value of its group into that group,
// adding its probability. Probabilities are used as given, without any test
// or normalisation. Lookups bisect the sorted values.
//
// A probability file is plain text: the first line holds the number of
// entries N (the rest of the line is ignored), each of the next N lines a
// value and its probability separated by blanks (the rest ignored).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "distributions/core/GenericRV.hpp"

namespace kestrum {

class ListRV : public GenericRV {
 public:
  static constexpr int32_t MaxEntries = 32767;

  Real Tolerance = 0.01L;
  std::vector<Real> Values;    // [1..Capacity]; index 0 is unused
  std::vector<Real> Probs;     // [1..Capacity]
  std::vector<Real> CumProbs;  // [1..NValues] after Finalize
  bool ArraysAllocated = false;
  int32_t Capacity = 0;

  ListRV();
  // Room for n entries, 1 <= n <= MaxEntries; any other n is refused with a
  // code-4 warning.
  void Init(int32_t n);
  // Entry i, 1 <= i <= Capacity.
  void SetEntry(int32_t i, Real value, Real prob);
  // Entries 1..n have been stored (1 <= n <= Capacity).
  void Finalize(int32_t n);
  // Reads a probability file into the list. False, after a code-14
  // warning, when the file cannot be opened, and false when its count is
  // refused; a line without the numbers it must hold stops the run.
  bool ReadProbabilityFile(const std::string& fileName);
  // The largest k with Values[k] <= x; 0 below the first value.
  int32_t Locate(Real x) const;

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real RawMoment(int16_t k) override;

 private:
  // Index of the listed value nearest x (a tie goes to the lower value); 0
  // when the list is empty.
  int32_t NearestIndex(Real x) const;

  std::vector<std::pair<Real, Real>> sortScratch_;  // kept between Finalize calls
};
}  // namespace kestrum

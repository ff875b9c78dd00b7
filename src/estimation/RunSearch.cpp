/*
 * Tries several starting points for one fit and keeps the best result. The descriptor chosen by
 * the search's distribution number gives the mode and ranges; each point is written into the
 * search's X, evaluated, and in some cases refined by a simplex search, while a local copy holds
 * the best point so far. The report later prints the counts that the latest run left in the
 * descriptor.
 */
#include "estimation/RunSearch.hpp"

#include <cmath>
#include <ostream>

#include "estimation/SearchSettings.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"
#include "support/Format.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

thread_local SearchDescriptorTable SearchDescriptors;

// The range 0 to -1 is empty, so RunSearch halts in grid or random mode unless each free
// coordinate has been given a range.
SearchDescriptor::SearchDescriptor() {
  NSteps.fill(4);
  Min.fill(0);
  Max.fill(-1);
}

std::string SearchModeToStr(SearchMode mode) {
  switch (mode) {
    case SearchMode::Simplex:
      return "Simplex";
    case SearchMode::GridSearch:
      return "GridSearch";
    case SearchMode::RandomSearch:
      return "RandomSearch";
  }
  HaltWithMessage("Unrecognized SearchMode in SearchModeToStr.");
}

void RunSearch(SimplexObj& search) {
  const int dn = search.DistNumber;
  if (dn < 1 || dn > NSearchDescriptors) {
    search.SimplexSearch();
    return;
  }
  SearchDescriptor& desc = SearchDescriptors[static_cast<std::size_t>(dn)];
  const bool grid = desc.Mode == SearchMode::GridSearch;
  if (!grid && desc.Mode != SearchMode::RandomSearch) {
    search.SimplexSearch();
    return;
  }
  const int n = search.NFree;
  CheckFreeCount(n);
  for (int i = 1; i <= n; ++i)
    if (desc.Min[i] > desc.Max[i])
      HaltWithMessage("Parameter min and/or max not initialized properly for this search mode.");
  desc.Searches = 0;
  desc.NewBests = 0;

  // Number of starting points. A grid parameter with fewer than one step
  // still has its one point at Min.
  std::array<int16_t, SimplexObj::MaxFree + 1> position;
  int32_t points;
  if (grid) {
    int64_t product = 1;
    for (int i = 1; i <= n; ++i) {
      // The product is at most INT32_MAX before each factor, and a factor fits in 16 bits, so 64
      // bits cannot overflow before the test.
      product *= desc.NSteps[i] > 1 ? desc.NSteps[i] : 1;
      if (product > INT32_MAX)
        HaltWithMessage("Cannot check that many grid points: Reduce numbers of steps.");
      position[i] = 1;
    }
    points = static_cast<int32_t>(product);
  } else {
    points = desc.NRandomPoints;
    if (points <= 0) {
      // No random point to start from: one search from the current point.
      desc.Searches = 1;
      search.SimplexSearch();
      return;
    }
    // Without free parameters every point is the same point.
    if (n == 0) points = 1;
  }

  Real* x = search.X.data();
  SimplexObj::Point bestPoint;
  Real bestError = 0;
  auto newBest = [&](Real e) {
    ++desc.NewBests;
    bestError = e;
    for (int i = 1; i <= n; ++i) bestPoint[i] = x[i];
  };
  for (int32_t k = 1; k <= points; ++k) {
    if (grid) {
      for (int i = 1; i <= n; ++i) {
        const int steps = desc.NSteps[i];
        // Both ends are grid points: 3 steps from 0 to 10 give 0, 5 and 10. A single step is
        // handled apart because steps - 1 would divide by 0.
        x[i] = steps <= 1 ? desc.Min[i]
                          : desc.Min[i] + (desc.Max[i] - desc.Min[i]) *
                                              static_cast<Real>(position[i] - 1) /
                                              static_cast<Real>(steps - 1);
      }
    } else {
      for (int i = 1; i <= n; ++i)
        x[i] = desc.Min[i] + CurrentRNG->RealRNG() * (desc.Max[i] - desc.Min[i]);
    }
    Real e = search.Error();
    // The first point is taken unconditionally, as the initial bestError of 0 is no real error; it
    // counts as a new best.
    if (k == 1) newBest(e);
    // "Promising" means within the factor of the best error; written so that
    // it keeps that meaning when the best error is negative (a likelihood
    // error often is).
    const Real promising = bestError + (desc.ErrorFactor - 1) * std::fabs(bestError);
    // With ErrorFactor 1.1 a best error of 10 gives a threshold of 11, and -100 gives -90. If no
    // search has run by the last point, that point gets one whatever the flag.
    const bool runSimplex = (k == points && desc.Searches == 0) || desc.SimplexFlag >= 1 ||
                            (desc.SimplexFlag > 0 && e < promising);
    if (runSimplex) {
      ++desc.Searches;
      search.SimplexSearch();
      // SimplexSearch leaves its final point in X, so newBest copies the refined point, not the
      // start.
      e = search.BestError;
    }
    if (e < bestError) newBest(e);
    if (grid) {
      // Odometer: the last parameter turns fastest.
      int j = n;
      while (j >= 1 && position[j] >= desc.NSteps[j]) --j;
      // With 2 and 3 steps the positions run 1,1 then 1,2 then 1,3 then 2,1. After the last point
      // j is 0 and nothing moves.
      if (j >= 1) {
        ++position[j];
        for (int i = j + 1; i <= n; ++i) position[i] = 1;
      }
    }
  }
  // X may hold a later, worse point and BestError that of another search, so the best point is
  // restored and evaluated again, which also moves the model there.
  for (int i = 1; i <= n; ++i) x[i] = bestPoint[i];
  search.BestError = search.Error();
}

void ReportSearch(const SearchDescriptor& descriptor, std::ostream& file, std::string_view label) {
  file << "Search mode for " << label << ": " << SearchModeToStr(descriptor.Mode) << '\n';
  if (descriptor.Mode == SearchMode::Simplex) return;
  const bool grid = descriptor.Mode == SearchMode::GridSearch;
  file << "  Simplex at each starting point: ";
  if (descriptor.SimplexFlag <= 0)
    file << "Never";
  else if (descriptor.SimplexFlag >= 1)
    file << "Always";
  else
    file << "Sometimes, with ErrorFactor = " << FmtReal(descriptor.ErrorFactor, 10, 3);
  file << '\n';
  if (!grid) file << "  NRandomPoints: " << IntToStr(descriptor.NRandomPoints) << '\n';
  file << "  Parameter" << FmtText("Min", 10) << FmtText("Max", 10)
       << FmtText(grid ? "NSteps" : "", 10) << '\n';
  for (int q = 1; q <= descriptor.NDescribed && q <= SimplexObj::MaxFree; ++q) {
    file << FmtInt(q, 11) << ' ' << FmtReal(descriptor.Min[q], 9, 3) << ' '
         << FmtReal(descriptor.Max[q], 9, 3);
    if (grid) file << ' ' << FmtInt(descriptor.NSteps[q], 9);
    file << '\n';
  }
  file << "  Results: " << IntToStr(descriptor.Searches) << " searches & "
       << IntToStr(descriptor.NewBests) << " new bests found." << '\n';
}

}  // namespace kestrum

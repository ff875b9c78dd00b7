// Starting values of a fit. A fit normally searches from the distribution's
// current parameters; a search descriptor attached to a distribution number
// (commands GRIDSEARCH and RANDSEARCH) makes the search driver try a grid or
// a set of random starting points within given ranges first, run the simplex
// search from some of them and keep the best result.
#pragma once
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "estimation/SimplexObj.hpp"
#include "support/Real.hpp"

namespace kestrum {

enum class SearchMode : int32_t { Simplex = 0, GridSearch = 1, RandomSearch = 2 };

// "Simplex", "GridSearch" or "RandomSearch"; any other value stops the run.
std::string SearchModeToStr(SearchMode mode);

// How the starting points of one distribution's fits are chosen. Min and Max
// are values of the search coordinates, that is the stored (possibly
// transformed) form of the free parameters. Arrays are 1-based.
struct SearchDescriptor {
  SearchMode Mode = SearchMode::Simplex;
  std::array<int16_t, SimplexObj::MaxFree + 1> NSteps;  // grid points per parameter
  std::array<Real, SimplexObj::MaxFree + 1> Min;        // lower end of each range
  std::array<Real, SimplexObj::MaxFree + 1> Max;        // upper end; -1 < Min: never given
  int16_t NDescribed = 0;       // how many Min/Max (and NSteps) lines were read
  int32_t NRandomPoints = 100;  // random starting points
  int32_t Searches = 0;         // simplex searches run by the latest RunSearch
  int32_t NewBests = 0;         // improvements of the best error in the latest RunSearch
  Real SimplexFlag = 0.5L;      // <= 0 never run the simplex from a point, >= 1 always,
                                // in between when the point's error is promising
  Real ErrorFactor = 1.1L;      // "promising": below ErrorFactor times the best error

  SearchDescriptor();
};

// Descriptors of distribution numbers 1..10 (element 0 unused). A search
// writes its counts into them, so each thread has its own; a thread that
// fits takes the run's descriptors first.
inline constexpr int16_t NSearchDescriptors = 10;
using SearchDescriptorTable = std::array<SearchDescriptor, NSearchDescriptors + 1>;
extern thread_local SearchDescriptorTable SearchDescriptors;

// Runs the search of one fit: the descriptor of search.DistNumber decides
// the starting points. On return search.X and the model hold the best point
// found and search.BestError its error.
void RunSearch(SimplexObj& search);

// Writes the descriptor and the counts of its latest search to a text report.
void ReportSearch(const SearchDescriptor& descriptor, std::ostream& file, std::string_view label);

}  // namespace kestrum

// The observed data that the distributions are fitted to, and the readers
// that fill them from a parameters file (inline data) or a data file, in the
// plain, column and RPT layouts.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "app/TextReader.hpp"
#include "support/Real.hpp"

namespace kestrum {

// Largest number of items in one data set.
inline constexpr int MaxDataItems = 6550;
// Most moments a moments fit takes: the mean, the variance and the central
// moments of order 3 to 10. More are refused: a file of scores given to
// MOMENTFIT would otherwise be taken as hundreds of moments.
inline constexpr int MaxMoments = 10;

// The reader's arrays take their memory zeroed from the system (a private
// anonymous mapping for a large array, calloc for a small one), and sizing
// them at construction writes nothing more: the pages that a run never
// reaches (most of them, for a small data set) are never touched. The arrays
// are sized only when they are made (AllocateDataSet); a resize that grew one
// again would leave its new elements as the memory had them.
void* AllocateZeroed(std::size_t bytes);
void FreeZeroed(void* p, std::size_t bytes) noexcept;

template <class T>
struct ZeroedAllocator {
  using value_type = T;
  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateZeroed(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeZeroed(p, n * sizeof(T)); }
  // Default construction leaves the zeros; any other is the usual one.
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const ZeroedAllocator<U>&) const noexcept {
    return true;
  }
};
using ZeroedReals = std::vector<Real, ZeroedAllocator<Real>>;

struct DataSetRecord {
  ZeroedReals Scores;    // 1..MaxDataItems: moments, observations or percentile values
  ZeroedReals Levels;    // 1..MaxDataItems: percentile levels or bin proportions
  ZeroedReals BinEdges;  // 0..MaxDataItems: lower edge of bin 1, then upper edges
  // Counts of the current data set. Item counts never exceed MaxDataItems;
  // ObsCount is also the total N of a bins data set, which may be larger.
  int ScoreCount = 0;      // moments of the moments fit
  int ObsCount = 0;        // scores of the likelihood fit; total N of the bins
  int PctileCount = -1;    // percentiles; -1 until set
  int BinCount = -1;       // bins; -1 until set
  int EdgesGivenBins = -1;  // bins whose edges BINEDGES gave; -1 without BINEDGES
  bool EndOfData = false;
  // The data came from the parameters file after a count: they are read one
  // item per line whatever the layout, and they are the only data set.
  bool Inline = false;
  TextReader DataFile;         // the open data file of a multi-data-set layout
};

extern DataSetRecord DataSet;

// Allocates the three arrays (once) and resets the counts.
void AllocateDataSet();

// Opens a data file; "File <name> not found." when it cannot be opened. In
// the RPT layout also passes the file head (star lines and one header line).
void OpenDataFile(TextReader& file, const std::string& name);
// RPT layout: passes the "*" lines and the one lead character of the next
// line. Does nothing in the other layouts.
void SkipStarLines(TextReader& file);

// One data set of each kind. A negative count asks for reading to the end of
// the file (plain layout); the count is updated to the number of items stored.
// Scores beyond maxItems are refused: for moments (maxItems = MaxMoments) with
// a message that points to MLEFIT.
void ReadScores(TextReader& file, int& count, int maxItems = MaxDataItems);
void ReadPercentiles(TextReader& file, int& count);
void ReadBins(TextReader& file, int& count);
// Reads the first data set of the current fit kind from file.
void ReadDataSetOfFitKind(TextReader& file);

// Multi-data-set layouts: reads the next data set from the open data file, or
// sets the end-of-data flag. Returns the end-of-data flag.
bool ReadNextDataSet();

}  // namespace kestrum

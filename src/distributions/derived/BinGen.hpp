// Distributions defined by a table of bin probabilities over NBins equal bins
// on [LowerBound, UpperBound], in four shapes:
//   Histogram    constant density within each bin;
//   Polygon      density linear within each bin, continuous at the edges;
//   FreqPolygon  density linear between the bin centres;
//   BinCen       discrete, with each bin's probability at its centre.
// Each shape comes in two forms. Histogram(file) and its siblings read the
// table from a bins file. ApprHistogram(Basis(...),n) and its siblings
// approximate a basis distribution with n bins (or read a bins file whose
// first line names the basis); their parameters are the basis's, and every
// change of them recomputes the table with the bin count unchanged.
//
// A bins file is plain text, numbers separated by blanks, the rest of each
// line ignored:
//   [the basis's specification text: only for the approximating forms]
//   lower upper NBins
//   NBins + 1 lines, each beginning with a real: entry 0 is the density at
//   the lower bound (Polygon and FreqPolygon use it), entries 1..NBins the
//   bin probabilities or weights (normalised to sum 1).
//
// Other code can fill a table directly:
//   HistogramRV h;
//   h.InitRange(lo, hi, n);
//   h.ClearBins();
//   h.PDFVal[h.BinOf(v)] += p;   // for each value v with probability p
//   h.InitFromBinProbs();
//
// Tables (index i = 1..NBins is bin i, left edge lower + (i - 1) * BinWidth):
//   PDFVal: Histogram the density of bin i; Polygon the density at the right
//     edge of bin i ([0] at the lower bound); FreqPolygon the density at the
//     centre of bin i ([0] and [NBins + 1] the heights beyond the first and
//     last centre); BinCen the probability of the centre of bin i.
//   CDFVal: [i] the probability up to the right edge of bin i; [0] = 0.
// The tables are built once per initialisation; a density or distribution
// function call locates its bin and interpolates, allocating nothing.
#pragma once
#include <cstdint>
#include <string>

#include "distributions/core/GenericRV.hpp"
#include "support/ArrObjs.hpp"

namespace kestrum {

class BinGenRV : public GenericRV {
 public:
  // The most bins a table can hold (the arrays reach index NBins + 1).
  static constexpr int16_t MaxBins = PreciseNumArAlloc::MaxCount - 1;

  int16_t NBins = 0;
  // The approximated distribution (approximating forms only): owned when
  // created from a specification text, borrowed when another object holds it.
  Component<> Basis{OwnsComponents};
  bool IsApproximation = false;  // the tables were computed from Basis
  Real BinWidth = 0;             // (UpperBound - LowerBound) / NBins
  std::string Name = "Unknown!";  // the family name
  std::string FileName;           // the bins file read, empty otherwise
  PreciseNumArAlloc PDFVal;       // indexes 0..NBins + 1
  PreciseNumArAlloc CDFVal;       // indexes 0..NBins + 1
  bool ArraysAllocated = false;

  // ResetComponents marks an object with a basis: false for the file forms,
  // true for the approximating forms.
  bool HasBasis() const { return ResetComponents; }

  // NBins := n, with arrays for indexes 0..n + 1 (reused when they are
  // large enough). More than MaxBins stops the run with the array halt.
  void SetNBins(int16_t n);
  // SetNBins(n), the bounds lo and hi, and the bin width.
  void InitRange(Real lo, Real hi, int16_t n);
  // PDFVal[0..NBins + 1] := 0.
  void ClearBins();
  // The bin holding x: 0 below the lower or above the upper bound (and for
  // a value that is not a number), else 1..NBins (the upper bound is in the
  // last bin).
  int16_t BinOf(Real x) const {
    if (!(x >= LowerBound && x <= UpperBound)) return 0;
    // The whole part taken in double precision: a conversion from extended
    // precision costs several times the rest of a density call. Only a value
    // within rounding of an edge can land in the neighbouring bin, where the
    // continuous shapes agree and BinCen's steps lie elsewhere.
    const auto k = static_cast<int32_t>(static_cast<double>((x - LowerBound) * invWidth_)) + 1;
    return static_cast<int16_t>(k < NBins ? k : NBins);
  }
  // Reads a bins file and builds the tables from it. False, after a
  // warning naming the file, when the file cannot be read or its header or
  // values are refused; a line without the number it must hold stops the
  // run with a run-time input error naming the file and the line.
  bool ReadBinsFile(const std::string& fileName);

  Real Random() override;
  // The continuous shapes' densities are straight on each piece (a bin, or
  // half a bin for FreqPolygon): their power integrals are summed exactly,
  // piece by piece, instead of by the generic trapezoid refinement, which a
  // step or a kink in the density slows down. BinCen sums over its values.
  Real IntegralXToNxPDF(Real from, Real to, int16_t n) override;
  Real IntegralX_muToNxPDF(Real from, Real to, Real mu, int16_t n) override;
  Real ithParm(int16_t i) override;
  void ParmsToVector(ParmVector& v) override;
  void ParmsFromVector(ParmVector& v) override;
  void ResetParm(int16_t i, Real x) override;
  // Writes the table as a bins file that ReadBinsFile reads back: the
  // basis's description first when there is a basis, the bounds and NBins,
  // PDFVal[0], then each bin's probability.
  void BinsWrite(const std::string& fileName) override;

  // Turns bin probabilities in PDFVal[1..NBins] into the shape's tables.
  virtual void InitFromBinProbs();
  // Computes the shape's tables from Basis.
  virtual void ApproximateBasis();

 protected:
  BinGenRV(const char* name, RVKind kind, bool hasBasis);

  // Divides PDFVal[1..NBins] by their sum. False, after a code-11 warning,
  // when the sum is not positive.
  bool Normalize();
  // CDFVal[0] := 0 and CDFVal[i] := CDFVal[i - 1] + PDFVal[i].
  void Cumulate();
  // The description, Initialized, and the caches emptied.
  void Finish();
  // The common start of ApproximateBasis: false, after the given warning,
  // when there is no initialised basis; otherwise the parameters, bounds and
  // bin width from the basis.
  bool StartApproximation(int32_t code, const char* message);
  // PDFVal[0] := the basis's density at the lower bound and PDFVal[i] := its
  // probability of bin i, from its distribution function or, without one,
  // by integrating its density. False, after a code-11 warning, when it has
  // neither in closed form.
  bool BinProbsFromBasis();
  // A table the shape cannot use: Initialized false and a code-4 warning.
  void RefuseTable(const std::string& message);
  // Pieces per bin on which the density is straight.
  int PiecesPerBin = 1;
  Real invWidth_ = 0;  // 1 / BinWidth
  // BinWidth := (UpperBound - LowerBound) / NBins, with its inverse.
  void SetWidth() {
    BinWidth = (UpperBound - LowerBound) / NBins;
    invWidth_ = 1 / BinWidth;
  }

 private:
  // The integral of (x - mu)^n times the density over [from, to], piece by
  // piece.
  Real PiecewiseIntegral(Real from, Real to, Real mu, int16_t n);

  void Describe();
};

class HistogramRV : public BinGenRV {
 public:
  HistogramRV() : HistogramRV(false) {}
  void InitFromBinProbs() override;
  void ApproximateBasis() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;

 protected:
  explicit HistogramRV(bool hasBasis);
};

class PolygonRV : public BinGenRV {
 public:
  PolygonRV() : PolygonRV(false) {}
  void InitFromBinProbs() override;
  void ApproximateBasis() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;

 protected:
  explicit PolygonRV(bool hasBasis);
};

class FreqPolygonRV : public BinGenRV {
 public:
  Real HalfWidth = 0;  // BinWidth / 2

  FreqPolygonRV() : FreqPolygonRV(false) {}
  // From a file or a direct user, the bin probabilities give the heights at
  // the centres (probability / BinWidth, the histogram's heights), entry 0
  // the height beyond the first centre and 0 the height beyond the last;
  // the heights are then scaled so that the density integrates to 1.
  void InitFromBinProbs() override;
  void ApproximateBasis() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;

 protected:
  explicit FreqPolygonRV(bool hasBasis);

 private:
  // CDFVal from the heights PDFVal[0..NBins + 1], then heights and CDFVal
  // divided by the total area; false (after a warning) when it is not
  // positive and finite.
  bool CumulateHeights();
};

class BinCenRV : public BinGenRV {
 public:
  BinCenRV() : BinCenRV(false) {}
  void InitFromBinProbs() override;
  void ApproximateBasis() override;
  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real RawMoment(int16_t n) override;

 protected:
  explicit BinCenRV(bool hasBasis);
};

// The approximating form of a shape: "Appr" followed by the shape's name.
template <class Shape>
class ApprRV final : public Shape {
 public:
  ApprRV() : Shape(true) {}
};

using ApprHistogramRV = ApprRV<HistogramRV>;
using ApprPolygonRV = ApprRV<PolygonRV>;
using ApprFreqPolygonRV = ApprRV<FreqPolygonRV>;
using ApprBinCenRV = ApprRV<BinCenRV>;

}  // namespace kestrum

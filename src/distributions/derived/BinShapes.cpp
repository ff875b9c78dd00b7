// The four bin shapes: how each turns bin probabilities or a basis into its
// tables, and its density and distribution function from them. L and U are
// the bounds, w the bin width, k = BinOf(x), e_k = L + (k - 1) w the left
// edge and c_k = e_k + w / 2 the centre of bin k.
#include <cmath>

#include "distributions/derived/BinGen.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

// ---------------------------------------------------------------------------
// The basis's probability of each bin, for Histogram and BinCen.

bool BinGenRV::BinProbsFromBasis() {
  GenericRV& b = *Basis;
  const bool cdf = b.HasClosedForm(Fn::CDF);
  if (!cdf && !b.HasClosedForm(Fn::PDF)) {
    Warning(11, "PDF or CDF of basis must be known to compute an approximation.");
    return false;
  }
  PDFVal[0] = b.PDF(LowerBound);
  if (cdf) {
    // Bin 1 also takes any probability below the lower bound. A basis
    // distribution function that dips by a rounding error gives the bin 0,
    // never a negative probability.
    Real prev = 0;
    for (int i = 1; i <= NBins; ++i) {
      const Real q = b.CDF(LowerBound + i * BinWidth);
      PDFVal[i] = q > prev ? q - prev : 0;
      if (q > prev) prev = q;
    }
  } else {
    for (int i = 1; i <= NBins; ++i) {
      const Real left = LowerBound + (i - 1) * BinWidth;
      PDFVal[i] = b.IntegralXToNxPDF(left, left + BinWidth, 0);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Histogram: constant density p_k / w in bin k.

HistogramRV::HistogramRV(bool hasBasis) : BinGenRV("Histogram", RVKind::Continuous, hasBasis) {
  MarkClosedForm({Fn::PDF, Fn::CDF});
}

void HistogramRV::InitFromBinProbs() {
  Initialized = false;
  if (!Normalize()) return;
  Cumulate();
  for (int i = 1; i <= NBins; ++i) PDFVal[i] /= BinWidth;
  Finish();
}

void HistogramRV::ApproximateBasis() {
  if (!StartApproximation(4, "Tried to initialize approximation to uninitialized basis distribution.")) return;
  if (BinProbsFromBasis()) InitFromBinProbs();
}

Real HistogramRV::PDF(Real x) {
  const int k = BinOf(x);
  return k == 0 ? 0 : PDFVal[k];
}

Real HistogramRV::CDF(Real x) {
  if (x <= LowerBound) return 0;
  if (x >= UpperBound) return 1;
  const int k = BinOf(x);
  return CDFVal[k - 1] + PDFVal[k] * (x - (LowerBound + (k - 1) * BinWidth));
}

// ---------------------------------------------------------------------------
// Polygon: heights h_0..h_N at the edges, joined by straight lines.

PolygonRV::PolygonRV(bool hasBasis) : BinGenRV("Polygon", RVKind::Continuous, hasBasis) {
  MarkClosedForm({Fn::PDF, Fn::CDF});
}

void PolygonRV::InitFromBinProbs() {
  Initialized = false;
  if (!Normalize()) return;
  Cumulate();
  // Each trapezoid's area is its bin's probability: h_i = 2 p_i / w - h_{i-1}.
  // Probabilities that change faster than a straight line can follow drive
  // a height below zero, which no density has: the table is refused. A
  // height within rounding of zero is zero.
  Real h = PDFVal[0];
  const Real tiny = 1e-9L / (UpperBound - LowerBound);
  for (int i = 1; i <= NBins; ++i) {
    h = 2 * PDFVal[i] / BinWidth - h;
    if (h < -tiny) {
      RefuseTable(Name + " density would be negative (" + ShortRealToStr(h) + ") at the right edge of bin " +
                  IntToStr(i) + (FileName.empty() ? std::string() : " of bins file " + FileName) + ".");
      return;
    }
    PDFVal[i] = h < 0 ? 0 : h;
  }
  Finish();
}

void PolygonRV::ApproximateBasis() {
  if (!StartApproximation(11, "Tried to initialize approximation distribution before its basis.")) return;
  GenericRV& b = *Basis;
  for (int i = 0; i <= NBins; ++i) PDFVal[i] = b.PDF(LowerBound + i * BinWidth);
  CDFVal[0] = 0;
  for (int i = 1; i <= NBins; ++i) CDFVal[i] = CDFVal[i - 1] + (PDFVal[i - 1] + PDFVal[i]) / 2 * BinWidth;
  const Real total = CDFVal[NBins];
  if (!(total > 0) || !std::isfinite(total)) {
    RefuseTable(Name + " of " + b.Description + " has no finite area under the basis density at the bin edges.");
    return;
  }
  for (int i = 0; i <= NBins; ++i) {
    PDFVal[i] /= total;
    CDFVal[i] /= total;
  }
  CDFVal[NBins + 1] = 1;
  Finish();
}

Real PolygonRV::PDF(Real x) {
  const int k = BinOf(x);
  if (k == 0) return 0;
  const Real lo = PDFVal[k - 1];
  return lo + (PDFVal[k] - lo) * (x - (LowerBound + (k - 1) * BinWidth)) * invWidth_;
}

Real PolygonRV::CDF(Real x) {
  if (x <= LowerBound) return 0;
  if (x >= UpperBound) return 1;
  const int k = BinOf(x);
  const Real t = x - (LowerBound + (k - 1) * BinWidth);
  const Real lo = PDFVal[k - 1];
  const Real h = lo + (PDFVal[k] - lo) * t * invWidth_;
  return CDFVal[k - 1] + t * (lo + h) / 2;
}

// ---------------------------------------------------------------------------
// FreqPolygon: heights h_1..h_N at the centres, h_0 and h_{N+1} beyond the
// first and last, joined by straight lines. Bin k has area
// w (h_{k-1} + 6 h_k + h_{k+1}) / 8, its halves w/2 (h_{k-1} + 3 h_k) / 4 and
// w/2 (3 h_k + h_{k+1}) / 4.

FreqPolygonRV::FreqPolygonRV(bool hasBasis) : BinGenRV("FreqPolygon", RVKind::Continuous, hasBasis) {
  PiecesPerBin = 2;
  MarkClosedForm({Fn::PDF, Fn::CDF});
}

bool FreqPolygonRV::CumulateHeights() {
  CDFVal[0] = 0;
  for (int i = 1; i <= NBins; ++i)
    CDFVal[i] = CDFVal[i - 1] + (PDFVal[i - 1] + 6 * PDFVal[i] + PDFVal[i + 1]) / 8 * BinWidth;
  const Real total = CDFVal[NBins];
  if (!(total > 0) || !std::isfinite(total)) {
    RefuseTable(Name + " has no finite positive area under its heights.");
    return false;
  }
  // Every height is scaled, the two beyond the centres included, so that
  // the density integrates to exactly the tabled probabilities.
  for (int i = 0; i <= NBins + 1; ++i) PDFVal[i] /= total;
  for (int i = 0; i <= NBins; ++i) CDFVal[i] /= total;
  CDFVal[NBins + 1] = 1;
  return true;
}

void FreqPolygonRV::InitFromBinProbs() {
  Initialized = false;
  HalfWidth = BinWidth / 2;
  if (!Normalize()) return;
  for (int i = 1; i <= NBins; ++i) PDFVal[i] /= BinWidth;
  PDFVal[NBins + 1] = 0;
  if (!CumulateHeights()) return;
  Finish();
}

void FreqPolygonRV::ApproximateBasis() {
  if (!StartApproximation(4, "Tried to initialize approximation to uninitialized basis distribution.")) return;
  GenericRV& b = *Basis;
  HalfWidth = BinWidth / 2;
  PDFVal[0] = b.PDF(LowerBound);
  PDFVal[NBins + 1] = b.PDF(UpperBound);
  for (int i = 1; i <= NBins; ++i) PDFVal[i] = b.PDF(LowerBound + (i - 1) * BinWidth + HalfWidth);
  if (!CumulateHeights()) return;
  Finish();
}

Real FreqPolygonRV::PDF(Real x) {
  const int k = BinOf(x);
  if (k == 0) return 0;
  const Real c = LowerBound + (k - 1) * BinWidth + HalfWidth;
  const Real hk = PDFVal[k];
  if (x >= c) return hk + (PDFVal[k + 1] - hk) * (x - c) * invWidth_;
  const Real hl = PDFVal[k - 1];
  return hl + (hk - hl) * (x - c + BinWidth) * invWidth_;
}

// The exact area under the straight pieces: a trapezoid from the bin's left
// edge up to x, or from x to its right edge taken off the bin's total.
Real FreqPolygonRV::CDF(Real x) {
  if (x <= LowerBound) return 0;
  if (x >= UpperBound) return 1;
  const int k = BinOf(x);
  const Real c = LowerBound + (k - 1) * BinWidth + HalfWidth;
  const Real hk = PDFVal[k];
  if (x >= c) {
    const Real hr = PDFVal[k + 1];
    const Real fx = hk + (hr - hk) * (x - c) * invWidth_;
    return CDFVal[k] - (c + HalfWidth - x) * (fx + (hk + hr) / 2) / 2;
  }
  const Real hl = PDFVal[k - 1];
  const Real fx = hl + (hk - hl) * (x - c + BinWidth) * invWidth_;
  return CDFVal[k - 1] + (x - c + HalfWidth) * ((hl + hk) / 2 + fx) / 2;
}

// ---------------------------------------------------------------------------
// BinCen: probability p_k at the centre c_k. Any value within the bounds is
// legal and belongs to its bin's centre, so continuous scores can be fitted.

BinCenRV::BinCenRV(bool hasBasis) : BinGenRV("BinCen", RVKind::Discrete, hasBasis) {
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::RawMoment});
}

void BinCenRV::InitFromBinProbs() {
  Initialized = false;
  if (!Normalize()) return;
  Cumulate();
  NValues = NBins;  // the centres, for the generic walks over the values
  Finish();
}

void BinCenRV::ApproximateBasis() {
  if (!StartApproximation(4, "Tried to initialize approximation to uninitialized basis distribution.")) return;
  if (BinProbsFromBasis()) InitFromBinProbs();
}

bool BinCenRV::LegalValue(Real x) { return LowerBound <= x && x <= UpperBound; }

Real BinCenRV::NearestLegal(Real x) {
  if (x < LowerBound) return LowerBound;
  if (x > UpperBound) return UpperBound;
  return x;
}

Real BinCenRV::IthValue(int32_t i) { return (i - 0.5L) * BinWidth + LowerBound; }

Real BinCenRV::PDF(Real x) {
  const int k = BinOf(x);
  return k == 0 ? 0 : PDFVal[k];
}

// The probability at or below x: a bin's mass counts from its centre on.
Real BinCenRV::CDF(Real x) {
  if (x < LowerBound) return 0;
  if (x >= UpperBound) return 1;
  const int k = BinOf(x);
  return x >= IthValue(k) ? CDFVal[k] : CDFVal[k - 1];
}

Real BinCenRV::RawMoment(int16_t n) {
  Real s = 0;
  for (int i = 1; i <= NBins; ++i) s += PowerOf(IthValue(i), n) * PDFVal[i];
  return s;
}

}  // namespace kestrum

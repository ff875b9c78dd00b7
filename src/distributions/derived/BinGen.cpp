/*
 * Fills, reads, writes and integrates the bin table that the shapes share. A table comes either
 * from ReadBinsFile, which stores raw weights and calls the shape's InitFromBinProbs, or from a
 * basis through ApproximateBasis. Both routes need the bin count set first, because it sizes the
 * arrays and the bin width. Parameter changes go to the basis and then rebuild the table.
 * Initialized records whether a usable table exists, and the integrals and BinsWrite consult it
 * before touching the bins.
 */
#include "distributions/derived/BinGen.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/derived/DerivedRV.hpp"
#include "distributions/derived/DerivedUnits.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/Files.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

// The flag both marks the object as having a basis and chooses the name: "Polygon" with true
// becomes "ApprPolygon".
BinGenRV::BinGenRV(const char* name, RVKind kind, bool hasBasis) {
  ResetComponents = hasBasis;
  Name = hasBasis ? std::string("Appr") + name : std::string(name);
  Description = Name;
  Kind = kind;
  NParms = 0;
  FitControl = "";
  Parms.Init(FitControl, true);
}

// Reused arrays keep their old contents, so after a change from 100 bins to 20 the entries are
// stale until ClearBins or a rebuild overwrites them.
void BinGenRV::SetNBins(int16_t n) {
  NBins = n;
  // Indexes 0..n + 1 are used, so an array of count n + 1 or more serves.
  if (ArraysAllocated && PDFVal.Count() >= n + 1 && CDFVal.Count() >= n + 1) return;
  PDFVal.Init(n + 1, Name + ".PDFVal");
  CDFVal.Init(n + 1, Name + ".CDFVal");
  ArraysAllocated = true;
}

void BinGenRV::InitRange(Real lo, Real hi, int16_t n) {
  SetNBins(n);
  LowerBound = lo;
  UpperBound = hi;
  // Needs the bounds and NBins already stored: 0, 10 and 4 bins give a width of 2.5.
  SetWidth();
}

void BinGenRV::ClearBins() {
  for (int i = 0; i <= NBins + 1; ++i) PDFVal[i] = 0;
}

bool BinGenRV::Normalize() {
  Real s = 0;
  for (int i = 1; i <= NBins; ++i) s += PDFVal[i];
  // Written as a negated comparison so that a sum that is not a number fails too. Nothing has been
  // divided yet, so a refused table keeps its values.
  if (!(s > 0) || !std::isfinite(s)) {
    Warning(11, "Cannot normalize PDF values with negative sum.");
    return false;
  }
  // Weights 2, 3, 5 become 0.2, 0.3, 0.5. Entry 0 is left out of both the sum and the scaling
  // because it holds a density, not a bin probability.
  if (s != 1)
    for (int i = 1; i <= NBins; ++i) PDFVal[i] /= s;
  return true;
}

// Expects normalised probabilities in PDFVal: 0.2, 0.3, 0.5 give 0, 0.2, 0.5, 1, and the slot
// after the last bin is set to 1 as well.
void BinGenRV::Cumulate() {
  CDFVal[0] = 0;
  for (int i = 1; i <= NBins; ++i) CDFVal[i] = CDFVal[i - 1] + PDFVal[i];
  CDFVal[NBins + 1] = 1;
}

void BinGenRV::Describe() {
  if (!BuildDescriptions) return;
  if (HasBasis() && Basis)
    DescribeFamily(Description, Name, {Basis->Description, IntToStr(NBins)});
  else
    DescribeFamily(Description, Name, {FileName});
}

// Closes a successful build. The caches go last because they may hold results of the previous
// table.
void BinGenRV::Finish() {
  Describe();
  Initialized = true;
  ClearCaches();
}

void BinGenRV::RefuseTable(const std::string& message) {
  Initialized = false;
  Warning(4, message);
}

bool BinGenRV::StartApproximation(int32_t code, const char* message) {
  // Cleared before the checks, so that an early return cannot leave an old table marked as usable.
  Initialized = false;
  if (!Basis || !Basis->Initialized) {
    Description = "Unknown!";
    Warning(code, message);
    return false;
  }
  if (!ArraysAllocated || NBins < 1) {
    Description = "Unknown!";
    Warning(4, "Tried to approximate a basis distribution before the number of bins of " + Name + " was set.");
    return false;
  }
  GenericRV& b = *Basis;
  IsApproximation = true;
  NParms = b.NParms;
  // Taken again on each rebuild, since new basis parameters can move the bounds. SetWidth below
  // depends on them.
  LowerBound = b.LowerBound;
  UpperBound = b.UpperBound;
  // Rebuilds follow every parameter change, so Parms is set up again only when the basis's control
  // string differs.
  if (FitControl != b.FitControl) {
    FitControl = b.FitControl;
    Parms.Init(FitControl, true);
  }
  SetWidth();
  return true;
}

// Reached only when a shape does not override it. Initialized is not set here, so ReadBinsFile
// then reports failure.
void BinGenRV::InitFromBinProbs() {
  Warning(11, "BinGenRV.InitFromBinProbs is a virtual function that should never be called.");
}

void BinGenRV::ApproximateBasis() {
  Warning(11, "BinGenRV.ApproximateBasis is a virtual function that should never be called.");
}

// ---------------------------------------------------------------------------
// Bins files.

namespace {

// The lines of a bins file, numbered from 1, with a carriage return before
// the line end taken as part of it and tabs read as blanks.
class BinsLines {
 public:
  // Holds references, so the stream and the file name must outlive this object.
  BinsLines(std::ifstream& in, const std::string& fileName) : in_(in), fileName_(fileName) {}

  bool Next() {
    ++number_;
    if (!std::getline(in_, line_)) return false;
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    if (line_.size() > MaxTextLength) line_.resize(MaxTextLength);
    TabsToBlanks(line_);
    return true;
  }
  // The next line, or a run-time input error naming what it should hold.
  void Require(const char* what) {
    if (!Next())
      RunTimeInputError("bins file " + fileName_ + " ends at line " + IntToStr(number_) + ", which should hold " +
                        what);
  }
  // Takes the word off the front of the stored line, so successive calls walk along it: "0 10 4"
  // yields 0, then 10, then 4.
  std::string Word() {
    TrimLeadingBlanks(line_);
    return SplitFirstWord(line_);
  }
  Real RealWord(const char* what) {
    const std::string w = Word();
    Real x = 0;
    // Unreadable does not return, so the zero set above is never handed back as if it had been
    // read.
    if (!TryStrToReal(w, x)) Unreadable(what, w);
    return x;
  }
  int32_t IntWord(const char* what) {
    const std::string w = Word();
    int32_t n = 0;
    if (!TryStrToInt(w, n)) Unreadable(what, w);
    return n;
  }
  std::string& Line() { return line_; }
  int32_t Number() const { return number_; }
  std::string Where() const { return "line " + IntToStr(number_) + " of bins file " + fileName_; }

 private:
  [[noreturn]] void Unreadable(const char* what, const std::string& found) {
    RunTimeInputError("could not read " + std::string(what) + " from " + Where() + ": \"" + found + "\"");
  }

  std::ifstream& in_;
  const std::string& fileName_;
  std::string line_;
  int32_t number_ = 0;
};

// The bins files whose basis is being made, innermost last.
std::vector<std::string>& FilesBeingRead() {
  // Each thread has its own list, so two threads reading the same file at once are not mistaken
  // for a file that names itself.
  thread_local std::vector<std::string> files;
  return files;
}

// Holds a file in FilesBeingRead for its lifetime (a stop of the run on the
// way included).
class ReadingFile {
 public:
  explicit ReadingFile(const std::string& name) { FilesBeingRead().push_back(name); }
  ~ReadingFile() { FilesBeingRead().pop_back(); }
  // A copy would remove a second entry on destruction, one that belongs to an outer file.
  ReadingFile(const ReadingFile&) = delete;
  ReadingFile& operator=(const ReadingFile&) = delete;
};

}  // namespace

// Initialized is dropped at the start and set again only by a finished build, so every false
// return leaves the object without a usable table.
bool BinGenRV::ReadBinsFile(const std::string& fileName) {
  ClearCaches();
  Initialized = false;
  std::ifstream in;
  if (FileExists(fileName)) in.open(fileName);
  if (!in.is_open()) {
    Warning(14, "Could not find bins file: " + fileName);
    return false;
  }
  FileName = fileName;
  BinsLines lines(in, fileName);
  if (HasBasis()) {
    lines.Require("the basis distribution");
    std::string text = lines.Line();
    TrimLeadingBlanks(text);
    TrimTrailingBlanks(text);
    // A basis that reads this file again (directly or through other bins
    // files) would never finish.
    for (const std::string& open : FilesBeingRead())
      if (open == fileName) {
        Warning(4, "Bins file " + fileName + " line 1 names a basis that reads the same bins file: " + text);
        return false;
      }
    std::unique_ptr<GenericRV> made;
    {
      // Building the basis can call ReadBinsFile again on another object. If file a names a basis
      // read from b, and b one read from a, the list holds a and b when a comes up again, and the
      // inner read refuses it.
      const ReadingFile reading(fileName);
      MakeDistribution(made, text);
    }
    // A basis made with a warning is discarded too. Basis is replaced only after this test, so a
    // failure here leaves the former one in place.
    if (LastWarningCode != 0 || !made) {
      Con().WriteLn("Error initializing " + Name + " parent distribution " + text);
      return false;
    }
    Basis.Own(std::move(made));
    // The table now comes from the file, not from the basis, so Random must sample the table
    // instead of drawing from the basis.
    IsApproximation = false;
    NParms = Basis->NParms;
    FitControl = Basis->FitControl;
    Parms.Init(FitControl, true);
  }

  lines.Require("the lower bound, the upper bound and the number of bins");
  const Real lower = lines.RealWord("the lower bound");
  const Real upper = lines.RealWord("the upper bound");
  const int32_t n = lines.IntWord("the number of bins");
  // The negated comparison also refuses bounds that are not numbers. The range test on n precedes
  // the narrowing to 16 bits below, which could otherwise wrap a large count into a plausible one.
  if (!(lower < upper) || !std::isfinite(lower) || !std::isfinite(upper) || n < 2 || n > MaxBins) {
    Warning(4, "Bins file " + fileName + " line " + IntToStr(lines.Number()) +
                   " needs a lower bound below a finite upper bound and 2 to " + IntToStr(MaxBins) +
                   " bins; it has " + ShortRealToStr(lower) + " " + ShortRealToStr(upper) + " " + IntToStr(n) + ".");
    return false;
  }
  InitRange(lower, upper, static_cast<int16_t>(n));
  ClearBins();
  // Reads NBins + 1 lines: for 4 bins, the density at the lower bound and then four weights.
  for (int k = 0; k <= NBins; ++k) {
    lines.Require(k == 0 ? "the density at the lower bound" : "a bin probability");
    const Real v = lines.RealWord(k == 0 ? "the density at the lower bound" : "a bin probability");
    // A negative weight would make a negative density that looks like a
    // result: the file is refused, naming the line.
    if (!(v >= 0) || !std::isfinite(v)) {
      RefuseTable("Value " + ShortRealToStr(v) + " at " + lines.Where() + " is negative or not finite.");
      return false;
    }
    PDFVal[k] = v;
  }
  in.close();
  Real total = 0;
  // Entry 0 does not count, so a file whose only positive number is the density at the lower bound
  // is refused.
  for (int i = 1; i <= NBins; ++i) total += PDFVal[i];
  if (!(total > 0)) {
    RefuseTable("The bin probabilities in bins file " + fileName + " are all 0.");
    return false;
  }
  // The shape's version returns nothing, so its outcome is read from Initialized.
  InitFromBinProbs();
  return Initialized;
}

namespace {
// Reals in a bins file carry every digit of the extended format, so that
// a table written and read back is the same table.
std::string BinsReal(Real x) {
  char buf[64];
  // The L in the format requires Real to be long double. Twenty decimals make 21 significant
  // digits, and the text fits well within the buffer.
  std::snprintf(buf, sizeof buf, "%.20LE", x);
  return buf;
}
}  // namespace

void BinGenRV::BinsWrite(const std::string& fileName) {
  Con().WriteLn("Entered BinsWrite with NBins = " + IntToStr(NBins));
  // An object without a table has nothing a bins file could hold.
  if (!Initialized || !ArraysAllocated || NBins < 1) {
    Warning(11, "BinsWrite of " + Name + " before its table was built: nothing written.");
    return;
  }
  std::ofstream out;
  const std::string opened = OpenOutputFile(out, fileName);
  if (HasBasis() && Basis) out << Basis->Description << '\n';
  out << ' ' << BinsReal(LowerBound) << ' ' << BinsReal(UpperBound) << ' ' << NBins << '\n';
  out << BinsReal(PDFVal[0]) << '\n';
  // Differences of CDFVal are probabilities in every shape, while PDFVal may hold densities: a
  // histogram bin of width 2 and probability 0.3 stores 0.15 there but must be written as 0.3.
  for (int i = 1; i <= NBins; ++i) out << ' ' << BinsReal(CDFVal[i] - CDFVal[i - 1]) << '\n';
  // Closing flushes the buffer, so a write that fails only then is still caught by the test below.
  out.close();
  if (out.fail()) RunTimeInputError("could not write bins file " + opened);
  Con().WriteLn("Left BinsWrite with NBins = " + IntToStr(NBins));
}

// ---------------------------------------------------------------------------
// Power integrals of the density.

namespace {
// The integral of y^k over [ya, yb], for k = n and n + 1.
void PowerIntegrals(Real ya, Real yb, int16_t n, Real& in, Real& in1) {
  // After n multiplications pa and pb are the powers n + 1 of the ends. With ya = 0, yb = 2 and n
  // = 1, pb is 4, so the results are 4 / 2 = 2 and 8 / 3. A negative n would break this, and the
  // callers divert it.
  Real pa = ya;
  Real pb = yb;
  for (int k = 0; k < n; ++k) {
    pa *= ya;
    pb *= yb;
  }
  in = (pb - pa) / (n + 1);
  in1 = (pb * yb - pa * ya) / (n + 2);
}
}  // namespace

// Walks the straight pieces that overlap [from, to] and adds the exact integral of a line times a
// power on each. With a lower bound of 0, bins of width 2 and two pieces per bin, pw is 1, and
// from = 2.5 starts at piece 2, which covers [2, 3].
Real BinGenRV::PiecewiseIntegral(Real from, Real to, Real mu, int16_t n) {
  if (from < LowerBound) from = LowerBound;
  if (to > UpperBound) to = UpperBound;
  if (!(from < to)) return 0;
  const Real pw = BinWidth / PiecesPerBin;
  const int32_t pieces = static_cast<int32_t>(NBins) * PiecesPerBin;
  auto first = static_cast<int32_t>((from - LowerBound) / pw);
  // At or just below the upper bound, rounding can give an index one past the last piece.
  if (first >= pieces) first = pieces - 1;
  Real sum = 0;
  for (int32_t j = first; j < pieces; ++j) {
    // Computed from j instead of by repeated addition, so rounding does not build up over many
    // pieces.
    const Real a = LowerBound + j * pw;
    if (a >= to) break;
    const Real b = a + pw;
    // The straight density of the piece from two points inside it.
    const Real x1 = a + pw / 4;
    // Samples at a quarter and three quarters stay clear of the edges, where a histogram steps and
    // PDF might answer for the neighbouring bin. Densities 0.1 and 0.3 on a piece [0, 1] give a
    // slope of 0.2 / 0.5 = 0.4 and a height of 0 at the left edge.
    const Real f1 = PDF(x1);
    const Real slope = (PDF(a + 3 * pw / 4) - f1) / (pw / 2);
    const Real lo = from > a ? from : a;
    const Real hi = to < b ? to : b;
    const Real flo = f1 + slope * (lo - x1);
    Real in = 0;
    Real in1 = 0;
    // Shifting by mu turns the integrand into a line times y^n. For that piece with mu = 0 and n =
    // 1, in is 1/2 and in1 is 1/3, so it adds 0.4 / 3 = 0.133.
    PowerIntegrals(lo - mu, hi - mu, n, in, in1);
    // f = flo + slope (y - ylo) with y = x - mu.
    sum += (flo - slope * (lo - mu)) * in + slope * in1;
  }
  return sum;
}

Real BinGenRV::IntegralXToNxPDF(Real from, Real to, int16_t n) {
  // Discrete tables have no density to integrate, and the closed formulas need n of at least 0, so
  // these cases go to the generic method.
  if (Kind == RVKind::Discrete || n < 0 || !Initialized) return GenericRV::IntegralXToNxPDF(from, to, n);
  return PiecewiseIntegral(from, to, 0, n);
}

Real BinGenRV::IntegralX_muToNxPDF(Real from, Real to, Real mu, int16_t n) {
  if (Kind == RVKind::Discrete || n < 0 || !Initialized) return GenericRV::IntegralX_muToNxPDF(from, to, mu, n);
  return PiecewiseIntegral(from, to, mu, n);
}

// ---------------------------------------------------------------------------
// Random values and parameters.

Real BinGenRV::Random() {
  // An approximation draws from the basis itself, so its random values do not carry the binning
  // error. A table read from a file is sampled generically.
  if (IsApproximation && Basis) return Basis->Random();
  return GenericRV::Random();
}

Real BinGenRV::ithParm(int16_t i) {
  if (HasBasis() && Basis && i > 0 && i <= Basis->NParms) return Basis->ithParm(i);
  Warning(11, "Tried to retrieve illegal parameter in bins-type RV.");
  return 0;
}

void BinGenRV::ResetParm(int16_t i, Real x) {
  if (HasBasis() && Basis && i > 0 && i <= Basis->NParms) {
    Basis->ResetParm(i, x);
  } else {
    Warning(11, "Tried to reset illegal parameter of bins-type RV.");
  }
  if (HasBasis() && Basis) {
    // The warning of an illegal index stays while the table is recomputed
    // (with unchanged parameters).
    const int32_t warned = LastWarningCode;
    ApproximateBasis();
    if (warned != 0 && LastWarningCode == 0) LastWarningCode = warned;
  }
}

void BinGenRV::ParmsToVector(ParmVector& v) {
  if (HasBasis() && Basis) Basis->ParmsToVector(v);
}

void BinGenRV::ParmsFromVector(ParmVector& v) {
  if (!HasBasis() || !Basis) return;
  // The basis must take the new values first, since the rebuild reads its probabilities from it.
  Basis->ParmsFromVector(v);
  ApproximateBasis();
}

// ---------------------------------------------------------------------------
// Registration.

namespace {

// The builder passes no verdict on: a refused file shows in its warning and in Initialized.
template <class RV>
void RegisterFileForm(const char* name) {
  RegisterFamilyRow<RV>({.Name = name,
                         .NParms = 0,
                         .ParmNames = "FileName",
                         .TypeCodes = "UUUUU",
                         .CountMessage = std::string("Wrong number of parameters for ") + name + " distribution.",
                         .RequiredArgs = 1},
                        [](RV& rv, const ParsedCommand& p) { rv.ReadBinsFile(ArgText(p, 1)); });
}

// Registers both ways of building an approximating form. The count check is switched off because
// one argument (a bins file) and two (a basis and a bin count) are both legal, so the builder
// counts them itself.
template <class RV>
void RegisterApprForm(const char* shape) {
  const std::string name = std::string("Appr") + shape;
  RegisterFamilyRow<RV>(
      {.Name = name,
       .NParms = 0,
       .ParmNames = "BasisDistribution(Parms),NBins or FileName",
       .TypeCodes = "UUUUU",
       .RequiredArgs = NoCountCheck},
      [](RV& rv, const ParsedCommand& p) {
        if (p.NArgs == 1) {
          rv.ReadBinsFile(ArgText(p, 1));
          return true;
        }
        if (p.NArgs != 2) {
          Warning(2, "Need 1 or 2 parameters to initialize bin approximation.");
          return false;
        }
        // Arguments are numbered from 1, so this is the bin count.
        if (p.Args[2].ArgKind != ParsedArgKind::Integer) {
          Con().WriteLn("Illegal parameter number " + p.Args[2].ArgText);
          return false;
        }
        if (!CreateComponentOrSay(rv.Basis, ArgText(p, 1),
                                  "Error initializing " + rv.Name + " parent distribution " + ArgText(p, 1)))
          return false;
        const int16_t n = RoundToInt16(p.Args[2].ArgValue);
        // Fewer than 2 bins is refused as it is in a bins file; more than
        // the arrays hold stops the run with the array halt.
        if (n < 2) {
          rv.Description = rv.Name;
          Warning(4, rv.Name + " needs at least 2 bins; it was given " + p.Args[2].ArgText + ".");
          return true;
        }
        // StartApproximation refuses to work before the arrays exist, so the count is set first.
        rv.SetNBins(n);
        rv.ApproximateBasis();
        return true;
      });
}

}  // namespace

void BinsUnitStart() {
  RegisterFileForm<HistogramRV>("Histogram");
  RegisterFileForm<PolygonRV>("Polygon");
  RegisterFileForm<FreqPolygonRV>("FreqPolygon");
  RegisterFileForm<BinCenRV>("BinCen");
  // The bare shape name is passed here, and RegisterApprForm adds the same "Appr" prefix as the
  // BinGenRV constructor, which keeps the registered name and the object's Name equal.
  RegisterApprForm<ApprHistogramRV>("Histogram");
  RegisterApprForm<ApprPolygonRV>("Polygon");
  RegisterApprForm<ApprFreqPolygonRV>("FreqPolygon");
  RegisterApprForm<ApprBinCenRV>("BinCen");
}

}  // namespace kestrum

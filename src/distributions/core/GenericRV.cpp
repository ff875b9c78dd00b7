// The distribution base object: construction, the memo tables, the parameter
// vector, the function dispatcher and the base bodies of the slots that a
// family must supply or that only report a field.
#include "distributions/core/GenericRV.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "numerics/FuncObj.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {

// "Halt": a code-11 warning, then the run ends with HaltExitCode.
[[noreturn]] void Halt(const std::string& message) {
  // The warning must come first, since EndRun does not come back. Value-returning callers such as
  // IthValue rely on that and have no return statement after Halt.
  Warning(11, message);
  EndRun(HaltExitCode);
}

// The integer nearest to a, a half going to the even integer, kept inside the
// 16-bit range.
int16_t Nearest16(Real a) {
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range tests come before the
  // cast because converting an out-of-range floating value to an integer is undefined.
  Real r = std::nearbyint(a);
  if (!(r >= -32768.0L)) return -32768;  // also catches NaN
  if (r > 32767.0L) return 32767;
  return static_cast<int16_t>(r);
}

}  // namespace

// ---------------------------------------------------------------------------
// Memo tables.

int16_t CacheFind(const IntegralCache& cache, Real from, Real to, int16_t n, Real mu) {
  // A linear scan with exact comparison, so limits that differ in the last bit miss and a NaN key
  // never matches. While Count is 0 the loop does not touch Entries, which may still be empty.
  for (int16_t i = 1; i <= cache.Count; ++i) {
    const IntegralCacheEntry& e = cache.Entries[i - 1];
    if (e.From == from && e.To == to && e.N == n && e.Mu == mu) return i;
  }
  return 0;
}

void CacheAdd(IntegralCache& cache, Real from, Real to, int16_t n, Real value, Real mu) {
  // A full table drops the value silently, so the caller must not count on finding it later.
  // Duplicates are not checked either; CacheFind would return the earlier one.
  if (cache.Count >= IntegralCache::Capacity) return;
  // The storage is obtained once and kept across ClearCaches.
  if (cache.Entries.empty()) cache.Entries.resize(IntegralCache::Capacity);
  // The initialiser follows the field order of the entry (From, To, Value, N, Mu), not the order
  // of the arguments.
  cache.Entries[cache.Count] = IntegralCacheEntry{from, to, value, n, mu};
  ++cache.Count;
}

// ---------------------------------------------------------------------------
// Parameter vector.

void ParmVector::Init(const std::string& codes, bool transform) {
  Codes = codes;
  Transform = transform;
  Rewind();
  // Room for every letter; the storage only grows, so re-initialising with
  // the same letters (as a fit does at every step) allocates nothing.
  Reserve(static_cast<int16_t>(std::min<std::size_t>(codes.size(), MaxFree)));
  // k counts free letters only, which matches how the values are packed. Codes "RFI" set
  // IsInteger[1] to false and IsInteger[2] to true; the fixed second letter takes no position.
  std::size_t k = 1;
  for (char c : codes) {
    char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (u == 'F') continue;
    if (k > static_cast<std::size_t>(MaxFree)) break;
    IsInteger[k++] = (u == 'I');
  }
}

void ParmVector::Reserve(int16_t highest) {
  // One more than the highest position, because positions start at 1 and element 0 is spare. The
  // five vectors grow together, so the size of ParmValues stands for them all.
  const std::size_t size = static_cast<std::size_t>(highest) + 1;
  if (ParmValues.size() < size) {
    ParmValues.resize(size, 0.0L);
    IsInteger.resize(size, false);
    Forms.resize(size, 'P');
    Low.resize(size, 0.0L);
    High.resize(size, 0.0L);
  }
}

// Puts and Gets share the one ValuePos, so a vector that has just been written must be rewound
// before it is read back.
void ParmVector::Rewind() {
  CodePos = 1;
  ValuePos = 1;
}

int16_t ParmVector::CountFree() const {
  int16_t n = 0;
  for (char c : Codes)
    if (c != 'F' && c != 'f') ++n;
  return n;
}

// Call this once per parameter, in order, and do a Put or Get only when it returns true. CodePos
// moves on for a fixed letter too while ValuePos stays, which keeps the free values packed. Past
// the last letter the answer is false.
bool ParmVector::NextIsFree() {
  bool free = false;
  if (CodePos >= 1 && static_cast<std::size_t>(CodePos) <= Codes.size()) {
    char c = Codes[static_cast<std::size_t>(CodePos) - 1];
    free = (c != 'F' && c != 'f');
  }
  ++CodePos;
  return free;
}

Real& ParmVector::Slot(int16_t pos) {
  if (pos < 0 || pos > MaxFree)
    RunAbort("ParmVector holds at most " + IntToStr(MaxFree) + " free parameters.");
  // Growing can move the storage, so room is made before the reference is taken, and a reference
  // from an earlier call must not be kept.
  Reserve(pos);
  return ParmValues[static_cast<std::size_t>(pos)];
}

// Slot also makes room in Forms, so it has to run before the form is written. The bounded Puts
// store through here and then replace the 'P' by their own letter.
void ParmVector::PutPlain(Real x) {
  Slot(ValuePos) = x;
  Forms[static_cast<std::size_t>(ValuePos)] = 'P';
  ++ValuePos;
}

void ParmVector::RecordForm(char form, Real lo, Real hi) {
  // PutPlain has already advanced ValuePos, so the value just stored is one position back.
  const auto k = static_cast<std::size_t>(ValuePos - 1);
  Forms[k] = form;
  Low[k] = lo;
  High[k] = hi;
}

Real ParmVector::GetPlain() {
  Real x = Slot(ValuePos);
  ++ValuePos;
  return x;
}

void ParmVector::PutLowerBounded(Real x, Real lb) {
  // x must not be below lb, or the root is NaN. With lb 1 and x 10 the stored value is 3, and
  // GetLowerBounded returns 1 + 3 * 3 = 10. Whatever real number the search tries, the square
  // keeps the result from falling below lb.
  PutPlain(Transform ? std::sqrt(x - lb) : x);
  RecordForm('L', lb, 0);
}

Real ParmVector::GetLowerBounded(Real lb) {
  Real s = GetPlain();
  return Transform ? lb + s * s : s;
}

void ParmVector::PutBounded(Real x, Real lo, Real hi) {
  if (!Transform) {
    PutPlain(x);
  } else if (x <= lo) {
    PutPlain(lo);
  } else if (x >= hi) {
    PutPlain(hi);
  } else {
    // For limits 0 and 1 and x 0.8 this stores ln(4) / 0.5, about 2.77. GetBounded then computes 1
    // / (1 + exp(-1.386)) = 1 / 1.25 = 0.8.
    PutPlain(std::log((x - lo) / (hi - x)) / 0.5L);
  }
  RecordForm('B', lo, hi);
}

Real ParmVector::GetBounded(Real lo, Real hi) {
  Real s = GetPlain();
  if (!Transform) return s;
  // A very negative s would overflow the exponential, and the formula tends to lo there, so lo is
  // returned directly. The mirrored test below does the same for hi.
  if (-0.5L * s > MaxLnArg) {
    Warning(8, "Overflow in Logit.");
    return lo;
  }
  if (0.5L * s > MaxLnArg) {
    Warning(8, "Overflow in Logit.");
    return hi;
  }
  return lo + (hi - lo) / (1.0L + std::exp(-0.5L * s));
}

// ---------------------------------------------------------------------------
// Construction and the simple slots.

GenericRV::GenericRV()
    : InversePrecisionP(kestrum::InversePrecisionP),
      InversePrecisionX(kestrum::InversePrecisionX),
      SimplexTol1(SimplexStartingStep),
      SimplexTol2(SimplexMinStepSize),
      IntegralPrecision1(IntegralPrecision),
      IntegralPrecision2(IntegralPrecision),
      SimplexMaxIter(SimplexMaxIterDefault) {
  // Set for every object, so a family has these two entries without listing them in its own table.
  MarkClosedForm({Fn::IntegralXToNxPDF, Fn::IntegralX_muToNxPDF});
}

GenericRV::~GenericRV() = default;

void GenericRV::ClearCaches() {
  // Only the counts are reset; old entries stay in storage but lie beyond Count. The keys do not
  // contain the distribution's parameters, so integrals kept across a parameter change would be
  // returned as if still valid.
  XToNCache.Count = 0;
  XMuToNCache.Count = 0;
  CDFIntegralCache.Count = 0;
}

// Entries are only switched on, never off, so repeated calls add up and a descendant keeps what
// its parent marked.
void GenericRV::MarkClosedForm(std::initializer_list<Fn> functions) {
  for (Fn f : functions) ClosedForm[static_cast<std::size_t>(f)] = true;
}

// An interval wholly outside the bounds comes out reversed: with bounds 0 and 1, the limits 2 and
// 3 become 2 and 1. Callers have to allow for from > to.
void GenericRV::ClampToBounds(Real& from, Real& to) const {
  if (from < LowerBound) from = LowerBound;
  if (to > UpperBound) to = UpperBound;
}

bool GenericRV::LegalValue(Real x) {
  // Both bounds count as legal, and NaN does not. Discrete and mixed families must override this,
  // since the base ends the run for them.
  if (Kind == RVKind::Continuous) return LowerBound <= x && x <= UpperBound;
  Halt("Function GenericRV.LegalValue not defined.");
}

Real GenericRV::NearestLegal(Real x) {
  if (Kind == RVKind::Continuous) {
    if (x > UpperBound) return UpperBound;
    if (x < LowerBound) return LowerBound;
    return x;
  }
  // Unlike LegalValue, this only warns and hands x back unchanged, so the run goes on.
  Warning(11, "Function GenericRV.NearestLegal not defined.");
  return x;
}

Real GenericRV::IthValue(int32_t) { Halt("Function GenericRV.IthValue not defined."); }

Real GenericRV::GetLowerBound() { return LowerBound; }
Real GenericRV::GetUpperBound() { return UpperBound; }

// The difference covers values above x up to and including x + w, so a discrete probability
// sitting exactly at x is left out.
Real GenericRV::ProbInterval(Real x, Real w) { return CDF(x + w) - CDF(x); }

// The parameter exchange: from the family's parameter table when it has one.

Real GenericRV::ithParm(int16_t i) {
  // Without a table this ends the run, as there is no value to return. The three operations below
  // only warn and leave the vector or the object untouched.
  if (Parameters) return TableIthParm(*this, *Parameters, i);
  Halt("ithParm function not implemented for " + Description + " distributions.");
}

void GenericRV::ParmsToVector(ParmVector& v) {
  if (Parameters) {
    TableParmsToVector(*this, *Parameters, v);
    return;
  }
  Warning(15, "Cannot report parameters for requested distrib.");
}

void GenericRV::ParmsFromVector(ParmVector& v) {
  if (Parameters) {
    TableParmsFromVector(*this, *Parameters, v);
    return;
  }
  Warning(15, "Cannot set parameters for requested distrib.");
}

void GenericRV::ResetParm(int16_t i, Real x) {
  if (Parameters) {
    TableResetParm(*this, *Parameters, i, x);
    return;
  }
  Warning(15, "Cannot set parameters for requested distrib.");
}

void GenericRV::BinsWrite(const std::string&) {
  Warning(11, "BinsWrite only defined for bin-type approximations.");
}

// ---------------------------------------------------------------------------
// Steps of the families' constructors and Inits.

void GenericRV::SetUpFamily(const ParmTable& table, RVKind kind, std::initializer_list<Fn> closedForms) {
  Kind = kind;
  Description = table.Name;
  // FitControl must be set before Parms.Init, which reads its letters. UseParmTable keeps only a
  // pointer, so the table has to outlive the object.
  FitControl = table.Letters;
  NParms = static_cast<int16_t>(table.Rows.size());
  Parms.Init(FitControl, true);
  UseParmTable(table);
  MarkClosedForm(closedForms);
}

void GenericRV::SetPrecisions(Real inverseP, Real inverseX, Real integral) {
  InversePrecisionP = inverseP;
  InversePrecisionX = inverseX;
  IntegralPrecision1 = integral;
  IntegralPrecision2 = integral;
}

void GenericRV::SetSearch(Real startStep, Real minStep, int32_t maxIter) {
  SimplexTol1 = startStep;
  SimplexTol2 = minStep;
  // Zero or a negative limit keeps the run-wide value copied by the constructor.
  if (maxIter > 0) SimplexMaxIter = maxIter;
}

// Initialized is not touched here; it stays false after a refusal because BeginInit cleared it.
void GenericRV::RefuseParms(std::string_view message) { Warning(4, message); }

void GenericRV::AcceptParms(std::initializer_list<Real> values) {
  if (BuildDescriptions && Parameters) {
    Description.assign(Parameters->Name);
    Description += '(';
    std::size_t k = 0;
    for (Real x : values) {
      if (k > 0) Description += ',';
      // Values beyond the table's rows are written as reals rather than read past the end of Rows.
      const ParmRounding r = k < Parameters->Rows.size() ? Parameters->Rows[k].Rounding : ParmRounding::None;
      if (r == ParmRounding::None) Description += RealToStr(x);
      else Description += IntToStr(RoundTo<int32_t>(x));
      ++k;
    }
    Description += ')';
  }
  // Set even when descriptions are switched off, since it records acceptance of the parameters and
  // not the text.
  Initialized = true;
}

// ---------------------------------------------------------------------------
// Function dispatcher.

Real GenericRV::ResultFromFuncType(FuncType ft, std::span<const Real> args) {
  // a(k) is the k-th argument (from 1); missing arguments count as 0.
  auto a = [&args](std::size_t k) -> Real {
    return k >= 1 && k <= args.size() ? args[k - 1] : 0.0L;
  };
  // The case numbers are the values of Fn and must stay in step with it. Codes 22, 23 and 30 leave
  // the switch because they first need arrays built from the arguments; an unknown code, 21
  // included, warns and returns 0.
  switch (ft) {
    case 1: return PDF(a(1));
    case 2: return CDF(a(1));
    case 3: return InverseCDF(a(1));
    case 4: return Mean();
    case 5: return Variance();
    case 6: return SD();
    case 7: return CV();
    case 8: return RawMoment(Nearest16(a(1)));
    case 9: return CenMoment(Nearest16(a(1)));
    case 10: return SkewCubeRoot();
    case 11: return Skewness();
    case 12: return Kurtosis();
    case 13: return Random();
    case 14: return Hazard(a(1));
    case 15: return MGF(a(1));
    case 16: return Median();
    case 17: return IntegralXToNxPDF(a(1), a(2), Nearest16(a(3)));
    case 18: return IntegralX_muToNxPDF(a(1), a(2), a(3), Nearest16(a(4)));
    case 19: return CDFIntegral(a(1), a(2), Nearest16(a(3)));
    case 20: return ConditionalRawMoment(a(1), a(2), Nearest16(a(3)));
    case 24: return GetLowerBound();
    case 25: return GetUpperBound();
    case 26: return SemiIQR();
    case 27: return MeanMedianSkew();
    case 28: return PctileSkew(a(1));
    case 29: return ProbInterval(a(1), a(2));
    case 22:
    case 23:
    case 30: break;
    default:
      Warning(15, "GenericRV.ResultFromFuncType cannot located requested function.");
      return 0;
  }
  // The codes with data arrays: the arrays live for this call only.
  try {
    // a(1) is the count and the data follow it. The array has n + 1 elements because the
    // likelihood reads x[1..n]; a negative count is taken as 0.
    if (ft == 22) {
      int32_t n = std::max<int32_t>(0, Nearest16(a(1)));
      std::vector<Real> x(static_cast<std::size_t>(n) + 1);
      for (int32_t i = 1; i <= n; ++i) x[i] = a(1 + i);
      return LnLikelihood(n, x.data());
    }
    if (ft == 23) {
      // a(1) counts all the arguments, itself included. With a(1) = 6 there are 2 bins: a(2) is
      // the lower edge, a(3) and a(4) are the proportion and top of bin 1, a(5) and a(6) those of
      // bin 2.
      int32_t n = std::max<int32_t>(0, Nearest16((a(1) - 2) / 2));
      std::vector<Real> tops(static_cast<std::size_t>(n) + 1);
      std::vector<Real> props(static_cast<std::size_t>(n) + 1);
      tops[0] = a(2);
      for (int32_t i = 1; i <= n; ++i) {
        tops[i] = a(2 * i + 2);
        props[i] = a(2 * i + 1);
      }
      return BinsChiSquare(n, tops.data(), props.data());
    }
    // Three blocks of n follow the count. For n = 2 the x values are a(2) and a(3), the trials
    // a(4) and a(5), and the counts a(6) and a(7).
    int32_t n = std::max<int32_t>(0, Nearest16(a(1)));
    std::vector<Real> x(static_cast<std::size_t>(n) + 1);
    std::vector<int16_t> trials(static_cast<std::size_t>(n) + 1);
    std::vector<int16_t> counts(static_cast<std::size_t>(n) + 1);
    for (int32_t i = 1; i <= n; ++i) {
      x[i] = a(1 + i);
      trials[i] = Nearest16(a(1 + n + i));
      counts[i] = Nearest16(a(1 + 2 * n + i));
    }
    return YNLnLikelihood(n, x.data(), trials.data(), counts.data());
  } catch (const std::bad_alloc&) {
    // This also catches a failed allocation inside the likelihood or chi-square call, not just in
    // the arrays built here.
    RunAbort("not enough RAM available.");
  }
}

}  // namespace kestrum

// The base object of every distribution.
//
// GenericRV fixes the data that every distribution carries and the table of
// virtual operations that every distribution answers, in a fixed order (the
// destructor first, BinsWrite last; a descendant adds its own virtual
// operations, such as a replaceable Init, only after BinsWrite). A family
// replaces the operations it can compute in closed form, marks them in
// ClosedForm, and leaves the rest to the generic routes declared below, which
// derive a missing function from the ones the family supplies: integrating
// the density, differencing the distribution function, searching for a
// quantile, or walking the values of a discrete distribution.
//
// ClosedForm is what keeps the base PDF (which falls back on CDF) and the base
// CDF (which falls back on PDF) from calling each other for ever: a generic
// route only calls a function whose entry is set.
//
// Names that clash in C++: the fields LowerBound and UpperBound are the
// bounds themselves; the virtual operations that report them are
// GetLowerBound and GetUpperBound.
//
// Ownership of components (derived distributions):
//   - A component is held in a Component<T> member constructed with the
//     owner's OwnsComponents flag, and whether the owner owns it is decided
//     when it is set, never guessed later:
//       Component<> basis_{OwnsComponents};
//       basis_.Own(std::move(created));   // a new object the owner takes over
//       basis_.Borrow(&embedded);         // an object someone else owns or embeds
//     An owned component is destroyed when the holder lets go of it (Reset,
//     a new Own or Borrow, or the owner's destruction) while the owner's
//     OwnsComponents is true; a borrowed one is only forgotten. So an object
//     is destroyed once, by its owner, or not at all.
//     Members are destroyed in reverse order of declaration; an owner that
//     must destroy its components in a particular order calls Reset on them
//     in that order in its own destructor. A holder belongs to its owner for
//     good: it is neither copied nor moved.
//   - An owner whose ResetComponents is true calls ClearCaches of each
//     component in its Init.
//   - An embedded object (a whole distribution held as a member) is built
//     with its owner, re-initialised by the owner's Init and destroyed with
//     it; nothing is allocated per density call.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "distributions/core/ParmTable.hpp"
#include "support/Real.hpp"

namespace kestrum {

// ---------------------------------------------------------------------------
// Run-wide settings of the distribution unit. Every distribution object
// copies the precisions and search settings when it is constructed, so a later
// change reaches only objects created afterwards.

// The two tolerances and BuildDescriptions are set for a while by some
// families' own computations, so each thread has its own value; a thread
// that fits takes the run's values first.
// Probability tolerance of the generic quantile search (INVERSEPRECISIONP).
extern thread_local constinit Real InversePrecisionP;
// Value tolerance of the generic quantile search (INVERSEPRECISIONX).
extern thread_local constinit Real InversePrecisionX;
// Families write Description at Init only while this is true.
extern thread_local constinit bool BuildDescriptions;
// Families with an exponential component take its parameter as a rate.
extern bool RateParameters;
// Search settings copied into SimplexTol1, SimplexTol2 and SimplexMaxIter of
// every new object (SIMPLEXSTARTINGSTEP and MINSTEPSIZE set the first two).
extern Real SimplexStartingStep;
extern Real SimplexMinStepSize;
extern int32_t SimplexMaxIterDefault;

// Settings the user gave in a parameters file or on the command line. They
// replace every distribution's own values, which are only its defaults.
struct GivenSearchSettings {
  bool StartingStep = false;       // SIMPLEXSTARTINGSTEP (value SimplexStartingStep)
  bool MinStepSize = false;        // MINSTEPSIZE (value SimplexMinStepSize)
  bool InversePrecisionX = false;  // INVERSEPRECISIONX (value InversePrecisionX)
  bool MaxIteration = false;       // SIMPLEXMAXITERATION
  int32_t MaxIterationValue = 0;
};
extern GivenSearchSettings GivenSettings;
class GenericRV;
// Puts the given settings into rv, over the values its family chose.
void ApplyGivenSettings(GenericRV& rv);

// Start-up of the unit: InversePrecisionP := 1e-7, InversePrecisionX :=
// 0.001, BuildDescriptions and RateParameters true, the search settings
// 0.02, 1e-8 and 2000, NoWarnings false. Tests call it to reset the settings.
void DistributionsStart();

// ---------------------------------------------------------------------------

enum class RVKind : int32_t { Discrete = 0, Continuous = 1, Mixed = 2 };

// Codes of the functions of a distribution: the argument of
// ResultFromFuncType and the index of ClosedForm. 21 is unassigned.
using FuncType = int16_t;
enum class Fn : FuncType {
  PDF = 1,
  CDF = 2,
  InverseCDF = 3,
  Mean = 4,
  Variance = 5,
  SD = 6,
  CV = 7,
  RawMoment = 8,
  CenMoment = 9,
  SkewCubeRoot = 10,
  Skewness = 11,
  Kurtosis = 12,
  Random = 13,
  Hazard = 14,
  MGF = 15,
  Median = 16,
  IntegralXToNxPDF = 17,
  IntegralX_muToNxPDF = 18,
  CDFIntegral = 19,
  ConditionalRawMoment = 20,
  LnLikelihood = 22,
  BinsChiSquare = 23,
  LowerBound = 24,
  UpperBound = 25,
  SemiIQR = 26,
  MeanMedianSkew = 27,
  PctileSkew = 28,
  ProbInterval = 29,
  YNLnLikelihood = 30,
};

// Memo table of integrals, keyed by the exact (From, To, N) and, for the
// centred integrals, the centre Mu as well (0 in the other tables). It holds
// at most 100 entries; when full it stops storing and lookups still work. The
// storage is obtained once, at the first Add, and kept when the table is
// emptied.
struct IntegralCacheEntry {
  Real From;
  Real To;
  Real Value;
  int16_t N;
  Real Mu;
};

struct IntegralCache {
  static constexpr int16_t Capacity = 100;
  int16_t Count = 0;                        // entries 1..Count are in use
  std::vector<IntegralCacheEntry> Entries;  // Entries[i - 1] is entry i

  const IntegralCacheEntry& Entry(int16_t i) const { return Entries[i - 1]; }
};

// Index (from 1) of the first entry whose From, To and N equal the arguments
// exactly, or 0.
int16_t CacheFind(const IntegralCache& cache, Real from, Real to, int16_t n, Real mu = 0);
// Stores a new entry unless the table is full.
void CacheAdd(IntegralCache& cache, Real from, Real to, int16_t n, Real value, Real mu = 0);

// The vector through which the fitting engine reads and writes the free
// parameters of a distribution: positions 1 upwards of ParmValues hold the
// free parameters, packed in parameter order. With Transform set, bounded
// parameters are stored transformed so that the search can move freely.
class ParmVector {
 public:
  static constexpr int16_t MaxFree = 1500;

  // [0..MaxFree]: Init makes room for one value per letter, and a Put or Get
  // beyond that makes more (unwritten values read as 0).
  std::vector<Real> ParmValues;
  bool Transform = false;
  std::vector<bool> IsInteger;  // like ParmValues; true for an integer ("I") parameter
  // Like ParmValues: how each value was stored ('P' plain, 'L' lower-bounded,
  // 'B' bounded) and the limits of its transform, so that a fit can tell
  // when a parameter ended at a limit.
  std::vector<char> Forms;
  std::vector<Real> Low, High;
  std::string Codes;            // the fit-control letters
  int16_t CodePos = 0;          // next letter of Codes to examine (from 1)
  int16_t ValuePos = 0;         // next element of ParmValues to use (from 1)

  void Init(const std::string& codes, bool transform);
  void Rewind();
  int16_t CountFree() const;
  // True when the letter at CodePos exists and is not "F"; CodePos advances.
  bool NextIsFree();
  void PutPlain(Real x);
  Real GetPlain();
  // For a parameter that must exceed lb: stores sqrt(x - lb).
  void PutLowerBounded(Real x, Real lb);
  Real GetLowerBounded(Real lb);
  // For a parameter confined to (lo, hi): stores the logit with factor 0.5.
  void PutBounded(Real x, Real lo, Real hi);
  Real GetBounded(Real lo, Real hi);
  // Makes positions 0..highest addressable.
  void Reserve(int16_t highest);

 private:
  Real& Slot(int16_t pos);
  // Records the form of the value just stored.
  void RecordForm(char form, Real lo, Real hi);
};

class GenericRV {
 public:
  // Fields, in order.
  bool OwnsComponents = true;   // a derived object's destruction destroys its components
  bool ResetComponents = true;  // a derived Init also empties its components' caches
  bool Initialized = false;     // the parameters of the last Init were accepted
  Real LowerBound = 0;          // lowest value with non-zero density or probability
  Real UpperBound = 0;          // highest such value
  int16_t NParms = 0;           // number of parameters
  int32_t NValues = 0;          // number of values of a discrete distribution
  RVKind Kind = RVKind::Discrete;
  std::string FitControl;  // fit-control letters, one per parameter
  std::string Description = "Generic";
  int16_t IntegralLevel = 3;  // minimum refinements of the generic integrations
  Real InversePrecisionP;     // probability tolerance of the quantile search
  Real InversePrecisionX;     // value tolerance of the quantile search
  Real DerivStep = 1e-8L;     // step of the discrete jump CDF(x) - CDF(x - step)
  Real TailLow = 0;           // tail probabilities some families use; the base does not
  Real TailHigh = 0;
  Real SimplexTol1;                   // starting step of a fit's search
  Real SimplexTol2;                   // minimum step of a fit's search
  Real IntegralPrecision1;            // absolute tolerance of the generic integrations
  Real IntegralPrecision2;            // relative tolerance of the generic integrations
  int32_t SimplexMaxIter;             // iteration limit of a fit's search
  std::array<bool, 32> ClosedForm{};  // [ft]: the family computes ft itself
  IntegralCache XToNCache;
  IntegralCache XMuToNCache;
  IntegralCache CDFIntegralCache;
  ParmVector Parms;
  // The family's parameter table, from which the base answers ithParm,
  // ResetParm, ParmsToVector and ParmsFromVector; none for a family that
  // writes those itself.
  const ParmTable* Parameters = nullptr;

  GenericRV();
  GenericRV(const GenericRV&) = delete;
  GenericRV& operator=(const GenericRV&) = delete;

  // ---- The table of virtual operations, in order. ----
  virtual ~GenericRV();  // Done
  virtual bool LegalValue(Real x);
  virtual Real NearestLegal(Real x);
  virtual Real IthValue(int32_t i);
  virtual Real Random();
  virtual Real PDF(Real x);
  virtual Real CDF(Real x);
  virtual Real MGF(Real t);
  virtual Real InverseCDF(Real p);
  virtual Real IntegralXToNxPDF(Real from, Real to, int16_t n);
  virtual Real IntegralX_muToNxPDF(Real from, Real to, Real mu, int16_t n);
  virtual Real CDFIntegral(Real from, Real to, int16_t n);
  virtual Real RawMoment(int16_t n);
  virtual Real CenMoment(int16_t n);
  virtual Real ConditionalRawMoment(Real from, Real to, int16_t n);
  virtual Real ConditionalCenMoment(Real from, Real to, int16_t n);
  virtual Real Median();
  virtual Real Mean();
  virtual Real Variance();
  virtual Real SD();
  virtual Real CV();
  virtual Real SkewCubeRoot();
  virtual Real Skewness();
  virtual Real Kurtosis();
  virtual Real Hazard(Real x);
  // The data arrays are 1-based: x[1..n], trials[1..n], counts[1..n].
  virtual Real LnLikelihood(int32_t n, const Real x[]);
  virtual Real YNLnLikelihood(int32_t n, const Real x[], const int16_t trials[],
                              const int16_t counts[]);
  virtual Real YNChiSquare(int32_t n, const Real x[], const int16_t trials[],
                           const int16_t counts[]);
  virtual Real YNLnLikelihoodGuess(int16_t m, int32_t n, const Real x[], const int16_t trials[],
                                   const int16_t counts[]);
  virtual Real YNChiSquareGuess(int16_t m, int32_t n, const Real x[], const int16_t trials[],
                                const int16_t counts[]);
  // tops[0..n] (tops[0] the lower edge of bin 1), props[1..n].
  virtual Real BinsChiSquare(int32_t n, const Real tops[], const Real props[]);
  virtual Real GetLowerBound();
  virtual Real GetUpperBound();
  virtual Real SemiIQR();
  virtual Real MeanMedianSkew();
  virtual Real PctileSkew(Real p);
  virtual Real ProbInterval(Real x, Real w);
  virtual void PlotFunction(FuncType ft, Real lo, Real hi);
  virtual void PlotRange(Real& lo, Real& hi);
  virtual Real ithParm(int16_t i);
  // args[0] is the first argument a1; missing arguments count as 0.
  virtual Real ResultFromFuncType(FuncType ft, std::span<const Real> args);
  virtual void ParmsToVector(ParmVector& v);
  virtual void ParmsFromVector(ParmVector& v);
  virtual void ResetParm(int16_t i, Real x);
  virtual Real MomentFitError(int32_t n, const Real targets[]);
  virtual Real PctileFitError(int32_t n, const Real x[], const Real p[]);
  // The fit operations; the arrays are read, not changed.
  virtual void MomentFit(int32_t n, const Real targets[], const std::string& fitControl);
  virtual void PctileFit(int32_t n, const Real x[], const Real p[], const std::string& fitControl);
  virtual void ChiSqFit(int32_t n, const Real tops[], const Real props[],
                        const std::string& fitControl);
  virtual void MLFit(int32_t n, const Real x[], const std::string& fitControl);
  virtual void YNMLFit(int32_t n, const Real x[], const int16_t trials[], const int16_t counts[],
                       const std::string& fitControl);
  virtual void YNChiSqFit(int32_t n, const Real x[], const int16_t trials[], const int16_t counts[],
                          const std::string& fitControl);
  virtual void YNMLFitGuess(int16_t m, int32_t n, const Real x[], const int16_t trials[],
                            const int16_t counts[], const std::string& fitControl);
  virtual void YNChiSqFitGuess(int16_t m, int32_t n, const Real x[], const int16_t trials[],
                               const int16_t counts[], const std::string& fitControl);
  virtual void BinsWrite(const std::string& fileName);
  // ---- End of the table. ----

  // Empties the three integral memo tables; every Init calls it first.
  void ClearCaches();

  // Sets the ClosedForm entries of the functions a family computes itself,
  // in one call copied from the family's table.
  void MarkClosedForm(std::initializer_list<Fn> functions);

  // Gives the family its parameter table.
  void UseParmTable(const ParmTable& table) { Parameters = &table; }

  // ---- Steps shared by the families' constructors and Inits.

  // A constructor's set-up from the family's table: Kind, Description (the
  // name), NParms, FitControl (the default letters) with Parms, the table,
  // and the ClosedForm entries.
  void SetUpFamily(const ParmTable& table, RVKind kind, std::initializer_list<Fn> closedForms);
  // A family's own tolerances: of the quantile search and of the generic
  // integrations (absolute and relative alike).
  void SetPrecisions(Real inverseP, Real inverseX, Real integral);
  // A family's own search settings for its fits (maxIter 0 keeps the
  // run-wide limit).
  void SetSearch(Real startStep, Real minStep, int32_t maxIter = 0);
  // Init's first step: the caches emptied, Initialized false.
  void BeginInit() {
    ClearCaches();
    Initialized = false;
  }
  // A parameter that Init refuses: Warning(4, message).
  void RefuseParms(std::string_view message);
  // Init's last step: when BuildDescriptions is true, Description := the
  // table's name with the values, each written as its row reads back (an
  // integer row as an integer); then Initialized := true.
  void AcceptParms(std::initializer_list<Real> values);
  bool HasClosedForm(Fn f) const { return ClosedForm[static_cast<std::size_t>(f)]; }

  // ---- Generic routes. The base operations call them after dispatching on
  // Kind and ClosedForm; a family that must use a generic route rather than
  // its own calls it by name. Each makes the refusal checks of its route.
  Real RandomByWalk();            // discrete: walk the values up to a uniform draw
  Real RandomByInverse();         // continuous: InverseCDF of a uniform draw
  Real PDFByJump(Real x);         // discrete: CDF(x) - CDF(x - DerivStep)
  Real PDFByDifference(Real x);   // continuous: (CDF(x + h) - CDF(x)) / h
  Real CDFBySum(Real x);          // discrete: sum of PDF over the values up to x
  Real CDFByIntegration(Real x);  // continuous: integral of PDF from LowerBound
  Real MGFBySum(Real t);
  Real MGFByIntegration(Real t);
  Real InverseCDFDiscrete(Real p);  // walk the values up to p
  Real InverseCDFBySearch(Real p);  // bracketing and bisection on CDF
  // The memoised integrals (limits clamped to the bounds first).
  Real IntegralXToNxPDFBySum(Real from, Real to, int16_t n);
  Real IntegralXToNxPDFByIntegration(Real from, Real to, int16_t n);
  Real IntegralX_muToNxPDFBySum(Real from, Real to, Real mu, int16_t n);
  Real IntegralX_muToNxPDFByIntegration(Real from, Real to, Real mu, int16_t n);

 private:
  // Clamps [from, to] to [LowerBound, UpperBound].
  void ClampToBounds(Real& from, Real& to) const;
};

// Holds one component of a derived distribution; see the header comment.
template <class T = GenericRV>
class Component {
 public:
  explicit Component(const bool& ownsComponents) : owns_(&ownsComponents) {}
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  Component(Component&&) = delete;
  Component& operator=(Component&&) = delete;
  ~Component() { Reset(); }

  // Takes over a newly created component.
  void Own(std::unique_ptr<T> rv) {
    Reset();
    rv_ = rv.release();
    owned_ = rv_ != nullptr;
  }
  // Refers to an object that stays someone else's.
  void Borrow(T* rv) {
    Reset();
    rv_ = rv;
    owned_ = false;
  }
  // Lets go of the component: destroys it when it is owned and the owner
  // owns its components, otherwise forgets it.
  void Reset() {
    T* rv = rv_;
    const bool destroy = owned_ && *owns_;
    rv_ = nullptr;
    owned_ = false;
    if (destroy) delete rv;
  }

  bool IsOwned() const { return owned_; }
  T* get() const { return rv_; }
  T* operator->() const { return rv_; }
  T& operator*() const { return *rv_; }
  explicit operator bool() const { return rv_ != nullptr; }

 private:
  const bool* owns_;
  T* rv_ = nullptr;
  bool owned_ = false;
};

}  // namespace kestrum

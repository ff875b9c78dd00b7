// The base object: initial fields, settings copied at construction, the
// simple slots, the memo tables, the parameter vector, the dispatcher and the
// component holder.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TestFamilies.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "distributions/core/GenericRV.hpp"
#include "numerics/FuncObj.hpp"
#include "support/Dat2Str.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::StopCode;

namespace {

// Restores the run-wide settings after a test that changes them.
struct SettingsReset {
  // Runs however the test ends, so changed settings do not reach later tests. IntegralPrecision
  // goes back to 1e-7, the value that NewObjectHasInitialValues expects a fresh object to copy.
  ~SettingsReset() {
    DistributionsStart();
    IntegralPrecision = 1e-7L;
  }
};

}  // namespace

TEST(GenericRVFields, NewObjectHasInitialValues) {
  GenericRV rv;
  EXPECT_TRUE(rv.OwnsComponents);
  EXPECT_TRUE(rv.ResetComponents);
  EXPECT_FALSE(rv.Initialized);
  EXPECT_EQ(rv.LowerBound, 0);
  EXPECT_EQ(rv.UpperBound, 0);
  EXPECT_EQ(rv.NParms, 0);
  EXPECT_EQ(rv.NValues, 0);
  EXPECT_EQ(rv.Kind, RVKind::Discrete);
  EXPECT_EQ(rv.FitControl, "");
  EXPECT_EQ(rv.Description, "Generic");
  EXPECT_EQ(rv.IntegralLevel, 3);
  EXPECT_EQ(rv.InversePrecisionP, 1e-7L);
  EXPECT_EQ(rv.InversePrecisionX, 0.001L);
  EXPECT_EQ(rv.DerivStep, 1e-8L);
  EXPECT_EQ(rv.TailLow, 0);
  EXPECT_EQ(rv.TailHigh, 0);
  EXPECT_EQ(rv.SimplexTol1, 0.02L);
  EXPECT_EQ(rv.SimplexTol2, 1e-8L);
  EXPECT_EQ(rv.IntegralPrecision1, 1e-7L);
  EXPECT_EQ(rv.IntegralPrecision2, 1e-7L);
  EXPECT_EQ(rv.SimplexMaxIter, 2000);
  // Codes 17 and 18 alone start flagged as closed form; the streamed ft names the code that
  // failed.
  for (int ft = 0; ft < 32; ++ft) EXPECT_EQ(rv.ClosedForm[ft], ft == 17 || ft == 18) << ft;
  EXPECT_EQ(rv.XToNCache.Count, 0);
  EXPECT_EQ(rv.XMuToNCache.Count, 0);
  EXPECT_EQ(rv.CDFIntegralCache.Count, 0);
}

TEST(GenericRVFields, SettingsAreReadAtConstruction) {
  // Declared first, so it is destroyed last, after both objects built from the changed settings.
  SettingsReset reset;
  GenericRV before;
  InversePrecisionP = 1e-9L;
  InversePrecisionX = 1e-5L;
  IntegralPrecision = 1e-9L;
  SimplexStartingStep = 0.5L;
  SimplexMinStepSize = 1e-6L;
  // IntegralPrecision feeds both IntegralPrecision1 and IntegralPrecision2, while
  // SimplexStartingStep becomes SimplexTol1 and SimplexMinStepSize becomes SimplexTol2. The object
  // built earlier must keep its own copies, so changing a setting does not alter distributions
  // that already exist.
  GenericRV after;
  EXPECT_EQ(before.InversePrecisionP, 1e-7L);
  EXPECT_EQ(before.InversePrecisionX, 0.001L);
  EXPECT_EQ(before.IntegralPrecision1, 1e-7L);
  EXPECT_EQ(before.SimplexTol1, 0.02L);
  EXPECT_EQ(after.InversePrecisionP, 1e-9L);
  EXPECT_EQ(after.InversePrecisionX, 1e-5L);
  EXPECT_EQ(after.IntegralPrecision1, 1e-9L);
  EXPECT_EQ(after.IntegralPrecision2, 1e-9L);
  EXPECT_EQ(after.SimplexTol1, 0.5L);
  EXPECT_EQ(after.SimplexTol2, 1e-6L);
}

// Each setting is moved off its default first, so the checks cannot pass on values left from an
// earlier state.
TEST(GenericRVFields, StartFunctionResetsTheSettings) {
  InversePrecisionP = 1;
  InversePrecisionX = 1;
  BuildDescriptions = false;
  RateParameters = false;
  NoWarnings = true;
  DistributionsStart();
  EXPECT_EQ(InversePrecisionP, 1e-7L);
  EXPECT_EQ(InversePrecisionX, 0.001L);
  EXPECT_TRUE(BuildDescriptions);
  EXPECT_TRUE(RateParameters);
  EXPECT_FALSE(NoWarnings);
}

TEST(GenericRVSlots, ContinuousLegalValues) {
  kestrum::test::PDFOnlyUniform rv(0, 1);
  // Both bounds are legal values themselves, and a value just past the upper one is not.
  // NearestLegal clamps to the closer bound and leaves an inside value such as 0.25 as it is.
  EXPECT_TRUE(rv.LegalValue(1));
  EXPECT_TRUE(rv.LegalValue(0));
  EXPECT_FALSE(rv.LegalValue(1.0000001L));
  EXPECT_EQ(rv.NearestLegal(-3), 0);
  EXPECT_EQ(rv.NearestLegal(7), 1);
  EXPECT_EQ(rv.NearestLegal(0.25L), 0.25L);
  EXPECT_EQ(rv.GetLowerBound(), 0);
  EXPECT_EQ(rv.GetUpperBound(), 1);
}

TEST(GenericRVSlots, MissingFamilyOperationsHaltOrWarn) {
  CapturedConsole con;
  GenericRV rv;  // discrete by default
  // StopCode catches the RunStop, so the test can go on after a fatal stop and check the warning
  // printed before it.
  EXPECT_EQ(StopCode([&] { rv.LegalValue(0); }), kestrum::HaltExitCode);
  EXPECT_EQ(con.Output(), "   Warning:  Function GenericRV.LegalValue not defined.\n");
  EXPECT_EQ(LastWarningCode, 11);
  con.Clear();
  EXPECT_EQ(StopCode([&] { rv.IthValue(1); }), kestrum::HaltExitCode);
  EXPECT_EQ(con.Output(), "   Warning:  Function GenericRV.IthValue not defined.\n");
  con.Clear();
  EXPECT_EQ(StopCode([&] { rv.ithParm(1); }), kestrum::HaltExitCode);
  EXPECT_EQ(con.Output(),
            "   Warning:  ithParm function not implemented for Generic distributions.\n");
  con.Clear();

  // Unlike the three slots above, this one warns and carries on, handing back its argument
  // unchanged, so it is called without StopCode.
  EXPECT_EQ(rv.NearestLegal(2.5L), 2.5L);
  EXPECT_EQ(LastWarningCode, 11);
  EXPECT_EQ(con.Output(), "   Warning:  Function GenericRV.NearestLegal not defined.\n");
  con.Clear();

  ParmVector v;
  // Two free real parameters give the cursor somewhere to move; it would leave position 1 if
  // either call below stored or fetched a value.
  v.Init("RR", true);
  rv.ParmsToVector(v);
  EXPECT_EQ(LastWarningCode, 15);
  rv.ParmsFromVector(v);
  rv.ResetParm(1, 2);
  EXPECT_EQ(v.ValuePos, 1);  // nothing was written or read
  // ParmsFromVector and ResetParm raise the same text, so the second of them appears as a repeat
  // count instead of a plain second line.
  EXPECT_EQ(con.Output(),
            "   Warning:  Cannot report parameters for requested distrib.\n"
            "   Warning:  Cannot set parameters for requested distrib.\n"
            "   Warning:  Cannot set parameters for requested distrib. (repeated 2 times)\n");
  con.Clear();
  rv.BinsWrite("never-written.bins");
  EXPECT_EQ(LastWarningCode, 11);
  EXPECT_EQ(con.Output(), "   Warning:  BinsWrite only defined for bin-type approximations.\n");
}

// ---------------------------------------------------------------------------

TEST(IntegralCacheTable, ExactKeysAndCapacity) {
  IntegralCache c;
  // The arguments are table, from, to, n and value, so entry i covers 0 to i with n = 1 and holds
  // 10 * i. This fills the table to its capacity of 100.
  for (int i = 1; i <= 100; ++i) CacheAdd(c, 0, i, 1, 10.0L * i);
  EXPECT_EQ(c.Count, 100);
  CacheAdd(c, 0, 101, 1, 1010);  // the 101st distinct entry is not stored
  EXPECT_EQ(c.Count, 100);
  // Entries are numbered from 1, which leaves 0 free to mean "not found".
  EXPECT_EQ(CacheFind(c, 0, 101, 1), 0);
  int16_t i = CacheFind(c, 0, 37, 1);
  // Entries keep the order they were added in, so the key with upper limit 37 sits at index 37 and
  // holds 10 * 37 = 370. ASSERT stops here on a wrong index, before Entry is called with it.
  ASSERT_EQ(i, 37);
  EXPECT_EQ(c.Entry(i).Value, 370);
  EXPECT_EQ(CacheFind(c, 0, 37, 2), 0);           // n is part of the key
  EXPECT_EQ(CacheFind(c, 0, 37.0000001L, 1), 0);  // exact match only
  // The earlier calls left the centre at its default, so asking for 0.5 is a different key even
  // though limits and n agree.
  EXPECT_EQ(CacheFind(c, 0, 37, 1, 0.5L), 0);     // so is the centre
}

TEST(IntegralCacheTable, ClearCachesEmptiesAllThree) {
  GenericRV rv;
  CacheAdd(rv.XToNCache, 0, 1, 0, 1);
  CacheAdd(rv.XMuToNCache, 0, 1, 0, 1);
  CacheAdd(rv.CDFIntegralCache, 0, 1, 0, 1);
  rv.ClearCaches();
  EXPECT_EQ(rv.XToNCache.Count, 0);
  EXPECT_EQ(rv.XMuToNCache.Count, 0);
  EXPECT_EQ(rv.CDFIntegralCache.Count, 0);
  // The same key that was added above must now miss: a cleared table may not return an integral
  // computed before the parameters changed.
  EXPECT_EQ(CacheFind(rv.XToNCache, 0, 1, 0), 0);
}

// ---------------------------------------------------------------------------

TEST(ParmVectorOps, LettersAndFreeCount) {
  ParmVector v;
  v.Init("RFI", true);
  EXPECT_EQ(v.CountFree(), 2);
  EXPECT_FALSE(v.IsInteger[1]);
  EXPECT_TRUE(v.IsInteger[2]);
  // Each call answers for the next letter and moves on, giving true, false, true for R, F, I. Past
  // the last letter the answer stays false.
  EXPECT_TRUE(v.NextIsFree());
  EXPECT_FALSE(v.NextIsFree());
  EXPECT_TRUE(v.NextIsFree());
  EXPECT_FALSE(v.NextIsFree());
  EXPECT_FALSE(v.NextIsFree());
  v.Init("rfi", true);  // letters are compared upper-cased
  EXPECT_EQ(v.CountFree(), 2);
  EXPECT_TRUE(v.IsInteger[2]);
}

TEST(ParmVectorOps, TransformsRoundTrip) {
  ParmVector v;
  v.Init("RR", true);
  v.PutLowerBounded(4, 0);
  v.PutBounded(0.75L, 0, 1);
  EXPECT_EQ(v.ParmValues[1], 2);  // sqrt(4 - 0)
  // ln((0.75 - 0) / (1 - 0.75)) / 0.5 = 2 ln 3
  EXPECT_NEAR_REAL(v.ParmValues[2], 2 * std::log(3.0), 1e-15);
  // Values come back in the order they were put, so the cursor must return to the start before
  // reading. Undoing the transforms gives 2 * 2 + 0 = 4, and 1 / (1 + exp(-0.5 * 2 ln 3)) = 1 / (1
  // + 1/3) = 0.75.
  v.Rewind();
  EXPECT_NEAR_REAL(v.GetLowerBounded(0), 4, 1e-15);
  EXPECT_NEAR_REAL(v.GetBounded(0, 1), 0.75, 1e-15);
  // The cursor stands one past the two values read.
  EXPECT_EQ(v.ValuePos, 3);
}

TEST(ParmVectorOps, BoundedSaturatesAtTheLimits) {
  CapturedConsole con;
  ParmVector v;
  v.Init("RRRR", true);
  v.PutBounded(-5, 0, 1);  // at or below lo: lo is stored
  v.PutBounded(3, 0, 1);   // at or above hi: hi is stored
  // PutPlain stores raw numbers, which places extreme logits in slots 3 and 4 that PutBounded
  // would not produce from ordinary values.
  v.PutPlain(-30000);
  v.PutPlain(30000);
  EXPECT_EQ(v.ParmValues[1], 0);
  EXPECT_EQ(v.ParmValues[2], 1);
  v.Rewind();
  // These two reads skip slots 1 and 2, so that GetBounded starts on the extreme values.
  v.GetPlain();
  v.GetPlain();
  EXPECT_EQ(con.Output(), "");
  // The stored -30000 comes back as the lower limit 2 and 30000 as the upper limit 5. Each read
  // warns, and the second identical warning is printed with its count.
  EXPECT_EQ(v.GetBounded(2, 5), 2);
  EXPECT_EQ(LastWarningCode, 8);
  EXPECT_EQ(v.GetBounded(2, 5), 5);
  EXPECT_EQ(con.Output(),
            "   Warning:  Overflow in Logit.\n   Warning:  Overflow in Logit. (repeated 2 times)\n");
}

TEST(ParmVectorOps, WithoutTransformValuesPassUnchanged) {
  ParmVector v;
  // The false flag switches the transforms off. With it on, 4 above a bound of 1 would be stored
  // as sqrt(3); here it is stored and read as 4, and the bounds have no effect.
  v.Init("RRR", false);
  v.PutLowerBounded(4, 1);
  v.PutBounded(0.75L, 0, 1);
  v.PutPlain(-2);
  v.Rewind();
  EXPECT_EQ(v.GetLowerBounded(1), 4);
  EXPECT_EQ(v.GetBounded(0, 1), 0.75L);
  EXPECT_EQ(v.GetPlain(), -2);
}

// ---------------------------------------------------------------------------

namespace {

// Records what the dispatcher hands to the slots that take arrays.
class Recorder : public kestrum::test::PDFOnlyUniform {
 public:
  // Zero-based copies of what the slots received, so that they compare directly with vector
  // literals.
  std::vector<Real> xs, tops, props;
  std::vector<int> trials, counts;
  // Starts at -1, which no moment order in these tests uses, to show that RawMoment has not been
  // called.
  int rawN = -1;
  Real RawMoment(int16_t n) override {
    rawN = n;
    // The result carries the order, so one comparison proves both which slot ran and what n it was
    // given. The array slots return -1, -2 and -3 for the same purpose.
    return 100 + n;
  }
  Real LnLikelihood(int32_t n, const Real x[]) override {
    // Data arrays are 1-based: element 0 is skipped and the n scores are x[1] to x[n].
    xs.assign(x + 1, x + 1 + n);
    return -1;
  }
  Real BinsChiSquare(int32_t n, const Real t[], const Real p[]) override {
    // The n bins have n + 1 edges, t[0] to t[n], so this copy starts at element 0, while the
    // proportions start at 1.
    tops.assign(t, t + 1 + n);
    props.assign(p + 1, p + 1 + n);
    return -2;
  }
  Real YNLnLikelihood(int32_t n, const Real x[], const int16_t tr[], const int16_t co[]) override {
    xs.assign(x + 1, x + 1 + n);
    trials.assign(tr + 1, tr + 1 + n);
    counts.assign(co + 1, co + 1 + n);
    return -3;
  }
};

}  // namespace

TEST(ResultFromFuncTypeDispatch, CallsTheSlotOfEachCode) {
  CapturedConsole con;
  Recorder rv;
  const Real a26[] = {2.6L};
  // The order arrives as a Real and is rounded to an integer: 2.6 becomes 3, and the recorder
  // answers 100 + 3 = 103.
  EXPECT_EQ(rv.ResultFromFuncType(8, a26), 103);  // RawMoment(3)
  const Real a25[] = {2.5L};
  rv.ResultFromFuncType(8, a25);
  EXPECT_EQ(rv.rawN, 2);  // a half goes to the even integer
  const Real a35[] = {3.5L};
  rv.ResultFromFuncType(8, a35);
  EXPECT_EQ(rv.rawN, 4);
  const Real half[] = {0.5L};
  EXPECT_EQ(rv.ResultFromFuncType(1, half), 1);  // PDF
  EXPECT_EQ(rv.ResultFromFuncType(24, {}), 0);   // LowerBound
  EXPECT_EQ(rv.ResultFromFuncType(25, {}), 1);   // UpperBound
  EXPECT_EQ(con.Output(), "");
}

TEST(ResultFromFuncTypeDispatch, UnknownCodesWarn) {
  CapturedConsole con;
  Recorder rv;
  for (FuncType ft : {0, 21, 31, -1}) {
    // Cleared on each pass, so a code left by the previous one cannot satisfy the check below.
    LastWarningCode = 0;
    EXPECT_EQ(rv.ResultFromFuncType(ft, {}), 0);
    EXPECT_EQ(LastWarningCode, 15);
  }
  // Searches for the line instead of comparing the whole output, because four identical warnings
  // also leave repeat counts behind.
  EXPECT_NE(con.Output().find(
                "   Warning:  GenericRV.ResultFromFuncType cannot located requested function.\n"),
            std::string::npos);
}

TEST(ResultFromFuncTypeDispatch, PacksTheDataArrays) {
  Recorder rv;
  // The first element is the number of scores, and the scores follow it.
  const Real ll[] = {3, 0.1L, 0.2L, 0.3L};
  EXPECT_EQ(rv.ResultFromFuncType(22, ll), -1);
  EXPECT_EQ(rv.xs, (std::vector<Real>{0.1L, 0.2L, 0.3L}));

  // a1 = 2n + 2 for n bins; a2 = tops[0]; then props[i], tops[i] in turns.
  const Real bins[] = {6, 0.0L, 0.4L, 0.5L, 0.6L, 1.0L};
  // The leading 6 equals 2 * 2 + 2, so there are two bins. Edge 0.0 comes first, then the pairs
  // 0.4, 0.5 and 0.6, 1.0 are split into proportions and upper edges.
  EXPECT_EQ(rv.ResultFromFuncType(23, bins), -2);
  EXPECT_EQ(rv.tops, (std::vector<Real>{0.0L, 0.5L, 1.0L}));
  EXPECT_EQ(rv.props, (std::vector<Real>{0.4L, 0.6L}));

  // The count n = 2 is followed by n scores, n trial numbers and n counts, seven elements in all.
  // Trials and counts become integers, so 4.4 arrives as 4.
  const Real yn[] = {2, 0.25L, 0.75L, 10, 20, 3, 4.4L};
  EXPECT_EQ(rv.ResultFromFuncType(30, yn), -3);
  EXPECT_EQ(rv.xs, (std::vector<Real>{0.25L, 0.75L}));
  EXPECT_EQ(rv.trials, (std::vector<int>{10, 20}));
  EXPECT_EQ(rv.counts, (std::vector<int>{3, 4}));
}

// ---------------------------------------------------------------------------

namespace {

// Adds one to the caller's counter when destroyed. The counter is held by reference, so it must be
// declared before the object and outlive it.
class Counted : public kestrum::test::PDFOnlyUniform {
 public:
  explicit Counted(int& destroyed) : destroyed_(destroyed) {}
  ~Counted() override { ++destroyed_; }

 private:
  int& destroyed_;
};

class Owner : public GenericRV {
 public:
  // The base class is constructed before these members, so OwnsComponents already has its value
  // when the holders receive it.
  Component<> first{OwnsComponents};
  Component<Counted> second{OwnsComponents};
};

}  // namespace

TEST(ComponentOwnership, OwnerDestroysWhatItOwnsExactlyOnce) {
  int destroyed = 0;
  {
    Owner o;
    o.first.Own(std::make_unique<Counted>(destroyed));
    o.second.Own(std::make_unique<Counted>(destroyed));
    o.first.Own(std::make_unique<Counted>(destroyed));  // replacing destroys the earlier one
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(o.second->Description, "PDFOnlyUniform");
  }
  // One object went when first was refilled, and the other two went with the owner at the end of
  // the block: 1 + 2 = 3. A double destruction would show as a larger number.
  EXPECT_EQ(destroyed, 3);
}

TEST(ComponentOwnership, ExistingObjectIsLeftAloneWhenNotOwned) {
  int destroyed = 0;
  // Lives on the stack, so an owner that deleted it would destroy it twice. Its own destructor
  // runs after the last check and is therefore not in the counts below.
  Counted existing(destroyed);
  {
    Owner o;
    // Set before the object is handed over, since owning is the default.
    o.OwnsComponents = false;
    o.second.Borrow(&existing);
    EXPECT_EQ(o.second.get(), &existing);
  }
  EXPECT_EQ(destroyed, 0);
  {
    Owner o;
    o.first.Own(std::unique_ptr<Counted>(new Counted(destroyed)));  // an object handed over and owned
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(ParmVectorOps, HoldsAtMost1500FreeParameters) {
  CapturedConsole con;
  ParmVector v;
  // One R per parameter fills the vector to its limit, and with transforms off the values 1 to
  // 1500 can be compared as they are.
  v.Init(std::string(1500, 'R'), false);
  EXPECT_EQ(v.CountFree(), 1500);
  for (int i = 1; i <= 1500; ++i) v.PutPlain(i);
  v.Rewind();
  Real last = 0;
  for (int i = 1; i <= 1500; ++i) last = v.GetPlain();
  EXPECT_EQ(last, 1500);
  // The reads have moved the cursor past slot 1500, so one more value has no place. The put ends
  // in a fatal stop with exit code 1 instead of writing beyond the end.
  EXPECT_EQ(StopCode([&] { v.PutPlain(1501); }), 1);
  EXPECT_EQ(con.Output(),
            "Halted by URunAbor because:\nParmVector holds at most 1500 free parameters.\n");
}

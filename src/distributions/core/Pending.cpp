// Base bodies still being written; each call is a programming error until
// the generic routes and the moments are in.
#include "distributions/core/GenericRV.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

// The argument must be a string literal, because adjacent literals are joined at compile time:
// "Random" gives "GenericRV.Random (not available yet)". The bodies that use the macro hold no
// return statement, so those with a Real result rely on AbstractCall not coming back. If it did
// return, control would run off the end of the function, which is undefined behaviour.
#define KESTRUM_PENDING(name) AbstractCall("GenericRV." name " (not available yet)")

Real GenericRV::Random() { KESTRUM_PENDING("Random"); }
// NewtonQuantileBand multiplies this value by x and divides it by the CDF, or by one minus the
// CDF, to get the slope of its Newton step. A body therefore has to be the derivative of what CDF
// returns.
Real GenericRV::PDF(Real) { KESTRUM_PENDING("PDF"); }
Real GenericRV::CDF(Real) { KESTRUM_PENDING("CDF"); }
Real GenericRV::MGF(Real) { KESTRUM_PENDING("MGF"); }
Real GenericRV::InverseCDF(Real) { KESTRUM_PENDING("InverseCDF"); }
Real GenericRV::IntegralXToNxPDF(Real, Real, int16_t) { KESTRUM_PENDING("IntegralXToNxPDF"); }
Real GenericRV::IntegralX_muToNxPDF(Real, Real, Real, int16_t) { KESTRUM_PENDING("IntegralX_muToNxPDF"); }
Real GenericRV::CDFIntegral(Real, Real, int16_t) { KESTRUM_PENDING("CDFIntegral"); }
Real GenericRV::RawMoment(int16_t) { KESTRUM_PENDING("RawMoment"); }
Real GenericRV::CenMoment(int16_t) { KESTRUM_PENDING("CenMoment"); }
Real GenericRV::ConditionalRawMoment(Real, Real, int16_t) { KESTRUM_PENDING("ConditionalRawMoment"); }
Real GenericRV::ConditionalCenMoment(Real, Real, int16_t) { KESTRUM_PENDING("ConditionalCenMoment"); }
Real GenericRV::Median() { KESTRUM_PENDING("Median"); }
Real GenericRV::Mean() { KESTRUM_PENDING("Mean"); }
Real GenericRV::Variance() { KESTRUM_PENDING("Variance"); }
Real GenericRV::SD() { KESTRUM_PENDING("SD"); }
Real GenericRV::CV() { KESTRUM_PENDING("CV"); }
Real GenericRV::SkewCubeRoot() { KESTRUM_PENDING("SkewCubeRoot"); }
Real GenericRV::Skewness() { KESTRUM_PENDING("Skewness"); }
Real GenericRV::Kurtosis() { KESTRUM_PENDING("Kurtosis"); }
Real GenericRV::Hazard(Real) { KESTRUM_PENDING("Hazard"); }
// An array parameter is a plain pointer in C++, so a body cannot learn the length of the data from
// it.
Real GenericRV::LnLikelihood(int32_t, const Real[]) { KESTRUM_PENDING("LnLikelihood"); }
Real GenericRV::YNLnLikelihood(int32_t, const Real[], const int16_t[], const int16_t[]) { KESTRUM_PENDING("YNLnLikelihood"); }
Real GenericRV::YNChiSquare(int32_t, const Real[], const int16_t[], const int16_t[]) { KESTRUM_PENDING("YNChiSquare"); }
Real GenericRV::YNLnLikelihoodGuess(int16_t, int32_t, const Real[], const int16_t[], const int16_t[]) { KESTRUM_PENDING("YNLnLikelihoodGuess"); }
Real GenericRV::YNChiSquareGuess(int16_t, int32_t, const Real[], const int16_t[], const int16_t[]) { KESTRUM_PENDING("YNChiSquareGuess"); }
Real GenericRV::BinsChiSquare(int32_t, const Real[], const Real[]) { KESTRUM_PENDING("BinsChiSquare"); }
Real GenericRV::SemiIQR() { KESTRUM_PENDING("SemiIQR"); }
Real GenericRV::MeanMedianSkew() { KESTRUM_PENDING("MeanMedianSkew"); }
Real GenericRV::PctileSkew(Real) { KESTRUM_PENDING("PctileSkew"); }
void GenericRV::PlotFunction(FuncType, Real, Real) { KESTRUM_PENDING("PlotFunction"); }
// Both parameters are references, and this body assigns neither, so the caller's variables keep
// their values.
void GenericRV::PlotRange(Real&, Real&) { KESTRUM_PENDING("PlotRange"); }
Real GenericRV::MomentFitError(int32_t, const Real[]) { KESTRUM_PENDING("MomentFitError"); }
Real GenericRV::PctileFitError(int32_t, const Real[], const Real[]) { KESTRUM_PENDING("PctileFitError"); }
// From here on the routes have bodies and messages of their own, so the text tells whether
// CDFBySum or CDFByIntegration was reached, not merely CDF.
Real GenericRV::RandomByWalk() { KESTRUM_PENDING("RandomByWalk"); }
Real GenericRV::RandomByInverse() { KESTRUM_PENDING("RandomByInverse"); }
Real GenericRV::PDFByJump(Real) { KESTRUM_PENDING("PDFByJump"); }
Real GenericRV::PDFByDifference(Real) { KESTRUM_PENDING("PDFByDifference"); }
Real GenericRV::CDFBySum(Real) { KESTRUM_PENDING("CDFBySum"); }
Real GenericRV::CDFByIntegration(Real) { KESTRUM_PENDING("CDFByIntegration"); }
Real GenericRV::MGFBySum(Real) { KESTRUM_PENDING("MGFBySum"); }
Real GenericRV::MGFByIntegration(Real) { KESTRUM_PENDING("MGFByIntegration"); }
Real GenericRV::InverseCDFDiscrete(Real) { KESTRUM_PENDING("InverseCDFDiscrete"); }
// RetraceInverseCDFBySearch hands over to this method when its band is unusable, when p lies
// outside the CDF values at the bounds and when its bisection does not converge. It also repeats
// this search's steps and constants, so the two have to be changed together.
Real GenericRV::InverseCDFBySearch(Real) { KESTRUM_PENDING("InverseCDFBySearch"); }
Real GenericRV::IntegralXToNxPDFBySum(Real, Real, int16_t) { KESTRUM_PENDING("IntegralXToNxPDFBySum"); }
Real GenericRV::IntegralXToNxPDFByIntegration(Real, Real, int16_t) { KESTRUM_PENDING("IntegralXToNxPDFByIntegration"); }
Real GenericRV::IntegralX_muToNxPDFBySum(Real, Real, Real, int16_t) { KESTRUM_PENDING("IntegralX_muToNxPDFBySum"); }
Real GenericRV::IntegralX_muToNxPDFByIntegration(Real, Real, Real, int16_t) { KESTRUM_PENDING("IntegralX_muToNxPDFByIntegration"); }

}  // namespace kestrum

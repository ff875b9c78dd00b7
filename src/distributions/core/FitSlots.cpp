// Temporary base bodies of the fit operations. The estimation engine replaces
// this file with the real fits; until then a call is a programming error.
#include "distributions/core/GenericRV.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

// The parameters stay unnamed because the body reads none of them: the data arrays are not looked
// at and the object's own parameters are left as they were. A family that overrides the operation
// comes here only if it calls the base by name.
void GenericRV::MomentFit(int32_t, const Real[], const std::string&) {
  AbstractCall("GenericRV.MomentFit (fits not available yet)");
}
void GenericRV::PctileFit(int32_t, const Real[], const Real[], const std::string&) {
  AbstractCall("GenericRV.PctileFit (fits not available yet)");
}
void GenericRV::ChiSqFit(int32_t, const Real[], const Real[], const std::string&) {
  AbstractCall("GenericRV.ChiSqFit (fits not available yet)");
}
void GenericRV::MLFit(int32_t, const Real[], const std::string&) {
  AbstractCall("GenericRV.MLFit (fits not available yet)");
}
void GenericRV::YNMLFit(int32_t, const Real[], const int16_t[], const int16_t[],
                        const std::string&) {
  // The text names the operation, so the message tells which slot was reached without an override.
  // Keep it in step with the method's name.
  AbstractCall("GenericRV.YNMLFit (fits not available yet)");
}
void GenericRV::YNChiSqFit(int32_t, const Real[], const int16_t[], const int16_t[],
                           const std::string&) {
  AbstractCall("GenericRV.YNChiSqFit (fits not available yet)");
}
// The leading int16_t is the m of the declaration and comes before the count n, unlike in YNMLFit.
void GenericRV::YNMLFitGuess(int16_t, int32_t, const Real[], const int16_t[], const int16_t[],
                             const std::string&) {
  AbstractCall("GenericRV.YNMLFitGuess (fits not available yet)");
}
void GenericRV::YNChiSqFitGuess(int16_t, int32_t, const Real[], const int16_t[],
                                const int16_t[], const std::string&) {
  AbstractCall("GenericRV.YNChiSqFitGuess (fits not available yet)");
}

}  // namespace kestrum

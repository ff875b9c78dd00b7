// The ex-Wald distribution given by the mean WaldMean and standard deviation
// WaldSD of its Wald stage and the mean ExpMean of its exponential stage. A
// Wald stage with unit diffusion, boundary WaldMean^1.5/WaldSD and drift
// boundary/WaldMean has that mean and standard deviation. All three
// parameters are free in a fit. Everything but the initialisation and the
// exchange of parameters is the ex-Wald's.
#pragma once
#include "distributions/families/ExWald.hpp"

namespace kestrum {

class ExWaldMSMRV : public ExWaldRV {
 public:
  Real WaldMean = 1;
  Real WaldSD = 1;
  Real ExpMean = 1;

  ExWaldMSMRV();
  // A second new slot, the family's own initialisation.
  virtual void Init(Real waldMean, Real waldSD, Real expMean);

 private:
  // The ex-Wald's slot stays in the table, but an ExWaldMSM is initialised
  // by its own parameters.
  using ExWaldRV::Init;
};
}  // namespace kestrum

// The start functions of the elementary family units. Each registers the
// families of its unit; FamilyUnitsStart calls them all, in unit order (the
// order of the registry and of --families).
#pragma once

namespace kestrum {

void FamilyUnitsStart();

void NormalUnitStart();  // also creates StandardNormal
void ExponentialUnitStart();  // also creates StandardExponential
void UniformUnitStart();  // also creates StandardUniform
void GammaUnitStart();  // also fills the table of small logarithms
void BetaUnitStart();  // also fills the table of small logarithms
void LogNormalUnitStart();
void WeibullUnitStart();
void ExGaussianUnitStart();
void ExGaussMnUnitStart();
void ExGaussRatUnitStart();
void ExpoNoUnitStart();
void Wald3UnitStart();
void ExWaldUnitStart();
void ExWaldMnUnitStart();
void ExWaldMSMUnitStart();
void ExpSumUnitStart();
void ExpSumTUnitStart();
void tUnitStart();
void FUnitStart();
void ChiSquareUnitStart();
void ChiUnitStart();
void NoncentralFUnitStart();
void StudRngUnitStart();
void rPearsonUnitStart();
void LillieforsUnitStart();
void GearyUnitStart();
void CauchyUnitStart();
void LogisticUnitStart();
void LaPlaceUnitStart();
void ExtremeValUnitStart();
void Pareto1UnitStart();
void RayleighUnitStart();
void TriangularUnitStart();
void TriangularGUnitStart();
void HyperTanUnitStart();
void NakaRushtonUnitStart();
void GenErrUnitStart();
void CosineUnitStart();
void QuickUnitStart();
void UniGapUnitStart();
void RNGammaUnitStart();
void UniformIntUnitStart();
void ListUnitStart();
void GeometricUnitStart();
void ConstantUnitStart();
void PoissonUnitStart();
void BinomialUnitStart();
void QuantalUnitStart();
void ZfromPUnitStart();
void YNdPrimeUnitStart();
void APrimeUnitStart();

}  // namespace kestrum

// The start functions of the derived family units. Each registers the
// families of its unit; DerivedUnitsStart calls them all, in unit order, after
// the elementary families. A new derived unit adds its declaration here and
// its call in DerivedUnits.cpp.
#pragma once

namespace kestrum {

void DerivedUnitsStart();

void LinearTransUnitStart();
void PowerTransUnitStart();
void LnTransUnitStart();
void ExpTransUnitStart();
void InverseTransUnitStart();
void ArcsinTransUnitStart();
void TruncatedUnitStart();  // Truncated and TruncatedP
void BoundedUnitStart();    // Bounded and BoundedP
// Mixtures.
void MixtureUnitStart();
void InfMixUnitStart();
// Sums and differences.
void ConvolutionUnitStart();
void DifferenceUnitStart();
// OrderIID, OrdExp, Order, OrdBinary, MinBound.
void OrderStatisticsUnitStart();
// Histogram, Polygon, FreqPolygon, BinCen and their approximating forms.
void BinsUnitStart();

}  // namespace kestrum

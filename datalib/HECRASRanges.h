// The model reader's ranges as the conversion checks against them (internal to the conversion's
// files): the values of the geometry file in its own unit, as the model file will hold them,
// turned into engine units and held against engine/ModelRanges.h, the one table of what a model
// may hold.
#pragma once

#include <string>

#include "engine/ModelRanges.h"

namespace VQXHECRASDataLib {

// The notations in which the converted model file is written, and so read back below: decimals
// of the fixed notation (the node rows' columns), and significant digits of the default notation
// (the cross sections, water levels and discharges).
inline constexpr int FixedDecimals = 6;
inline constexpr int DefaultDigits = 6;

// The value as the model file holds it: written in fixed notation with FixedDecimals decimals,
// or in the default notation of DefaultDigits significant digits, and read back.
double WrittenFixed(double value);
double WrittenDefault(double value);

// True when the value, in the unit of a model of the unit system (0 imperial, otherwise
// metric) and turned into engine units as the model reader turns it, lies in the range of
// quantity q (false for a value that is not finite).
bool ModelHolds(Quantity q, double value, int unitSystem);

// The value with the unit the file gives it: "3e+09 m", "12 cfs", "0.5 mi", "0.035".
std::string ValueText(Quantity q, double value, int unitSystem);
// The range of quantity q in engine units, as the model reader names it: "length from -1e+09
// to 1e+09 m".
std::string RangeText(Quantity q);

}  // namespace VQXHECRASDataLib

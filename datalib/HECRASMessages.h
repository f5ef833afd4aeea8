// The failure texts of the HEC-RAS conversion, by code (internal to the conversion's files).
#pragma once

#include "datalib/HECRASData.h"

namespace VQXHECRASDataLib {

// A failed result of code, its reason the code's text filled with the arguments as printf
// fills them (each code's text says what it takes).
VQXConversionResult ConversionFailure(int code, ...);

// How messages name a river station: as the file spells it, "(none)" when it is blank.
std::string StationName(const std::string& riverStation);

// A count of things in a text: n and one (n of 1) or many ("1 cross section", "3 cross
// sections").
std::string CountText(std::size_t n, const char* one, const char* many);

}  // namespace VQXHECRASDataLib

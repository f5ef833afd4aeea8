#include "datalib/HECRASRanges.h"

#include <charconv>
#include <cstdio>
#include <system_error>

#include "engine/Units.h"

namespace VQXHECRASDataLib {

namespace {

double RoundTrip(double value, std::chars_format format, int precision)
{
    // Fixed notation of the largest doubles needs 309 digits before the point.
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (written.ec != std::errc()) return value;
    double read = value;
    std::from_chars(buffer, written.ptr, read, format);
    return read;
}

// The factor by which the model reader turns a value of quantity q into engine units, under
// the units of the converted file rather than those of the model loaded in the engine.
double EngineFactor(Quantity q, int unitSystem)
{
    const UnitFactors factors = UnitFactorsOf(unitSystem);
    return UnitFactor(q, factors.Length, factors.Distance);
}

const char* FileUnit(Quantity q, int unitSystem)
{
    const bool imperial = unitSystem == ImperialUnits;
    switch (q) {
    case AsLength: return imperial ? " ft" : " m";
    case AsStation: return imperial ? " mi" : " km";
    case AsArea: return imperial ? " sq ft" : " m2";
    case AsDischarge: return imperial ? " cfs" : " cms";
    default: return "";
    }
}

}  // namespace

double WrittenFixed(double value)
{
    return RoundTrip(value, std::chars_format::fixed, FixedDecimals);
}

double WrittenDefault(double value)
{
    return RoundTrip(value, std::chars_format::general, DefaultDigits);
}

bool ModelHolds(Quantity q, double value, int unitSystem)
{
    const QuantityRange& range = RangeOf(q);
    const double engine = value * EngineFactor(q, unitSystem);
    return Holds(range, engine);
}

std::string ValueText(Quantity q, double value, int unitSystem)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.12g%s", value, FileUnit(q, unitSystem));
    return text;
}

std::string RangeText(Quantity q)
{
    const QuantityRange& range = RangeOf(q);
    char text[128];
    std::snprintf(text, sizeof text, "%s from %g to %g%s", range.name, range.low, range.high, range.unit);
    return text;
}

}  // namespace VQXHECRASDataLib

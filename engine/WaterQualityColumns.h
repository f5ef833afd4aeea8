// The numbers of a water-quality file: for each one the water-quality reader reads (a setting
// or a coefficient of the header, a value of a node row, a column of a boundary series), the
// engine field it fills, the name messages give it and the quantity whose range the reader takes
// it in. The reader reads and the writer writes and checks by these tables, so a field is added
// or changed in one place and what the writer writes, the reader takes.
#pragma once

#include <iterator>
#include <limits>
#include <span>
#include <string_view>

#include "engine/EngineData.h"
#include "engine/ModelRanges.h"
#include "engine/Units.h"

// Water-quality model types (WQFileType).
enum WQFileTypeCode { WQNutrients = 0, WQHeavyMetals = 1, WQXenobiotics = 2 };

// What a number of a water-quality file is, for the range the reader takes it in: a setting, a
// coefficient, a node value or a concentration of a series (any finite number), the acid or the
// base flag, a time of a series (hours in the file), the tolerance of the water-quality solution
// (above 0).
enum WQQuantity { WQAnyNumber, WQFlag, WQSeriesTime, WQTolerance, WQQuantityCount };

// The ranges in the order of WQQuantity, in the reader's units. A series time reaches as far as
// the model file's times; a tolerance is above 0.
inline constexpr QuantityRange WQRanges[] = {
    {"number", -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), ""},
    {"flag", 0, 1, ""},
    {"time", -1e13, 1e13, " s"},
    {"tolerance", std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(), ""},
};
static_assert(std::size(WQRanges) == WQQuantityCount, "a range for every kind of number");

// The range of a kind of number in the reader's units (seconds for series times); the reader
// refuses a number outside it. Every path that writes water-quality data checks against it.
inline const QuantityRange& WQRangeOf(WQQuantity q)
{
    return WQRanges[q];
}
// The factor that turns a file value of the kind into the reader's units.
inline double WQUnitFactor(WQQuantity q)
{
    return q == WQSeriesTime ? SecondsPerHour : 1;
}
// True when v, in the reader's units, lies in the range of q (false for a value that is no
// number).
inline bool InWQRange(WQQuantity q, double v)
{
    return Holds(WQRanges[q], v);
}

// A setting of the water-quality solution (equation system 3) in the header, after the type and
// the two counts.
struct WQSettingLine {
    const char* key;               // " WQ Theta"
    double EquationSystem::*real;  // the field of a real setting, or null
    int EquationSystem::*integer;  // the field of a whole-number setting, or null
    WQQuantity quantity;           // of a real setting
};
// The upwinding coefficient, the upwinding updating, theta and the tolerance, in file order.
inline constexpr int WQSettingCount = 4;
std::span<const WQSettingLine, WQSettingCount> WQSettingLines();

// A coefficient line of the header: label, separator, value, line end.
struct WQCoefficientLine {
    const char* label;           // ends with the coefficient's symbol in parentheses
    double ModelControl::*real;  // a real coefficient, or null
    int ModelControl::*flag;     // the acid or the base flag, or null
    const char* separator;
    const char* end;
    WQQuantity quantity;  // WQAnyNumber for a real coefficient, WQFlag for a flag
};
// The coefficient lines of a type in file order: the metal lines and, for xenobiotics, their
// own after them. A type other than 0-2 has none.
struct WQCoefficientLines {
    std::span<const WQCoefficientLine> parts[2];
    int count = 0;
};
WQCoefficientLines WQCoefficientLinesOf(int type);
// The symbol a coefficient line ends with ("KBOD", "bacid"), which messages name it by.
std::string_view WQCoefficientSymbol(const WQCoefficientLine& line);

// One of the six values of a node row: its name and quantity.
struct WQValueColumn {
    const char* name;  // "DO", "Cdw"
    WQQuantity quantity;
};
// The six values of a node row of a type in file order: the node's WQValues for nutrients, its
// MetalValues for heavy metals and xenobiotics.
std::span<const WQValueColumn, 6> WQNodeColumnsOf(int type);

// A column of a row of an inflow's series: its name, its column of
// WQBoundaryHydrograph::Columns and its quantity.
struct WQSeriesColumn {
    const char* name;  // "time", "DO", "Cdw"
    int column;
    WQQuantity quantity;
};
// The columns of a row of an inflow's series of a type in file order: the time, then the six
// nutrient concentrations or the three of heavy metals and xenobiotics.
std::span<const WQSeriesColumn> WQSeriesColumnsOf(int type);

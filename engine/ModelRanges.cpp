// The ranges of the numbers of a model file.
#include "engine/ModelRanges.h"

#include <iterator>
#include <limits>

#include "engine/EngineData.h"
#include "engine/TimeStepping.h"
#include "engine/Units.h"

namespace {

// In the order of Quantity.
constexpr QuantityRange QuantityRanges[] = {
    {"number", -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), ""},
    {"length", -1e9, 1e9, " m"},
    {"station", -1e9, 1e9, " m"},
    {"area", -1e18, 1e18, " m2"},
    {"discharge", -1e9, 1e9, " m3/s"},
    {"velocity", -1e3, 1e3, " m/s"},
    {"time", -1e13, 1e13, " s"},
    {"Manning n or roughness height", -100, 100, ""},
    {"temperature", -273.15, 1000, " degC"},
    {"sinuosity", 0, 100, ""},
    {"fraction", 0, 1, ""},
    // A fraction of the volume or the surface; a run's own state carries round-off beyond 0
    // and 1, which a saved state must read back with.
    {"concentration", -1e-3, 1 + 1e-3, ""},
    {"ice area", 0, 1e18, " m2"},
    {"solar radiation", 0, 1e4, " W/m2"},
    {"coefficient", -1e9, 1e9, ""},
    {"frazil concentration", -1, 0.999, ""},
};
// RangeOf indexes this table by Quantity, so a missing or extra row would shift every range after
// it; the assertion ties the row count to QuantityCount, while the order rests on the rows being
// written as the enum runs.
static_assert(std::size(QuantityRanges) == QuantityCount, "a range for every quantity");

// The fields of a start date.
constexpr int FirstMonth = 1, LastMonth = 12;
constexpr int FirstDay = 1, LastDay = 31;
constexpr int LastHour = 23;
constexpr int LastMinute = 59;
constexpr int LastSecond = 59;

}  // namespace

// No bounds check is made here: q must lie below QuantityCount.
const QuantityRange& RangeOf(Quantity q)
{
    return QuantityRanges[q];
}

double UnitFactor(Quantity q)
{
    // Reads the factors the control block holds at the time of the call, so a value converted
    // before the header has set the unit system uses whatever factors were there before.
    return UnitFactor(q, g_ModelControl.LengthFactor, g_ModelControl.DistanceFactor);
}

double UnitFactor(Quantity q, double lengthFactor, double distanceFactor)
{
    const double L = lengthFactor;
    switch (q) {
    case AsLength:
    case AsVelocity: return L;
    // With distanceFactor 1000 and lengthFactor 1, a station of 2.5 in the file becomes 2.5 × 1000
    // × 1 = 2500 m.
    case AsStation: return distanceFactor * L;
    case AsArea:
    case AsIceArea: return L * L;
    case AsDischarge: return L * L * L;
    case AsHours: return SecondsPerHour;
    // Quantities without a factor pass unchanged, AsNumber included, though the model scanner
    // skips the conversion for AsNumber.
    default: return 1;
    }
}

bool IsKnownFileType(int fileType)
{
    return fileType >= FileTypeOpenWater && fileType <= FileTypeThermalIce;
}

bool IsSoundTimeStep(double deltaT)
{
    return deltaT > 0;
}

bool IsSoundMaxTimeStep(double maxDeltaT)
{
    return maxDeltaT >= MinimumTimeStep;
}

bool IsStartDateInRange(const int date[6])
{
    const int* d = date;
    // The year, d[0], is not checked, and day 31 passes for every month.
    return d[1] >= FirstMonth && d[1] <= LastMonth && d[2] >= FirstDay && d[2] <= LastDay && d[3] >= 0 &&
           d[3] <= LastHour && d[4] >= 0 && d[4] <= LastMinute && d[5] >= 0 && d[5] <= LastSecond;
}

bool IsIceRoughnessMode(int mode)
{
    return mode >= 0 && mode <= LastIceRoughnessMode;
}

bool HasTooManyLevels(int sectionCode)
{
    // The check is symmetric: a code of MaxSectionLevels or -MaxSectionLevels still passes.
    return sectionCode > MaxSectionLevels || sectionCode < -MaxSectionLevels;
}

bool HasTooFewLevels(int sectionCode)
{
    // A code of 0 passes here; the reader takes 0 as a rectangular node with no table.
    return sectionCode == 1 || sectionCode == -1;
}

bool IsRectWidthInRange(double width)
{
    // A NaN fails both comparisons and so is refused.
    return width >= NarrowestWidth && width <= WidestWidth;
}

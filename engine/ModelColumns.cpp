// The columns of a node row of a model file.
#include "engine/ModelColumns.h"

namespace {

// Builds an integer column: only the int field is set, and both double fields are null.
constexpr NodeColumn Int(const char* name, int NodeRecord::*field)
{
    return {name, IntegerColumn, AsNumber, field, nullptr, nullptr};
}

// Builds a real column, written "%.12g". sectionField defaults to null and names the field written
// instead at a node with a cross section, as Bws does below with TopWidth.
constexpr NodeColumn Real(const char* name, Quantity quantity, double NodeRecord::*field,
                          double NodeRecord::*sectionField = nullptr)
{
    return {name, RealColumn, quantity, nullptr, field, sectionField};
}

// Like Real, but written "%.4f" and never with a section field.
constexpr NodeColumn Fixed(const char* name, Quantity quantity, double NodeRecord::*field)
{
    return {name, FixedColumn, quantity, nullptr, field, nullptr};
}

// The order of entries is the order of the columns in every node row. The thirteen entries match
// the count NodeRowColumns states, so adding, removing or reordering one changes the file format.
constexpr NodeColumn CommonColumns[] = {
    Int("Node #", &NodeRecord::Number),
    Real("HECRAS RS", AsNumber, &NodeRecord::RiverStation),
    Int("section code", &NodeRecord::SectionCode),
    Int("reach #", &NodeRecord::Reach),
    Fixed("easting", AsLength, &NodeRecord::Easting),
    Fixed("northing", AsLength, &NodeRecord::Northing),
    Real("x", AsStation, &NodeRecord::Chainage),
    Real("invert", AsLength, &NodeRecord::Invert),
    Real("nRect", AsRoughness, &NodeRecord::ManningN),
    Real("Bws", AsLength, &NodeRecord::RectWidth, &NodeRecord::TopWidth),
    Int("hydro code", &NodeRecord::HydroCode),
    Real("WSE", AsLength, &NodeRecord::Stage),
    Real("Q", AsDischarge, &NodeRecord::Discharge),
};

// Follows the common columns in a static ice model.
constexpr NodeColumn StaticIceColumns[] = {
    Real("Cice", AsConcentration, &NodeRecord::IceConcentration),
    Real("tIce", AsLength, &NodeRecord::IceThickness),
    Real("iceroughness", AsRoughness, &NodeRecord::IceRoughness),
    Int("iceroughness mode", &NodeRecord::IceRoughnessMode),
    Int("jam flag", &NodeRecord::JamFlag),
};

// The heading "UIce" differs from the thermal table's "Uice" although both fill IceVelocity:
// headings belong to the file type's table, not to the field.
constexpr NodeColumn DynamicIceColumns[] = {
    Real("UIce", AsVelocity, &NodeRecord::IceVelocity),
    Real("Cice", AsConcentration, &NodeRecord::IceConcentration),
    Real("ASolid", AsIceArea, &NodeRecord::SolidIceArea),
    Real("iceroughness", AsRoughness, &NodeRecord::IceRoughness),
    Int("iceroughness mode", &NodeRecord::IceRoughnessMode),
};

constexpr NodeColumn ThermalIceColumns[] = {
    Real("Uice", AsVelocity, &NodeRecord::IceVelocity),
    Real("Tw", AsTemperature, &NodeRecord::WaterTemp),
    Real("Cfrazil", AsFrazilConcentration, &NodeRecord::FrazilConcentration),
    Real("AAnchor", AsIceArea, &NodeRecord::AnchorIceArea),
    Real("Cice", AsConcentration, &NodeRecord::IceConcentration),
    Real("ASlush", AsIceArea, &NodeRecord::SlushArea),
    Real("AUnderSlush", AsIceArea, &NodeRecord::UnderSlushArea),
    Real("ASolid", AsIceArea, &NodeRecord::SolidIceArea),
    Real("BborderLDB", AsLength, &NodeRecord::BorderWidthLeft),
    Real("BborderRDB", AsLength, &NodeRecord::BorderWidthRight),
    Real("ABorder", AsIceArea, &NodeRecord::BorderIceArea),
    Real("iceroughness", AsRoughness, &NodeRecord::IceRoughness),
    Int("iceroughness mode", &NodeRecord::IceRoughnessMode),
    Int("zonenumber", &NodeRecord::ZoneNumber),
    Real("hwa", AsCoefficient, &NodeRecord::Hwa),
    Real("jwa", AsCoefficient, &NodeRecord::Jwa),
    Real("kwa", AsCoefficient, &NodeRecord::Kwa),
    Real("Froudemax", AsCoefficient, &NodeRecord::FroudeMax),
    Real("hia", AsCoefficient, &NodeRecord::Hia),
};

// The middle member is the index in BoundaryHydrograph::Columns, not the position in the row. The
// order of entries is the file order.
constexpr SeriesColumn InflowColumns[] = {
    {"time", 0, AsHours},
    {"discharge", 2, AsDischarge},
};
constexpr SeriesColumn DynamicIceInflowColumns[] = {
    {"time", 0, AsHours},
    {"discharge", 2, AsDischarge},
    {"ice velocity", 3, AsVelocity},
    {"ice concentration", 6, AsConcentration},
    {"ice thickness", 8, AsLength},
};
// Every inflow table omits column 1 (stage), and the thermal one fills columns 0 and 2 to 8.
constexpr SeriesColumn ThermalIceInflowColumns[] = {
    {"time", 0, AsHours},
    {"discharge", 2, AsDischarge},
    {"ice velocity", 3, AsVelocity},
    {"water temperature", 4, AsTemperature},
    {"frazil concentration", 5, AsConcentration},
    {"ice concentration", 6, AsConcentration},
    {"slush thickness", 7, AsLength},
    {"solid ice thickness", 8, AsLength},
};
constexpr SeriesColumn StageColumns[] = {
    {"time", 0, AsHours},
    {"stage", 1, AsLength},
};
// Discharge (column 2) comes before stage (column 1) in the file, so the entry order and the
// column indices differ.
constexpr SeriesColumn StageAndDischargeColumns[] = {
    {"time", 0, AsHours},
    {"discharge", 2, AsDischarge},
    {"stage", 1, AsLength},
};
// Has no time column; a rating curve is keyed by discharge, column 2.
constexpr SeriesColumn RatingColumns[] = {
    {"stage", 1, AsLength},
    {"discharge", 2, AsDischarge},
};

}  // namespace

// The tests run in order and the first match wins. For example, stage code 1 with discharge code 2
// fails the first three tests and becomes RatingRows.
SeriesLayout SeriesLayoutOf(int stageCode, int dischargeCode)
{
    const int sc = stageCode, dc = dischargeCode;
    // Discharge code 99 gets the same inflow layout as 1.
    if (sc == 0 && (dc == 1 || dc == 99)) return InflowRows;
    if (sc == 1 && dc == 0) return StageRows;
    if (sc == 1 && dc == 1) return StageAndDischargeRows;
    if (sc == 2 || dc == 2) return RatingRows;
    if (sc == 0 && dc == 3) return LoopedRatingRows;
    // For example, stage code 0 with discharge code 0, or stage code 3 with discharge code 0.
    return NoSeriesRows;
}

// Only the inflow layout depends on the file type. Any other file type, open water included, gets
// time and discharge alone.
std::span<const SeriesColumn> SeriesColumnsOf(SeriesLayout layout, int fileType)
{
    switch (layout) {
    case InflowRows:
        if (fileType == FileTypeDynamicIce) return DynamicIceInflowColumns;
        if (fileType == FileTypeThermalIce) return ThermalIceInflowColumns;
        return InflowColumns;
    case StageRows: return StageColumns;
    case StageAndDischargeRows: return StageAndDischargeColumns;
    case RatingRows: return RatingColumns;
    // LoopedRatingRows and NoSeriesRows give an empty span, so no row values are read or written
    // through this table.
    default: return {};
    }
}

// Every file type begins with the common columns. A file type not listed, such as open water, gets
// an empty second span.
NodeRowColumns NodeColumnsOf(int fileType)
{
    switch (fileType) {
    case FileTypeStaticIce: return {CommonColumns, StaticIceColumns};
    case FileTypeDynamicIce: return {CommonColumns, DynamicIceColumns};
    case FileTypeThermalIce: return {CommonColumns, ThermalIceColumns};
    default: return {CommonColumns, {}};
    }
}

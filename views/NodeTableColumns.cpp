#include "views/NodeTableColumns.h"

#include "datalib/CrossSection.h"
#include "datalib/DisplayNode.h"
#include "datalib/EditRanges.h"
#include "datalib/TextFormat.h"
#include "engine/EngineData.h"
#include "engine/ModelRanges.h"
#include "engine/WaterQualityFile.h"

#include <iterator>

namespace NodeTableColumns {

namespace {

// Every list starts with these: number, river station, section code, reach, easting,
// northing, station, invert, bed roughness, width Bws, hydro code, stage H, velocity,
// nodal discharge Qw, Qflux.
constexpr int BaseColumns[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 32, 12, 13};
// Ice concentration, solid ice, ice roughness, its mode, jam flag.
constexpr int StaticIceColumns[] = {19, 14, 15, 38, 39};
// Ice velocity, ice concentration, solid ice, ice roughness, its mode.
constexpr int DynamicIceColumns[] = {16, 19, 14, 15, 38};
// Solid ice, ice roughness and mode, the thermal values, border ice, zone, heat exchange,
// maximum Froude number.
constexpr int ThermalIceColumns[] = {14, 15, 38, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 36};
// DO, NH3, NO3, BOD, OP, PP.
constexpr int NutrientColumns[] = {41, 42, 43, 44, 45, 46};
// Cdw, Caw, Css, Cds, Cas, Ms.
constexpr int MetalColumns[] = {47, 48, 49, 50, 51, 52};
// The check variable, shown after the nutrients of an open-water model only.
constexpr int CheckVariableColumn = 40;

// What the model file holds of a column's value: the quantity the reader takes it as, the
// factor from the column's units into the file's, and whether the value must not lie below 0
// (a thickness or a concentration the file keeps through an ice area, which is never negative;
// a static cover's thickness is refused below 0 alike).
struct ColumnQuantity {
    int id;
    Quantity quantity;
    double displayToFile;
    bool notBelowZero = false;
};
constexpr double Percent = VQXEditRanges::PercentToFraction;
constexpr bool NotBelowZero = true;
constexpr ColumnQuantity ColumnQuantities[] = {
    {1, AsNumber, 1},                              // HEC-RAS river station
    {4, AsLength, 1},                              // easting
    {5, AsLength, 1},                              // northing
    {6, AsStation, 1},                             // station, km or mi
    {7, AsLength, 1},                              // channel invert
    {8, AsRoughness, 1},                           // bed roughness
    {9, AsLength, 1},                              // width Bws (narrower for a rectangular node)
    {11, AsLength, 1},                             // stage H
    {12, AsDischarge, 1},                          // nodal discharge Qw
    {14, AsLength, 1, NotBelowZero},               // solid ice thickness: the solid ice area
    {15, AsRoughness, 1},                          // ice roughness
    {16, AsVelocity, 1},                           // ice velocity
    {17, AsTemperature, 1},                        // water temperature
    {18, AsFrazilConcentration, Percent},          // frazil concentration, %
    {19, AsConcentration, Percent, NotBelowZero},  // ice concentration, %: the ice areas
    {20, AsLength, 1, NotBelowZero},               // anchor ice thickness: the anchor ice area
    {21, AsLength, 1, NotBelowZero},               // frazil slush thickness: the slush area
    {24, AsLength, 1},                             // left border ice width
    {25, AsLength, 1},                             // right border ice width
    {27, AsCoefficient, 1},                        // hwa
    {28, AsCoefficient, 1},                        // jwa
    {29, AsCoefficient, 1},                        // kwa
    {30, AsCoefficient, 1},                        // hia
    {36, AsCoefficient, 1},                        // maximum Froude number
    {38, AsNumber, 1},                             // ice roughness mode (narrowed to the modes)
};

template <std::size_t N> void Append(std::vector<int>& ids, const int (&columns)[N])
{
    ids.insert(ids.end(), std::begin(columns), std::end(columns));
}

}  // namespace

std::vector<int> ColumnIds(int fileType, bool waterQualityLoaded, int wqType)
{
    std::vector<int> ids;
    Append(ids, BaseColumns);
    switch (fileType) {
    case FileTypeOpenWater: break;
    case FileTypeStaticIce: Append(ids, StaticIceColumns); break;
    case FileTypeDynamicIce: Append(ids, DynamicIceColumns); return ids;  // no water quality
    case FileTypeThermalIce: Append(ids, ThermalIceColumns); break;
    default: return ids;
    }
    if (!waterQualityLoaded) return ids;
    if (wqType == WQNutrients) {
        Append(ids, NutrientColumns);
        if (fileType == FileTypeOpenWater) ids.push_back(CheckVariableColumn);
    } else if (wqType == WQHeavyMetals || wqType == WQXenobiotics) {
        Append(ids, MetalColumns);
    }
    return ids;
}

std::optional<double> EditedCellValue(std::string_view text)
{
    if (text.find_first_not_of("0.") == std::string_view::npos) return 0.0;
    // The reader gives 0 for a text without a leading number and for one that reads infinite
    // or not a number: such texts are refused.
    const double value = VQXTextFormat::ParseLeadingDouble(text);
    if (value == 0.0) return std::nullopt;
    return value;
}

std::string CellText(double value, int decimals)
{
    if (value == 0.0) value = 0.0;  // no "-0"
    std::string text;
    VQXTextFormat::AppendFixed(text, value, decimals);
    return text;
}

std::string CellRefusal(int id, double value, const VQXDisplayLib::VQXDisplayNode& node,
                        const std::function<std::string(int id)>& heading)
{
    using namespace VQXEditRanges;
    // The value the cell's text keeps, as Accept Changes reads it.
    const double kept =
        VQXTextFormat::ParseLeadingDouble(CellText(value, VQXDisplayLib::VQXDisplayNode::ColumnDecimals(id)));
    // The message names the row and the field only once the value is refused.
    const auto refuse = [&](const EditRange& range, double checked, std::string (*row)(int), int field) {
        return Takes(range, checked) ? std::string() : Refusal(range, checked, row(node.Number), heading(field));
    };
    if (VQXDisplayLib::VQXDisplayNode::IsWaterQualityColumn(id)) return refuse(WQRange(WQAnyNumber), kept, NodeRow, id);
    if (id == VQXDisplayLib::ColumnSectionCode && node.SectionCode != 0 &&
        kept < VQXGeometryDataLib::SectionMinLevels) {
        return refuse(NarrowedRange(AsLength, NarrowestWidth, WidestWidth), node.Width, RectangularNodeRow,
                      VQXDisplayLib::ColumnWidth);
    }
    for (const ColumnQuantity& c : ColumnQuantities) {
        if (c.id != id) continue;
        EditRange range = ModelRange(c.quantity, c.displayToFile);
        if (c.notBelowZero) range = NarrowedRange(c.quantity, 0, range.High, c.displayToFile);
        // The reader's rules beyond its table: every area and velocity of a rectangular node
        // divides by its width; the ice roughness modes are few.
        if (id == VQXDisplayLib::ColumnWidth && node.SectionCode == 0)
            range = NarrowedRange(c.quantity, NarrowestWidth, WidestWidth, c.displayToFile);
        if (id == VQXDisplayLib::ColumnIceRoughnessMode) range = NarrowedRange(c.quantity, 0, LastIceRoughnessMode);
        return refuse(range, kept, NodeRow, id);
    }
    return {};
}

}  // namespace NodeTableColumns

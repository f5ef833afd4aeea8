/*
 * Describes a display node's values to the plot and to the node table through two constexpr
 * tables. PlotVariables pairs each plotted variable's name, unit and label with a getter, and the
 * plot methods pass that table to the vocabulary helpers. Columns gives each node-table column its
 * title, title unit, kind of value, member pointer or water-quality index, decimals and read-only
 * rule. The column methods look a column up through ColumnAt, so an index out of range gives 0,
 * false, or no change. Writing the section-code column rebuilds the node's cross section through
 * ApplySectionCode.
 */
#include "datalib/DisplayNode.h"

#include <algorithm>
#include <string>

#include "datalib/TextFormat.h"
#include "datalib/Vocabulary.h"
#include "engine/EngineData.h"

namespace VQXDisplayLib {

using VQXVocabulary::Unit;
using VQXVocabulary::WaterQuality;

namespace {

// ---------------------------------------------------------------------------------------
// Plot variables
// ---------------------------------------------------------------------------------------
using PlotVariable = VQXVocabulary::Variable<VQXDisplayNode>;

// Reads the named member as a double and ignores the flux argument.
#define VQX_FIELD(field) [](const VQXDisplayNode& n, int) { return static_cast<double>(n.field); }
// Expands to both the descriptor and the getter for water-quality value k: name and label come
// from entry k of the WaterQuality vocabulary, and the value from WQValues[k].
#define VQX_WQ(k) {WaterQuality[k].Name, Unit::None, WaterQuality[k].Label}, [](const VQXDisplayNode& n, int) { return n.WQValues[k]; }

// The position in this table is the variable index that GetPlotValue, PlotVariableName and
// FormatPlotVariableLabel take. Discharge is the only getter that reads its second argument: a
// nonzero useFlux gives FluxDischarge instead of Discharge.
constexpr PlotVariable PlotVariables[PlotVariableCount] = {
    {{"Bed Elevation", Unit::Length, nullptr}, VQX_FIELD(Invert)},
    {{"Water Surface Elevation", Unit::Length, nullptr}, VQX_FIELD(Stage)},
    {{"Discharge", Unit::Discharge, nullptr},
     [](const VQXDisplayNode& n, int useFlux) { return useFlux != 0 ? n.FluxDischarge : n.Discharge; }},
    {{"Water Velocity", Unit::Velocity, nullptr}, VQX_FIELD(Velocity)},
    {{"Solid Ice Thickness", Unit::Length, nullptr}, VQX_FIELD(SolidIceThickness)},
    {{"Ice Velocity", Unit::Velocity, nullptr}, VQX_FIELD(IceVelocity)},
    {{"Surface Ice Concentration", Unit::None, VQXVocabulary::IceConcentrationLabel}, VQX_FIELD(IceConcentrationPercent)},
    {{"Water Temperature", Unit::None, VQXVocabulary::WaterTemperatureLabel}, VQX_FIELD(WaterTemperature)},
    {{"Suspended Frazil Concentration", Unit::None, VQXVocabulary::FrazilConcentrationLabel}, VQX_FIELD(FrazilPercent)},
    {{"Anchor Ice Thickness", Unit::Length, nullptr}, VQX_FIELD(AnchorIceThickness)},
    {{"Frazil Slush Thickness", Unit::Length, nullptr}, VQX_FIELD(SlushThickness)},
    {{"Border Ice Fraction", Unit::None, nullptr}, VQX_FIELD(BorderIceFraction)},
    {{"Border Ice Width", Unit::Length, nullptr}, VQX_FIELD(BorderIceWidth)},
    {{"Air Temperature", Unit::None, VQXVocabulary::AirTemperatureLabel}, VQX_FIELD(AirTemperature)},
    {{"Depth of Flow (Dw)", Unit::Length, nullptr}, VQX_FIELD(Depth)},
    {{"Atmospheric Zone Number", Unit::None, nullptr}, VQX_FIELD(ZoneNumber)},
    {VQX_WQ(0)}, {VQX_WQ(1)}, {VQX_WQ(2)}, {VQX_WQ(3)}, {VQX_WQ(4)}, {VQX_WQ(5)},
    {VQX_WQ(6)}, {VQX_WQ(7)}, {VQX_WQ(8)}, {VQX_WQ(9)}, {VQX_WQ(10)}, {VQX_WQ(11)},
    {{"Check Variable", Unit::None, nullptr}, VQX_FIELD(CheckVariable)},
    {{"Froude Number", Unit::None, nullptr}, VQX_FIELD(Froude)},
};

#undef VQX_WQ
#undef VQX_FIELD

// ---------------------------------------------------------------------------------------
// Node-table columns
// ---------------------------------------------------------------------------------------
enum class Field { Real, Integer, WaterQuality, SectionCode, ZoneNumber, Empty };

// When the node table shows a column's cell read-only.
enum class ReadOnly { Never, Always, WhenSectioned, WhenIceRoughnessMode, UnlessDynamicIce };

// Kind chooses which of Real, Integer and WQ is read; the other two stay null or 0. SectionCode,
// ZoneNumber and Empty columns use none of them and are handled case by case.
struct Column {
    const char* Title;  // with TitleUnit not None: the title before its unit suffix
    Unit TitleUnit;
    Field Kind;
    double VQXDisplayNode::*Real;
    int VQXDisplayNode::*Integer;
    int WQ;
    int Decimals;
    ReadOnly Rule;
};

// Each builder fills only the fields its kind uses. Quality takes its title from the label of
// water-quality entry k.
constexpr Column Real(const char* title, Unit unit, double VQXDisplayNode::*field, int decimals,
                      ReadOnly rule = ReadOnly::Never)
{
    return {title, unit, Field::Real, field, nullptr, 0, decimals, rule};
}

constexpr Column Integer(const char* title, int VQXDisplayNode::*field, ReadOnly rule = ReadOnly::Never)
{
    return {title, Unit::None, Field::Integer, nullptr, field, 0, 0, rule};
}

constexpr Column Quality(int k, int decimals, ReadOnly rule)
{
    return {WaterQuality[k].Label, Unit::None, Field::WaterQuality, nullptr, nullptr, k, decimals, rule};
}

constexpr Column Special(const char* title, Field kind, int decimals)
{
    return {title, Unit::None, kind, nullptr, nullptr, 0, decimals, ReadOnly::Never};
}

using N = VQXDisplayNode;

// The position in this table is the column index used by every column method. The two "empty"
// columns hold no value: reading them gives 0, and writing them changes nothing.
constexpr Column Columns[NodeColumnCount] = {
    Integer("Node #", &N::Number),
    Real("HEC-RAS RS", Unit::None, &N::RiverStation, 2),
    Special("Section Code", Field::SectionCode, 0),
    Integer("Reach #", &N::Reach),
    Real("Easting", Unit::Length, &N::Easting, 3),
    Real("Northing", Unit::Length, &N::Northing, 3),
    Real("Station", Unit::Station, &N::Station, 3),
    Real("Channel Invert", Unit::Length, &N::Invert, 3, ReadOnly::WhenSectioned),
    Real("Bed Roughness", Unit::None, &N::BedRoughness, 3, ReadOnly::WhenSectioned),
    Real("Bws", Unit::Length, &N::Width, 3, ReadOnly::WhenSectioned),
    Integer("Hydro Code", &N::HydroCode),
    Real("H", Unit::Length, &N::Stage, 3),
    Real("Nodal Qw", Unit::Discharge, &N::Discharge, 5),
    Real("Qflux", Unit::Discharge, &N::FluxDischarge, 5, ReadOnly::Always),
    Real("Solid Ice Thickness", Unit::Length, &N::SolidIceThickness, 3),
    Real("Ice Roughness", Unit::None, &N::IceRoughness, 3, ReadOnly::WhenIceRoughnessMode),
    Real("Ice Velocity", Unit::Velocity, &N::IceVelocity, 5, ReadOnly::UnlessDynamicIce),
    Real(VQXVocabulary::WaterTemperatureLabel, Unit::None, &N::WaterTemperature, 5),
    Real(VQXVocabulary::FrazilConcentrationLabel, Unit::None, &N::FrazilPercent, 5),
    Real(VQXVocabulary::IceConcentrationLabel, Unit::None, &N::IceConcentrationPercent, 5),
    Real("Anchor Ice Thickness", Unit::Length, &N::AnchorIceThickness, 3),
    Real("Frazil Slush Thickness", Unit::Length, &N::SlushThickness, 3),
    Real("Border Ice Fraction", Unit::None, &N::BorderIceFraction, 5, ReadOnly::Always),
    // The border ice's thickness is the engine's own result: no model file keeps it.
    Real("Max Border Ice Thickness", Unit::Length, &N::MaxBorderIceThickness, 3, ReadOnly::Always),
    Real("LDB Border Ice Width", Unit::Length, &N::LeftBorderWidth, 3),
    Real("RDB Border Ice Width", Unit::Length, &N::RightBorderWidth, 3),
    Special("Atmospheric Zone Number", Field::ZoneNumber, 0),
    Real("hwa (W/Sq m/\xB0" "C)", Unit::None, &N::Hwa, 3),
    Real("jwa (W/Sq m/\xB0" "C)", Unit::None, &N::Jwa, 3),
    Real("kwa (W/Sq m/\xB0" "C)", Unit::None, &N::Kwa, 3),
    Real("hia (W/Sq m/\xB0" "C)", Unit::None, &N::Hia, 3),
    Real(VQXVocabulary::AirTemperatureLabel, Unit::None, &N::AirTemperature, 5, ReadOnly::Always),
    Real("Water Velocity", Unit::Velocity, &N::Velocity, 3, ReadOnly::Always),
    Special("empty", Field::Empty, 3),
    Special("empty", Field::Empty, 3),
    Integer("Overbank?", &N::OverbankFlag, ReadOnly::Always),
    Real("Max Froude", Unit::None, &N::MaxFroude, 3),
    Real("Depth of Flow", Unit::Length, &N::Depth, 3, ReadOnly::Always),
    Integer("Ice Roughness Mode", &N::IceRoughnessMode),
    Integer("Jam Flag", &N::JamFlag),
    Real("Check Variable", Unit::None, &N::CheckVariable, 5),
    Quality(0, 5, ReadOnly::Never),
    Quality(1, 5, ReadOnly::Never),
    Quality(2, 5, ReadOnly::Never),
    Quality(3, 5, ReadOnly::Never),
    Quality(4, 5, ReadOnly::Never),
    Quality(5, 5, ReadOnly::Never),
    Quality(6, 10, ReadOnly::Always),
    Quality(7, 10, ReadOnly::Always),
    Quality(8, 5, ReadOnly::Always),
    Quality(9, 10, ReadOnly::Always),
    Quality(10, 10, ReadOnly::Always),
    Quality(11, 5, ReadOnly::Always),
};

// The single bounds check for all column methods; a negative index or one of NodeColumnCount or
// more gives null.
const Column* ColumnAt(int column)
{
    if (column < 0 || column >= NodeColumnCount)
        return nullptr;
    return &Columns[column];
}

}  // namespace

// The work, including the handling of the variable index, is done by the vocabulary helper over
// PlotVariables.
double VQXDisplayNode::GetPlotValue(int variable, int useFlux) const
{
    return VQXVocabulary::VariableValue(PlotVariables, *this, variable, useFlux);
}

int VQXDisplayNode::FindPlotVariable(const char* name)
{
    return VQXVocabulary::FindVariable(PlotVariables, name);
}

const char* VQXDisplayNode::PlotVariableName(int variable)
{
    return VQXVocabulary::VariableName(PlotVariables, variable);
}

void VQXDisplayNode::FormatPlotVariableLabel(int variable, std::span<char> buffer, int units)
{
    VQXVocabulary::FormatVariableLabel(PlotVariables, variable, buffer, units);
}

double VQXDisplayNode::GetColumnValue(int column) const
{
    const Column* c = ColumnAt(column);
    if (c == nullptr)
        return 0.0;
    switch (c->Kind) {
    case Field::Real: return this->*(c->Real);
    case Field::Integer: return this->*(c->Integer);
    case Field::WaterQuality: return WQValues[c->WQ];
    // SectionCode is stored as minus the level count, so the column shows the count itself. For
    // example, a node sectioned with 5 levels stores -5 and shows 5, and an unsectioned node shows
    // 0.
    case Field::SectionCode: return -static_cast<double>(SectionCode);
    case Field::ZoneNumber: return ZoneNumber;
    case Field::Empty: break;
    }
    return 0.0;
}

void VQXDisplayNode::SetColumnValue(int column, std::string_view text)
{
    const Column* c = ColumnAt(column);
    if (c == nullptr)
        return;
    switch (c->Kind) {
    case Field::Real: this->*(c->Real) = VQXTextFormat::ParseLeadingDouble(text); break;
    case Field::Integer: this->*(c->Integer) = VQXTextFormat::ParseLeadingInt(text); break;
    case Field::WaterQuality: WQValues[c->WQ] = VQXTextFormat::ParseLeadingDouble(text); break;
    // Goes through ApplySectionCode rather than storing the number, so the code and the cross
    // section change together.
    case Field::SectionCode: ApplySectionCode(VQXTextFormat::ParseLeadingInt(text)); break;
    // The zone is clamped into 1..ZoneCount. For example, with a ZoneCount of 5, the text "7"
    // stores 5, and "0" or "-2" stores 1.
    case Field::ZoneNumber: {
        int zone = VQXTextFormat::ParseLeadingInt(text);
        if (zone <= 0)
            zone = 1;
        if (zone > ZoneCount)
            zone = ZoneCount;
        ZoneNumber = zone;
        break;
    }
    case Field::Empty: break;
    }
}

int VQXDisplayNode::ColumnDecimals(int column)
{
    const Column* c = ColumnAt(column);
    return c == nullptr ? 0 : c->Decimals;
}

// The title is followed by the unit suffix of TitleUnit for the chosen unit system. For an
// out-of-range index the buffer is left untouched.
void VQXDisplayNode::FormatColumnTitle(int column, std::span<char> buffer, int metric)
{
    const Column* c = ColumnAt(column);
    if (c == nullptr)
        return;
    std::string title = c->Title;
    title += VQXVocabulary::UnitSuffix(c->TitleUnit, metric != 0);
    VQXTextFormat::CopyToBuffer(buffer, title);
}

bool VQXDisplayNode::IsColumnReadOnly(int column, int fileType) const
{
    const Column* c = ColumnAt(column);
    if (c == nullptr)
        return false;
    switch (c->Rule) {
    case ReadOnly::Never: return false;
    case ReadOnly::Always: return true;
    // Invert, bed roughness and width are read-only while the node has a section code.
    case ReadOnly::WhenSectioned: return SectionCode != 0;
    case ReadOnly::WhenIceRoughnessMode: return IceRoughnessMode != 0;
    // Ice velocity is editable only when fileType is FileTypeDynamicIce.
    case ReadOnly::UnlessDynamicIce: return fileType != FileTypeDynamicIce;
    }
    return false;
}

bool VQXDisplayNode::IsWaterQualityColumn(int column)
{
    const Column* c = ColumnAt(column);
    return c != nullptr && c->Kind == Field::WaterQuality;
}

// Builds "number, RS station, x = station" with RiverStation to two decimals and Station to three,
// followed by km when metric is nonzero and mi otherwise.
void VQXDisplayNode::FormatCaption(std::span<char> buffer, int metric) const
{
    std::string text;
    VQXTextFormat::AppendInt(text, Number);
    text += ", RS ";
    VQXTextFormat::AppendFixed(text, RiverStation, 2);
    text += ", x = ";
    VQXTextFormat::AppendFixed(text, Station, 3);
    text += metric != 0 ? " km" : " mi";
    VQXTextFormat::CopyToBuffer(buffer, text);
}

// A count below SectionMinLevels drops the cross section and sets SectionCode to 0. Any other
// count is clamped to SectionMaxLevels and stored negated.
void VQXDisplayNode::ApplySectionCode(int n)
{
    if (n < VQXGeometryDataLib::SectionMinLevels) {
        SectionCode = 0;
        CrossSection.reset();
        return;
    }
    // For example, a count above SectionMaxLevels gives levels equal to SectionMaxLevels and
    // SectionCode equal to minus that.
    const int levels = std::min(n, VQXGeometryDataLib::SectionMaxLevels);
    SectionCode = -levels;
    // A new cross section starts from the node's current Invert and Width. One that already exists
    // keeps its shape, and only its bank points, thalweg and property table are recomputed for the
    // new level count.
    if (!CrossSection) {
        CrossSection = std::make_unique<VQXGeometryDataLib::VQXCrossSection>();
        CrossSection->SetDefaultShape(Invert, Width);
    }
    CrossSection->FindBankPoints();
    CrossSection->FindThalweg();
    CrossSection->BuildPropertyTable(levels);
}

}  // namespace VQXDisplayLib

/*
 * Tests the display library's variable tables and node columns. It covers name, index and
 * unit-label lookups for series and plot variables, reading values out of time-series entries and
 * display nodes, and the bounded node history. It also covers column titles, decimals, read-only
 * rules, parsing of typed column text, and caption formatting. Label expectations come from
 * LabelRow tables that the series and plot tests share: the plot table is the series rows with
 * plot-only variables placed around them. Several tests copy raw doubles into and out of entries,
 * which relies on the layout fixed by the static_asserts below.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "datalib/DisplayNode.h"
#include "datalib/TimeSeries.h"

using namespace VQXDisplayLib;

namespace {

// Fills the buffer with "untouched" before the call, so a call that writes nothing can be told
// apart from one that writes an empty label. Index 26 leaves "untouched" and -1 gives "", as
// asserted below.
std::string SeriesLabel(int variable, int units)
{
    char buffer[80];
    std::strcpy(buffer, "untouched");
    FormatSeriesVariableLabel(variable, buffer, units);
    return buffer;
}

// Same prefilled-buffer wrapper as SeriesLabel, for the display node's plot-variable labels.
std::string PlotLabel(int variable, int units)
{
    char buffer[80];
    std::strcpy(buffer, "untouched");
    VQXDisplayNode::FormatPlotVariableLabel(variable, buffer, units);
    return buffer;
}

// Same prefilled-buffer wrapper for node column titles; out-of-range columns leave "untouched".
std::string ColumnTitle(int column, int metric)
{
    char buffer[80];
    std::strcpy(buffer, "untouched");
    VQXDisplayNode::FormatColumnTitle(column, buffer, metric);
    return buffer;
}

// The escapes are kept in their own literals because "\xB0C" in one literal would read the C as a
// further hex digit of the escape.
const std::string DegC = "\xB0" "C";
const std::string Sq2 = "\xB2";

// The name of a variable and its labels for units 1 (metric), 0 (imperial), 2 (any other)
// and -1 (bare).
struct LabelRow {
    const char* name;
    std::string metric, imperial, other, bare;
};

// Metric and imperial labels append the unit in parentheses; any other units value and the bare
// form give the plain name. For example, WithUnit("Discharge", "cms", "cfs") yields "Discharge
// (cms)", "Discharge (cfs)", "Discharge", "Discharge".
LabelRow WithUnit(const char* name, const char* metric, const char* imperial)
{
    return {name, std::string(name) + " (" + metric + ")", std::string(name) + " (" + imperial + ")", name, name};
}

// One label for units 1, 0 and 2; only the bare form gives the name. The label need not contain
// the name: "Surface Ice Concentration" is labelled "Ice Concentration (%)".
LabelRow Fixed(const char* name, const std::string& label) { return {name, label, label, label, name}; }

// For unitless variables every label is the name itself.
LabelRow Bare(const char* name) { return {name, name, name, name, name}; }

// The variables a time-series entry and a display node both carry, in the order of both tables.
std::vector<LabelRow> ResultVariableRows()
{
    // The vector position is the variable index that ExpectNamesAndLabels checks, so reordering
    // these 14 rows breaks both the series and plot tests.
    return {
        WithUnit("Water Surface Elevation", "m", "ft"),
        WithUnit("Discharge", "cms", "cfs"),
        WithUnit("Water Velocity", "m/s", "ft/s"),
        WithUnit("Solid Ice Thickness", "m", "ft"),
        WithUnit("Ice Velocity", "m/s", "ft/s"),
        Fixed("Surface Ice Concentration", "Ice Concentration (%)"),
        Fixed("Water Temperature", "Water Temperature (" + DegC + ")"),
        Fixed("Suspended Frazil Concentration", "Frazil Concentration (%)"),
        WithUnit("Anchor Ice Thickness", "m", "ft"),
        WithUnit("Frazil Slush Thickness", "m", "ft"),
        Bare("Border Ice Fraction"),
        WithUnit("Border Ice Width", "m", "ft"),
        Fixed("Air Temperature", "Air Temperature (" + DegC + ")"),
        WithUnit("Depth of Flow (Dw)", "m", "ft"),
    };
}

// The first nine water-quality variables (k < 9) are labelled in mg/L; the last three, Cds, Cas
// and Ms, are labelled per area.
void AppendWaterQualityRows(std::vector<LabelRow>& rows)
{
    const char* names[12] = {"DO", "NH3", "NO3", "BOD", "OP", "PP", "Cdw", "Caw", "Css", "Cds", "Cas", "Ms"};
    for (int k = 0; k < 12; ++k)
        rows.push_back(Fixed(names[k], std::string(names[k]) + (k < 9 ? " (mg/L)" : " (g/m" + Sq2 + ")")));
}

// Every row's variable by index: its name, the index found by that name, and its labels.
template <typename NameOf, typename Find, typename LabelOf>
void ExpectNamesAndLabels(const std::vector<LabelRow>& rows, NameOf nameOf, Find find, LabelOf labelOf)
{
    // Uses the row's position as the id: name(v) must equal the row name, find(name) must return
    // v, and all four unit forms must match. A name repeated in the table would make find return
    // the earlier index and fail here.
    for (int v = 0; v < static_cast<int>(rows.size()); ++v) {
        const LabelRow& r = rows[static_cast<std::size_t>(v)];
        EXPECT_STREQ(nameOf(v), r.name);
        EXPECT_EQ(find(r.name), v) << r.name;
        EXPECT_EQ(labelOf(v, 1), r.metric) << v;
        EXPECT_EQ(labelOf(v, 0), r.imperial) << v;
        EXPECT_EQ(labelOf(v, 2), r.other) << v;
        EXPECT_EQ(labelOf(v, -1), r.bare) << v;
    }
}

}  // namespace

// The entry is 29 doubles (232 = 29 × 8), with SolarRadiation in slot 16 and the 12 WQValues in
// slots 17 to 28. ValuesOfAnEntry and AppendAndRelease copy raw double arrays over entries on the
// strength of this.
static_assert(sizeof(VQXTimeSeriesEntry) == 232);
static_assert(offsetof(VQXTimeSeriesEntry, SolarRadiation) == 16 * sizeof(double));
static_assert(offsetof(VQXTimeSeriesEntry, WQValues) == 17 * sizeof(double));

TEST(SeriesVariables, NamesAndLabels)
{
    std::vector<LabelRow> rows = ResultVariableRows();
    AppendWaterQualityRows(rows);
    // 14 result rows plus 12 water-quality rows give the 26 series variables.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(SeriesVariableCount));
    ExpectNamesAndLabels(rows, SeriesVariableName, FindSeriesVariable, SeriesLabel);
    // Lookup is exact: a different case or a trailing space gives -1, as do an empty string and a
    // null pointer.
    EXPECT_EQ(FindSeriesVariable("discharge"), -1);
    EXPECT_EQ(FindSeriesVariable("Discharge"), SeriesDischarge);
    EXPECT_EQ(FindSeriesVariable("Discharge "), -1);
    EXPECT_EQ(FindSeriesVariable(""), -1);
    EXPECT_EQ(FindSeriesVariable(nullptr), -1);
    // 26 is one past the last series index.
    EXPECT_EQ(SeriesVariableName(26), nullptr);
    EXPECT_EQ(SeriesLabel(-1, 1), "");
    EXPECT_EQ(SeriesLabel(26, 1), "untouched");
    // The labels are single bytes: the degree sign is 0xB0, the superscript two 0xB2.
    EXPECT_EQ(SeriesLabel(6, 2), "Water Temperature (\xB0" "C)");
    // The length check proves the degree mark is a single byte: the label is as long as the same
    // text with one 'x' in its place.
    EXPECT_EQ(SeriesLabel(6, 2).size(), std::strlen("Water Temperature (xC)"));
    // Index 23 is 14 + 9, i.e. Cds, the first water-quality variable with the per-area unit.
    EXPECT_EQ(SeriesLabel(23, 1), "Cds (g/m\xB2)");
}

// The index enumerations name the rows they index, the water-quality values in the order of
// the entry's WQValues. Every series variable is a plot variable too.
TEST(VariableIds, EachIdIndexesTheVariableOfItsName)
{
    // Pairs the series id and plot id of the same variable. Their values differ because the plot
    // table starts with Bed Elevation, so Discharge is 1 in the series and 2 in the plot.
    struct Shared {
        int Series, Plot;
        const char* Name;
    };
    const Shared shared[] = {
        {SeriesWaterSurfaceElevation, PlotWaterSurfaceElevation, "Water Surface Elevation"},
        {SeriesDischarge, PlotDischarge, "Discharge"},
        {SeriesWaterVelocity, PlotWaterVelocity, "Water Velocity"},
        {SeriesSolidIceThickness, PlotSolidIceThickness, "Solid Ice Thickness"},
        {SeriesIceVelocity, PlotIceVelocity, "Ice Velocity"},
        {SeriesSurfaceIceConcentration, PlotSurfaceIceConcentration, "Surface Ice Concentration"},
        {SeriesWaterTemperature, PlotWaterTemperature, "Water Temperature"},
        {SeriesSuspendedFrazilConcentration, PlotSuspendedFrazilConcentration, "Suspended Frazil Concentration"},
        {SeriesAnchorIceThickness, PlotAnchorIceThickness, "Anchor Ice Thickness"},
        {SeriesFrazilSlushThickness, PlotFrazilSlushThickness, "Frazil Slush Thickness"},
        {SeriesBorderIceFraction, PlotBorderIceFraction, "Border Ice Fraction"},
        {SeriesBorderIceWidth, PlotBorderIceWidth, "Border Ice Width"},
        {SeriesAirTemperature, PlotAirTemperature, "Air Temperature"},
        {SeriesDepthOfFlow, PlotDepthOfFlow, "Depth of Flow (Dw)"},
        {SeriesDO, PlotDO, "DO"},
        {SeriesNH3, PlotNH3, "NH3"},
        {SeriesNO3, PlotNO3, "NO3"},
        {SeriesBOD, PlotBOD, "BOD"},
        {SeriesOP, PlotOP, "OP"},
        {SeriesPP, PlotPP, "PP"},
        {SeriesCdw, PlotCdw, "Cdw"},
        {SeriesCaw, PlotCaw, "Caw"},
        {SeriesCss, PlotCss, "Css"},
        {SeriesCds, PlotCds, "Cds"},
        {SeriesCas, PlotCas, "Cas"},
        {SeriesMs, PlotMs, "Ms"},
    };
    const std::pair<int, const char*> plotOnly[] = {
        {PlotBedElevation, "Bed Elevation"},
        {PlotAtmosphericZoneNumber, "Atmospheric Zone Number"},
        {PlotCheckVariable, "Check Variable"},
        {PlotFroudeNumber, "Froude Number"},
    };
    ASSERT_EQ(std::size(shared), static_cast<std::size_t>(SeriesVariableCount));
    // 26 shared plus 4 plot-only variables give the 30 plot variables.
    ASSERT_EQ(std::size(shared) + std::size(plotOnly), static_cast<std::size_t>(PlotVariableCount));
    for (const Shared& v : shared) {
        EXPECT_STREQ(SeriesVariableName(v.Series), v.Name) << v.Series;
        EXPECT_STREQ(VQXDisplayNode::PlotVariableName(v.Plot), v.Name) << v.Plot;
    }
    for (const auto& [id, name] : plotOnly) EXPECT_STREQ(VQXDisplayNode::PlotVariableName(id), name) << id;
    // The None ids are not valid indices, so they have no name.
    EXPECT_EQ(SeriesVariableName(SeriesNone), nullptr);
    EXPECT_EQ(VQXDisplayNode::PlotVariableName(PlotNone), nullptr);
}

TEST(SeriesVariables, ValuesOfAnEntry)
{
    // Slot k gets 100 + k, so each field's value reveals its slot. Stage reads 103, so it sits in
    // slot 3, and WQValues[11] is in slot 28, giving 128.
    double raw[29];
    for (int k = 0; k < 29; ++k)
        raw[k] = 100 + k;  // Time 100, Discharge 101, FluxDischarge 102, ...
    VQXTimeSeriesEntry e;
    static_assert(sizeof raw == sizeof e);
    std::memcpy(&e, raw, sizeof e);
    const double expected[SeriesVariableCount] = {
        e.Stage, e.FluxDischarge, e.Velocity, e.SolidIceThickness, e.IceVelocity, e.IceConcentration,
        e.WaterTemperature, e.FrazilConcentration, e.AnchorIceThickness, e.SlushThickness,
        e.BorderIceFraction, e.BorderIceWidth, e.AirTemperature, e.Depth, e.WQValues[0], e.WQValues[1],
        e.WQValues[2], e.WQValues[3], e.WQValues[4], e.WQValues[5], e.WQValues[6], e.WQValues[7],
        e.WQValues[8], e.WQValues[9], e.WQValues[10], e.WQValues[11]};
    // Entry 0 is all zeros and entry 1 is e, so the second argument picks the entry: index 0 must
    // read 0.0 for every variable.
    const VQXTimeSeries series = {VQXTimeSeriesEntry{}, e};
    for (int v = 0; v < SeriesVariableCount; ++v) {
        EXPECT_EQ(GetSeriesValue(series, 1, v, 1), expected[v]) << v;
        EXPECT_EQ(GetSeriesValue(series, 0, v, 1), 0.0) << v;
    }
    EXPECT_EQ(e.Stage, 103);
    EXPECT_EQ(e.WQValues[11], 128);
    // With units 0, variable 1 reads Discharge (slot 1, 101), whereas units 1 reads FluxDischarge
    // (slot 2, 102) as listed in expected.
    EXPECT_EQ(GetSeriesValue(series, 1, 1, 0), e.Discharge);
    // An out-of-range variable or entry index reads 0.0 rather than failing.
    EXPECT_EQ(GetSeriesValue(series, 1, 26, 1), 0.0);
    EXPECT_EQ(GetSeriesValue(series, 1, -1, 1), 0.0);
    EXPECT_EQ(GetSeriesValue(series, 2, 0, 1), 0.0);
    EXPECT_EQ(GetSeriesValue(series, -1, 0, 1), 0.0);
}

TEST(SeriesVariables, AppendAndRelease)
{
    VQXTimeSeries series;
    // The flow entry sets only Time, Discharge and Stage (slots 0, 1, 3). The weather entry sets
    // only Time, AirTemperature and SolarRadiation (slots 0, 14, 16). The loop below requires
    // every other slot to be zero.
    AppendFlowEntry(series, 1.5, 20, 101);
    AppendWeatherEntry(series, 2.5, -4, 300);
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].Time, 1.5);
    EXPECT_EQ(series[0].Discharge, 20);
    EXPECT_EQ(series[0].Stage, 101);
    EXPECT_EQ(series[1].AirTemperature, -4);
    EXPECT_EQ(series[1].SolarRadiation, 300);
    double a[29], b[29];
    std::memcpy(a, &series[0], sizeof a);
    std::memcpy(b, &series[1], sizeof b);
    for (int k = 0; k < 29; ++k) {
        if (k != 0 && k != 1 && k != 3) {
            EXPECT_EQ(a[k], 0.0) << k;
        }
        if (k != 0 && k != 14 && k != 16) {
            EXPECT_EQ(b[k], 0.0) << k;
        }
    }
    // Release must free the storage as well as clear it, hence the capacity check.
    ReleaseSeries(series);
    EXPECT_TRUE(series.empty());
    EXPECT_EQ(series.capacity(), 0u);
}

TEST(NodeHistory, KeepsTheNewestHundredThousandEntries)
{
    VQXDisplayNode node;
    const int extra = 7;
    // Appends Capacity + 7 entries, so the buffer overflows by 7. Stage is twice the time, so a
    // value read at index 5 can be checked against the time it must hold.
    for (int i = 0; i < VQXNodeHistory::Capacity + extra; ++i) {
        VQXTimeSeriesEntry e;
        e.Time = i;
        e.Stage = 2.0 * i;
        node.History.Append(e);
        // With exactly Capacity entries nothing has been dropped yet, and the first entry is still
        // time 0.
        if (i == VQXNodeHistory::Capacity - 1) {
            EXPECT_EQ(node.History.Size(), VQXNodeHistory::Capacity);
            EXPECT_EQ(node.History[0].Time, 0);
        }
    }
    const VQXNodeHistory& h = node.History;
    ASSERT_EQ(h.Size(), VQXNodeHistory::Capacity);
    // The seven oldest entries are gone: index 0 now holds time 7 and the last holds Capacity + 6.
    EXPECT_EQ(h[0].Time, extra);
    EXPECT_EQ(h.Back().Time, VQXNodeHistory::Capacity + extra - 1);
    for (int i = 0; i < h.Size(); i += 997)
        ASSERT_EQ(h[i].Time, i + extra);
    // GetSeriesValue also reads the history by logical index: index 5 holds time 12, so its Stage
    // is 24. Index Size() is out of range and reads 0.
    EXPECT_EQ(GetSeriesValue(h, 5, 0, 1), 2.0 * (5 + extra));
    EXPECT_EQ(GetSeriesValue(h, h.Size(), 0, 1), 0.0);

    // ToSeries copies oldest first with consecutive times, even though the buffer has wrapped.
    const VQXTimeSeries copy = h.ToSeries();
    ASSERT_EQ(copy.size(), static_cast<std::size_t>(VQXNodeHistory::Capacity));
    for (std::size_t i = 1; i < copy.size(); ++i)
        ASSERT_EQ(copy[i].Time, copy[i - 1].Time + 1);
    EXPECT_EQ(copy.front().Time, extra);

    // After Release the history is empty and can be appended to again from index 0.
    node.History.Release();
    EXPECT_TRUE(node.History.Empty());
    VQXTimeSeriesEntry e;
    e.Time = 42;
    node.History.Append(e);
    EXPECT_EQ(node.History[0].Time, 42);
    EXPECT_EQ(node.History.ToSeries().size(), 1u);
}

TEST(PlotVariables, NamesAndLabels)
{
    // Plot order: Bed Elevation, the 14 result rows, Atmospheric Zone Number, the 12 water-quality
    // rows, Check Variable, Froude Number, 30 in all.
    std::vector<LabelRow> rows = {WithUnit("Bed Elevation", "m", "ft")};
    for (const LabelRow& row : ResultVariableRows())
        rows.push_back(row);
    rows.push_back(Bare("Atmospheric Zone Number"));
    AppendWaterQualityRows(rows);
    rows.push_back(Bare("Check Variable"));
    rows.push_back(Bare("Froude Number"));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(PlotVariableCount));
    ExpectNamesAndLabels(rows, VQXDisplayNode::PlotVariableName, VQXDisplayNode::FindPlotVariable, PlotLabel);
    EXPECT_EQ(VQXDisplayNode::FindPlotVariable("Discharge"), PlotDischarge);
    EXPECT_EQ(VQXDisplayNode::FindPlotVariable("discharge"), -1);
    EXPECT_EQ(PlotLabel(2, 0), "Discharge (cfs)");
    EXPECT_EQ(PlotLabel(-1, 1), "");
    // 30 is one past the last plot index, so the buffer is left as it was.
    EXPECT_EQ(PlotLabel(30, 1), "untouched");
}

TEST(PlotVariables, ValuesOfANode)
{
    VQXDisplayNode n;
    // Each field is set to its plot index plus one (Invert is index 0, Froude index 29), so the
    // loop proves that every index reads its own field.
    n.Invert = 1;
    n.Stage = 2;
    n.FluxDischarge = 3;
    // Discharge is given a distinct 33 so that units 0 at index 2 can be seen to read it instead
    // of FluxDischarge.
    n.Discharge = 33;
    n.Velocity = 4;
    n.SolidIceThickness = 5;
    n.IceVelocity = 6;
    n.IceConcentrationPercent = 7;
    n.WaterTemperature = 8;
    n.FrazilPercent = 9;
    n.AnchorIceThickness = 10;
    n.SlushThickness = 11;
    n.BorderIceFraction = 12;
    n.BorderIceWidth = 13;
    n.AirTemperature = 14;
    n.Depth = 15;
    n.ZoneNumber = 16;
    for (int k = 0; k < 12; ++k)
        n.WQValues[k] = 17 + k;
    n.CheckVariable = 29;
    n.Froude = 30;
    for (int v = 0; v < PlotVariableCount; ++v)
        EXPECT_EQ(n.GetPlotValue(v, 1), v + 1.0) << v;
    EXPECT_EQ(n.GetPlotValue(2, 0), 33);
    EXPECT_EQ(n.GetPlotValue(30, 1), 0);
    EXPECT_EQ(n.GetPlotValue(-1, 1), 0);
}

TEST(NodeColumns, TitlesDecimalsAndReadOnlyRules)
{
    // Editable columns are never read-only and Always columns always are. Sectioned and IceMode
    // columns are read-only only on the sectioned node. UnlessDynamic columns are read-only for
    // every file type except 2.
    enum Rule { Editable, Always, Sectioned, IceMode, UnlessDynamic };
    struct Row {
        std::string metric, imperial;
        int decimals;
        Rule rule;
    };
    auto both = [](const std::string& t, int d, Rule r = Editable) { return Row{t, t, d, r}; };
    auto units = [](const std::string& t, const char* m, const char* i, int d, Rule r = Editable) {
        return Row{t + " (" + m + ")", t + " (" + i + ")", d, r};
    };
    const std::string heat = " (W/Sq m/" + DegC + ")";
    // 53 columns, indexed 0 to 52. Columns 33 and 34 are the placeholders titled "empty", and 53
    // is the first out-of-range index.
    const Row rows[NodeColumnCount] = {
        both("Node #", 0),
        both("HEC-RAS RS", 2),
        both("Section Code", 0),
        both("Reach #", 0),
        units("Easting", "m", "ft", 3),
        units("Northing", "m", "ft", 3),
        units("Station", "km", "mi", 3),
        units("Channel Invert", "m", "ft", 3, Sectioned),
        both("Bed Roughness", 3, Sectioned),
        units("Bws", "m", "ft", 3, Sectioned),
        both("Hydro Code", 0),
        units("H", "m", "ft", 3),
        units("Nodal Qw", "cms", "cfs", 5),
        units("Qflux", "cms", "cfs", 5, Always),
        units("Solid Ice Thickness", "m", "ft", 3),
        both("Ice Roughness", 3, IceMode),
        units("Ice Velocity", "m/s", "ft/s", 5, UnlessDynamic),
        both("Water Temperature (" + DegC + ")", 5),
        both("Frazil Concentration (%)", 5),
        both("Ice Concentration (%)", 5),
        units("Anchor Ice Thickness", "m", "ft", 3),
        units("Frazil Slush Thickness", "m", "ft", 3),
        both("Border Ice Fraction", 5, Always),
        units("Max Border Ice Thickness", "m", "ft", 3, Always),
        units("LDB Border Ice Width", "m", "ft", 3),
        units("RDB Border Ice Width", "m", "ft", 3),
        both("Atmospheric Zone Number", 0),
        both("hwa" + heat, 3),
        both("jwa" + heat, 3),
        both("kwa" + heat, 3),
        both("hia" + heat, 3),
        both("Air Temperature (" + DegC + ")", 5, Always),
        units("Water Velocity", "m/s", "ft/s", 3, Always),
        both("empty", 3),
        both("empty", 3),
        both("Overbank?", 0, Always),
        both("Max Froude", 3),
        units("Depth of Flow", "m", "ft", 3, Always),
        both("Ice Roughness Mode", 0),
        both("Jam Flag", 0),
        both("Check Variable", 5),
        both("DO (mg/L)", 5),
        both("NH3 (mg/L)", 5),
        both("NO3 (mg/L)", 5),
        both("BOD (mg/L)", 5),
        both("OP (mg/L)", 5),
        both("PP (mg/L)", 5),
        both("Cdw (mg/L)", 10, Always),
        both("Caw (mg/L)", 10, Always),
        both("Css (mg/L)", 5, Always),
        both("Cds (g/m" + Sq2 + ")", 10, Always),
        both("Cas (g/m" + Sq2 + ")", 10, Always),
        both("Ms (g/m" + Sq2 + ")", 5, Always),
    };
    // The sectioned node differs in both section code and ice roughness mode, so the expectations
    // treat Sectioned and IceMode alike.
    VQXDisplayNode plain;  // rectangular, ice roughness mode 0
    VQXDisplayNode sectioned;
    sectioned.SectionCode = -20;
    sectioned.IceRoughnessMode = 2;
    for (int c = 0; c < NodeColumnCount; ++c) {
        const Row& r = rows[c];
        EXPECT_EQ(ColumnTitle(c, 1), r.metric) << c;
        EXPECT_EQ(ColumnTitle(c, 0), r.imperial) << c;
        EXPECT_EQ(ColumnTitle(c, 7), r.metric) << c;  // any non-zero value is metric
        EXPECT_EQ(VQXDisplayNode::ColumnDecimals(c), r.decimals) << c;
        // The read-only rules are checked for file types 0 to 3 on both nodes.
        for (int fileType = 0; fileType <= 3; ++fileType) {
            const bool plainRO = r.rule == Always || (r.rule == UnlessDynamic && fileType != 2);
            const bool sectionedRO = plainRO || r.rule == Sectioned || r.rule == IceMode;
            EXPECT_EQ(plain.IsColumnReadOnly(c, fileType), plainRO) << c << " file type " << fileType;
            EXPECT_EQ(sectioned.IsColumnReadOnly(c, fileType), sectionedRO) << c << " file type " << fileType;
        }
    }
    // Out-of-range columns leave the title untouched, have 0 decimals and are not read-only.
    EXPECT_EQ(ColumnTitle(53, 1), "untouched");
    EXPECT_EQ(ColumnTitle(-1, 1), "untouched");
    EXPECT_EQ(VQXDisplayNode::ColumnDecimals(53), 0);
    EXPECT_FALSE(plain.IsColumnReadOnly(53, 0));
}

TEST(NodeColumns, EachColumnReadsAndWritesItsOwnField)
{
    // Setting one column changes that column only: every other column reads as before.
    const int special[] = {2, 26, 33, 34};
    for (int c = 0; c < NodeColumnCount; ++c) {
        if (std::find(std::begin(special), std::end(special), c) != std::end(special))
            continue;
        VQXDisplayNode node;
        double before[NodeColumnCount];
        for (int k = 0; k < NodeColumnCount; ++k)
            before[k] = node.GetColumnValue(k);
        // Integer columns (0 decimals) keep only 7 of "7.75 units"; the others keep 7.75. Any
        // other column changing value means two columns share a field.
        node.SetColumnValue(c, "7.75 units");
        const bool integer = VQXDisplayNode::ColumnDecimals(c) == 0;
        EXPECT_EQ(node.GetColumnValue(c), integer ? 7.0 : 7.75) << c;
        for (int k = 0; k < NodeColumnCount; ++k)
            if (k != c) {
                EXPECT_EQ(node.GetColumnValue(k), before[k]) << "setting " << c << " changed " << k;
            }
    }

    VQXDisplayNode node;
    // Column 46 (PP) writes WQValues[5] and column 47 (Cdw) reads WQValues[6], pinning where the
    // water-quality columns start. Number must keep its value of 1.
    node.WQValues[6] = 0.125;
    node.SetColumnValue(46, "3.5");
    EXPECT_EQ(node.WQValues[5], 3.5);
    EXPECT_EQ(node.GetColumnValue(47), 0.125);
    EXPECT_EQ(node.Number, 1);

    // The empty columns read 0 and take nothing; unknown columns neither.
    node.SetColumnValue(33, "5");
    node.SetColumnValue(34, "5");
    node.SetColumnValue(53, "5");
    node.SetColumnValue(-1, "5");
    EXPECT_EQ(node.GetColumnValue(33), 0);
    EXPECT_EQ(node.GetColumnValue(53), 0);
    EXPECT_EQ(node.GetColumnValue(-1), 0);
    EXPECT_EQ(node.WQValues[5], 3.5);
}

TEST(NodeColumns, TypedTextIsReadByItsLeadingNumber)
{
    struct Case {
        const char* text;
        double real;
        int integer;
    };
    const Case cases[] = {
        {"12abc", 12, 12},   {"abc", 0, 0},       {"", 0, 0},          {"  -3.5e1x", -35, -3},
        {"+4.25", 4.25, 4},  {".5", 0.5, 0},      {"-.25", -0.25, 0},  {"12.7", 12.7, 12},
        {"nan", 0, 0},       {"inf", 0, 0},       {"1e999", 0, 1},     {"99999999999", 99999999999.0, 2147483647},
        {"-99999999999", -99999999999.0, -2147483647 - 1},             {"1,5", 1, 1},
    };
    for (const Case& c : cases) {
        VQXDisplayNode node;
        // Each text goes to a decimal column and an integer column. "  -3.5e1x" reads -35 as a
        // real but -3 as an integer, which stops at the point. "nan", "inf" and "1e999" read 0 as
        // reals, and "1e999" reads 1 as an integer. Values beyond int range clamp to the int
        // limits, and "1,5" stops at the comma.
        node.SetColumnValue(11, c.text);  // H, decimal
        node.SetColumnValue(10, c.text);  // Hydro Code, integer
        EXPECT_EQ(node.Stage, c.real) << c.text;
        EXPECT_EQ(node.HydroCode, c.integer) << c.text;
    }
}

TEST(NodeColumns, SectionCodeColumnBuildsOrRemovesTheSection)
{
    VQXDisplayNode node;
    node.Invert = 10;
    node.Width = 20;
    EXPECT_EQ(node.GetColumnValue(2), 0);

    // Invert 10 and Width 20 give a five-point section, with the thalweg at elevation 10 and the
    // last point at station 20. The code is stored negated, the column shows it positive, and it
    // sets the number of property rows.
    node.SetColumnValue(2, "100");  // a rectangular node gets the default section
    ASSERT_NE(node.CrossSection, nullptr);
    EXPECT_EQ(node.SectionCode, -100);
    EXPECT_EQ(node.GetColumnValue(2), 100);
    const auto& s = *node.CrossSection;
    ASSERT_EQ(s.Points.size(), 5u);
    EXPECT_EQ(s.Points[2].Elevation, 10);
    EXPECT_EQ(s.Points[4].Station, 20);
    EXPECT_EQ(s.PropertyRows.size(), 100u);
    EXPECT_EQ(s.PropertyRows[0][VQXGeometryDataLib::PropertyLevel], 10);  // the thalweg
    EXPECT_EQ(s.LeftBankPoint, 0);
    EXPECT_EQ(s.RightBankPoint, 4);

    // The changed thalweg (9) shows up in the rebuilt rows, so the section was kept. "500" is
    // capped at 300 property rows.
    node.CrossSection->Points[2].Elevation = 9;  // an existing section is kept and rebuilt
    node.SetColumnValue(2, "500");
    EXPECT_EQ(node.SectionCode, -300);
    EXPECT_EQ(node.GetColumnValue(2), 300);
    EXPECT_EQ(node.CrossSection->PropertyRows.size(), 300u);
    EXPECT_EQ(node.CrossSection->PropertyRows[0][VQXGeometryDataLib::PropertyLevel], 9);

    // "1" removes the section and zeroes the code, while "2" builds one with 2 rows. A negative
    // entry also removes it.
    node.SetColumnValue(2, "1");
    EXPECT_EQ(node.CrossSection, nullptr);
    EXPECT_EQ(node.SectionCode, 0);
    EXPECT_EQ(node.GetColumnValue(2), 0);

    node.SetColumnValue(2, "2");
    ASSERT_NE(node.CrossSection, nullptr);
    EXPECT_EQ(node.CrossSection->PropertyRows.size(), 2u);
    node.SetColumnValue(2, "-5");
    EXPECT_EQ(node.CrossSection, nullptr);

    // A code read from a model file keeps its sign; the column shows it negated.
    node.SectionCode = 40;
    EXPECT_EQ(node.GetColumnValue(2), -40);
}

TEST(NodeColumns, ZoneColumnStaysWithinTheZones)
{
    VQXDisplayNode node;
    node.ZoneCount = 3;
    struct Case {
        const char* text;
        int zone;
    };
    // The zone is clamped into 1..ZoneCount. 0, -4 and unreadable text give 1, and 25 gives 3.
    for (const Case c : {Case{"0", 1}, Case{"-4", 1}, Case{"25", 3}, Case{"2", 2}, Case{"3", 3}, Case{"x", 1}}) {
        node.SetColumnValue(26, c.text);
        EXPECT_EQ(node.ZoneNumber, c.zone) << c.text;
        EXPECT_EQ(node.GetColumnValue(26), c.zone);
    }
}

TEST(DisplayNode, FormatCaption)
{
    VQXDisplayNode node;
    node.Number = 12;
    node.RiverStation = 104.5;
    node.Station = 3.25;
    char buffer[80];
    // The caption is "number, RS river station to 2 decimals, x = station to 3 decimals" followed
    // by km for units 1 and mi for units 0.
    node.FormatCaption(buffer, 1);
    EXPECT_STREQ(buffer, "12, RS 104.50, x = 3.250 km");
    node.FormatCaption(buffer, 0);
    EXPECT_STREQ(buffer, "12, RS 104.50, x = 3.250 mi");

    node.Number = -3;
    node.RiverStation = -0.125;  // a tie rounds to even, as printf does
    node.Station = 1234.0005;    // stored a little above the tie
    node.FormatCaption(buffer, 1);
    EXPECT_STREQ(buffer, "-3, RS -0.12, x = 1234.001 km");

    // The same text as C printf in the C locale.
    struct Case {
        int number;
        double rs, x;
    };
    for (const Case c : {Case{1, 0.005, 0.0005}, Case{7, 2.675, 1.0005}, Case{99, -0.0, -0.0004},
                         Case{-5, 123456.785, 98765.4321}, Case{0, 1e-9, 5e15}}) {
        node.Number = c.number;
        node.RiverStation = c.rs;
        node.Station = c.x;
        node.FormatCaption(buffer, 0);
        char expected[80];
        // Each case must match snprintf with the same format.
        std::snprintf(expected, sizeof expected, "%d, RS %.2f, x = %.3f mi", c.number, c.rs, c.x);
        EXPECT_STREQ(buffer, expected);
    }

    // A comma-decimal locale changes nothing.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The name returned by setlocale is copied because a later setlocale call may overwrite it.
    const std::string saved = previous != nullptr ? previous : "C";
    // If the locale is not installed the block is skipped. The locale is restored before the check
    // so a failure does not leave it set.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
        node.Number = 12;
        node.RiverStation = 104.5;
        node.Station = 3.25;
        node.FormatCaption(buffer, 1);
        std::setlocale(LC_ALL, saved.c_str());
        EXPECT_STREQ(buffer, "12, RS 104.50, x = 3.250 km");
    }

    // A caption that does not fit is cut at the buffer's end.
    node.Number = 1;
    // 1e60 printed to two decimals alone is 64 characters, which with the rest of the caption
    // exceeds 79, so the text ends at the buffer's last byte with its terminator.
    node.RiverStation = 1e60;
    node.FormatCaption(buffer, 1);
    EXPECT_EQ(std::strlen(buffer), 79u);
    EXPECT_EQ(std::string(buffer).substr(0, 6), "1, RS ");
}

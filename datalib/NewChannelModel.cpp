// The model file of a new trapezoidal channel, and the header of a new model, written line by
// line in the layout the model reader takes (labels carry no digits; the reader reads the
// numbers by position).
#include "datalib/NewChannelModel.h"

#include "engine/Hydraulics.h"
#include "engine/ModelFiles.h"
#include "engine/ModelHold.h"
#include "engine/ModelSetup.h"
#include "engine/OutputTargets.h"
#include "engine/Units.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// How the messages name the file.
constexpr const char* FileWhat = "new model file";

// The smallest Manning's n that three decimals write above 0.
constexpr double SmallestRoughness = 0.0005;
// Section code of every node: a cross-section property table of 100 levels.
constexpr int SectionCode = -100;
// The last time of the two rows of each boundary hydrograph, h.
constexpr int LastHydrographHour = 100000;

// Appends v in fixed notation with three decimals ("0.025", "0.000"), whatever the locale.
void AppendFixed(std::string& text, double v)
{
    char buffer[400];  // the largest finite double takes 309 digits before the point
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
    text.append(buffer, r.ec == std::errc() ? r.ptr : buffer);
}

// The value the file keeps of v: its text with three decimals, read back.
double Written(double v)
{
    std::string text;
    AppendFixed(text, v);
    double kept = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), kept);
    return kept;
}

void AppendInt(std::string& text, long long v)
{
    char buffer[24];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v);
    text.append(buffer, r.ptr);
}

// Appends "\t" and each value in fixed notation.
void AppendTabbed(std::string& text, std::initializer_list<double> values)
{
    for (double v : values) {
        text += '\t';
        AppendFixed(text, v);
    }
}

// The values every line is made of, derived once from the shape.
struct Channel {
    NewChannelShape Shape;
    double Depth = 0.0;         // d = Wo - Zo, m
    double SpacingMetres = 0.0;  // dm = 1000 dx
    double BedSlope = 0.0;      // S0 = (Zi - Zo) / ((N - 1) dm)
    double SurfaceWidth = 0.0;  // Bws = B + 2 s d
    double TopWidth = 0.0;      // T = B + 2 s H
    double SideRun = 0.0;       // sH = s H

    explicit Channel(const NewChannelShape& shape) : Shape(shape)
    {
        const NewChannelShape& c = Shape;
        Depth = c.OutflowStage - c.OutflowInvert;
        SpacingMetres = MetresPerKilometre * c.Spacing;
        BedSlope = (c.InflowInvert - c.OutflowInvert) / ((c.NodeCount - 1) * SpacingMetres);
        SurfaceWidth = c.BottomWidth + 2 * c.SideSlope * Depth;
        TopWidth = c.BottomWidth + 2 * c.SideSlope * c.BankHeight;
        SideRun = c.SideSlope * c.BankHeight;
    }

    double Bed(int i) const { return Shape.InflowInvert - SpacingMetres * i * BedSlope; }

    // True when every number of the file is finite: the values that grow along the river
    // are largest at the last node.
    bool Finite() const
    {
        const NewChannelShape& c = Shape;
        const int last = c.NodeCount - 1;
        for (double v : {c.BottomWidth, c.BankHeight, c.SideSlope, c.InflowInvert, c.OutflowInvert, c.Roughness,
                         c.Spacing, c.InflowDischarge, c.OutflowStage, Depth, SpacingMetres, BedSlope, SurfaceWidth,
                         TopWidth, SideRun, SideRun + c.BottomWidth, MetresPerKilometre * last * c.Spacing, last * c.Spacing})
            if (!std::isfinite(v)) return false;
        for (int i : {0, last}) {
            const double z = Bed(i);
            if (!std::isfinite(z) || !std::isfinite(z + Depth) || !std::isfinite(z + c.BankHeight)) return false;
        }
        return true;
    }
};

// The numbers of node i's row and cross section before they are written (with three decimals).
struct NodeNumbers {
    double Station;       // km
    double Easting;       // m, the station's
    double Invert;        // z, m
    double SurfaceWidth;  // Bws, m
    double Stage;         // z + d, m
    double TopWidth;      // T: the right bank's station, m
    double BankTop;       // z + H, m
    double NearToe;       // sH: the station of the left toe, m
    double FarToe;        // sH + B: the station of the right toe, m
};

NodeNumbers NumbersOf(const Channel& channel, int i)
{
    const NewChannelShape& c = channel.Shape;
    const double z = channel.Bed(i);
    return {i * c.Spacing,
            MetresPerKilometre * i * c.Spacing,
            z,
            channel.SurfaceWidth,
            z + channel.Depth,
            channel.TopWidth,
            z + c.BankHeight,
            channel.SideRun,
            channel.SideRun + c.BottomWidth};
}

int HydroCodeOf(const NewChannelShape& c, int i)
{
    return i == 0 || i == c.NodeCount - 1 ? 0 : 1;
}

}  // namespace

void AppendNewModelHeader(std::string& text, int unitSystem, int nodes, int elements, int boundaryElements,
                          const CalendarDate& date)
{
    text += " File Type = 0\n Delta t = 3600\n Max Delta t = 3600\n Model Time = 0\n";
    text += " Simulation Start DateTime (YYYY MM DD HH MM SS) = ";
    char when[96];
    std::snprintf(when, sizeof when, "%d %02d %02d %02d %02d %02d", date[0], date[1], date[2], date[3], date[4],
                  date[5]);
    text += when;
    text += "\n\n Number of Nodes = ";
    AppendInt(text, nodes);
    text += "\n Number of Elements = ";
    AppendInt(text, elements);
    text += "\n Number of Boundary Elements = ";
    AppendInt(text, boundaryElements);
    text += "\n Number of Junctions = 0\n System of units = ";
    AppendInt(text, unitSystem);
    text += "\n\n";
    text += " Hydrodynamics Upwinding Coefficient = 0.5\n Hydrodynamics Upwinding Updating = 0\n"
            " Hydrodynamics Theta = 0.5\n Hydrodynamics Tolerance = 0.00001\n Hydrodynamics Formulation = 1\n"
            " Hydrodynamics Alpha = 0.5\n\n";
    text += " Water Temperature (deg C) = ";
    AppendInt(text, static_cast<long long>(NewModelWaterTemperature));
    text += "\n\n\tNode Information\n\n";
}

namespace {

// The heading of the node table of a new channel.
void AppendNodeHeading(std::string& text)
{
    text += "\n \tNode #\tHECRAS RS\tsection code\treach #\teasting(m)\tnorthing(m)\tx(km)\t invert(m)\tnRect\tBws(m)"
            "\thydro code\tWSE(m)\tQ(cms)\n";
}

// Node i (from 0) and its cross section: banks at stations 0 and T, the bed B wide between
// the toes of the side slopes, one roughness row and one sinuosity row.
void FormatNode(std::string& text, const Channel& channel, int i)
{
    const NewChannelShape& c = channel.Shape;
    const NodeNumbers v = NumbersOf(channel, i);
    text += '\t';
    AppendInt(text, i + 1);
    AppendTabbed(text, {0.0});
    text += '\t';
    AppendInt(text, SectionCode);
    text += "\t1";
    AppendTabbed(text, {v.Easting, 0.0, v.Station, v.Invert, 0.0, v.SurfaceWidth});
    text += '\t';
    AppendInt(text, HydroCodeOf(c, i));
    AppendTabbed(text, {v.Stage, c.InflowDischarge});
    text += "\n\t4";
    AppendTabbed(text, {0.0, v.TopWidth});
    text += '\n';
    AppendTabbed(text, {0.0, v.BankTop, v.NearToe, v.Invert, v.FarToe, v.Invert, v.TopWidth, v.BankTop});
    text += "\n\t1";
    AppendTabbed(text, {v.Invert, c.Roughness, c.Roughness, c.Roughness});
    text += "\n\t1";
    AppendTabbed(text, {v.Invert});
    text += "\t1\n\n\n";
}

// Node i as the reader reads its row and cross section back (in metric units): node and its
// section table hold the values written.
void ReadBackNode(const Channel& channel, int i, NodeRecord* node, CrossSectionTable* table)
{
    const NewChannelShape& c = channel.Shape;
    const NodeNumbers v = NumbersOf(channel, i);
    SetNodeDefaults(node);
    node->Number = i + 1;
    node->SectionCode = SectionCode;
    node->Reach = 1;
    node->Easting = Written(v.Easting);
    node->Chainage = MetresPerKilometre * Written(v.Station);
    node->Invert = Written(v.Invert);
    node->ManningN = 0.0;
    node->RectWidth = node->TopWidth = Written(v.SurfaceWidth);
    node->HydroCode = HydroCodeOf(c, i);
    node->Stage = Written(v.Stage);
    node->Discharge = Written(c.InflowDischarge);

    table->PointCount = 4;
    table->LeftBankStation = 0.0;
    table->RightBankStation = Written(v.TopWidth);
    table->Points.resize(4);
    const double z = Written(v.Invert), top = Written(v.BankTop);
    table->Points[0] = {0.0, top};
    table->Points[1] = {Written(v.NearToe), z};
    table->Points[2] = {Written(v.FarToe), z};
    table->Points[3] = {Written(v.TopWidth), top};
    table->RoughnessRowCount = 1;
    table->RoughnessRows[0][0] = z;
    for (int k = 1; k < 4; ++k) table->RoughnessRows[k][0] = Written(c.Roughness);
    table->SinuosityRowCount = 1;
    table->SinuosityRows[0][0] = z;
    table->SinuosityRows[1][0] = 1.0;
    node->CrossSection = table;
}

// Which value of the shape a state the reader derives out of range is made of, and how the
// refusal names it.
struct DerivedValue {
    const char* name;  // as DeriveInitialNodeState names it
    NewChannelField field;
    const char* made;
};
constexpr DerivedValue DerivedValues[] = {
    {"wetted perimeter", NewBottomWidth, "Wetted perimeter of a node's section under its water surface (m)"},
    {"top width", NewBottomWidth, "Width of a node's water surface (m)"},
    {"ice-covered width", NewBottomWidth, "Width of a node's water surface (m)"},
    {"flow area", NewBankHeight, "Flow area of a node's section under its water surface (m2)"},
    {"gross area", NewBankHeight, "Flow area of a node's section under its water surface (m2)"},
    {"smallest flow area", NewBankHeight, "Flow area of a node's section at its bed (m2)"},
    {"ice top elevation", NewOutflowStage, "Water surface at a node (m)"},
    {"ice bottom elevation", NewOutflowStage, "Water surface at a node (m)"},
};
constexpr DerivedValue OtherDerivedValue = {"", NewBottomWidth,
                                            "A value the model reader derives from a node's section and water surface"};

const DerivedValue& DerivedValueNamed(const char* name)
{
    for (const DerivedValue& d : DerivedValues)
        if (std::string_view(d.name) == name) return d;
    return OtherDerivedValue;
}

// While it lives, the engine's model is held aside and the engine's control block is the one a
// read of the new channel's header (AppendNewModelHeader, metric) gives, so that its nodes are
// derived as the model reader will derive them. The held model comes
// back exactly as it was when it goes. Not while a run uses the engine.
class NewModelReading
{
public:
    NewModelReading();
    ~NewModelReading();
    NewModelReading(const NewModelReading&) = delete;
    NewModelReading& operator=(const NewModelReading&) = delete;

    // The initial state of node, which holds the values of its row as written (and, when its
    // section code asks for one, a cross section of its points, banks and rows as written), as
    // the reader derives it: its water temperature the header's, its section's table built,
    // then DeriveInitialNodeState. Returns the name of the first derived value out of range
    // (*value and *quantity then tell it), or null.
    const char* Derive(NodeRecord* node, double* value, Quantity* quantity) const;

private:
    HeldModel held_;
};

NewModelReading::NewModelReading()
{
    // The engine holds no model then: the defaults, metric units and open water, as a read
    // starts from.
    HoldModel(&held_);
    g_ModelControl.WaterTemperature = NewModelWaterTemperature;
}

NewModelReading::~NewModelReading()
{
    RestoreHeldModel(&held_);
}

const char* NewModelReading::Derive(NodeRecord* node, double* value, Quantity* quantity) const
{
    node->WaterTemp = g_ModelControl.WaterTemperature;
    if (node->SectionCode != 0 && node->CrossSection) BuildCrossSectionTable(node->CrossSection, node->SectionCode);
    return DeriveInitialNodeState(node, value, quantity);
}

// Boundary element `number` at `node` with its position and codes, and a hydrograph of two
// rows, from 0 h to the last hour, constant at value.
void FormatBoundary(std::string& text, int number, int node, const char* codes, double value)
{
    text += '\t';
    AppendInt(text, number);
    text += '\t';
    AppendInt(text, node);
    text += codes;
    text += "\t2\n\t0";
    AppendTabbed(text, {value});
    text += "\n\t";
    AppendInt(text, LastHydrographHour);
    AppendTabbed(text, {value});
    text += "\n\n\n";
}

void FormatElementsAndBoundaries(std::string& text, const Channel& channel)
{
    const int n = channel.Shape.NodeCount;
    text += "\nElement Information\n\n\tElement #\tNode one\tNode two\tElement Codes\n\n";
    for (int e = 1; e < n; ++e) {
        text += '\t';
        AppendInt(text, e);
        text += '\t';
        AppendInt(text, e);
        text += '\t';
        AppendInt(text, e + 1);
        text += "\t0\t0\t0\t0\t0\n";
    }
    text += "\n \tBoundary Element Information \n";
    text += "\n \tBoundary Element #\tNode #\tBoundary condition codes\n\n";
    // Upstream (position -1, stage code 0, discharge code 1): a discharge hydrograph constant at Q.
    FormatBoundary(text, 1, 1, "\t-1\t0\t1", channel.Shape.InflowDischarge);
    // Downstream (position 1, stage code 1, discharge code 0): a stage hydrograph constant at Wo.
    FormatBoundary(text, 2, n, "\t1\t1\t0", channel.Shape.OutflowStage);
}

// Writes text to the stream and empties it; false when the stream fails.
bool Flush(std::string& text, std::FILE* stream)
{
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    text.clear();
    return written;
}

}  // namespace

CalendarDate LocalDateNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

int CheckNewChannelDiscretization(const NewChannelShape& shape)
{
    if (shape.NodeCount < 2) return NewChannelTooFewNodes;
    if (!(shape.Spacing > 0)) return NewChannelSpacingNotPositive;
    return NewChannelOk;
}

int CheckNewChannelShape(const NewChannelShape& shape)
{
    if (const int check = CheckNewChannelDiscretization(shape); check != NewChannelOk) return check;
    return CheckNewChannelValues(shape).Result;
}

NewChannelRefusal CheckNewChannelValues(const NewChannelShape& shape)
{
    using VQXEditRanges::EditRange;
    using VQXEditRanges::RangeIn;
    const NewChannelShape& c = shape;
    // The file is metric: lengths in metres, stations in kilometres.
    const EditRange length = RangeIn(AsLength, 1.0);
    EditRange notNegative = length;
    notNegative.Low = 0.0;
    EditRange slope = RangeIn(AsNumber, 1.0);
    slope.Low = 0.0;
    const EditRange station = RangeIn(AsStation, MetresPerKilometre);
    // Manning's n, which the file keeps to three decimals: the smallest written above 0.
    const EditRange roughness = VQXEditRanges::NarrowedRange(AsRoughness, SmallestRoughness, RangeOf(AsRoughness).high);
    struct Value {
        NewChannelField field;
        double value;
        EditRange range;
    };
    const Value values[] = {
        {NewBottomWidth, c.BottomWidth, notNegative},
        {NewBankHeight, c.BankHeight, notNegative},
        {NewSideSlope, c.SideSlope, slope},
        {NewInflowInvert, c.InflowInvert, length},
        {NewOutflowInvert, c.OutflowInvert, length},
        {NewRoughness, c.Roughness, roughness},
        {NewSpacing, c.Spacing, station},
        {NewInflowDischarge, c.InflowDischarge, RangeIn(AsDischarge, 1.0)},
        {NewOutflowStage, c.OutflowStage, length},
    };
    for (const Value& v : values)
        if (!VQXEditRanges::Takes(v.range, v.value)) return {NewChannelOutOfRange, v.field, nullptr, v.value, v.range};
    // The stations, in km to three decimals, are evenly spaced when the spacing is a whole
    // number of metres.
    if (!(Written(c.Spacing) == c.Spacing)) return {NewChannelUnevenStations, NewSpacing, nullptr, c.Spacing, station};

    // The numbers the values make: the largest of each lies at the first or the last node.
    const Channel channel(shape);
    const double depth = channel.Depth;
    const double last = double(c.NodeCount - 1) * c.Spacing;
    const double area = channel.TopWidth * (c.BankHeight + std::fabs(depth));
    struct Made {
        NewChannelField field;
        const char* what;
        double value;
        EditRange range;
    };
    const Made made[] = {
        {NewSpacing, "Station of the last node, Discretization x (Number of Nodes - 1) (km)", last, station},
        {NewBankHeight, "Top width, Bottom Width + 2 x Side Slope x Bank Height (m)", channel.TopWidth, length},
        {NewSideSlope, "Water-surface width, Bottom Width + 2 x Side Slope x depth at the outflow (m)",
         channel.SurfaceWidth, length},
        {NewBankHeight, "Bank top at the inflow, Invert Elevation at Inflow + Bank Height (m)",
         c.InflowInvert + c.BankHeight, length},
        {NewBankHeight, "Bank top at the outflow, Invert Elevation at Outflow + Bank Height (m)",
         c.OutflowInvert + c.BankHeight, length},
        {NewOutflowStage, "Water surface at the inflow, Invert Elevation at Inflow + depth at the outflow (m)",
         c.InflowInvert + depth, length},
        {NewBankHeight, "Cross-section area, top width x (Bank Height + depth at the outflow) (m2)", area,
         RangeIn(AsArea, 1.0)},
    };
    for (const Made& m : made)
        if (!VQXEditRanges::Takes(m.range, m.value)) return {NewChannelOutOfRange, m.field, m.what, m.value, m.range};

    // Every node as written, read back: its station beyond the one before, and the state the
    // reader derives from it in range.
    const NewModelReading reading;
    NodeRecord node;
    const std::unique_ptr<CrossSectionTable> table = std::make_unique<CrossSectionTable>();
    double before = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < c.NodeCount; ++i) {
        ReadBackNode(channel, i, &node, table.get());
        if (!(node.Chainage > before)) return {NewChannelUnevenStations, NewSpacing, nullptr, c.Spacing, station};
        before = node.Chainage;
        double value = 0.0;
        Quantity quantity = AsNumber;
        const char* name = reading.Derive(&node, &value, &quantity);
        node.CrossSection = nullptr;
        if (name) {
            const DerivedValue& d = DerivedValueNamed(name);
            return {NewChannelOutOfRange, d.field, d.made, value, RangeIn(quantity, 1.0)};
        }
    }
    return {};
}

int WriteNewChannelModel(std::FILE* stream, const NewChannelShape& shape, const CalendarDate& date)
{
    if (const int check = CheckNewChannelShape(shape); check != NewChannelOk) return check;
    const Channel channel(shape);
    if (!channel.Finite()) return NewChannelNotFinite;
    if (!stream) return NewChannelCannotWrite;

    // A long river is written a node at a time.
    std::string text;
    AppendNewModelHeader(text, 1, shape.NodeCount, shape.NodeCount - 1, 2, date);
    AppendNodeHeading(text);
    for (int i = 0; i < shape.NodeCount; ++i) {
        FormatNode(text, channel, i);
        if (text.size() > 60000 && !Flush(text, stream)) return NewChannelCannotWrite;
    }
    FormatElementsAndBoundaries(text, channel);
    if (!Flush(text, stream) || std::fflush(stream) != 0 || std::ferror(stream)) return NewChannelCannotWrite;
    return NewChannelOk;
}

int SaveNewChannelModel(const std::filesystem::path& path, const NewChannelShape& shape, const CalendarDate& date,
                        std::string* reason)
{
    if (CheckOutputTarget(path, FileWhat, reason) != TargetOk) return NewChannelCannotWrite;
    std::filesystem::path temporary;
    std::FILE* stream = CreateTemporaryFor(path, &temporary, FileWhat, reason);
    if (!stream) return NewChannelCannotWrite;
    int code = WriteNewChannelModel(stream, shape, date);
    if (std::fclose(stream) != 0 && code == NewChannelOk) code = NewChannelCannotWrite;
    if (code != NewChannelOk) {
        RemoveTemporary(temporary);
        if (code == NewChannelCannotWrite && reason)
            *reason = std::string("cannot write the ") + FileWhat + " '" + path.string() + "'";
        if (code == NewChannelOutOfRange && reason)
            *reason = std::string("a value of the ") + FileWhat + " is out of range";
        if (code == NewChannelUnevenStations && reason)
            *reason = std::string("the stations of the ") + FileWhat + " would not be evenly spaced";
        return code;
    }
    if (ReplaceWithTemporary(temporary, path, FileWhat, reason) != TargetOk) return NewChannelCannotWrite;
    return NewChannelOk;
}

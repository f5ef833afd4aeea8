// The conversion's data set: the parsed nodes readied for the model file, and the notes of
// what was converted.
#include "datalib/HECRASData.h"

#include <cmath>

#include "datalib/HECRASMessages.h"
#include "datalib/HECRASRanges.h"
#include "datalib/TextFormat.h"
#include "engine/Units.h"

namespace VQXHECRASDataLib {

using VQXGeometryDataLib::SectionMaxLevels;
using VQXGeometryDataLib::SectionMinLevels;
using VQXGeometryDataLib::VQXCrossSection;
using VQXGeometryDataLib::VQXSectionError;

namespace {

// Stations are written in fixed notation with this many decimals (km or mi): nodes closer than
// its last digit would share one station.
constexpr double StationResolution = 1e-6;
// The sinuosity of every level.
constexpr double Sinuosity = 1.0;
// The model reader builds the property tables again from the points, in engine units and in
// another order of operations: a value of a table here may differ from the reader's by this
// much of itself.
constexpr double ReaderRoundOff = 1e-9;

const char* StationUnitName(double distanceFactor)
{
    return distanceFactor == FeetPerMile ? "mile" : "kilometre";
}

// The value of column y at x of column key, as the model reader interpolates in its property
// table: the first row's at or below the first key, the last row's at or above the last key,
// otherwise the row's whose key equals x, or linearly between the two rows that bracket x.
double Interpolate(const std::vector<VQXGeometryDataLib::VQXPropertyRow>& rows, int key, int y, double x)
{
    const std::size_t k = static_cast<std::size_t>(key);
    const std::size_t v = static_cast<std::size_t>(y);
    const std::size_t n = rows.size();
    if (x >= rows[n - 1][k]) return rows[n - 1][v];
    if (x <= rows[0][k]) return rows[0][v];
    std::size_t r = 0;
    while (rows[r + 1][k] <= x) ++r;
    if (rows[r][k] == x) return rows[r][v];
    return rows[r][v] + (rows[r + 1][v] - rows[r][v]) * (x - rows[r][k]) / (rows[r + 1][k] - rows[r][k]);
}

std::string LineText(int line)
{
    std::string text;
    VQXTextFormat::AppendInt(text, line);
    return text;
}

}  // namespace

VQXHECRASNode& VQXHECRASDataSet::Node(std::size_t i) const
{
    return static_cast<VQXHECRASNode&>(*NodeVector[i]);
}

VQXConversionResult VQXHECRASDataSet::CheckSettings() const
{
    if (!(InitialDepth > 0) || !std::isfinite(InitialDepth))
        return ConversionFailure(ConversionDepthNotPositive);
    if (!std::isfinite(InitialDischarge))
        return ConversionFailure(ConversionDischargeNotFinite);
    if (!ModelHolds(AsLength, InitialDepth, UnitSystem))
        return ConversionFailure(ConversionDepthOutOfRange, ValueText(AsLength, InitialDepth, UnitSystem).c_str(),
                                 RangeText(AsLength).c_str());
    if (!ModelHolds(AsDischarge, WrittenDefault(InitialDischarge), UnitSystem))
        return ConversionFailure(ConversionDischargeOutOfRange,
                                 ValueText(AsDischarge, InitialDischarge, UnitSystem).c_str(),
                                 RangeText(AsDischarge).c_str());
    if (PropertyLevels < SectionMinLevels || PropertyLevels > SectionMaxLevels)
        return ConversionFailure(ConversionBadLevels, PropertyLevels);
    if (!(DistanceFactor > 0) || !std::isfinite(DistanceFactor))
        return ConversionFailure(ConversionBadDistanceFactor, DistanceFactor);
    return {};
}

VQXConversionResult VQXHECRASDataSet::PrepareNodes()
{
    if (VQXConversionResult check = CheckSettings(); !check.Ok())
        return check;
    const std::size_t count = NodeVector.size();
    if (count < 2) {
        const std::string name =
            (ConvertedReach >= 0 ? Reaches[static_cast<std::size_t>(ConvertedReach)] : VQXHECRASReach{}).Label();
        return ConversionFailure(ConversionTooFewSections, name.c_str(),
                                 CountText(count, "cross section", "cross sections").c_str());
    }

    // Each section as the model file will hold it (its points in the default notation, so that
    // the thalweg and the property table are those the model reader finds), its bank points,
    // one roughness row and one sinuosity row at its thalweg (the table takes them at every
    // level), and its property table.
    for (std::size_t i = 0; i < count; ++i) {
        VQXHECRASNode& node = Node(i);
        VQXCrossSection& section = *node.CrossSection;
        for (VQXGeometryDataLib::VQXSectionPoint& p : section.Points) {
            p.Station = WrittenDefault(p.Station);
            p.Elevation = WrittenDefault(p.Elevation);
        }
        section.LeftBankStation = WrittenDefault(section.LeftBankStation);
        section.RightBankStation = WrittenDefault(section.RightBankStation);
        node.SectionCode = -PropertyLevels;
        section.FindBankPoints();
        const double thalweg = section.FindThalweg();
        section.RoughnessRows.clear();
        section.SinuosityRows.clear();
        section.AddRoughnessRow(thalweg, node.ChannelN, node.LeftN, node.RightN);
        section.SinuosityRows.push_back({thalweg, Sinuosity});
        const VQXSectionError built = section.BuildPropertyTable(PropertyLevels);
        if (!built.Ok()) {
            std::string why = built.Message;
            while (!why.empty() && (why.back() == '\n' || why.back() == '.'))
                why.pop_back();
            return ConversionFailure(ConversionSectionRefused, StationName(node.RiverStationText).c_str(),
                                     node.SourceLine, why.c_str());
        }
        node.Invert = thalweg;
    }

    // A value of a node as the model file will hold it, refused when the model may not hold
    // it; how tells where it comes from.
    const auto refuse = [this](const VQXHECRASNode& node, const char* what, Quantity q, double written,
                               const std::string& how) {
        return ConversionFailure(ConversionNodeValueOutOfRange, what, StationName(node.RiverStationText).c_str(),
                                 node.SourceLine, ValueText(q, written, UnitSystem).c_str(), how.c_str(),
                                 RangeText(q).c_str());
    };

    // Stations downstream in file order, by the channel reach lengths.
    Node(0).Station = 0.0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const VQXHECRASNode& node = Node(i);
        const double next = node.Station + node.ChannelReachLength / DistanceFactor;
        if (!(std::round(next / StationResolution) > std::round(node.Station / StationResolution)))
            return ConversionFailure(ConversionReachLengthNotPositive, StationName(node.RiverStationText).c_str(),
                                     node.SourceLine, node.ChannelReachLength, StationUnitName(DistanceFactor));
        Node(i + 1).Station = next;
        if (const double written = WrittenFixed(next); !ModelHolds(AsStation, written, UnitSystem))
            return refuse(Node(i + 1), "station", AsStation, written,
                          "the channel reach lengths added up to the one on line " + LineText(node.SourceLine));
    }

    // Positions: the first cut-line points, or a straight line when a section has none.
    StraightLine = false;
    for (std::size_t i = 0; i < count; ++i)
        if (Node(i).CutLine.empty())
            StraightLine = true;
    for (std::size_t i = 0; i < count; ++i) {
        VQXHECRASNode& node = Node(i);
        node.Easting = StraightLine ? node.Station * DistanceFactor : node.CutLine.front().X;
        node.Northing = StraightLine ? 0.0 : node.CutLine.front().Y;
        node.InitialStage = node.Invert + InitialDepth;
        node.InitialDischarge = InitialDischarge;
        node.HydroCode = i == 0 ? 0 : 1;
        const std::string position = StraightLine
                                         ? "its station along a straight line"
                                         : "the first point of its cut line on line " + LineText(node.CutLineLine);
        struct Value {
            const char* what;
            Quantity quantity;
            double written;
            std::string how;
        };
        const Value values[] = {
            {"easting", AsLength, WrittenFixed(node.Easting), position},
            {"northing", AsLength, WrittenFixed(node.Northing), position},
            {"invert", AsLength, WrittenFixed(node.Invert), "the lowest point of its section"},
            {"initial water surface", AsLength, WrittenDefault(node.InitialStage),
             "its thalweg plus the initial depth"},
        };
        for (const Value& v : values)
            if (!ModelHolds(v.quantity, v.written, UnitSystem))
                return refuse(node, v.what, v.quantity, v.written, v.how);

        // What the model reader derives from the section at the initial water surface, from a
        // table of the same levels: the flow area there, and the top width and the wetted
        // perimeter at that area.
        using VQXGeometryDataLib::PropertyChannelPerimeter;
        using VQXGeometryDataLib::PropertyChannelWidth;
        using VQXGeometryDataLib::PropertyLevel;
        using VQXGeometryDataLib::PropertyTotalArea;
        const std::vector<VQXGeometryDataLib::VQXPropertyRow>& rows = node.CrossSection->PropertyRows;
        const double stage = WrittenDefault(node.InitialStage);
        const double area = Interpolate(rows, PropertyLevel, PropertyTotalArea, stage);
        struct Derived {
            const char* what;
            Quantity quantity;
            double value;
        };
        for (const Derived& d :
             {Derived{"flow area", AsArea, area},
              Derived{"top width", AsLength, Interpolate(rows, PropertyTotalArea, PropertyChannelWidth, area)},
              Derived{"wetted perimeter", AsLength,
                      Interpolate(rows, PropertyTotalArea, PropertyChannelPerimeter, area)}})
            if (!ModelHolds(d.quantity, d.value * (1 + ReaderRoundOff), UnitSystem))
                return ConversionFailure(ConversionSectionTooLarge, StationName(node.RiverStationText).c_str(),
                                         node.SourceLine, ValueText(AsLength, stage, UnitSystem).c_str(), d.what,
                                         ValueText(d.quantity, d.value, UnitSystem).c_str(),
                                         RangeText(d.quantity).c_str());
    }
    return {};
}

std::vector<std::string> VQXHECRASDataSet::ConversionNotes() const
{
    std::vector<std::string> notes;
    if (ConvertedReach < 0)
        return notes;
    const VQXHECRASReach& converted = Reaches[static_cast<std::size_t>(ConvertedReach)];
    std::string text = "Reach " + converted.Label() + ": " +
                       CountText(NodeVector.size(), "cross section", "cross sections") + " converted into nodes 1 to ";
    VQXTextFormat::AppendInt(text, static_cast<long long>(NodeVector.size()));
    notes.push_back(text + ".");

    for (std::size_t r = 0; r < Reaches.size(); ++r) {
        if (static_cast<int>(r) == ConvertedReach)
            continue;
        notes.push_back(
            "Left out: reach " + Reaches[r].Label() + " with " +
            CountText(static_cast<std::size_t>(Reaches[r].SectionCount), "cross section", "cross sections") + ".");
        for (const VQXHECRASFaultySection& f : LeftOutSections)
            if (f.Reach == static_cast<int>(r))
                notes.push_back("Left out: a faulty cross section of reach " + Reaches[r].Label() + ": " + f.Reason +
                                ".");
    }
    for (const VQXHECRASJunction& j : Junctions) {
        text = "Left out: junction \"" + j.Name + "\" (line ";
        VQXTextFormat::AppendInt(text, j.Line);
        notes.push_back(text + ").");
    }
    for (const VQXHECRASStructure& s : Structures) {
        if (s.Reach != ConvertedReach)
            continue;
        text = "Left out: structure of type ";
        VQXTextFormat::AppendInt(text, s.Type);
        text += " at river station " + StationName(s.RiverStation) + " (line ";
        VQXTextFormat::AppendInt(text, s.Line);
        notes.push_back(text + ").");
    }

    if (StraightLine) {
        std::size_t without = 0;
        for (std::size_t i = 0; i < NodeVector.size(); ++i)
            if (Node(i).CutLine.empty())
                ++without;
        text = CountText(without, "cross section has", "cross sections have") +
               " no cut line: the nodes lie on a straight "
               "line (easting = station x ";
        VQXTextFormat::AppendInt(text, std::llround(DistanceFactor));
        notes.push_back(text + ", northing 0).");
    } else {
        notes.push_back("The nodes lie at the first points of the cross sections' cut lines.");
    }
    return notes;
}

}  // namespace VQXHECRASDataLib

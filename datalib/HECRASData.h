// Nodes and data set of a HEC-RAS geometry conversion, and the converter that reads a geometry
// file into the data set and writes the data set as a model file.
//
// A conversion makes one open-water model of one reach: a node per cross section in file order
// (upstream first), an element between each pair of consecutive nodes, a discharge boundary at
// the first node and a stage boundary at the last. Lengths are taken in the file's own unit and
// written unchanged; the unit system selects the column titles and the station divisor only.
//
// Every step returns a VQXConversionResult: success, or a failure whose reason names what was
// refused (for a fault of the file: the river station and the line). A failed step leaves no
// file written; the data set is then only fit to be destroyed.
#pragma once

#include <array>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "datalib/GeometryData.h"

namespace VQXHECRASDataLib {

struct VQXPlanPoint {
    double X = 0.0;
    double Y = 0.0;
};

// Year, month, day, hour, minute and second.
using VQXStartDate = std::array<int, 6>;

// Outcome codes of the conversion's steps; the texts are in HECRASMessages.cpp.
enum VQXConversionCode {
    ConversionOk = 0,
    // The geometry file.
    ConversionCannotOpen,              // the file cannot be opened (or is no regular file)
    ConversionReadFailed,              // reading stopped before the end of the file
    ConversionTooManyLines,            // more lines than are counted
    ConversionBadCount,                // a point or value count below 0
    ConversionCountBeyondFile,         // a count of more values than the largest file holds
    ConversionTooManyPoints,           // more points than a model's cross section holds
    ConversionCountNotHeld,            // fewer values than the count announces
    ConversionTooManyValues,           // more values than the count announces
    ConversionNotANumber,              // a fixed-width field holds text
    ConversionNotFinite,               // a number beyond the range of doubles
    ConversionValueOutOfRange,         // a number that a model file may not hold (a point, an n value)
    ConversionStationsGoBack,          // a station lies left of the one before it
    ConversionNoPoints,                // a cross section without station/elevation points
    ConversionTooFewPoints,            // a cross section of one point
    ConversionNoRoughness,             // a cross section without Manning's n values
    ConversionRoughnessNotPositive,    // a Manning's n not above 0
    ConversionNoBanks,                 // neither bank stations nor the three-value n table
    ConversionBankOutside,             // a bank station beyond the section's points
    ConversionBanksReversed,           // the left bank not left of the right bank
    ConversionNoSections,              // the file holds no cross section
    ConversionNoSuchReach,             // the reach asked for is not in the file
    ConversionAmbiguousReach,          // the reach asked for by name shares it with another
    ConversionNoReachAtPosition,       // the reach asked for by position is beyond the file's
    ConversionTooFewSections,          // the reach holds fewer than two cross sections
    ConversionReachLengthNotPositive,  // two consecutive nodes at the same station
    ConversionNodeValueOutOfRange,     // a node value of the model that a model file may not hold
    ConversionSectionTooLarge,         // a section whose flow area, width or perimeter a model may not hold
    // The settings.
    ConversionDepthNotPositive,     // the initial depth is not above 0
    ConversionDischargeNotFinite,   // the initial discharge is no finite number
    ConversionDepthOutOfRange,      // the initial depth is beyond what a model file may hold
    ConversionDischargeOutOfRange,  // the initial discharge is beyond what a model file may hold
    ConversionBadLevels,            // the property-table level count is outside 2..300
    ConversionBadDistanceFactor,    // length units per station unit not above 0
    ConversionSectionRefused,       // a node's section gives no property table
    // The model file.
    ConversionTargetRefused,  // the model cannot replace what stands at its path
    ConversionTargetInUse,    // another conversion or run holds the model's path
    ConversionCannotWrite,    // the model file could not be created, written or put in place
    ConversionNotPrepared,    // writing asked before the nodes were prepared
    ConversionBadStartDate,   // a simulation start that is no date and time of day
    // The user.
    ConversionCancelled,  // the user chose not to go on
};

struct VQXConversionResult {
    int Code = ConversionOk;
    std::string Reason;              // a failure's text, without a final point; empty on success
    std::vector<std::string> Notes;  // what a success converted and left out, one sentence each

    bool Ok() const { return Code == ConversionOk; }
};

// A node read from a HEC-RAS geometry file.
class VQXHECRASNode : public VQXGeometryDataLib::VQXNode {
public:
    double RiverStation = 0.0;
    double LeftReachLength = 0.0;     // downstream reach lengths of the left overbank,
    double ChannelReachLength = 0.0;  // the channel
    double RightReachLength = 0.0;    // and the right overbank
    double LeftN = 0.0;
    double ChannelN = 0.0;
    double RightN = 0.0;
    int HydroCode = 1;
    double InitialStage = 0.0;
    double InitialDischarge = 0.0;
    std::vector<VQXPlanPoint> CutLine;  // the cross-section cut line in plan
    // Where the node came from, for messages: the river station as the file spells it, the
    // line of its cross-section record and the line of its first cut-line point.
    std::string RiverStationText;
    int SourceLine = 0;
    int CutLineLine = 0;
};

// A reach of the geometry file, in file order. Cross sections before the first "River Reach="
// line form a reach without names.
struct VQXHECRASReach {
    std::string River;  // names without their padding
    std::string Reach;
    int Line = 0;       // of its "River Reach=" line; 0 for the reach without names
    int SectionCount = 0;  // its cross-section records, faulty ones included

    // "RIVER,REACH", as the reach is chosen by name.
    std::string Name() const;
    // Whether it has no names (the cross sections before the first "River Reach=" line).
    bool Unnamed() const { return River.empty() && Reach.empty(); }
    // How messages name it: the name in double quotes, or "(unnamed)".
    std::string Label() const;
};

// How a list to choose from shows each of reaches (in file order): its name, "(unnamed)" for
// the reach without names, and its count of cross sections ("Bow River,Upper: 6 cross
// sections"); a name that two reaches share is followed by the line of the reach's "River
// Reach=" line ("Mill Brook,Upper (line 4): 3 cross sections"), so that the entries differ.
// The reach to convert is then chosen by its position (VQXHECRASDataSet::ReachPosition).
std::vector<std::string> ReachListEntries(const std::vector<VQXHECRASReach>& reaches);

// A cross section of a reach that is not converted, left out for a fault.
struct VQXHECRASFaultySection {
    int Reach = 0;       // position in the data set's Reaches
    std::string Reason;  // names the river station and the line, as a refusal would
};

// A structure record (a bridge, culvert, weir ...), which the conversion leaves out.
struct VQXHECRASStructure {
    int Type = 0;
    std::string RiverStation;
    int Line = 0;
    int Reach = 0;  // position in the data set's Reaches
};

struct VQXHECRASJunction {
    std::string Name;
    int Line = 0;
};

// The conversion's data set; its nodes live in NodeVector (VQXHECRASNode objects).
class VQXHECRASDataSet : public VQXGeometryDataLib::VQXGeometryDataSet {
public:
    double DistanceFactor = 1000.0;  // length units per station unit: 1000 metric, 5280 imperial
    double InitialDepth = 0.0;
    double InitialDischarge = 0.0;
    int PropertyLevels = 100;        // levels of each property table
    // The reach to convert as "RIVER,REACH" (names without their padding, compared exactly);
    // empty for the first reach of the file. A name two reaches of the file share is refused.
    std::string ReachChoice;
    // The reach to convert by its position in Reaches (as ListReaches gives them), which tells
    // apart two reaches of one name; -1 to choose by ReachChoice.
    int ReachPosition = -1;

    // What the geometry file holds, filled by the parse.
    std::vector<VQXHECRASReach> Reaches;
    int ConvertedReach = -1;  // position in Reaches of the reach whose nodes NodeVector holds
    std::vector<VQXHECRASStructure> Structures;
    std::vector<VQXHECRASJunction> Junctions;
    // The faulty cross sections of the reaches that are not converted, in file order.
    std::vector<VQXHECRASFaultySection> LeftOutSections;
    // Set by PrepareNodes: true when some cross section had no cut line, so every node was put
    // on a straight line.
    bool StraightLine = false;

    // The node at position i of NodeVector.
    VQXHECRASNode& Node(std::size_t i) const;

    // Checks the depth (above 0), the discharge, the level count and the distance factor; the
    // depth and the discharge must also lie in the model reader's ranges (engine/ModelRanges.h)
    // under the data set's unit system.
    VQXConversionResult CheckSettings() const;

    // Readies the parsed nodes for writing, in order: every cross section gets its bank points,
    // one roughness row (the node's n values) and one sinuosity row (1) at its thalweg, and a
    // property table of PropertyLevels levels (section code -PropertyLevels); stations run from
    // 0 at the first node by the channel reach lengths over DistanceFactor; positions come from
    // the first cut-line point of each node, or, when a cross section has no cut line, lie on a
    // straight line (easting = station x DistanceFactor, northing 0); the invert is the thalweg,
    // the initial stage InitialDepth above it, the discharge InitialDischarge; only node 1 is
    // an output node (hydro code 0). The points of each section are first rounded as the model
    // file will hold them. Refuses bad settings, fewer than two nodes, a channel reach length
    // that gives two nodes one station, and every value that the model reader would refuse:
    // a station, position, invert or initial water surface outside its range, and a section
    // whose flow area, top width or wetted perimeter at the initial water surface lies outside
    // its range; each refusal names the river station and the line of the file.
    VQXConversionResult PrepareNodes();

    // Writes the prepared nodes as a model file at path, start as the simulation start: a
    // temporary file beside it, renamed over it once complete, so a failure leaves whatever
    // stood there as it was. Only a regular file (or nothing) at path is replaced. A start that
    // the model reader refuses (month 1-12, day 1-31, hour 0-23, minute and second 0-59) is
    // refused.
    VQXConversionResult WriteConvertedModel(const std::filesystem::path& path, const VQXStartDate& start);

    // What a successful conversion converted and left out: the reach and its nodes, each other
    // reach with its faulty cross sections, each junction, each structure of the reach, and
    // where the positions came from.
    std::vector<std::string> ConversionNotes() const;
};

// Reads a geometry file into a data set, and writes a prepared data set's rows.
class VQXHECRASConverter {
public:
    explicit VQXHECRASConverter(VQXHECRASDataSet& data) : Data(data) {}

    // Reads the geometry text: the reaches, junctions and structures into the data set's lists,
    // and one VQXHECRASNode per cross section of the chosen reach into NodeVector, numbered 1,
    // 2, 3 ... in file order. Lines end in LF or CR LF. Every cross section of the file is read
    // and checked; a fault of a cross section of the chosen reach refuses the file: a count of
    // points or values the lines do not hold (or that no file can hold), more than 1000
    // points, stations going back, a number that is not finite, a point or a Manning's n that
    // a model file may not hold (engine/ModelRanges.h, under the data set's unit system), a
    // cross section without points, Manning's n or banks. A faulty cross section of another
    // reach is left out (LeftOutSections) and the reading goes on. Also refused: a reach that
    // is not in the file, a name that two reaches share, a chosen reach of fewer than two cross
    // sections, and a file of more lines than an int counts.
    VQXConversionResult ParseGeometry(std::istream& input);
    // The same over the file at path, which must be a regular file.
    VQXConversionResult ParseGeometry(const std::filesystem::path& path);
    // Reads the geometry text for its reaches, junctions and structures only: no reach is
    // chosen, NodeVector stays empty, and a faulty cross section is left out wherever it
    // stands. Refused only when the file cannot be read.
    VQXConversionResult ListReaches(std::istream& input);
    VQXConversionResult ListReaches(const std::filesystem::path& path);

    // The model file's header, node rows, and element and boundary-element sections, written to
    // the stream in the C locale with the stream's own state left as it was.
    void WriteHeader(std::ostream& out, const VQXStartDate& start) const;
    void WriteNode(std::ostream& out, const VQXHECRASNode& node) const;
    void WriteElements(std::ostream& out) const;

private:
    VQXHECRASDataSet& Data;
};

}  // namespace VQXHECRASDataLib

// Model file writer: the engine data as a model file that the reader takes back.
//
// The whole file is formatted in memory first, so a value that cannot be written leaves the
// stream untouched (numbers formatted independently of the locale, engine/FileText.h). Every
// number is checked as the reader will take it back from the text: converted into engine units
// and held against the range of its quantity (engine/ModelRanges.h), and so are the counts,
// orders and references the reader checks. Data the reader would refuse are not written.
#include "engine/ModelFiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/EngineData.h"
#include "engine/FileText.h"
#include "engine/FiniteElements.h"
#include "engine/ModelColumns.h"
#include "engine/ModelHeader.h"
#include "engine/ModelRanges.h"
#include "engine/ModelSetup.h"
#include "engine/TimeStepping.h"
#include "engine/Units.h"

namespace {

// The writer's refusals: the code each returns and the line it prints, its arguments as the
// format asks. Each names the record and, for a value, the field and the range.
enum WriterMessageId {
    MissingSectionMessage,
    SeriesWithoutRowsMessage,
    ZoneWithoutRowsMessage,
    OutOfRangeMessage,
    FileTypeMessage,
    TimeStepMessage,
    MaxTimeStepMessage,
    StartDateMessage,
    CountMismatchMessage,
    TooFewMessage,
    CapacityMessage,
    ToleranceMessage,
    NotAboveZeroMessage,
    IceRoughnessModeMessage,
    TooManyLevelsMessage,
    TooFewLevelsMessage,
    RectWidthMessage,
    PointCountMessage,
    RoughnessRowCountMessage,
    SinuosityRowCountMessage,
    StationsGoBackMessage,
    BankMatchesNoPointMessage,
    MissingNodeMessage,
    MissingElementMessage,
    ZeroLengthElementMessage,
    CoincidentJunctionNodesMessage,
    TooManySeriesRowsMessage,
    SeriesTimesMessage,
    RatingDischargesMessage,
    TooManyJamRowsMessage,
    StateOutOfRangeMessage,
    WriterMessageCount
};

struct WriterMessage {
    WriterMessageId id;
    int code;
    const char* format;
};
// In the order of WriterMessageId.
constexpr WriterMessage WriterMessages[] = {
    {MissingSectionMessage, WriteIncomplete, " The cross section of node %d is missing: model file not written\n"},
    {SeriesWithoutRowsMessage, WriteIncomplete,
     " The series of boundary element %d has no rows: model file not written\n"},
    {ZoneWithoutRowsMessage, WriteIncomplete, " Atmospheric zone %d has no rows: model file not written\n"},
    // The number as written, the field ("WSE", "station of point 3"), the place ("row of node
    // 12"), then the quantity's name, range and unit in engine units.
    {OutOfRangeMessage, WriteRefused,
     " Number %s (%s) in the %s is out of range (%s from %g to %g%s): model file not written\n"},
    {FileTypeMessage, WriteRefused, " File Type %d is not 0, 1, 2 or 3: model file not written\n"},
    {TimeStepMessage, WriteRefused, " Delta t (s) %s is not above 0: model file not written\n"},
    {MaxTimeStepMessage, WriteRefused,
     " Max Delta t (s) %s is below the smallest time step of %g s: model file not written\n"},
    {StartDateMessage, WriteRefused,
     " Simulation start date %d %d %d %d %d %d is out of range: model file not written\n"},
    // The records ("nodes"), the header's count, the records of the model.
    {CountMismatchMessage, WriteRefused, " The header gives %d %s where the model has %d: model file not written\n"},
    // The records, their number, the fewest a model has.
    {TooFewMessage, WriteRefused, " The model has %d %s, fewer than %d: model file not written\n"},
    // The header's key, the count, the capacity.
    {CapacityMessage, WriteRefused, " %s %d is not between 0 and %d: model file not written\n"},
    // The system: "Hydrodynamics" or "Thermal Ice".
    {ToleranceMessage, WriteRefused, " %s Tolerance %s is not at least %g and below 1: model file not written\n"},
    // The setting's key and the number written.
    {NotAboveZeroMessage, WriteRefused, " %s %s is not above 0: model file not written\n"},
    {IceRoughnessModeMessage, WriteRefused,
     " Ice roughness mode %d of node %d is not 0, 1, 2 or 3: model file not written\n"},
    {TooManyLevelsMessage, WriteRefused,
     " Section code %d of node %d gives more than %d levels: model file not written\n"},
    {TooFewLevelsMessage, WriteRefused,
     " Section code %d of node %d gives fewer than two levels: model file not written\n"},
    {RectWidthMessage, WriteRefused,
     " Rectangular node %d has a width of %g m, not from %g to %g m: model file not written\n"},
    {PointCountMessage, WriteRefused,
     " The cross section of node %d has %d points, not from 2 to %d: model file not written\n"},
    {RoughnessRowCountMessage, WriteRefused,
     " The cross section of node %d has %d roughness rows, not from 1 to %d: model file not written\n"},
    {SinuosityRowCountMessage, WriteRefused,
     " The cross section of node %d has %d sinuosity rows, not from 1 to %d: model file not written\n"},
    {StationsGoBackMessage, WriteRefused,
     " Station %.12g of point %d of the cross section of node %d lies left of the point before it: model file "
     "not written\n"},
    // The bank: "Left" or "Right".
    {BankMatchesNoPointMessage, WriteRefused,
     " %s bank station of node %d matches no point of its cross section: model file not written\n"},
    // The node ("node two", "node C"), the record ("element", "boundary element", "junction"), the
    // node number written (-1 for none; a negative one names no node of an element).
    {MissingNodeMessage, WriteRefused, " The %s of %s %d is missing (node number %d): model file not written\n"},
    // The element ("AB"), the junction.
    {MissingElementMessage, WriteRefused, " The element %s of junction %d is missing: model file not written\n"},
    {ZeroLengthElementMessage, WriteRefused,
     " Element %d joins nodes %d and %d at the same chainage: model file not written\n"},
    {CoincidentJunctionNodesMessage, WriteRefused,
     " Junction %d needs the length of branch %s: nodes %d and %d coincide: model file not written\n"},
    // The series' owner ("boundary element", "atmospheric zone"), its number, the rows, the capacity.
    {TooManySeriesRowsMessage, WriteRefused,
     " The series of %s %d has %d rows, more than %d: model file not written\n"},
    // The series' owner as TooManySeriesRowsMessage's; the times in hours.
    {SeriesTimesMessage, WriteRefused,
     " The times of the series of %s %d do not increase: row %d is at %.9g h and row %d at %.9g h: model file "
     "not written\n"},
    {RatingDischargesMessage, WriteRefused,
     " The discharge of the rating curve of boundary element %d decreases: row %d gives %.9g m3/s and row %d "
     "%.9g m3/s: model file not written\n"},
    {TooManyJamRowsMessage, WriteRefused,
     " The ice jam stability table has %d rows, more than %d: model file not written\n"},
    // What the reader derives from a row (engine/ModelFiles.h, DeriveInitialNodeState).
    {StateOutOfRangeMessage, WriteRefused,
     " The %s that the row of node %d gives, %g, is out of range (%s from %g to %g%s): model file not written\n"},
};
static_assert(std::size(WriterMessages) == WriterMessageCount, "a message for every id");

constexpr bool WriterMessagesInIdOrder()
{
    for (int k = 0; k < WriterMessageCount; ++k)
        if (WriterMessages[k].id != k) return false;
    return true;
}
static_assert(WriterMessagesInIdOrder(), "WriterMessages is in the order of WriterMessageId");

// Fails the text with the message's code and line (unless it failed before).
void Refuse(ModelText& t, WriterMessageId id, ...)
{
    std::va_list args;
    va_start(args, id);
    t.FailWith(WriterMessages[id].code, WriterMessages[id].format, args);
    va_end(args);
}

bool IsMetric()
{
    return g_ModelControl.UnitSystem != 0;
}

// The last number of the text (the one just written) as the reader's scanner takes it.
struct WrittenNumber {
    std::string_view token;
    double value = 0;
};

WrittenNumber LastNumber(const std::string& text)
{
    size_t end = text.size();
    while (end > 0 && !ContinuesToken(text[end - 1])) --end;
    size_t start = end;
    while (start > 0 && ContinuesToken(text[start - 1])) --start;
    while (start < end && !StartsToken(text[start])) ++start;
    WrittenNumber n;
    n.token = std::string_view(text).substr(start, end - start);
    if (!ConvertToken(n.token.data(), static_cast<int>(n.token.size()), &n.value)) n.value = HUGE_VAL;
    return n;
}

// Checks the number just written as the reader will take it back: in file units of quantity q,
// converted into engine units it must lie in the quantity's range. The field is named for the
// message as "<field>" or, with an item kind, "<field> of <kind> <item>". Returns the value in
// engine units that the reader gets.
double CheckLast(ModelText& t, Quantity q, const char* field, const char* kind = nullptr, int item = 0)
{
    const WrittenNumber n = LastNumber(t.text);
    const double v = q == AsNumber ? n.value : n.value * UnitFactor(q);
    const QuantityRange& range = RangeOf(q);
    if (q != AsNumber && !Holds(range, v)) {
        char name[PlaceLength];
        if (kind) std::snprintf(name, sizeof name, "%s of %s %d", field, kind, item);
        else std::snprintf(name, sizeof name, "%s", field);
        const std::string token(n.token);
        Refuse(t, OutOfRangeMessage, token.c_str(), name, t.where, range.name, range.low, range.high, range.unit);
    }
    return v;
}

// Writes an engine value of quantity q in file units ("\t%.12g") and checks it as the reader
// will take it back, as CheckLast does; where no rounding can carry the value across an end of
// the range it is judged by itself, without reading the text back. Returns the value written, in
// engine units: the value the reader gets to the written digits.
double PutReal(ModelText& t, double engine, Quantity q, const char* field, const char* kind = nullptr, int item = 0)
{
    const double factor = UnitFactor(q);
    t.TabReal(engine / factor);
    if (q == AsNumber) return engine;
    const QuantityRange& range = RangeOf(q);
    if (NearRangeEnd(engine, range.low) || NearRangeEnd(engine, range.high)) return CheckLast(t, q, field, kind, item);
    if (!Holds(range, engine)) CheckLast(t, q, field, kind, item);
    return engine;
}

// The value the reader gets back of an engine value of quantity q written by PutReal.
double AsRead(double engine, Quantity q)
{
    return RowValueAsRead(engine, UnitFactor(q));
}

// Whether b is read back above a (strictly, or not below it otherwise), for values of quantity q
// written by PutReal.
bool ReadBackInOrder(double a, double b, Quantity q, bool strictly)
{
    return RowValuesInOrder(a, b, UnitFactor(q), strictly);
}

// One setting of a header block (a row of the tables of engine/ModelHeader.h).
void PutHeaderRow(ModelText& t, const char* key, double v, HeaderRowStyle style)
{
    switch (style) {
    case WideKeyStyle: t.KeyReal(key, v, " =  "); break;
    case SixDigitsStyle:
    case SixDigitsWideStyle:
        t.Put(key);
        t.Put(" = ");
        t.Real(v, 6, false, style == SixDigitsWideStyle ? 8 : 0);
        t.Put("\n");
        break;
    default: t.KeyReal(key, v); break;
    }
}

void PutHeaderRow(ModelText& t, const char* key, int v, HeaderRowStyle)
{
    t.KeyInt(key, v);
}

// The header's settings as the reader gets them back (some are written with six digits): what
// the nodes' state is derived under.
using SettingsAsRead = std::vector<std::pair<double*, double>>;

// While it lives, the control block holds the settings as the reader will read them, with what
// the reader makes of them (the density of ice, the surface ice concentrations kept in order).
class ControlAsRead
{
public:
    explicit ControlAsRead(const SettingsAsRead& settings)
    {
        ModelControl& mc = g_ModelControl;
        for (const auto& [field, value] : settings) Set(*field, value);
        if (mc.FileType > FileTypeOpenWater) Set(mc.IceDensity, IceDensityOf(mc));
        if (mc.FileType == FileTypeThermalIce) {
            double low = mc.MinSurfaceIceConcentration;
            double high = mc.MaxSurfaceIceConcentration;
            KeepSurfaceIceConcentrationsInOrder(low, high);
            Set(mc.MinSurfaceIceConcentration, low);
            Set(mc.MaxSurfaceIceConcentration, high);
        }
    }
    ~ControlAsRead()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) *it->first = it->second;
    }
    ControlAsRead(const ControlAsRead&) = delete;
    ControlAsRead& operator=(const ControlAsRead&) = delete;

private:
    SettingsAsRead saved_;
    void Set(double& field, double value)
    {
        saved_.emplace_back(&field, field);
        field = value;
    }
};

// Checks a header value just written as the reader checks it: its quantity's range, and the
// rule of its row; keeps the value the reader gets.
void CheckHeaderRow(ModelText& t, double* setting, const char* key, Quantity quantity, HeaderRowRule rule,
                    const char* system, SettingsAsRead* settings)
{
    const char* field = key;
    while (*field == ' ') ++field;
    const double v = CheckLast(t, quantity, field);
    settings->emplace_back(setting, v);
    if (t.code == WriteOk && !MeetsHeaderRule(rule, v)) {
        const std::string token(LastNumber(t.text).token);
        if (rule == SoundTolerance) Refuse(t, ToleranceMessage, system, token.c_str(), MinimumTolerance);
        else Refuse(t, NotAboveZeroMessage, field, token.c_str());
    }
}

#define VASQUIL_CHECK_HEADER_Real(field, key, quantity, rule, system)                                                  \
    CheckHeaderRow(t, &(field), key, quantity, rule, system, settings);
#define VASQUIL_CHECK_HEADER_Int(field, key, quantity, rule, system)
#define VASQUIL_WRITE_HEADER_ROW(text, kind, owner, name, key, quantity, unit, value, style, rule)                     \
    PutHeaderRow(text, key, VASQUIL_HEADER_OWNER_##owner.name, style);                                                 \
    VASQUIL_CHECK_HEADER_##kind(VASQUIL_HEADER_OWNER_##owner.name, key, quantity, rule, VASQUIL_HEADER_SYSTEM_##owner)

// The number of records in a chain.
template <class Record> int ChainLength(const Record* head)
{
    int n = 0;
    for (const Record* r = head; r; r = r->Next) ++n;
    return n;
}

// The counts of the header: each as many as the chain holds, and at least the reader's fewest.
void CheckCounts(ModelText& t)
{
    const ModelControl& mc = g_ModelControl;
    const struct {
        const char* what;
        int count, chained, fewest;
    } counts[] = {
        {"nodes", mc.NodeCount, ChainLength(g_Nodes), 2},
        {"elements", mc.ElementCount, ChainLength(g_Elements), 1},
        {"boundary elements", mc.BoundaryElementCount, ChainLength(g_BoundaryElements), 1},
        {"junctions", mc.JunctionCount, ChainLength(g_Junctions), 0},
    };
    for (const auto& c : counts) {
        if (c.count != c.chained) Refuse(t, CountMismatchMessage, c.count, c.what, c.chained);
        if (c.chained < c.fewest) Refuse(t, TooFewMessage, c.chained, c.what, c.fewest);
    }
}

void FormatHeader(ModelText& t, SettingsAsRead* settings)
{
    ModelControl& mc = g_ModelControl;
    t.Where("header");
    if (!IsKnownFileType(mc.FileType)) Refuse(t, FileTypeMessage, mc.FileType);
    t.KeyInt(" File Type", mc.FileType);
    t.KeyReal(" Delta t (s)", mc.DeltaT);
    if (const WrittenNumber n = LastNumber(t.text); !IsSoundTimeStep(n.value))
        Refuse(t, TimeStepMessage, std::string(n.token).c_str());
    t.KeyReal(" Max Delta t (s)", mc.MaxDeltaT);
    if (const WrittenNumber n = LastNumber(t.text); !IsSoundMaxTimeStep(n.value))
        Refuse(t, MaxTimeStepMessage, std::string(n.token).c_str(), MinimumTimeStep);
    t.KeyReal(" Model Time (s)", mc.ModelTime);
    const int* d = mc.StartDate;
    if (!IsStartDateInRange(d)) Refuse(t, StartDateMessage, d[0], d[1], d[2], d[3], d[4], d[5]);
    char date[96];
    std::snprintf(date, sizeof date,
                  " Simulation Start DateTime (YYYY MM DD HH MM SS) = %4d %02d %02d %02d %02d %02d\n\n", d[0], d[1],
                  d[2], d[3], d[4], d[5]);
    t.Put(date);
    CheckCounts(t);
    t.KeyInt(" Number of Nodes", mc.NodeCount);
    t.KeyInt(" Number of Elements", mc.ElementCount);
    t.KeyInt(" Number of  Boundary Elements", mc.BoundaryElementCount);
    t.KeyInt(" Number of Junctions", mc.JunctionCount);
    t.KeyInt(" System of units", mc.UnitSystem);
    t.Put("\n");
    VASQUIL_HYDRO_HEADER(VASQUIL_WRITE_HEADER_ROW, t)
    t.Put("\n");

    if (HasWaterTemperatureBlock(mc.FileType)) {
        VASQUIL_WATER_TEMPERATURE_HEADER(VASQUIL_WRITE_HEADER_ROW, t)
    }
    if (HasIceBlock(mc.FileType)) {
        VASQUIL_ICE_HEADER(VASQUIL_WRITE_HEADER_ROW, t)
    }
    if (mc.FileType == FileTypeStaticIce) {
        VASQUIL_STATIC_ICE_HEADER(VASQUIL_WRITE_HEADER_ROW, t)
    } else if (mc.FileType == FileTypeDynamicIce) {
        VASQUIL_DYNAMIC_ICE_HEADER(VASQUIL_WRITE_HEADER_ROW, t)
        t.Put("\n");
    } else if (mc.FileType == FileTypeThermalIce) {
        if (mc.AtmosphericZoneCount < 0 || mc.AtmosphericZoneCount > MaxAtmosphericZones)
            Refuse(t, CapacityMessage, "Number of Atmospheric Zones", mc.AtmosphericZoneCount, MaxAtmosphericZones);
        if (mc.BridgingEventCount < 0 || mc.BridgingEventCount > MaxBridgingEvents)
            Refuse(t, CapacityMessage, "Number of User Defined Bridging Events", mc.BridgingEventCount,
                   MaxBridgingEvents);
        t.KeyInt(" Number of Atmospheric Zones", mc.AtmosphericZoneCount);
        t.KeyInt(" Number of User Defined Bridging Events", mc.BridgingEventCount);
        VASQUIL_THERMAL_ICE_HEADER(VASQUIL_WRITE_HEADER_ROW, t)
        t.Put("\n");
    }
}
#undef VASQUIL_WRITE_HEADER_ROW
#undef VASQUIL_CHECK_HEADER_Int
#undef VASQUIL_CHECK_HEADER_Real

// The values the reader gets back of a node's place, by node number (the first node of a number
// in chain order, as the reader finds it): what a zero-length element and a computed junction
// branch length are judged by.
struct NodePlace {
    double Chainage = 0, Easting = 0, Northing = 0;
};
using NodePlaces = std::unordered_map<int, NodePlace>;

// Writes the cross section of a node and checks it as the reader will read it.
void FormatCrossSection(ModelText& t, const NodeRecord* node)
{
    const CrossSectionTable* cs = node->CrossSection;
    t.Where("cross section of node %d", node->Number);
    if (!cs) {
        Refuse(t, MissingSectionMessage, node->Number);
        return;
    }
    const int points = std::min(cs->PointCount, static_cast<int>(cs->Points.size()));
    if (points < 2 || points > MaxSectionPoints) Refuse(t, PointCountMessage, node->Number, points, MaxSectionPoints);
    t.TabInt(points);
    const double left = PutReal(t, cs->LeftBankStation, AsLength, "left bank station");
    const double right = PutReal(t, cs->RightBankStation, AsLength, "right bank station");
    t.Put(" \n");
    // The stations as the reader gets them: going back, or a bank that matches none, is refused.
    bool leftMatches = false, rightMatches = false;
    for (int i = 0; i < points; ++i) {
        const double station = PutReal(t, cs->Points[i].Station, AsLength, "station", "point", i + 1);
        if (i > 0 && !ReadBackInOrder(cs->Points[i - 1].Station, station, AsLength, false))
            Refuse(t, StationsGoBackMessage, LastNumber(t.text).value, i + 1, node->Number);
        PutReal(t, cs->Points[i].Elevation, AsLength, "elevation", "point", i + 1);
        leftMatches = leftMatches || station == left;
        rightMatches = rightMatches || station == right;
        if ((i + 1) % 6 == 0 && i + 1 < points) t.Put(" \n");
    }
    // Values apart in the engine may still be one number once written.
    const auto matchesAsRead = [&](double bank) {
        const double read = AsRead(bank, AsLength);
        for (int i = 0; i < points; ++i)
            if (AsRead(cs->Points[i].Station, AsLength) == read) return true;
        return false;
    };
    if (!leftMatches && !matchesAsRead(left)) Refuse(t, BankMatchesNoPointMessage, "Left", node->Number);
    if (!rightMatches && !matchesAsRead(right)) Refuse(t, BankMatchesNoPointMessage, "Right", node->Number);
    t.Put(" \n");
    const int roughness = cs->RoughnessRowCount;
    if (roughness < 1 || roughness > MaxRoughnessRows)
        Refuse(t, RoughnessRowCountMessage, node->Number, roughness, MaxRoughnessRows);
    const int roughnessRows = std::clamp(roughness, 0, MaxRoughnessRows);
    t.TabInt(roughnessRows);
    for (int r = 0; r < roughnessRows; ++r) {
        PutReal(t, cs->RoughnessRows[0][r], AsLength, "elevation", "roughness row", r + 1);
        for (int k = 1; k < 4; ++k)
            PutReal(t, cs->RoughnessRows[k][r], AsRoughness, "Manning n", "roughness row", r + 1);
    }
    t.Put(" \n");
    const int sinuosity = cs->SinuosityRowCount;
    if (sinuosity < 1 || sinuosity > MaxSinuosityRows)
        Refuse(t, SinuosityRowCountMessage, node->Number, sinuosity, MaxSinuosityRows);
    const int sinuosityRows = std::clamp(sinuosity, 0, MaxSinuosityRows);
    t.TabInt(sinuosityRows);
    for (int r = 0; r < sinuosityRows; ++r) {
        PutReal(t, cs->SinuosityRows[0][r], AsLength, "elevation", "sinuosity row", r + 1);
        PutReal(t, cs->SinuosityRows[1][r], AsSinuosity, "sinuosity", "sinuosity row", r + 1);
    }
    t.Put(" \n\n");
}

void FormatNodeRow(ModelText& t, const NodeRecord* node, NodePlaces* places)
{
    const ModelControl& mc = g_ModelControl;
    t.Where("row of node %d", node->Number);
    const bool section = node->SectionCode != 0;
    const NodeRowColumns columns = NodeColumnsOf(mc.FileType);
    // The node as the reader will read it: defaults, then the values of its row as written.
    NodeRecord read;
    SetNodeDefaults(&read);
    read.WaterTemp = mc.WaterTemperature;
    for (const std::span<const NodeColumn> part : {columns.common, columns.ofFileType})
        for (const NodeColumn& column : part) {
            if (column.form == IntegerColumn) {
                t.TabInt(node->*column.integer);
                read.*column.integer = node->*column.integer;
                continue;
            }
            const double engine = section && column.sectionReal ? node->*column.sectionReal : node->*column.real;
            if (column.form == FixedColumn) t.TabFixed(engine / UnitFactor(column.quantity));
            else t.TabReal(engine / UnitFactor(column.quantity));
            read.*column.real = CheckLast(t, column.quantity, column.name);
        }
    read.TopWidth = read.RectWidth;
    const double width = read.RectWidth;
    // The first node of a number is the one the reader finds.
    places->emplace(node->Number, NodePlace{read.Chainage, read.Easting, read.Northing});

    if (!IsIceRoughnessMode(node->IceRoughnessMode))
        Refuse(t, IceRoughnessModeMessage, node->IceRoughnessMode, node->Number);
    const int code = node->SectionCode;
    if (HasTooManyLevels(code)) Refuse(t, TooManyLevelsMessage, code, node->Number, MaxSectionLevels);
    if (HasTooFewLevels(code)) Refuse(t, TooFewLevelsMessage, code, node->Number);
    if (code == 0 && !IsRectWidthInRange(width))
        Refuse(t, RectWidthMessage, node->Number, width, NarrowestWidth, WidestWidth);
    t.Put(" \n");
    if (code >= 2 || code <= -2) {
        FormatCrossSection(t, node);
        t.Put(" \n");
    }
    // Values in range may still give a state out of range together (a large ice area over a
    // narrow width makes a thick cover): the state is derived as the reader derives it, from the
    // node's own cross section (what the reader builds from its points, to their written digits).
    if (t.code == WriteOk && (code == 0 || node->CrossSection)) {
        read.CrossSection = code == 0 ? nullptr : node->CrossSection;
        Quantity quantity = AsNumber;
        double value = 0;
        const char* name = DeriveInitialNodeState(&read, &value, &quantity);
        read.CrossSection = nullptr;
        if (name) {
            t.Where("row of node %d", node->Number);
            const QuantityRange& range = RangeOf(quantity);
            Refuse(t, StateOutOfRangeMessage, name, node->Number, value, range.name, range.low, range.high, range.unit);
        }
    }
}

// The times of a series (s) increase from row to row as the reader gets them back; the reader
// looks its values up by binary search.
void CheckSeriesTimes(ModelText& t, const char* owner, int number, std::span<const double> times)
{
    for (size_t r = 1; r < times.size(); ++r)
        if (!ReadBackInOrder(times[r - 1], times[r], AsHours, true)) {
            Refuse(t, SeriesTimesMessage, owner, number, static_cast<int>(r),
                   AsRead(times[r - 1], AsHours) / SecondsPerHour, static_cast<int>(r + 1),
                   AsRead(times[r], AsHours) / SecondsPerHour);
            return;
        }
}

void FormatBoundaryHydrograph(ModelText& t, const BoundaryElementRecord* b)
{
    const ModelControl& mc = g_ModelControl;
    const BoundaryHydrograph* h = b->Hydrograph;
    const SeriesLayout layout = SeriesLayoutOf(b->StageCode, b->DischargeCode);
    const bool hasRows = layout != LoopedRatingRows && layout != NoSeriesRows;
    t.Where("series of boundary element %d", b->Number);
    int rows = h ? h->RowCount : 0;
    if (h)
        for (const std::vector<double>& column : h->Columns) rows = std::min(rows, static_cast<int>(column.size()));
    if (hasRows && rows < 1) {
        Refuse(t, SeriesWithoutRowsMessage, b->Number);
        return;
    }
    if (rows > MaxSeriesEntries)
        Refuse(t, TooManySeriesRowsMessage, "boundary element", b->Number, rows, MaxSeriesEntries);
    if (!hasRows) rows = 0;
    t.TabInt(rows);
    t.Put(" \n");
    // The columns by the table the reader reads them by; the rows are looked up by their time,
    // or by their discharge on a rating curve.
    const std::span<const SeriesColumn> columns = SeriesColumnsOf(layout, mc.FileType);
    const int key = layout == RatingRows ? 2 : 0;
    for (int r = 0; r < rows; ++r) {
        for (const SeriesColumn& column : columns)
            PutReal(t, h->Columns[column.column][r], column.quantity, column.name, "row", r + 1);
        t.Put(" \n");
    }
    if (layout == RatingRows) {
        const std::vector<double>& discharges = h->Columns[key];
        for (int r = 1; r < rows; ++r)
            if (!ReadBackInOrder(discharges[r - 1], discharges[r], AsDischarge, false)) {
                Refuse(t, RatingDischargesMessage, b->Number, r, AsRead(discharges[r - 1], AsDischarge), r + 1,
                       AsRead(discharges[r], AsDischarge));
                break;
            }
    } else if (rows > 0) {
        CheckSeriesTimes(t, "boundary element", b->Number, std::span<const double>(h->Columns[key].data(), rows));
    }
    t.Put(" \n");
}

int NumberOf(const NodeRecord* node)
{
    return node ? node->Number : -1;
}

// Whether the reader finds a node that a record refers to by the number written: a node of the
// model (the first of its number), and for an element or a boundary element a number of 0 or
// more (a negative one means no node there).
bool ReaderFindsNode(const NodeRecord* node, const NodePlaces& places, bool negativeIsNone)
{
    return node && !(negativeIsNone && node->Number < 0) && places.count(node->Number) > 0;
}

// Elements that join two nodes at one chainage (no junction branch), judged by the places the
// reader gets and the branches the junction rows make.
void CheckElementLengths(ModelText& t, const NodePlaces& places)
{
    std::unordered_map<int, const ElementRecord*> firstOfNumber;
    for (const ElementRecord* e = g_Elements; e; e = e->Next) firstOfNumber.emplace(e->Number, e);
    std::vector<const ElementRecord*> branches;
    for (const JunctionRecord* j = g_Junctions; j; j = j->Next)
        for (const ElementRecord* e : j->ReadElements)
            if (e)
                if (const auto it = firstOfNumber.find(e->Number); it != firstOfNumber.end())
                    branches.push_back(it->second);
    for (const ElementRecord* e = g_Elements; e; e = e->Next) {
        if (std::find(branches.begin(), branches.end(), e) != branches.end()) continue;
        const NodeRecord* one = e->Nodes[0];
        const NodeRecord* two = e->Nodes[1];
        if (!one || !two) continue;
        const auto a = places.find(one->Number);
        const auto b = places.find(two->Number);
        if (a != places.end() && b != places.end() && a->second.Chainage == b->second.Chainage) {
            t.Where("element %d", e->Number);
            Refuse(t, ZeroLengthElementMessage, e->Number, one->Number, two->Number);
            return;
        }
    }
}

void FormatJunction(ModelText& t, const JunctionRecord* j, const NodePlaces& places)
{
    const double L = g_ModelControl.LengthFactor;
    t.Where("junction %d", j->Number);
    t.TabInt(j->Number);
    t.TabInt(j->ReadType);
    static const char* const NodeNames[4] = {"node A", "node B", "node C", "node D"};
    static const char* const ElementNames[3] = {"AB", "AC", "AD"};
    for (int k = 0; k < 4; ++k) {
        if (!ReaderFindsNode(j->ReadNodes[k], places, false))
            Refuse(t, MissingNodeMessage, NodeNames[k], "junction", j->Number, NumberOf(j->ReadNodes[k]));
        t.TabInt(NumberOf(j->ReadNodes[k]));
    }
    for (int k = 0; k < 3; ++k) {
        if (!j->ReadElements[k]) Refuse(t, MissingElementMessage, ElementNames[k], j->Number);
        t.TabInt(j->ReadElements[k] ? j->ReadElements[k]->Number : -1);
    }
    // A branch whose length is not given takes the plan distance between node A and its node,
    // which must not be 0. Branches AB, AC, AD end at nodes B, C, D.
    for (int k = 0; k < 3; ++k) {
        const ElementRecord* e = j->ReadElements[k];
        t.TabReal(e ? e->GivenLength / L : 0.0);
        char field[16];
        std::snprintf(field, sizeof field, "length %s", ElementNames[k]);
        const double length = CheckLast(t, AsLength, field);
        const NodeRecord* a = j->ReadNodes[0];
        const NodeRecord* branch = j->ReadNodes[k + 1];
        if (length > 0 || !a || !branch) continue;
        const auto pa = places.find(a->Number);
        const auto pb = places.find(branch->Number);
        if (pa == places.end() || pb == places.end()) continue;
        const double de = pb->second.Easting - pa->second.Easting;
        const double dn = pb->second.Northing - pa->second.Northing;
        if (!(std::sqrt(de * de + dn * dn) > 0))
            Refuse(t, CoincidentJunctionNodesMessage, j->Number, ElementNames[k], a->Number, branch->Number);
    }
    t.Put(" \n");
}

void FormatModel(ModelText& t)
{
    const ModelControl& mc = g_ModelControl;
    const bool metric = IsMetric();
    SettingsAsRead settings;
    FormatHeader(t, &settings);

    t.Put("\n \tNode Information \n");
    t.Put(metric ? "\n \tNode #\tHECRAS RS\tsection code\treach #\teasting (m)\tnorthing (m)\tx (km)\t invert (m)\tnRect"
                   "\tBws (m)\thydro code\tWSE (m)\tQ (cms)"
                 : "\n \tNode #\tHECRAS RS\tsection code\treach #\teasting (ft)\tnorthing (ft)\tx (mi)\t invert (ft)"
                   "\tnRect\tBws (ft)\thydro code\tWSE (ft)\tQ (cfs)");
    if (mc.FileType == FileTypeStaticIce)
        t.Put(metric ? "\tCice\ttIce (m)\ticeroughness\ticeroughness mode\tjam flag"
                     : "\tCice\ttIce (ft)\ticeroughness\ticeroughness mode\tjam flag");
    else if (mc.FileType == FileTypeDynamicIce)
        t.Put(metric ? "\tUIce (m/s)\tCice\tASolid (m)\ticeroughness\ticeroughness mode"
                     : "\tUIce (ft/s)\tCice\tASolid (ft)\ticeroughness\ticeroughness mode");
    else if (mc.FileType == FileTypeThermalIce)
        t.Put(metric ? "\tUice (m/s)\tTw (degC)\tCfrazil\tAAnchor (sqm)\tCice\tASlush (sqm)\tAUnderSlush (sqm)"
                       "\tASolid (sqm)\tBborderLDB (m)\tBborderRDB (m)\tABorder (sqm)\ticeroughness"
                       "\ticeroughness mode\tzonenumber\thwa (W/Sq m/degC)\tjwa (W/Sq m/degC)\tkwa (W/Sq m/degC)"
                       "\tFroudemax\thia (W/Sq m /degC)"
                     : "\tUice (ft/s)\tTw (degC)\tCfrazil\tAAnchor (sqft)\tCice\tASlush (sqft)\tAUnderSlush (sqft)"
                       "\tASolid (sqft)\tBborderLDB (ft)\tBborderRDB (ft)\tABorder (sqft)\ticeroughness"
                       "\ticeroughness mode\tzonenumber\thwa (W/Sq m/degC)\tjwa (W/Sq m/degC)\tkwa (W/Sq m/degC)"
                       "\tFroudemax\thia (W/Sq m /degC)");
    t.Put("\n\n");
    NodePlaces places;
    places.reserve(static_cast<size_t>(std::max(mc.NodeCount, 0)));
    {
        const ControlAsRead asRead(settings);
        for (const NodeRecord* n = g_Nodes; n; n = n->Next) FormatNodeRow(t, n, &places);
    }
    std::printf(" Done the nodes\n");

    t.Put("\n \tElement Information \n");
    t.Put("\n \tElement #\tNode one\tNode two\tElement Codes\n\n");
    for (const ElementRecord* e = g_Elements; e; e = e->Next) {
        t.Where("element %d", e->Number);
        t.TabInt(e->Number);
        for (int k = 0; k < 2; ++k) {
            if (!ReaderFindsNode(e->Nodes[k], places, true))
                Refuse(t, MissingNodeMessage, k == 0 ? "node one" : "node two", "element", e->Number,
                       NumberOf(e->Nodes[k]));
            t.TabInt(NumberOf(e->Nodes[k]));
        }
        for (double c : e->Codes) t.TabReal(c);
        t.Put(" \n");
    }
    std::printf(" Done the elements\n");

    t.Put("\n \tBoundary Element Information \n");
    t.Put("\n \tBoundary Element #\tNode #\tBoundary condition codes\n\n");
    for (const BoundaryElementRecord* b = g_BoundaryElements; b; b = b->Next) {
        t.Where("boundary element %d", b->Number);
        if (!ReaderFindsNode(b->Node(), places, true))
            Refuse(t, MissingNodeMessage, "node", "boundary element", b->Number, NumberOf(b->Node()));
        t.TabInt(b->Number);
        t.TabInt(NumberOf(b->Node()));
        t.TabReal(b->Position);
        t.TabInt(b->StageCode);
        t.TabInt(b->DischargeCode);
        if (b->StageCode > 0 || b->DischargeCode > 0) FormatBoundaryHydrograph(t, b);
        t.Put(" \n");
    }
    std::printf(" Done the boundary conditions\n");

    if (mc.JunctionCount > 0) {
        t.Put("\n \tJunction #\tJunction type\tnodeA\tnodeB\tnodeC\tnodeD\telementAB\telementAC\telementAD"
              "\tlengthAB\tlengthAC\tlengthAD\n\n");
        for (const JunctionRecord* j = g_Junctions; j; j = j->Next) FormatJunction(t, j, places);
    }
    CheckElementLengths(t, places);

    // Zones and events belong to thermal ice: a model saved as another type leaves them out,
    // and the engine keeps them for a change back to thermal ice.
    const bool thermal = mc.FileType == FileTypeThermalIce;
    if (thermal && mc.AtmosphericZoneCount > 0) {
        t.Put("\n \tAtmospheric Zone #\t# of values\n\n");
        const int zones = std::min(mc.AtmosphericZoneCount, static_cast<int>(g_AtmosphericZoneBlock.size()));
        if (zones < mc.AtmosphericZoneCount) Refuse(t, ZoneWithoutRowsMessage, zones + 1);
        for (int i = 0; i < zones; ++i) {
            const AtmosphericZoneRecord& z = g_AtmosphericZoneBlock[i];
            t.Where("atmospheric zone %d", z.Number);
            const int rows = std::min({z.RowCount, static_cast<int>(z.Time.size()),
                                       static_cast<int>(z.AirTemperature.size()),
                                       static_cast<int>(z.SolarRadiation.size())});
            if (rows < 1) Refuse(t, ZoneWithoutRowsMessage, z.Number);
            if (rows > MaxSeriesEntries)
                Refuse(t, TooManySeriesRowsMessage, "atmospheric zone", z.Number, rows, MaxSeriesEntries);
            t.TabInt(z.Number);
            t.TabInt(std::max(rows, 0));
            t.Put(" \n");
            std::vector<double> times;
            times.reserve(static_cast<size_t>(std::max(rows, 0)));
            for (int r = 0; r < rows; ++r) {
                times.push_back(PutReal(t, z.Time[r], AsHours, "time", "row", r + 1));
                PutReal(t, z.AirTemperature[r], AsTemperature, "air temperature", "row", r + 1);
                PutReal(t, z.SolarRadiation[r], AsRadiation, "solar radiation", "row", r + 1);
                t.Put(" \n");
            }
            CheckSeriesTimes(t, "atmospheric zone", z.Number, times);
            t.Put(" \n \n");
        }
    }

    if (thermal && mc.BridgingEventCount > 0) {
        t.Put(metric ? "\n \tBridging Event #\tBridging Location (km)\tBridging Time (hrs)\tIce Front Location (km)\n\n"
                     : "\n \tBridging Event #\tBridging Location (mi)\tBridging Time (hrs)\tIce Front Location (mi)\n\n");
        const int events = std::min(mc.BridgingEventCount, static_cast<int>(g_BridgingEventBlock.size()));
        for (int i = 0; i < events; ++i) {
            const BridgingEventRecord& e = g_BridgingEventBlock[i];
            t.Where("bridging event %d", e.Number);
            t.TabInt(e.Number);
            PutReal(t, e.BridgingLocation, AsStation, "Bridging Location");
            PutReal(t, e.BridgingTime, AsHours, "Bridging Time");
            PutReal(t, e.FrontLocation, AsStation, "Ice Front Location");
            t.Put(" \n");
        }
    }

    // A model with junctions always carries the table's count, so the file reads back whole.
    if (g_JamTable || mc.JunctionCount > 0) {
        t.Put("\n \tIce Jam Stability Equation Calculation Table\n\n");
        const JamStabilityTable* jam = g_JamTable;
        const int rows = jam ? std::min({jam->RowCount, static_cast<int>(jam->RowType.size()),
                                         static_cast<int>(jam->Id.size())})
                             : 0;
        if (rows > MaxJamTableRows) {
            t.Where("ice jam stability table");
            Refuse(t, TooManyJamRowsMessage, rows, MaxJamTableRows);
        }
        t.TabInt(std::max(rows, 0));
        t.Put("\n");
        for (int r = 0; r < rows; ++r) {
            t.TabInt(jam->RowType[r]);
            t.TabInt(jam->Id[r]);
            t.Put("\n");
        }
    }
}

int NoStream()
{
    return ReportWriteFailure(WriteNoStream);
}

// Writes what `format` puts into a fresh model text to the stream, closing it when `close` is
// set (see Emit); a stream that is not open writes nothing.
template <typename Format>
int FormatAndEmit(FILE* stream, bool close, Format format)
{
    if (!stream) return NoStream();
    ModelText t;
    format(t);
    return Emit(t, stream, close);
}

}  // namespace

int WriteModelFile(FILE* stream)
{
    return FormatAndEmit(stream, true, [](ModelText& t) { FormatModel(t); });
}

int SaveModelFile(const std::filesystem::path& path)
{
    return SaveFileReplacing(path, WriteModelFile, "model");
}

int WriteModelHeader(FILE* stream)
{
    return FormatAndEmit(stream, false, [](ModelText& t) {
        SettingsAsRead settings;
        FormatHeader(t, &settings);
    });
}

int WriteNodeRow(FILE* stream, const NodeRecord* node)
{
    return FormatAndEmit(stream, false, [node](ModelText& t) {
        NodePlaces places;
        if (node) FormatNodeRow(t, node, &places);
    });
}

int WriteCrossSection(FILE* stream, const NodeRecord* node)
{
    return FormatAndEmit(stream, false, [node](ModelText& t) {
        if (node) FormatCrossSection(t, node);
    });
}

int WriteBoundaryHydrograph(FILE* stream, const BoundaryElementRecord* element)
{
    return FormatAndEmit(stream, false, [element](ModelText& t) {
        if (element) FormatBoundaryHydrograph(t, element);
    });
}

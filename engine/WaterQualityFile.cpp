// Water-quality file reader and writer.
#include "engine/Units.h"
#include "engine/WaterQualityFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/EngineData.h"
#include "engine/FileText.h"
#include "engine/ModelSetup.h"
#include "engine/WaterQuality.h"

namespace {

// The reader's own messages by code (the scanner prints those of codes 7-10).
struct WQMessage {
    int code;
    const char* format;
};
constexpr WQMessage WQMessages[] = {
    {WQReadNoStream, " Unable to open that file\n"},
    {WQBoundaryNumberDiffers, " WQ boundary row %d gives boundary element %d where the model has %d\n"},
    {WQBoundaryNodeDiffers, " WQ boundary row %d gives node %d where the model's boundary element %d is at node %d\n"},
    {WQPositionDiffers, " WQ boundary row %d gives position %g where the model's boundary element %d has %g\n"},
    {WQStageCodeDiffers, " WQ boundary row %d gives stage code %d where the model's boundary element %d has %d\n"},
    {WQDischargeCodeDiffers,
     " WQ boundary row %d gives discharge code %d where the model's boundary element %d has %d\n"},
    {WQNodeNumberDiffers, " WQ node row %d gives node %d where the model has node %d\n"},
    {WQNodeCountDiffers, " The WQ file has %d node rows and the model %d nodes: WQ node row %d gives node %d, the "
                         "number of its first boundary row\n"},
    {WQBadFileType, " WQ File Type %d is not 0, 1 or 2\n"},
    {WQBadFlag, " The %s flag %d is not 0 or 1\n"},
    {WQBadTolerance, " WQ Tolerance %g is not above 0\n"},
    {WQBadRowCount, " The WQ series of boundary element %d has %d rows: not between 0 and %d\n"},
    {WQOutOfMemory, " Not enough memory for the %s\n"},
    {WQNoModel, " No model is loaded to take the water-quality data\n"},
    {WQNotRegularFile, " %s is not a regular file\n"},
    {WQTimeOutOfRange, " Number %s in the %s is out of range (time from -1e13 to 1e13 s)\n"},
    // The number as read, the field, the place, then the quantity's name, range and unit.
    {WQValueOutOfRange, " Number %s (%s) in the %s is out of range (%s from %g to %g%s)\n"},
    {WQSeriesOutOfOrder,
     " The times of the WQ series of boundary element %d do not increase: row %d is at %.9g h and row %d at %.9g h\n"},
};

// Refuses with the code's message (arguments as its format asks); returns the scanner's code.
int Refuse(FieldScanner& s, int code, ...)
{
    const char* format = " Water-quality file refused\n";
    for (const WQMessage& m : WQMessages)
        if (m.code == code) format = m.format;
    std::va_list args;
    va_start(args, code);
    s.FailWith(code, format, args);
    va_end(args);
    return s.code;
}

// Checks a number just read, v in the reader's units, against the range of its quantity q and
// refuses it with the message of q; name is the field's ("acid" or "base" for a flag). Returns
// true when the scanner has not failed.
bool CheckRead(FieldScanner& s, WQQuantity q, double v, std::string_view name)
{
    if (s.code || InWQRange(q, v)) return s.code == ScanOk;
    const std::string field(name);
    switch (q) {
    case WQFlag: Refuse(s, WQBadFlag, field.c_str(), static_cast<int>(v)); break;
    case WQTolerance: Refuse(s, WQBadTolerance, v); break;
    case WQSeriesTime: Refuse(s, WQTimeOutOfRange, s.token, s.where); break;
    default: {
        const QuantityRange& range = WQRangeOf(q);
        Refuse(s, WQValueOutOfRange, s.token, field.c_str(), s.where, range.name, range.low, range.high, range.unit);
    }
    }
    return false;
}

// Ends a section reader: keeps the failure's line and returns the code.
int Finish(const FieldScanner& s)
{
    return s.code;
}

bool ModelLoaded()
{
    const ModelControl& mc = g_ModelControl;
    return g_Nodes && mc.NodeCount > 0 && static_cast<int>(g_NodeBlock.size()) >= mc.NodeCount &&
           static_cast<int>(g_BoundaryElementBlock.size()) >= mc.BoundaryElementCount;
}

bool IsInflow(const BoundaryElementRecord* b)
{
    return b->StageCode == 0 && (b->DischargeCode == 1 || b->DischargeCode == 99);
}

// The node's values of the loaded type (nutrients, or metals and xenobiotics) and their twins.
double* ValuesOf(NodeRecord* node, bool previous)
{
    if (g_ModelControl.WQFileType == WQNutrients) return previous ? node->PreviousWQValues : node->WQValues;
    return previous ? node->PreviousMetalValues : node->MetalValues;
}

const double* ValuesOf(const NodeRecord* node)
{
    return g_ModelControl.WQFileType == WQNutrients ? node->WQValues : node->MetalValues;
}

// ---------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------
struct WQText : ModelText {
    WQText() { fileKind = "water-quality file"; }
};

// The writer's refusals: the code each returns and the line it prints, its arguments as the
// format asks. Each names the record and, for a value, the field and the range.
enum WQWriterMessageId {
    WQFileTypeMessage,
    WQOutOfRangeMessage,
    WQToleranceMessage,
    WQPositionMessage,
    WQRowCountMessage,
    WQMissingRowsMessage,
    WQSeriesTimesMessage,
    WQWriterMessageCount
};

struct WQWriterMessage {
    WQWriterMessageId id;
    int code;
    const char* format;
};
// In the order of WQWriterMessageId.
constexpr WQWriterMessage WQWriterMessages[] = {
    {WQFileTypeMessage, WriteRefused, " WQ File Type %d is not 0, 1 or 2: water-quality file not written\n"},
    // The number as written, the field ("DO", "time of row 3"), the place ("WQ node row of node
    // 12"), then the quantity's name, range and unit in the reader's units. This line and the
    // next return WriteNotFinite for a value that is no number.
    {WQOutOfRangeMessage, WriteRefused,
     " Number %s (%s) in the %s is out of range (%s from %g to %g%s): water-quality file not written\n"},
    {WQToleranceMessage, WriteRefused, " WQ Tolerance %s is not above 0: water-quality file not written\n"},
    // The position, the boundary element, the position as read back.
    {WQPositionMessage, WriteRefused,
     " Position %.17g of boundary element %d would be read back as %.17g, another whole number: water-quality "
     "file not written\n"},
    {WQRowCountMessage, WriteRefused,
     " The WQ series of boundary element %d has %d rows, not from 0 to %d: water-quality file not written\n"},
    {WQMissingRowsMessage, WriteIncomplete,
     " The WQ series of boundary element %d is missing rows: water-quality file not written\n"},
    // The times as read back, in hours.
    {WQSeriesTimesMessage, WriteRefused,
     " The times of the WQ series of boundary element %d do not increase: row %d is at %.9g h and row %d at "
     "%.9g h: water-quality file not written\n"},
};
static_assert(std::size(WQWriterMessages) == WQWriterMessageCount, "a message for every id");

constexpr bool WQWriterMessagesInIdOrder()
{
    for (int k = 0; k < WQWriterMessageCount; ++k)
        if (WQWriterMessages[k].id != k) return false;
    return true;
}
static_assert(WQWriterMessagesInIdOrder(), "WQWriterMessages is in the order of WQWriterMessageId");

// Fails the text with the message's line and its code, or with code when it is given (unless
// the text failed before).
void RefuseWith(ModelText& t, WQWriterMessageId id, int code, ...)
{
    std::va_list args;
    va_start(args, code);
    t.FailWith(code != WriteOk ? code : WQWriterMessages[id].code, WQWriterMessages[id].format, args);
    va_end(args);
}

template <class... Args> void Refuse(ModelText& t, WQWriterMessageId id, Args... args)
{
    RefuseWith(t, id, WriteOk, args...);
}

// Checks a value before it is written: v, in the reader's units, is written as v / WQUnitFactor(q)
// and must be read back in the range of quantity q. Where no rounding of its written digits can
// carry it across an end of the range it is judged by itself. The message names it as field, or
// as "<field> of row <row>" for a row of a series (row > 0).
void CheckWritten(ModelText& t, WQQuantity q, double v, std::string_view field, int row = 0)
{
    const QuantityRange& range = WQRangeOf(q);
    const double factor = WQUnitFactor(q);
    const bool nearEnd = NearRangeEnd(v, range.low) || NearRangeEnd(v, range.high);
    if (InWQRange(q, std::isfinite(v) && nearEnd ? RowValueAsRead(v, factor) : v)) return;
    char token[TokenCapacity];
    *std::to_chars(token, token + sizeof token - 1, v / factor, std::chars_format::general, 12).ptr = '\0';
    const int code = std::isfinite(v) ? WriteOk : WriteNotFinite;
    if (q == WQTolerance) {
        RefuseWith(t, WQToleranceMessage, code, token);
        return;
    }
    std::string name(field);
    if (row > 0) name += " of row " + std::to_string(row);
    RefuseWith(t, WQOutOfRangeMessage, code, token, name.c_str(), t.where, range.name, range.low, range.high,
               range.unit);
}

// Writes a value of a row of quantity q, v in the reader's units, after checking it.
void PutChecked(ModelText& t, WQQuantity q, double v, std::string_view field, int row = 0)
{
    CheckWritten(t, q, v, field, row);
    t.TabReal(v / WQUnitFactor(q));
}

void FormatWQHeader(ModelText& t)
{
    const ModelControl& mc = g_ModelControl;
    const EquationSystem& wq = g_EquationSystems[WaterQualitySystem];
    t.Where("WQ header");
    const WQCoefficientLines coefficients = WQCoefficientLinesOf(mc.WQFileType);
    if (coefficients.count == 0) {
        Refuse(t, WQFileTypeMessage, mc.WQFileType);
        return;
    }
    t.KeyInt(" WQ File Type", mc.WQFileType);
    t.Put("\n");
    t.KeyInt(" Number of WQ Nodes", mc.NodeCount);
    t.KeyInt(" Number of WQ Boundary Elements", mc.BoundaryElementCount);
    t.Put("\n");
    for (const WQSettingLine& line : WQSettingLines()) {
        if (!line.real) {
            t.KeyInt(line.key, wq.*line.integer);
            continue;
        }
        CheckWritten(t, line.quantity, wq.*line.real, std::string_view(line.key).substr(1));
        t.KeyReal(line.key, wq.*line.real);
    }
    t.Put("\n");
    for (int k = 0; k < coefficients.count; ++k) {
        for (const WQCoefficientLine& line : coefficients.parts[k]) {
            CheckWritten(t, line.quantity, line.flag ? mc.*line.flag : mc.*line.real, WQCoefficientSymbol(line));
            t.Put(line.label);
            t.Put(line.separator);
            if (line.flag)
                t.Int(mc.*line.flag);
            else
                t.Real(mc.*line.real, 8);
            t.Put(line.end);
        }
    }
}

void FormatWQBoundaryRow(ModelText& t, const BoundaryElementRecord* b)
{
    const int type = g_ModelControl.WQFileType;
    t.Where("WQ boundary row of boundary element %d", b->Number);
    t.TabInt(b->Number);
    t.TabInt(b->Node() ? b->Node()->Number : -1);
    // The reader compares the position as a whole number.
    PutChecked(t, WQAnyNumber, b->Position, "position");
    if (std::isfinite(b->Position) && std::trunc(RowNumberAsRead(b->Position)) != std::trunc(b->Position))
        Refuse(t, WQPositionMessage, b->Position, b->Number, RowNumberAsRead(b->Position));
    t.TabInt(b->StageCode);
    t.TabInt(b->DischargeCode);
    if (b->StageCode <= 0 && b->DischargeCode <= 0) {
        t.Put(" \n");
        return;
    }
    // Rows belong to inflows only; an inflow without a series yet writes none.
    const WQBoundaryHydrograph* h = b->WQHydrograph;
    int rows = IsInflow(b) && h ? h->RowCount : 0;
    if (rows < 0 || rows > MaxSeriesEntries) {
        Refuse(t, WQRowCountMessage, b->Number, rows, MaxSeriesEntries);
        rows = 0;
    }
    if (rows > 0) {
        for (const std::vector<double>& column : h->Columns)
            if (static_cast<int>(column.size()) < rows) {
                Refuse(t, WQMissingRowsMessage, b->Number);
                rows = 0;
            }
    }
    t.TabInt(rows);
    t.Put(" \n");
    t.Where("WQ series of boundary element %d", b->Number);
    const std::span<const WQSeriesColumn> columns = WQSeriesColumnsOf(type);
    const double factor = WQUnitFactor(WQSeriesTime);
    for (int r = 0; r < rows; ++r) {
        for (const WQSeriesColumn& c : columns) PutChecked(t, c.quantity, h->Columns[c.column][r], c.name, r + 1);
        // The reader looks the values up by time: the times read back increase from row to row.
        const std::vector<double>& times = h->Columns[0];
        if (r > 0 && std::isfinite(times[r - 1]) && std::isfinite(times[r]) &&
            !RowValuesInOrder(times[r - 1], times[r], factor, true))
            Refuse(t, WQSeriesTimesMessage, b->Number, r, RowNumberAsRead(times[r - 1] / factor), r + 1,
                   RowNumberAsRead(times[r] / factor));
        t.Put(" \n");
    }
    t.Put(" \n");
    t.Put(" \n");
}

void FormatWQFile(ModelText& t)
{
    const int type = g_ModelControl.WQFileType;
    FormatWQHeader(t);

    t.Put("\n \tNode Information \n");
    t.Put(type == WQNutrients
              ? "\n \tNode #\tDO (mg/L)\tAmmonia (mg/L)\tNitrate (mg/L)\tBOD (mg/L)\tOP (mg/L)\tPP (mg/L)"
              : "\n \tNode #\tCds (mg/L)\tCaw (mg/L)\tCss (mg/L)\tCds (g/m\xB2)\tCas (g/m\xB2)\tMs (g/m\xB2)");
    t.Put("\n\n");
    const std::span<const WQValueColumn, 6> columns = WQNodeColumnsOf(type);
    for (const NodeRecord* n = g_Nodes; n; n = n->Next) {
        t.Where("WQ node row of node %d", n->Number);
        t.TabInt(n->Number);
        const double* v = ValuesOf(n);
        for (int k = 0; k < 6; ++k) PutChecked(t, columns[k].quantity, v[k], columns[k].name);
        t.Put(" \n");
    }
    std::printf(" Done the nodes\n");

    t.Put("\n \tBoundary Element Information \n");
    t.Put("\n \tBoundary Element #\tNode #\tBoundary condition codes\n\n");
    for (const BoundaryElementRecord* b = g_BoundaryElements; b; b = b->Next) FormatWQBoundaryRow(t, b);
    std::printf(" Done the boundary conditions\n");
}

int NoStream()
{
    return ReportWriteFailure(WriteNoStream);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------
const char* WQReaderRefusal()
{
    return LastRefusal();
}

int ReadWQHeader(FILE* stream)
{
    ModelControl& mc = g_ModelControl;
    EquationSystem& wq = g_EquationSystems[WaterQualitySystem];
    FieldScanner s(stream);
    s.Where("WQ header");

    const int type = s.Integer();
    if (s.code) return Finish(s);
    const WQCoefficientLines coefficients = WQCoefficientLinesOf(type);
    if (coefficients.count == 0) {
        Refuse(s, WQBadFileType, type);
        return Finish(s);
    }
    s.Integer();   // the numbers of nodes and boundary elements, written for people: the
    s.Integer();   // model's own counts decide
    // The settings are stored once all of them are read and in range.
    const std::span<const WQSettingLine, WQSettingCount> settings = WQSettingLines();
    double values[WQSettingCount] = {};
    for (int i = 0; i < WQSettingCount; ++i) values[i] = settings[i].real ? s.Real() : s.Integer();
    for (int i = 0; i < WQSettingCount; ++i)
        if (settings[i].real && !CheckRead(s, settings[i].quantity, values[i], settings[i].key)) return Finish(s);
    for (int i = 0; i < WQSettingCount; ++i) {
        if (settings[i].real) wq.*settings[i].real = values[i];
        else wq.*settings[i].integer = static_cast<int>(values[i]);
    }
    wq.Theta = std::clamp(wq.Theta, 0.0, 1.0);
    mc.WQFileType = type;

    for (int k = 0; k < coefficients.count && !s.code; ++k) {
        for (const WQCoefficientLine& line : coefficients.parts[k]) {
            if (line.real) {
                mc.*line.real = s.Real();
                if (!CheckRead(s, line.quantity, mc.*line.real, WQCoefficientSymbol(line))) break;
                continue;
            }
            const int flag = s.Integer();
            if (!CheckRead(s, line.quantity, flag, line.flag == &ModelControl::Bacid ? "acid" : "base")) break;
            mc.*line.flag = flag;
        }
    }
    if (s.code) return Finish(s);
    mc.WaterQualityOn = 1;
    return Finish(s);
}

int ReadWQNodeRow(FILE* stream, int index)
{
    FieldScanner s(stream);
    s.Where("WQ node row %d", index + 1);
    if (!ModelLoaded() || index < 0 || index >= g_ModelControl.NodeCount) {
        Refuse(s, WQNoModel);
        return Finish(s);
    }
    NodeRecord* node = &g_NodeBlock[index];
    const int number = s.Integer();
    double v[6];
    for (double& x : v) x = s.Real();
    if (s.code) return Finish(s);
    if (number != node->Number) {
        // The numbering starts again with that of the first boundary row: the node rows ended.
        const int previous = index > 0 ? g_NodeBlock[index - 1].Number : 0;
        const int firstBoundary = g_ModelControl.BoundaryElementCount > 0 ? g_BoundaryElementBlock[0].Number : 0;
        if (index > 0 && number <= previous && number == firstBoundary)
            Refuse(s, WQNodeCountDiffers, index, g_ModelControl.NodeCount, index + 1, number);
        else Refuse(s, WQNodeNumberDiffers, index + 1, number, node->Number);
        return Finish(s);
    }
    const std::span<const WQValueColumn, 6> columns = WQNodeColumnsOf(g_ModelControl.WQFileType);
    for (int k = 0; k < 6; ++k)
        if (!CheckRead(s, columns[k].quantity, v[k], columns[k].name)) return Finish(s);
    for (double* target : {ValuesOf(node, false), ValuesOf(node, true), node->WQUnknowns, node->PreviousWQUnknowns})
        std::copy(v, v + 6, target);
    return WQReadOk;
}

int ReadWQBoundaryRow(FILE* stream, int index)
{
    FieldScanner s(stream);
    s.Where("WQ boundary row %d", index + 1);
    if (!ModelLoaded() || index < 0 || index >= g_ModelControl.BoundaryElementCount) {
        Refuse(s, WQNoModel);
        return Finish(s);
    }
    BoundaryElementRecord* b = &g_BoundaryElementBlock[index];
    const int number = s.Integer();
    const int node = s.Integer();
    const double position = s.Real();
    const int stageCode = s.Integer();
    const int dischargeCode = s.Integer();
    if (s.code) return Finish(s);
    const int modelNode = b->Node() ? b->Node()->Number : -1;
    const int row = index + 1;
    if (number != b->Number)
        Refuse(s, WQBoundaryNumberDiffers, row, number, b->Number);
    else if (node != modelNode)
        Refuse(s, WQBoundaryNodeDiffers, row, node, b->Number, modelNode);
    else if (std::trunc(position) != std::trunc(b->Position))
        Refuse(s, WQPositionDiffers, row, position, b->Number, b->Position);
    else if (stageCode != b->StageCode)
        Refuse(s, WQStageCodeDiffers, row, stageCode, b->Number, b->StageCode);
    else if (dischargeCode != b->DischargeCode)
        Refuse(s, WQDischargeCodeDiffers, row, dischargeCode, b->Number, b->DischargeCode);
    if (s.code) return Finish(s);

    if (b->StageCode > 0 || b->DischargeCode > 0) return ReadWQBoundaryHydrograph(stream, b);
    delete b->WQHydrograph;
    b->WQHydrograph = nullptr;
    return WQReadOk;
}

int ReadWQBoundaryHydrograph(FILE* stream, BoundaryElementRecord* element)
{
    const int type = g_ModelControl.WQFileType;
    FieldScanner s(stream);
    s.Where("WQ series of boundary element %d", element->Number);
    std::unique_ptr<WQBoundaryHydrograph> table;
    try {
        table = std::make_unique<WQBoundaryHydrograph>();
    } catch (const std::bad_alloc&) {
        Refuse(s, WQOutOfMemory, s.where);
        return Finish(s);
    }
    NodeRecord* node = element->Node();
    std::printf("\tMemory allocated for boundary WQ hydrograph at node %d\n", node ? node->Number : 0);
    table->Cursor = 1;
    table->Node = node;

    const int rows = s.Integer();
    if (s.code) return Finish(s);
    if (rows < 0 || rows > MaxSeriesEntries) {
        Refuse(s, WQBadRowCount, element->Number, rows, MaxSeriesEntries);
        return Finish(s);
    }
    // Only an inflow carries rows; the count of any other boundary is read and not used.
    if (IsInflow(element)) {
        if (element->Position > 0) std::printf("\nDischarge hydrograph at downstream boundary! Are you sure?\n");
        if (element->DischargeCode == 99) std::printf("\nLateral inflow hydrograph\n");
        try {
            for (std::vector<double>& column : table->Columns) column.assign(static_cast<size_t>(rows), 0.0);
        } catch (const std::bad_alloc&) {
            Refuse(s, WQOutOfMemory, s.where);
            return Finish(s);
        }
        table->RowCount = rows;
        auto& c = table->Columns;
        const std::span<const WQSeriesColumn> columns = WQSeriesColumnsOf(type);
        for (int r = 0; r < rows && !s.code; ++r) {
            for (const WQSeriesColumn& column : columns) {
                double& v = c[column.column][r];
                v = s.Real() * WQUnitFactor(column.quantity);
                if (!CheckRead(s, column.quantity, v, column.name)) break;
            }
        }
        if (s.code) return Finish(s);
        // The engine looks the values up by binary search in time.
        for (int r = 1; r < rows; ++r)
            if (!(c[0][r] > c[0][r - 1])) {
                Refuse(s, WQSeriesOutOfOrder, element->Number, r, c[0][r - 1] / SecondsPerHour, r + 1,
                       c[0][r] / SecondsPerHour);
                return Finish(s);
            }
    }
    delete element->WQHydrograph;
    element->WQHydrograph = table.release();
    return WQReadOk;
}

int ReadWQFile(FILE* stream)
{
    const ModelControl& mc = g_ModelControl;
    ClearRefusal();
    ReleaseWaterQuality();
    FieldScanner s(stream);
    if (!stream) {
        Refuse(s, WQReadNoStream);
        return Finish(s);
    }
    int code = WQReadOk;
    if (!ModelLoaded()) {
        Refuse(s, WQNoModel);
        code = Finish(s);
    }
    if (code == WQReadOk) code = ReadWQHeader(stream);
    for (int i = 0; code == WQReadOk && i < mc.NodeCount; ++i) code = ReadWQNodeRow(stream, i);
    if (code == WQReadOk) std::printf(" Got the nodes\n");
    for (int i = 0; code == WQReadOk && i < mc.BoundaryElementCount; ++i) code = ReadWQBoundaryRow(stream, i);
    if (code == WQReadOk) std::printf(" Got the boundary conditions\n");
    if (!IsStandardStream(stream)) std::fclose(stream);

    if (code == WQReadOk && !RebuildNodeIndex()) {
        FieldScanner index(nullptr);
        Refuse(index, WQOutOfMemory, "node index");
        code = Finish(index);
    }
    if (code != WQReadOk) {
        ReleaseWaterQuality();
        return code;
    }
    InitialiseWaterQuality();
    return WQReadOk;
}

int LoadWQFile(const std::filesystem::path& path)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        ClearRefusal();
        ReleaseWaterQuality();
        FieldScanner s(nullptr);
        Refuse(s, WQNotRegularFile, path.string().c_str());
        return Finish(s);
    }
#if defined(_WIN32)
    FILE* stream = _wfopen(path.c_str(), L"rb");
#else
    FILE* stream = std::fopen(path.c_str(), "rb");
#endif
    if (!stream) {
        const int error = errno;
        const int code = ReadWQFile(nullptr);
        errno = error;
        return code;
    }
    return ReadWQFile(stream);
}

// ---------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------
int WriteWQFile(FILE* stream)
{
    if (!stream) return NoStream();
    WQText t;
    FormatWQFile(t);
    return Emit(t, stream, true);
}

int SaveWQFile(const std::filesystem::path& path)
{
    return SaveFileReplacing(path, WriteWQFile, "water-quality data");
}

int WriteWQHeader(FILE* stream)
{
    if (!stream) return NoStream();
    WQText t;
    FormatWQHeader(t);
    return Emit(t, stream, false);
}

int WriteWQBoundaryRow(FILE* stream, const BoundaryElementRecord* element)
{
    if (!stream) return NoStream();
    WQText t;
    if (element) FormatWQBoundaryRow(t, element);
    return Emit(t, stream, false);
}

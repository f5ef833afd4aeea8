// Model file reader: numbers by position into the engine data, with the initial hydraulic,
// ice and thermal state of every node derived as the records are read.
#include "engine/ModelFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "engine/DynamicIce.h"
#include "engine/EngineData.h"
#include "engine/FileText.h"
#include "engine/FiniteElements.h"
#include "engine/Hydraulics.h"
#include "engine/IceFront.h"
#include "engine/Junctions.h"
#include "engine/ModelColumns.h"
#include "engine/ModelHeader.h"
#include "engine/ModelRanges.h"
#include "engine/ModelSetup.h"
#include "engine/ThermalIce.h"
#include "engine/TimeStepping.h"
#include "engine/Units.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The reader's refusals: the code each returns and the line it prints, its arguments as the
// format asks. The scanner prints the lines of codes 7-10 itself (engine/FileText.h).
enum ReaderMessageId {
    // Each id indexes ReaderMessages directly: a new id needs its row at the same place in the
    // table, which the assertions below check.
    NoStreamMessage,
    NotRegularFileMessage,
    NodeCountMessage,
    ElementCountMessage,
    BoundaryCountMessage,
    OutOfMemoryMessage,
    FileTypeMessage,
    TimeStepMessage,
    MaxTimeStepMessage,
    StartDateMessage,
    JunctionCountMessage,
    ToleranceMessage,
    NotAboveZeroMessage,
    ZoneCountMessage,
    BridgingCountMessage,
    IceRoughnessModeMessage,
    TooManyLevelsMessage,
    TooFewLevelsMessage,
    RectWidthMessage,
    ValueOutOfRangeMessage,
    StateOutOfRangeMessage,
    TooManyPointsMessage,
    TooFewPointsMessage,
    TooManyRoughnessRowsMessage,
    NoRoughnessRowMessage,
    TooManySinuosityRowsMessage,
    NoSinuosityRowMessage,
    StationsGoBackMessage,
    BankMatchesNoPointMessage,
    MissingNodeMessage,
    MissingElementMessage,
    CoincidentJunctionNodesMessage,
    ZeroLengthElementMessage,
    TooManySeriesRowsMessage,
    SeriesWithoutRowsMessage,
    TooManyJamRowsMessage,
    SeriesTimesMessage,
    RatingDischargesMessage,
    ReaderMessageCount
};

// Several ids share a return code, such as the two time-step messages or the two series-order
// messages; format's conversions must match what the callers pass.
struct ReaderMessage {
    ReaderMessageId id;
    int code;
    const char* format;
};
// In the order of ReaderMessageId.
constexpr ReaderMessage ReaderMessages[] = {
    {NoStreamMessage, ReadNoStream, " Unable to open that file\n"},
    {NotRegularFileMessage, ReadNotARegularFile, " That file is a %s, not a model file\n"},
    // The code, then why the count cannot be read (CountReason).
    {NodeCountMessage, ReadBadNodeCount, " Control Variable Error %d: %s\n"},
    {ElementCountMessage, ReadBadElementCount, " Control Variable Error %d: %s\n"},
    {BoundaryCountMessage, ReadBadBoundaryCount, " Control Variable Error %d: %s\n"},
    // The place: "node row 12", "junctions", "atmospheric zones", ...
    {OutOfMemoryMessage, ReadOutOfMemory, " Not enough memory for the %s\n"},
    {FileTypeMessage, ReadBadFileType, " File Type %d is not 0, 1, 2 or 3\n"},
    {TimeStepMessage, ReadBadTimeStep, " Delta t (s) %s is not above 0\n"},
    {MaxTimeStepMessage, ReadBadTimeStep, " Max Delta t (s) %s is below the smallest time step of %g s\n"},
    {StartDateMessage, ReadBadStartDate, " Simulation start date %d %d %d %d %d %d is out of range\n"},
    {JunctionCountMessage, ReadBadJunctionCount, " Number of Junctions %d is negative\n"},
    // The system: "Hydrodynamics" or "Thermal Ice".
    {ToleranceMessage, ReadBadTolerance, " %s Tolerance %s is not at least %g and below 1\n"},
    // The setting's key (with its leading blank) and the number read.
    {NotAboveZeroMessage, ReadValueOutOfRange, "%s %s is not above 0\n"},
    {ZoneCountMessage, ReadBadZoneCount, " Number of Atmospheric Zones %d is not between 0 and %d\n"},
    {BridgingCountMessage, ReadBadBridgingCount,
     " Number of User Defined Bridging Events %d is not between 0 and %d\n"},
    {IceRoughnessModeMessage, ReadBadIceRoughnessMode, " Ice roughness mode %d of node %d is not 0, 1, 2 or 3\n"},
    {TooManyLevelsMessage, ReadTooManyLevels, " Section code %d of node %d gives more than %d levels\n"},
    {TooFewLevelsMessage, ReadTooFewLevels, " Section code %d of node %d gives fewer than two levels\n"},
    {RectWidthMessage, ReadBadRectWidth, " Rectangular node %d has a width of %g m, not from %g to %g m\n"},
    {ValueOutOfRangeMessage, ReadValueOutOfRange, " Number %s in the %s is out of range (%s from %g to %g%s)\n"},
    {StateOutOfRangeMessage, ReadStateOutOfRange,
     " The initial %s of node %d, %g, is out of range (%s from %g to %g%s)\n"},
    {TooManyPointsMessage, ReadTooManyPoints, " Too many points in the cross section of node %d\n"},
    {TooFewPointsMessage, ReadTooFewPoints, " Fewer than two points in the cross section of node %d\n"},
    {TooManyRoughnessRowsMessage, ReadTooManyRoughnessRows,
     " Too many roughness rows in the cross section of node %d\n"},
    {NoRoughnessRowMessage, ReadNoRoughnessRow, " No roughness row in the cross section of node %d\n"},
    {TooManySinuosityRowsMessage, ReadTooManySinuosityRows,
     " Too many sinuosity rows in the cross section of node %d\n"},
    {NoSinuosityRowMessage, ReadNoSinuosityRow, " No sinuosity row in the cross section of node %d\n"},
    {StationsGoBackMessage, ReadSectionStationsGoBack,
     " Station %.12g of point %d of the cross section of node %d lies left of the point before it\n"},
    // The bank: "Left" or "Right".
    {BankMatchesNoPointMessage, ReadBankMatchesNoPoint,
     " %s bank station of node %d matches no point of its cross section\n"},
    // The record: "element" or "junction".
    {MissingNodeMessage, ReadMissingNode, " Non-existent node %d referred to in %s %d\n"},
    {MissingElementMessage, ReadMissingElement, " Non-existent element %d referred to in junction %d\n"},
    {CoincidentJunctionNodesMessage, ReadCoincidentJunctionNodes,
     " Junction %d needs the length of branch %s: nodes %d and %d coincide\n"},
    {ZeroLengthElementMessage, ReadZeroLengthElement, " Element %d joins nodes %d and %d at the same chainage\n"},
    // The series' owner: "boundary element" or "atmospheric zone".
    {TooManySeriesRowsMessage, ReadTooManySeriesRows, " Too many rows in the series of %s %d\n"},
    // The series' owner: "Boundary element" or "Atmospheric zone".
    {SeriesWithoutRowsMessage, ReadSeriesWithoutRows, " %s %d has a series with no rows\n"},
    {TooManyJamRowsMessage, ReadTooManyJamRows, " Too many rows in the ice jam stability table\n"},
    // The series' owner as TooManySeriesRowsMessage's; the times in hours.
    {SeriesTimesMessage, ReadSeriesOutOfOrder,
     " The times of the series of %s %d do not increase: row %d is at %.9g h and row %d at %.9g h\n"},
    {RatingDischargesMessage, ReadSeriesOutOfOrder,
     " The discharge of the rating curve of boundary element %d decreases: row %d gives %.9g m3/s and row %d "
     "%.9g m3/s\n"},
};
static_assert(std::size(ReaderMessages) == ReaderMessageCount, "a message for every id");

// Evaluated at compile time, so a row out of place fails the build instead of printing another
// message's line.
constexpr bool MessagesInIdOrder()
{
    for (int k = 0; k < ReaderMessageCount; ++k)
        if (ReaderMessages[k].id != k) return false;
    return true;
}
static_assert(MessagesInIdOrder(), "ReaderMessages is in the order of ReaderMessageId");

// Refuses through the scanner with the message's code and line (unless the scanner failed
// before); returns the scanner's code.
int Refuse(FieldScanner& s, ReaderMessageId id, ...)
{
    std::va_list args;
    va_start(args, id);
    s.FailWith(ReaderMessages[id].code, ReaderMessages[id].format, args);
    va_end(args);
    // If the scanner had failed already, FailWith keeps that failure, and the caller gets the
    // earlier code, not this message's.
    return s.code;
}

// Refuses outside a section (no scanner): prints the message's line and returns its code.
int RefuseRead(ReaderMessageId id, ...)
{
    std::va_list args;
    va_start(args, id);
    RefuseLineWith(ReaderMessages[id].format, args);
    va_end(args);
    // The line is printed by RefuseLineWith; the code comes from the table, so a caller can return
    // it directly.
    return ReaderMessages[id].code;
}

// Why a count of the header was refused, for the line of its Control Variable Error.
char s_CountReason[200] = "";

#if defined(__GNUC__)
// Lets GCC and Clang check each call's arguments against its format.
__attribute__((format(printf, 1, 2)))
#endif
void CountReason(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    // The reason is truncated to 199 characters; each call overwrites the one before, so only the
    // latest reason is kept.
    std::vsnprintf(s_CountReason, sizeof s_CountReason, format, args);
    va_end(args);
}

// The fewest bytes any row takes, a one-character number and a separator: a count of rows
// beyond the file's bytes by this measure cannot be the file's, while a count that a cut file
// falls short of is refused where its rows end, with the row named.
constexpr long long NodeRowBytes = 2;
// At two bytes a row, 1000 nodes need at least 2000 bytes left in the file.
constexpr long long ElementRowBytes = 2;
constexpr long long BoundaryRowBytes = 2;

// The bytes of the file after the stream's position, or -1 when the stream is no file.
long long BytesLeft(FILE* stream)
{
    // Returns -1 for a null stream, a stream without a descriptor, a failed ftell or fstat, or
    // anything but a regular file; then the count checks are skipped. A 5000-byte file read up to
    // byte 300 gives 4700.
    struct stat st {
    };
    const int fd = stream ? fileno(stream) : -1;
    const long at = fd >= 0 ? std::ftell(stream) : -1;
    if (fd < 0 || at < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long long>(st.st_size) - at;
}

// Records are allocated in growing chunks as rows arrive, so a count far beyond the data
// ends in "file ends early" instead of a huge allocation.
constexpr size_t FirstChunk = 1024;

// The unlocked reads skip the stream's lock on each byte, so the stream must not be used from
// another thread while a token is read.
inline int NextByte(FILE* stream)
{
#if defined(_WIN32)
    return _getc_nolock(stream);
#else
    return getc_unlocked(stream);
#endif
}

// The file's scanner, reading each number as the quantity it measures: converted into engine
// units and refused when the converted value lies outside the quantity's range (an infinite
// one included).
struct ModelScanner : FieldScanner {
    using FieldScanner::FieldScanner;

    // The next number converted into engine units; 0 after a failure.
    double Real(Quantity quantity = AsNumber)
    {
        // After an earlier failure the number is passed back without conversion or range check;
        // AsNumber is never converted and its range admits every finite value.
        const double read = FieldScanner::Real();
        if (code != ScanOk || quantity == AsNumber) return read;
        // Conversion comes before the range check, so the ranges are in engine units: a station of
        // 2.5 under factors 1000 and 1 is checked as 2500 m against ±1e9 m.
        const double v = read * UnitFactor(quantity);
        const QuantityRange& range = RangeOf(quantity);
        if (!Holds(range, v)) {
            Refuse(*this, ValueOutOfRangeMessage, token, where, range.name, range.low, range.high, range.unit);
            return 0;
        }
        return v;
    }

    // Runs `allocate`, which sizes the storage of what is being read: ReadOutOfMemory (reported
    // for that) when the storage cannot be had, otherwise ScanOk.
    template <typename Sizing>
    int Allocate(Sizing allocate)
    {
        // Any std::exception counts as running out of storage, such as a failed allocation or the
        // length error a vector throws for a size beyond its maximum.
        try {
            allocate();
        } catch (const std::exception&) {
            // The refusal names the scanner's current place, set by Where.
            return Refuse(*this, OutOfMemoryMessage, where);
        }
        return ScanOk;
    }
};

// The index of the first value of a series that is not above the one before it (strictly, or
// below it otherwise), or 0 when they all are.
int FirstRowOutOfOrder(const double* values, int count, bool strictly)
{
    // Strict order fails on equal values: times 0, 3600, 3600 give 2. Non-strict order fails only
    // on a drop: 5, 5, 4 gives 2. A count below 2 gives 0.
    for (int r = 1; r < count; ++r)
        if (strictly ? !(values[r] > values[r - 1]) : values[r] < values[r - 1]) return r;
    return 0;
}

// Lookup of nodes by number (first in chain order), valid for the node block it was built on.
std::unordered_map<int, NodeRecord*> s_NodesByNumber;
// The block's address and size show whether the map still points into the current node block.
const NodeRecord* s_NodesByNumberBlock = nullptr;
size_t s_NodesByNumberCount = 0;

void BuildNodeLookup()
{
    // Walks the g_Nodes chain, so the nodes must already be linked.
    s_NodesByNumber.clear();
    s_NodesByNumber.reserve(g_NodeBlock.size());
    // emplace does not replace an existing key, so of two nodes with one number the first in the
    // chain is kept.
    for (NodeRecord* n = g_Nodes; n; n = n->Next) s_NodesByNumber.emplace(n->Number, n);
    s_NodesByNumberBlock = g_NodeBlock.data();
    s_NodesByNumberCount = g_NodeBlock.size();
}

void DropNodeLookup()
{
    // Assigning an empty map frees its buckets, which clear would keep.
    s_NodesByNumber = {};
    s_NodesByNumberBlock = nullptr;
    s_NodesByNumberCount = 0;
}

NodeRecord* FindNode(int number)
{
    // A block that was reallocated or resized since the map was built makes its pointers stale, so
    // the search falls back to the chain walk, which also finds the first match in chain order.
    if (s_NodesByNumberBlock && s_NodesByNumberBlock == g_NodeBlock.data() &&
        s_NodesByNumberCount == g_NodeBlock.size()) {
        const auto it = s_NodesByNumber.find(number);
        return it == s_NodesByNumber.end() ? nullptr : it->second;
    }
    for (NodeRecord* n = g_Nodes; n; n = n->Next)
        if (n->Number == number) return n;
    return nullptr;
}

ElementRecord* FindElement(int number)
{
    // A linear walk; the first element with the number wins.
    for (ElementRecord* e = g_Elements; e; e = e->Next)
        if (e->Number == number) return e;
    return nullptr;
}

// Grows a record block so that it holds record `index`, in chunks up to `count` records.
// Returns false when memory runs out; *moved tells whether the records changed address.
template <class Block>
bool HoldRecord(Block& block, int count, int index, bool* moved)
{
    *moved = false;
    // The index must lie below count: the block never grows past count records.
    const size_t need = static_cast<size_t>(index) + 1;
    if (need <= block.size()) return true;
    const auto* before = block.data();
    // The block grows to at least 1024 records, to double its size, and to the index, and never
    // beyond count. For count 5000: index 0 gives 1024, index 1024 gives 2048, then 4096, and
    // index 4096 gives min(5000, 8192) = 5000.
    const size_t grown = std::min(static_cast<size_t>(count), std::max(need, std::max(FirstChunk, block.size() * 2)));
    // Records point at one another, and a resize that moves them leaves those pointers stale. The
    // first allocation, from no storage, does not count as a move.
    try {
        block.resize(grown);
    } catch (const std::exception&) {
        return false;
    }
    *moved = before != nullptr && block.data() != before;
    return true;
}

// After a block moved, the links between the records read so far are rebuilt.
void RelinkNodes(int filled)
{
    // Rebuilds the links of the records read so far, up to filled, which excludes the one about to
    // be read; that record is linked by its own row reader.
    for (int i = 0; i < filled; ++i) {
        NodeRecord* n = &g_NodeBlock[i];
        n->Previous = i > 0 ? &g_NodeBlock[i - 1] : nullptr;
        n->Next = i + 1 < filled ? &g_NodeBlock[i + 1] : nullptr;
        // g_NodeIndex may be shorter than filled only if its growth failed; each entry present is
        // pointed at the moved record.
        if (static_cast<int>(g_NodeIndex.size()) > i) g_NodeIndex[i] = n;
    }
    g_Nodes = filled > 0 ? &g_NodeBlock[0] : nullptr;
}

void RelinkElements(int filled)
{
    // Elements carry only a forward link; their node pointers point into the node block, which is
    // complete and does not move while elements are read.
    for (int i = 0; i < filled; ++i) g_ElementBlock[i].Next = i + 1 < filled ? &g_ElementBlock[i + 1] : nullptr;
    g_Elements = filled > 0 ? &g_ElementBlock[0] : nullptr;
}

void RelinkBoundaryElements(int filled)
{
    for (int i = 0; i < filled; ++i) {
        BoundaryElementRecord* b = &g_BoundaryElementBlock[i];
        b->Next = i + 1 < filled ? &g_BoundaryElementBlock[i + 1] : nullptr;
        // Nodes point back at their boundary element, and the move left those pointers at the old
        // addresses.
        if (b->Node()) b->Node()->BoundaryElement = b;
    }
    g_BoundaryElements = filled > 0 ? &g_BoundaryElementBlock[0] : nullptr;
}

void RelinkJunctions(int filled)
{
    for (int i = 0; i < filled; ++i) {
        JunctionRecord* j = &g_JunctionBlock[i];
        j->Next = i + 1 < filled ? &g_JunctionBlock[i + 1] : nullptr;
        // Each of the junction's nodes points back at it, so each of those pointers is set to the
        // junction's new address.
        for (NodeRecord* n : j->ReadNodes)
            if (n) n->Junction = j;
    }
    g_Junctions = filled > 0 ? &g_JunctionBlock[0] : nullptr;
}

// What a stream reads when it is not a regular file ("directory", "FIFO", ...); null for a
// regular file and for a stream without a file descriptor (a stream over memory).
const char* SpecialFileKind(FILE* stream)
{
#if defined(_WIN32)
    // A failed fstat gives null, as for a regular file, and the read goes ahead.
    struct _stat64 st;
    const int fd = _fileno(stream);
    if (fd < 0 || _fstat64(fd, &st) != 0) return nullptr;
    if ((st.st_mode & _S_IFMT) == _S_IFREG) return nullptr;
    if ((st.st_mode & _S_IFMT) == _S_IFDIR) return "directory";
    if ((st.st_mode & _S_IFMT) == _S_IFCHR) return "character device";
    return "special file";
#else
    struct stat st;
    const int fd = fileno(stream);
    if (fd < 0 || fstat(fd, &st) != 0) return nullptr;
    if (S_ISREG(st.st_mode)) return nullptr;
    if (S_ISDIR(st.st_mode)) return "directory";
    if (S_ISFIFO(st.st_mode)) return "FIFO";
    if (S_ISCHR(st.st_mode)) return "character device";
    if (S_ISBLK(st.st_mode)) return "block device";
    if (S_ISSOCK(st.st_mode)) return "socket";
    return "special file";
#endif
}

void CloseStream(FILE* stream)
{
    // Null and stdin are left as they are; any other stream is closed.
    if (stream && stream != stdin) std::fclose(stream);
}

// A refused file leaves nothing behind: no records, no tables, defaults in the control block.
void EmptyEngine()
{
    // The lookup is dropped first because its pointers lead into the node block that ReleaseModel
    // frees.
    DropNodeLookup();
    ReleaseModel();
    SetModelDefaults();
    ModelControl& mc = g_ModelControl;
    mc.UnitSystem = 1;   // agrees with the default length and distance factors
    for (int& v : mc.StartDate) v = 0;
    for (int& v : mc.CurrentDate) v = 0;
}

void ClampUnit(double& v)
{
    // Clamps into 0 to 1: a Theta of 1.2 becomes 1, and one of -0.1 becomes 0.
    if (v > 1) v = 1;
    if (v < 0) v = 0;
}

// The sections come in file order, and each depends on those before it: element and boundary rows
// look nodes up by number, junction rows need nodes and elements, and the zero-length check needs
// the junction branches marked.
int ReadModelBody(FILE* stream)
{
    ModelControl& mc = g_ModelControl;
    bool moved = false;
    // A count far beyond the rows of the file would be read into the next section's rows.
    if (const long long left = BytesLeft(stream); left >= 0) {
        // Each check adds the bytes of the counts before it. With 3000 bytes left and 1000 nodes,
        // the nodes fit in 2000 bytes, but 600 elements bring the total to 3200, so the element
        // count is refused, with "at most 1500" (3000 / 2).
        const auto beyond = [&](long long rowBytes, int count, const char* what) {
            CountReason("the header gives %d %s, more than the %lld bytes left in the file can hold (at most %lld)",
                        count, what, left, left / rowBytes);
        };
        if (static_cast<long long>(mc.NodeCount) * NodeRowBytes > left) {
            beyond(NodeRowBytes, mc.NodeCount, "nodes");
            // The message takes the code as %d, then the reason as %s.
            return RefuseRead(NodeCountMessage, ReadBadNodeCount, s_CountReason);
        }
        if (static_cast<long long>(mc.NodeCount) * NodeRowBytes +
                static_cast<long long>(mc.ElementCount) * ElementRowBytes >
            left) {
            beyond(ElementRowBytes, mc.ElementCount, "elements");
            return RefuseRead(ElementCountMessage, ReadBadElementCount, s_CountReason);
        }
        if (static_cast<long long>(mc.NodeCount) * NodeRowBytes +
                static_cast<long long>(mc.ElementCount) * ElementRowBytes +
                static_cast<long long>(mc.BoundaryElementCount) * BoundaryRowBytes >
            left) {
            beyond(BoundaryRowBytes, mc.BoundaryElementCount, "boundary elements");
            return RefuseRead(BoundaryCountMessage, ReadBadBoundaryCount, s_CountReason);
        }
    }

    for (int i = 0; i < mc.NodeCount; ++i) {
        // The block grows as rows arrive, so a count the file cannot fill ends at the row where
        // the data runs out, not in one huge allocation.
        if (!HoldRecord(g_NodeBlock, mc.NodeCount, i, &moved)) {
            return RefuseRead(NodeCountMessage, ReadBadNodeCount, "no memory for the nodes");
        }
        // The relink comes before the row is read, because the row links itself to record i - 1 at
        // its current address.
        if (moved) RelinkNodes(i);
        if (const int code = ReadNodeRow(stream, i)) return code;
    }
    // The header refuses fewer than two nodes, so record 0 exists here; elements and boundary
    // elements have at least one each as well.
    g_Nodes = &g_NodeBlock[0];
    std::printf(" Got the nodes\n");
    // Built once the node block has stopped growing, so the lookup stays valid for the element,
    // boundary and junction rows.
    BuildNodeLookup();

    for (int i = 0; i < mc.ElementCount; ++i) {
        if (!HoldRecord(g_ElementBlock, mc.ElementCount, i, &moved)) {
            return RefuseRead(ElementCountMessage, ReadBadElementCount, "no memory for the elements");
        }
        if (moved) RelinkElements(i);
        if (const int code = ReadElementRow(stream, i)) return code;
    }
    g_Elements = &g_ElementBlock[0];
    std::printf(" Got the elements\n");

    for (int i = 0; i < mc.BoundaryElementCount; ++i) {
        if (!HoldRecord(g_BoundaryElementBlock, mc.BoundaryElementCount, i, &moved)) {
            return RefuseRead(BoundaryCountMessage, ReadBadBoundaryCount, "no memory for the boundary elements");
        }
        if (moved) RelinkBoundaryElements(i);
        if (const int code = ReadBoundaryElementRow(stream, i)) return code;
    }
    g_BoundaryElements = &g_BoundaryElementBlock[0];
    std::printf(" Got the boundary conditions\n");

    for (int i = 0; i < mc.JunctionCount; ++i) {
        if (!HoldRecord(g_JunctionBlock, mc.JunctionCount, i, &moved)) {
            char place[PlaceLength];
            std::snprintf(place, sizeof place, "junction row %d", i + 1);
            return RefuseRead(OutOfMemoryMessage, place);
        }
        if (moved) RelinkJunctions(i);
        if (const int code = ReadJunctionRow(stream, i)) return code;
    }
    // Junctions alone may number zero, so only their list head can be null.
    g_Junctions = mc.JunctionCount > 0 ? &g_JunctionBlock[0] : nullptr;
    std::printf(" Got the junctions\n");
    // An element's length is the difference of its nodes' chainages (a junction branch has its
    // own length): two nodes at the same chainage make the element's equations divide by 0.
    for (const ElementRecord* e = g_Elements; e; e = e->Next) {
        // Runs after the junctions because junction rows set JunctionBranch and give branch
        // elements their own lengths; only the other elements are checked here.
        const NodeRecord* one = e->Nodes[0];
        const NodeRecord* two = e->Nodes[1];
        if (e->JunctionBranch == 0 && one && two && one->Chainage == two->Chainage) {
            // The scanner is made only to refuse through it; it reads nothing.
            ModelScanner s(stream);
            return Refuse(s, ZeroLengthElementMessage, e->Number, one->Number, two->Number);
        }
    }

    for (int i = 0; i < mc.AtmosphericZoneCount; ++i) {
        // The header sized the zone block to MaxAtmosphericZones and limited the count to that, so
        // the zones are indexed with no growth.
        AtmosphericZoneRecord& zone = g_AtmosphericZoneBlock[i];
        ModelScanner s(stream);
        s.Where("atmospheric zone %d", i + 1);
        zone.Number = s.Integer();
        const int rows = s.Integer();
        if (s.code) return s.code;
        // A series must hold from 1 to MaxSeriesEntries rows.
        if (rows > MaxSeriesEntries)
            return Refuse(s, TooManySeriesRowsMessage, "atmospheric zone", zone.Number);
        if (rows < 1)
            return Refuse(s, SeriesWithoutRowsMessage, "Atmospheric zone", zone.Number);
        const int held = s.Allocate([&] {
            zone.Time.assign(rows, 0.0);
            zone.AirTemperature.assign(rows, 0.0);
            zone.SolarRadiation.assign(rows, 0.0);
        });
        if (held) return held;
        zone.RowCount = rows;
        // Reading stops at the first failure; the values left over keep the 0 from the assign.
        for (int r = 0; r < rows && !s.code; ++r) {
            zone.Time[r] = s.Real(AsHours);
            zone.AirTemperature[r] = s.Real(AsTemperature);
            zone.SolarRadiation[r] = s.Real(AsRadiation);
        }
        if (s.code) return s.code;
        // r is the 0-based index of the later row, so r and r + 1 are printed as 1-based row
        // numbers, and the times are divided back into hours: times of 0, 2 and 2 h give "row 2 is
        // at 2 h and row 3 at 2 h".
        if (const int r = FirstRowOutOfOrder(zone.Time.data(), rows, true); r > 0)
            return Refuse(s, SeriesTimesMessage, "atmospheric zone", zone.Number, r, zone.Time[r - 1] / SecondsPerHour,
                          r + 1, zone.Time[r] / SecondsPerHour);
        // Zones are linked as they are read, since their block never moves.
        zone.Next = i + 1 < mc.AtmosphericZoneCount ? &g_AtmosphericZoneBlock[i + 1] : nullptr;
    }
    g_AtmosphericZones = mc.AtmosphericZoneCount > 0 ? &g_AtmosphericZoneBlock[0] : nullptr;
    std::printf(" Got the atmospheric zones\n");
    LinkNodesToZones();

    // The bridging events are read into the block the header sized to MaxBridgingEvents.
    for (int i = 0; i < mc.BridgingEventCount; ++i)
        if (const int code = ReadBridgingEvent(stream, i)) return code;
    g_BridgingEvents = mc.BridgingEventCount > 0 ? &g_BridgingEventBlock[0] : nullptr;
    std::printf(" Got the bridging reaches\n");

    // Only a model with junctions carries the jam table's count, so it is read only then.
    if (mc.JunctionCount > 0)
        if (const int code = ReadJamTable(stream)) return code;
    std::printf(" Got the ice jam stability equation calculation table\n");
    return ReadOk;
}

}  // namespace

const char* ModelReaderRefusal()
{
    // The latest refusal line, which ReadModelFile clears at its start.
    return LastRefusal();
}

int ReadNumberToken(FILE* stream, char* buffer, int capacity)
{
    // Returns 0 for a missing stream or buffer, for a capacity below 2, or when the file ends
    // before a token starts.
    if (!stream || !buffer || capacity < 2) return 0;
    int c = 0;
    do {
        c = NextByte(stream);
        if (c == EOF) return 0;
    } while (!StartsToken(c));
    int n = 0;
    buffer[n++] = static_cast<char>(c);
    // The byte that ends the token is read and dropped, not pushed back.
    while ((c = NextByte(stream)) != EOF && ContinuesToken(c)) {
        // A token too long for the buffer keeps its first capacity - 1 bytes and gives -1; the
        // rest stays unread. With capacity 4, "12345" stores "123", while "123" followed by a
        // blank fits and gives 3.
        if (n == capacity - 1) {
            buffer[n] = '\0';
            return -1;
        }
        buffer[n++] = static_cast<char>(c);
    }
    buffer[n] = '\0';
    return n;
}

int ReadModelFile(FILE* stream)
{
    // Cleared first, so a refusal from an earlier read is not reported for this one.
    ClearRefusal();
    if (!stream) {
        // A null stream is refused before anything is touched: the engine keeps its current model.
        return RefuseRead(NoStreamMessage);
    }
    // A device or a FIFO may never end, and a directory holds no text.
    if (const char* kind = SpecialFileKind(stream)) {
        // A special file is closed and the engine emptied, as for every refusal after the header
        // starts.
        const int code = RefuseRead(NotRegularFileMessage, kind);
        CloseStream(stream);
        EmptyEngine();
        return code;
    }
    // Defaults come first, so settings the header does not give for its file type keep their
    // default values.
    SetModelDefaults();
    int code = ReadModelHeader(stream);
    // The header returns count codes without a line; the line is printed here, with the reason
    // CountReason left. Other header refusals printed their own.
    if (code == ReadBadNodeCount) RefuseRead(NodeCountMessage, code, s_CountReason);
    if (code == ReadBadElementCount) RefuseRead(ElementCountMessage, code, s_CountReason);
    if (code == ReadBadBoundaryCount) RefuseRead(BoundaryCountMessage, code, s_CountReason);
    if (code == ReadOk) code = ReadModelBody(stream);
    // The stream is closed whatever the outcome. The lookup is dropped because its pointers would
    // outlive any later change to the node block.
    CloseStream(stream);
    DropNodeLookup();
    if (code != ReadOk) {
        EmptyEngine();
        return code;
    }
    if (!RebuildNodeIndex()) {
        const int refused = RefuseRead(NodeCountMessage, ReadBadNodeCount, "no memory for the node index");
        EmptyEngine();
        return refused;
    }
    // Forcing, junction shares and the model's initialisation run in this order, and only on a
    // model read in full.
    ApplyAtmosphericForcing();
    InitialiseJunctionShares();
    InitialiseModel();
    // The initialisation derives a dynamic ice cover's concentration from its area: areas that no
    // cover of the node's width holds give one that no reader takes back.
    const QuantityRange& concentrations = RangeOf(AsConcentration);
    // Checked after InitialiseModel because the initialisation derives the ice concentration; a
    // value out of range empties the engine, so a model that could not be saved and read back
    // never stays loaded.
    for (const NodeRecord* n = g_Nodes; n; n = n->Next)
        if (!Holds(concentrations, n->IceConcentration)) {
            const int refused =
                RefuseRead(StateOutOfRangeMessage, "ice concentration", n->Number, n->IceConcentration,
                           concentrations.name, concentrations.low, concentrations.high, concentrations.unit);
            EmptyEngine();
            return refused;
        }
    return ReadOk;
}

int LoadModelFile(const std::filesystem::path& path)
{
#if defined(_WIN32)
    FILE* stream = _wfopen(path.c_str(), L"rb");
#else
    // Opened without waiting: a FIFO without a writer would block the open itself. The
    // reader refuses anything but a regular file before it reads.
    FILE* stream = nullptr;
    // O_CLOEXEC keeps the descriptor out of child processes. fdopen takes over the descriptor, so
    // it is closed here only when fdopen fails.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        stream = fdopen(fd, "rb");
        if (!stream) close(fd);
    }
#endif
    if (!stream) {
        // ReadModelFile prints a line, which may change errno; it is restored so the caller sees
        // why the open failed.
        const int error = errno;
        const int code = ReadModelFile(nullptr);
        errno = error;
        return code;
    }
    return ReadModelFile(stream);
}

// Reads one setting of a header block (a row of the tables of engine/ModelHeader.h) with the
// scanner s; a value the reader checks is refused as soon as it is read.
#define VASQUIL_READ_Real(quantity) s.Real(quantity)
// An integer setting ignores its quantity, while a real one is converted and range-checked by
// ModelScanner::Real.
#define VASQUIL_READ_Int(quantity) s.Integer()
// The expansion contains a return, so it can only be used inside a function that returns an int
// code. A value is tested against its rule only when it was read, so a scan failure is not
// reported twice.
#define VASQUIL_READ_HEADER_ROW(A, kind, owner, name, key, quantity, unit, value, style, rule)                         \
    VASQUIL_HEADER_OWNER_##owner.name = VASQUIL_READ_##kind(quantity);                                                 \
    if (!s.code && !MeetsHeaderRule(rule, VASQUIL_HEADER_OWNER_##owner.name)) {                                        \
        if (rule == SoundTolerance)                                                                                    \
            return Refuse(s, ToleranceMessage, VASQUIL_HEADER_SYSTEM_##owner, s.token, MinimumTolerance);              \
        return Refuse(s, NotAboveZeroMessage, key, s.token);                                                           \
    }

int ReadModelHeader(FILE* stream)
{
    ModelControl& mc = g_ModelControl;
    ModelScanner s(stream);

    // Each check waits for !s.code because a failed read gives 0, which would otherwise be refused
    // with a misleading message that hides the scanner's own.
    mc.FileType = s.Integer();
    if (!s.code && !IsKnownFileType(mc.FileType)) return Refuse(s, FileTypeMessage, mc.FileType);
    mc.DeltaT = s.Real();
    if (!s.code && !IsSoundTimeStep(mc.DeltaT)) return Refuse(s, TimeStepMessage, s.token);
    mc.MaxDeltaT = s.Real();
    // The time steps are read as plain numbers in seconds, with no unit conversion.
    if (!s.code && !IsSoundMaxTimeStep(mc.MaxDeltaT)) return Refuse(s, MaxTimeStepMessage, s.token, MinimumTimeStep);
    mc.ModelTime = s.Real();
    // All six date fields are read before any failure is tested; then the date as a whole is
    // checked.
    for (int& v : mc.StartDate) v = s.Integer();
    if (s.code) return s.code;
    const int* d = mc.StartDate;
    if (!IsStartDateInRange(d)) return Refuse(s, StartDateMessage, d[0], d[1], d[2], d[3], d[4], d[5]);
    // The final time is set a fixed span after the model time read; with a model time of 0 it is
    // 2592000 s.
    mc.FinalTime = mc.ModelTime + 2592000;
    ComputeCalendarDate(mc.CurrentDate);
    mc.Dimension = 1;
    mc.ElementCodeCount = 5;
    mc.BoundaryCodeCount = 7;
    mc.IceFrontStarted = 0;

    // Any earlier model is released before the counts; the lookup is dropped because it points
    // into the released block.
    ReleaseModel();
    DropNodeLookup();
    bool moved = false;

    const int nodes = s.Integer();
    if (s.code) return s.code;
    // The counts are stored even when they are refused.
    mc.NodeCount = mc.NodeBlockCount = nodes;
    // A refused count returns its code without printing; ReadModelFile prints the reason stored
    // here.
    if (nodes < 2) {
        CountReason("the header gives %d nodes, fewer than two", nodes);
        return ReadBadNodeCount;
    }
    // Only the first chunk is allocated, at most 1024 records, so a count of a million costs
    // nothing until rows arrive.
    if (!HoldRecord(g_NodeBlock, nodes, 0, &moved)) {
        CountReason("no memory for the %d nodes", nodes);
        return ReadBadNodeCount;
    }

    const int elements = s.Integer();
    if (s.code) return s.code;
    mc.ElementCount = mc.ElementBlockCount = elements;
    if (elements < 1) {
        CountReason("the header gives %d elements, fewer than one", elements);
        return ReadBadElementCount;
    }
    if (!HoldRecord(g_ElementBlock, elements, 0, &moved)) {
        CountReason("no memory for the %d elements", elements);
        return ReadBadElementCount;
    }

    const int boundaries = s.Integer();
    if (s.code) return s.code;
    mc.BoundaryElementCount = mc.BoundaryElementBlockCount = boundaries;
    if (boundaries < 1) {
        CountReason("the header gives %d boundary elements, fewer than one", boundaries);
        return ReadBadBoundaryCount;
    }
    if (!HoldRecord(g_BoundaryElementBlock, boundaries, 0, &moved)) {
        CountReason("no memory for the %d boundary elements", boundaries);
        return ReadBadBoundaryCount;
    }

    const int junctions = s.Integer();
    if (s.code) return s.code;
    // Zero junctions is allowed and allocates no block.
    if (junctions < 0) return Refuse(s, JunctionCountMessage, junctions);
    mc.JunctionCount = mc.JunctionBlockCount = junctions;
    if (junctions > 0 && !HoldRecord(g_JunctionBlock, junctions, 0, &moved))
        return Refuse(s, OutOfMemoryMessage, "junctions");

    // Read before any length or area setting: ModelScanner::Real converts with the control block's
    // factors, so every setting after these lines is converted under the file's own units.
    mc.UnitSystem = s.Integer();
    const UnitFactors factors = UnitFactorsOf(mc.UnitSystem);
    mc.DistanceFactor = factors.Distance;
    mc.LengthFactor = factors.Length;

    EquationSystem& hydro = g_EquationSystems[HydrodynamicSystem];
    VASQUIL_HYDRO_HEADER(VASQUIL_READ_HEADER_ROW, _)
    ClampUnit(hydro.Theta);
    // Every file runs the hydrodynamics; the ice systems are switched on below by file type only.
    mc.HydrodynamicsOn = 1;
    mc.DynamicIceOn = 0;
    mc.ThermalIceOn = 0;

    // Thermal blocks from an earlier model are released before this file's blocks are read.
    ReleaseThermalBlocks();

    if (HasWaterTemperatureBlock(mc.FileType)) {
        VASQUIL_WATER_TEMPERATURE_HEADER(VASQUIL_READ_HEADER_ROW, _)
    }
    if (HasIceBlock(mc.FileType)) {
        VASQUIL_ICE_HEADER(VASQUIL_READ_HEADER_ROW, _)
    }
    if (mc.FileType == FileTypeStaticIce) {
        VASQUIL_STATIC_ICE_HEADER(VASQUIL_READ_HEADER_ROW, _)
    } else if (mc.FileType == FileTypeDynamicIce) {
        EquationSystem& ice = g_EquationSystems[DynamicIceSystem];
        VASQUIL_DYNAMIC_ICE_HEADER(VASQUIL_READ_HEADER_ROW, _)
        mc.DynamicIceOn = 1;
        // The dynamic ice system's Theta is kept within 0 to 1, as the hydrodynamic one is.
        ClampUnit(ice.Theta);
    } else if (mc.FileType == FileTypeThermalIce) {
        const int zones = s.Integer();
        if (s.code) return s.code;
        if (zones < 0 || zones > MaxAtmosphericZones)
            return Refuse(s, ZoneCountMessage, zones, MaxAtmosphericZones);
        try {
            // The block holds MaxAtmosphericZones records whatever the count, so ReadModelBody
            // indexes it without growing it.
            g_AtmosphericZoneBlock.assign(MaxAtmosphericZones, AtmosphericZoneRecord{});
        } catch (const std::exception&) {
            return Refuse(s, OutOfMemoryMessage, "atmospheric zones");
        }
        mc.AtmosphericZoneCount = zones;
        const int events = s.Integer();
        if (s.code) return s.code;
        if (events < 0 || events > MaxBridgingEvents)
            return Refuse(s, BridgingCountMessage, events, MaxBridgingEvents);
        try {
            g_BridgingEventBlock.assign(MaxBridgingEvents, BridgingEventRecord{});
        } catch (const std::exception&) {
            return Refuse(s, OutOfMemoryMessage, "bridging events");
        }
        mc.BridgingEventCount = events;

        EquationSystem& thermal = g_EquationSystems[ThermalIceSystem];
        VASQUIL_THERMAL_ICE_HEADER(VASQUIL_READ_HEADER_ROW, _)

        mc.ThermalIceOn = 1;
        // Thermal ice needs its system on and the thermal mode set before the surface ice
        // concentrations are put in order.
        mc.ThermalMode = 1;
        KeepSurfaceIceConcentrationsInOrder(mc.MinSurfaceIceConcentration, mc.MaxSurfaceIceConcentration);
        ClampUnit(thermal.Theta);
    }
    // Any ice file type takes its ice density from the settings read.
    if (mc.FileType > FileTypeOpenWater) mc.IceDensity = IceDensityOf(mc);
    return s.code;
}
#undef VASQUIL_READ_HEADER_ROW
#undef VASQUIL_READ_Int
#undef VASQUIL_READ_Real

int ReadNodeRow(FILE* stream, int index)
{
    ModelControl& mc = g_ModelControl;
    ModelScanner s(stream);
    s.Where("node row %d", index + 1);
    // A slot that HoldRecord did not provide is refused as running out of memory.
    if (index < 0 || index >= static_cast<int>(g_NodeBlock.size()))
        return Refuse(s, OutOfMemoryMessage, s.where);

    NodeRecord* node = &g_NodeBlock[index];
    SetNodeDefaults(node);
    const int held = s.Allocate([&] {
        // The node index grows to cover this row, one entry at a time, inside Allocate, so a
        // failed growth is refused like any allocation.
        if (static_cast<int>(g_NodeIndex.size()) <= index) g_NodeIndex.resize(static_cast<size_t>(index) + 1);
    });
    if (held) return held;
    g_NodeIndex[index] = node;
    node->Index = index;

    // The columns by the table the writer writes them by; a thermal model carries the water
    // temperature in its own column.
    node->WaterTemp = mc.WaterTemperature;
    // The water temperature defaults to the control block's value; a thermal model's own column
    // then overwrites it. The columns are read in the writer's order: the common ones first, then
    // those of the file type.
    const NodeRowColumns columns = NodeColumnsOf(mc.FileType);
    for (const std::span<const NodeColumn> part : {columns.common, columns.ofFileType})
        for (const NodeColumn& column : part) {
            if (column.form == IntegerColumn) node->*column.integer = s.Integer();
            else node->*column.real = s.Real(column.quantity);
            // Once the number is known, later refusals name the node: "row of node 57" instead of
            // "node row 3".
            if (column.integer == &NodeRecord::Number && !s.code) s.Where("row of node %d", node->Number);
        }
    // A rectangular node's top width is its width; DeriveInitialNodeState sets the final one.
    node->TopWidth = node->RectWidth;
    if (s.code) return s.code;
    // The mode and section code are checked only after every column has been read.
    if (!IsIceRoughnessMode(node->IceRoughnessMode))
        return Refuse(s, IceRoughnessModeMessage, node->IceRoughnessMode, node->Number);
    const int code = node->SectionCode;
    if (HasTooManyLevels(code)) return Refuse(s, TooManyLevelsMessage, code, node->Number, MaxSectionLevels);
    if (HasTooFewLevels(code)) return Refuse(s, TooFewLevelsMessage, code, node->Number);

    // Cross section, then the state the row gives.
    if (code != 0) {
        // A nonzero code means the node has a cross-section table, which follows in the file
        // directly after the row.
        if (const int failure = ReadCrossSection(stream, node)) return failure;
    } else {
        // Every area, depth and velocity of a rectangular node divides by its width.
        if (!IsRectWidthInRange(node->RectWidth))
            return Refuse(s, RectWidthMessage, node->Number, node->RectWidth, NarrowestWidth, WidestWidth);
        node->CrossSection = nullptr;
    }
    Quantity quantity = AsNumber;
    double value = 0;
    // Returns the name of the first derived value out of range, along with that value and its
    // quantity.
    if (const char* name = DeriveInitialNodeState(node, &value, &quantity)) {
        const QuantityRange& range = RangeOf(quantity);
        return Refuse(s, StateOutOfRangeMessage, name, node->Number, value, range.name, range.low, range.high,
                      range.unit);
    }

    // Chain.
    node->Previous = index > 0 ? &g_NodeBlock[index - 1] : nullptr;
    // Record index - 1 is at its current address, because RelinkNodes ran before this row if the
    // block moved.
    if (node->Previous) node->Previous->Next = node;
    node->Next = nullptr;
    if (index == 0) g_Nodes = node;
    return ReadOk;
}

const char* DeriveInitialNodeState(NodeRecord* node, double* value, Quantity* quantity)
{
    const ModelControl& mc = g_ModelControl;
    const int code = node->SectionCode;
    // The smallest admissible flow area; a section's invert is its lowest point.
    CrossSectionTable* table = code != 0 ? node->CrossSection : nullptr;
    if (table) {
        // With a table, the invert is the section's lowest point, and the smallest flow area is
        // the area at the invert plus MinWaterDepth. A rectangular node takes its width times that
        // depth: a width of 20 m and a depth of 0.05 m give 1 m2.
        node->Invert = table->LowestElevation;
        node->MinFlowArea = InterpolateTable(table->Column(StageLevel), table->Column(TotalArea),
                                             node->Invert + mc.MinWaterDepth, code);
    } else {
        node->MinFlowArea = node->RectWidth * mc.MinWaterDepth;
    }
    // Used only on the table path, where table is not null.
    const auto byArea = [&](int column, double area) {
        return InterpolateTable(table->Column(TotalArea), table->Column(column), area, code);
    };

    // Initial state.
    node->PeakStage = node->Stage;
    // Peak and flux values start from the values read.
    node->FluxDischarge = node->PeakFluxDischarge = node->Discharge;
    node->Zone = nullptr;
    node->ThermalEnergy = ComputeNodeThermalEnergy(node->WaterTemp, node->FrazilConcentration);

    // Areas.
    if (mc.FileType == FileTypeStaticIce) {
        // A static ice cover takes both its thicknesses from the ice thickness read. For other
        // types the dynamic area is the solid ice plus the slush without its pores: with a
        // porosity of 0.4, 10 m2 of slush and 5 m2 of solid ice give 11 m2.
        node->SolidEquivalentThickness = node->EffectiveIceThickness = node->IceThickness;
    } else {
        node->DynamicIceArea = (1 - mc.FrazilSlushPorosity) * node->SlushArea + node->SolidIceArea;
        node->FloatingIceArea = std::max(0.0, node->BorderIceArea + node->DynamicIceArea);
    }
    node->FlowArea = ComputeFlowAreaFromStage(node, node->Stage);
    // A rectangular node's gross area is its depth times its width: stage 102 m, invert 100 m and
    // width 20 m give 40 m2.
    node->GrossArea = table ? InterpolateTable(table->Column(StageLevel), table->Column(TotalArea), node->Stage, code)
                            : (node->Stage - node->Invert) * node->RectWidth;
    // For static ice, the floating area is the flow area beyond the gross area, and never below 0.
    if (mc.FileType == FileTypeStaticIce) node->FloatingIceArea = std::max(0.0, node->FlowArea - node->GrossArea);

    // Widths, border ice and the wetted perimeter.
    const double p = mc.AnchorIcePorosity;
    // The anchor ice area counts only its solid part, (1 - porosity) × area, toward the area the
    // wetted perimeter lies under.
    if (table) {
        node->TopWidth = byArea(ChannelWidth, node->GrossArea);
        // The border ice fraction is set only for a positive top width.
        if (node->TopWidth > 0) SetBorderIceFraction(node, node->TopWidth);
        LocateBorderIceEdge(node, node->BorderWidthLeft, 1);
        LocateBorderIceEdge(node, node->BorderWidthRight, 2);
        node->WettedPerimeter = ComputeBedPerimeterUnder(node, (1 - p) * node->AnchorIceArea + node->FlowArea);
        node->BorderIceActive = 1;
        // With a border fraction of 0.25 and a top width of 40 m, the ice-covered width is 30 m.
        node->IceCoveredWidth = node->PreviousIceCoveredWidth = (1 - node->BorderFraction) * node->TopWidth;
        // The node counts as over its banks when the left or the right overbank has width at the
        // gross area.
        node->OverbankFlag = byArea(LeftWidth, node->GrossArea) > 0 ? 1 : (byArea(RightWidth, node->GrossArea) > 0);
    } else {
        // A rectangular node has no border ice, no overbank, and ice across its full width.
        node->TopWidth = node->IceCoveredWidth = node->PreviousIceCoveredWidth = node->RectWidth;
        node->BorderWidthLeft = node->BorderWidthRight = 0;
        node->BorderFraction = 0;
        node->BorderIceActive = 0;
        node->OverbankFlag = 0;
        node->WettedPerimeter = ComputeBedPerimeterUnder(node, (1 - p) * node->AnchorIceArea + node->FlowArea);
    }

    // Thicknesses and layers.
    ComputeIceThicknessesFromAreas(node);
    // Thicknesses are set from the areas first; the ice layers are then derived from those
    // thicknesses.
    node->PreviousStage = node->Stage;
    ComputeIceLayersFromThicknesses(node);

    // Unknowns of the equation systems and their previous level.
    node->HydroUnknowns[0] = node->PreviousHydroUnknowns[0] = node->GrossArea;
    // Each unknown starts equal to its previous level, so the first step starts from a state with
    // no change.
    node->HydroUnknowns[1] = node->PreviousHydroUnknowns[1] = node->Discharge;
    node->IceUnknowns[0] = node->PreviousIceUnknowns[0] = node->DynamicIceArea;
    node->IceUnknowns[1] = node->PreviousIceUnknowns[1] = node->IceVelocity;
    const double thermal[6] = {node->ThermalEnergy, node->FrazilConcentration, node->UnderSlushArea,
                               node->IceConcentration, node->SlushArea, node->SolidIceArea};
    for (int k = 0; k < 6; ++k) node->ThermalUnknowns[k] = node->PreviousThermalUnknowns[k] = thermal[k];

    // Every value read is in range, but together they may still give a state out of range (an
    // ice specific gravity of 0 divides by 0, a large temperature squares to infinity, a large
    // ice concentration makes a static ice cover thick), and the writer would write values that
    // no reader takes back.
    // The concentration that the initialisation gives a dynamic ice cover of the node's area.
    double coverThickness = 0;
    // For dynamic ice, the concentration checked is the one the initialisation will derive from
    // the area; for other file types it is the one read.
    const double coverConcentration = mc.FileType == FileTypeDynamicIce
                                          ? DynamicIceConcentration(node, node->DynamicIceArea, &coverThickness)
                                          : node->IceConcentration;
    const struct {
        const char* name;
        double value;
        Quantity quantity;
    } derived[] = {
        {"flow area", node->FlowArea, AsArea},
        {"gross area", node->GrossArea, AsArea},
        {"smallest flow area", node->MinFlowArea, AsArea},
        {"floating ice area", node->FloatingIceArea, AsArea},
        {"dynamic ice area", node->DynamicIceArea, AsArea},
        {"solid ice area", node->SolidIceArea, AsArea},
        {"top width", node->TopWidth, AsLength},
        {"wetted perimeter", node->WettedPerimeter, AsLength},
        {"ice-covered width", node->IceCoveredWidth, AsLength},
        {"left border ice width", node->BorderWidthLeft, AsLength},
        {"right border ice width", node->BorderWidthRight, AsLength},
        {"ice thickness", node->IceThickness, AsLength},
        {"slush thickness", node->SlushThickness, AsLength},
        {"effective ice thickness", node->EffectiveIceThickness, AsLength},
        {"anchor ice thickness", node->AnchorIceThickness, AsLength},
        {"border ice thickness", node->BorderIceThickness, AsLength},
        {"ice top elevation", node->IceTopElevation, AsLength},
        {"ice bottom elevation", node->IceBottomElevation, AsLength},
        {"thermal energy", node->ThermalEnergy, AsNumber},
        {"ice concentration", coverConcentration, AsConcentration},
    };
    // Entries are checked in table order and the first out of range is reported. Thermal energy is
    // a plain number, so it fails only when it is infinite or a NaN.
    for (const auto& d : derived) {
        const QuantityRange& range = RangeOf(d.quantity);
        if (!Holds(range, d.value)) {
            *value = d.value;
            *quantity = d.quantity;
            return d.name;
        }
    }
    return nullptr;
}

int ReadCrossSection(FILE* stream, NodeRecord* node)
{
    ModelScanner s(stream);
    s.Where("cross section of node %d", node->Number);
    // The table stays owned here until the end, so any refusal frees it and the node keeps its
    // earlier section pointer.
    std::unique_ptr<CrossSectionTable> table;
    if (const int code = s.Allocate([&] { table = std::make_unique<CrossSectionTable>(); })) return code;

    const int points = s.Integer();
    if (s.code) return s.code;
    // A section must hold from 2 to MaxSectionPoints points.
    if (points > MaxSectionPoints)
        return Refuse(s, TooManyPointsMessage, node->Number);
    if (points < 2)
        return Refuse(s, TooFewPointsMessage, node->Number);
    table->PointCount = points;
    // The bank stations come before the points in the file and are checked against them only after
    // every point has been read.
    table->LeftBankStation = s.Real(AsLength);
    table->RightBankStation = s.Real(AsLength);
    if (const int code = s.Allocate([&] { table->Points.resize(points); })) return code;
    for (SectionPoint& point : table->Points) {
        point.Station = s.Real(AsLength);
        point.Elevation = s.Real(AsLength);
    }

    const int roughness = s.Integer();
    if (s.code) return s.code;
    // There must be from 1 to MaxRoughnessRows roughness rows.
    if (roughness > MaxRoughnessRows)
        return Refuse(s, TooManyRoughnessRowsMessage, node->Number);
    if (roughness < 1)
        return Refuse(s, NoRoughnessRowMessage, node->Number);
    table->RoughnessRowCount = roughness;
    for (int r = 0; r < roughness; ++r) {
        table->RoughnessRows[0][r] = s.Real(AsLength);
        // The first column of a row is a length; the other three are roughness values.
        for (int k = 1; k < 4; ++k) table->RoughnessRows[k][r] = s.Real(AsRoughness);
    }

    const int sinuosity = s.Integer();
    if (s.code) return s.code;
    // There must be from 1 to MaxSinuosityRows sinuosity rows.
    if (sinuosity > MaxSinuosityRows)
        return Refuse(s, TooManySinuosityRowsMessage, node->Number);
    if (sinuosity < 1)
        return Refuse(s, NoSinuosityRowMessage, node->Number);
    table->SinuosityRowCount = sinuosity;
    for (int r = 0; r < sinuosity; ++r) {
        table->SinuosityRows[0][r] = s.Real(AsLength);
        table->SinuosityRows[1][r] = s.Real(AsSinuosity);
    }
    // One failure check covers the reads above, because each read after a failure gives 0.
    // Stations may repeat (a vertical wall) but may not decrease. A refused station is divided
    // back by LengthFactor to show it in the file's units.
    if (s.code) return s.code;

    // The points run from the left bank to the right: a station that goes back folds the
    // section over itself, and its widths and areas mean nothing.
    for (int k = 1; k < points; ++k)
        if (table->Points[k].Station < table->Points[k - 1].Station)
            return Refuse(s, StationsGoBackMessage, table->Points[k].Station / g_ModelControl.LengthFactor, k + 1,
                          node->Number);

    // A bank must equal a point's station exactly; both went through the same conversion, so the
    // same number written in the file matches.
    const auto matches = [&](double station) {
        return std::any_of(table->Points.begin(), table->Points.end(),
                           [station](const SectionPoint& point) { return point.Station == station; });
    };
    if (!matches(table->LeftBankStation))
        return Refuse(s, BankMatchesNoPointMessage, "Left", node->Number);
    if (!matches(table->RightBankStation))
        return Refuse(s, BankMatchesNoPointMessage, "Right", node->Number);

    // Building the property table allocates, so it runs inside Allocate; only then is the old
    // section freed and the new one attached.
    const int held = s.Allocate([&] {
        BuildCrossSectionTable(table.get(), node->SectionCode);   // sizes the property table
    });
    if (held) return held;
    delete node->CrossSection;
    node->CrossSection = table.release();
    return ReadOk;
}

int ReadElementRow(FILE* stream, int index)
{
    ModelScanner s(stream);
    s.Where("element row %d", index + 1);
    if (index < 0 || index >= static_cast<int>(g_ElementBlock.size()))
        return Refuse(s, OutOfMemoryMessage, s.where);
    ElementRecord* element = &g_ElementBlock[index];
    *element = ElementRecord{};
    // The record is reset, so nothing from an earlier occupant of the slot remains; the geometry
    // codes, interpolation codes and node count are fixed for every element row.
    element->Number = s.Integer();
    element->GeometryCode = 111;
    element->InterpolationCode = 111;
    element->NodeCount = 2;
    int numbers[2];
    for (int& n : numbers) n = s.Integer();
    element->JunctionBranch = 0;
    element->Length = 0;
    // The element's codes are read as plain numbers.
    for (double& c : element->Codes) c = s.Real();
    if (s.code) return s.code;
    for (int k = 0; k < 2; ++k) {
        // A negative node number is refused without a lookup.
        element->Nodes[k] = numbers[k] < 0 ? nullptr : FindNode(numbers[k]);
        if (!element->Nodes[k])
            return Refuse(s, MissingNodeMessage, numbers[k], "element", element->Number);
    }
    // Like the other records, elements are linked only after the row has been read in full.
    if (index > 0) g_ElementBlock[index - 1].Next = element;
    element->Next = nullptr;
    if (index == 0) g_Elements = element;
    return ReadOk;
}

int ReadBoundaryElementRow(FILE* stream, int index)
{
    ModelScanner s(stream);
    s.Where("boundary element row %d", index + 1);
    if (index < 0 || index >= static_cast<int>(g_BoundaryElementBlock.size()))
        return Refuse(s, OutOfMemoryMessage, s.where);
    BoundaryElementRecord* element = &g_BoundaryElementBlock[index];
    // The reset below drops the series pointers, so any series the slot owns is freed first.
    delete element->Hydrograph;
    delete element->WQHydrograph;
    *element = BoundaryElementRecord{};
    element->Number = s.Integer();
    element->GeometryCode = 1;
    element->InterpolationCode = 1;
    element->NodeCount = 1;
    const int number = s.Integer();
    for (double& c : element->Codes) c = 0;
    // The sign of the position is what the hydrograph reader tests: below 0 is upstream, above 0
    // is downstream.
    element->Position = s.Real();
    element->StageCode = s.Integer();
    element->DischargeCode = s.Integer();
    if (s.code) return s.code;
    element->Node() = number < 0 ? nullptr : FindNode(number);
    if (!element->Node())
        return Refuse(s, MissingNodeMessage, number, "element", element->Number);
    // The node points back at its boundary element, which RelinkBoundaryElements repairs after a
    // move.
    element->Node()->BoundaryElement = element;
    if (index > 0) g_BoundaryElementBlock[index - 1].Next = element;
    element->Next = nullptr;
    if (index == 0) g_BoundaryElements = element;
    // A series follows the row only when the stage code or the discharge code is positive.
    if (element->StageCode > 0 || element->DischargeCode > 0)
        if (const int code = ReadBoundaryHydrograph(stream, element)) return code;
    element->WQHydrograph = nullptr;
    return ReadOk;
}

int ReadBoundaryHydrograph(FILE* stream, BoundaryElementRecord* element)
{
    const ModelControl& mc = g_ModelControl;
    ModelScanner s(stream);
    s.Where("series of boundary element %d", element->Number);
    BoundaryHydrograph* table = nullptr;
    if (const int code = s.Allocate([&] { table = new BoundaryHydrograph; })) return code;
    delete element->Hydrograph;
    // The element owns the table from here on, even when a later row of the series is refused.
    element->Hydrograph = table;
    NodeRecord* node = element->Node();
    std::printf("\tMemory allocated for boundary hydrograph at node %d\n", node ? node->Number : 0);
    table->Cursor = 1;
    table->Node = node;

    const int rows = s.Integer();
    if (s.code) return s.code;
    const int sc = element->StageCode;
    const int dc = element->DischargeCode;
    const SeriesLayout kind = SeriesLayoutOf(sc, dc);

    // A looped rating curve and a layout without rows carry no rows, so they skip the count checks
    // and return before reading.
    if (kind != LoopedRatingRows && kind != NoSeriesRows) {
        if (rows > MaxSeriesEntries)
            return Refuse(s, TooManySeriesRowsMessage, "boundary element", element->Number);
        if (rows < 1)
            return Refuse(s, SeriesWithoutRowsMessage, "Boundary element", element->Number);
    }

    // A position of 0 is neither upstream nor downstream. The messages below only warn; none of
    // them refuses the file.
    const bool upstream = element->Position < 0;
    const bool downstream = element->Position > 0;
    switch (kind) {
    case InflowRows:
        if (downstream) std::printf("\nDischarge hydrograph at downstream boundary! Are you sure?\n");
        // A discharge code of 99 adds the lateral inflow line to the warning.
        if (dc == 99) std::printf("\nLateral inflow hydrograph\n");
        break;
    case StageRows:
        if (upstream) std::printf("\nStage hydrograph at upstream boundary! Are you sure?\n");
        break;
    case RatingRows:
        if (upstream) std::printf("\nSingle valued rating curve at upstream boundary! Are you sure?\n");
        break;
    case StageAndDischargeRows:
        if (downstream) std::printf("\nMultiple downstream boundary conditions! Are you sure?\n");
        break;
    case LoopedRatingRows:
        if (downstream) std::printf("\nDynamic looped rating curve at downstream boundary! Are you sure?\n");
        std::printf("\nDynamic looped rating curve - no data needed - all bdy. parameters calculated\n");
        break;
    case NoSeriesRows: break;
    }
    if (kind == LoopedRatingRows || kind == NoSeriesRows) return ReadOk;

    // Every column is sized to the row count, including those the layout does not read.
    const int held = s.Allocate([&] {
        for (std::vector<double>& column : table->Columns) column.assign(rows, 0.0);
    });
    if (held) return held;
    table->RowCount = rows;
    auto& c = table->Columns;
    // The columns by the table the writer writes them by; the columns a row does not carry hold 0.
    const std::span<const SeriesColumn> columns = SeriesColumnsOf(kind, mc.FileType);
    // The columns read depend on both the layout and the file type; reading stops at the first
    // failure.
    for (int r = 0; r < rows && !s.code; ++r)
        for (const SeriesColumn& column : columns) c[column.column][r] = s.Real(column.quantity);
    if (s.code) return s.code;
    // The engine looks values up by binary search: in time, or in discharge on a rating curve.
    if (kind == RatingRows) {
        // A rating curve's discharges, column 2, may repeat but not drop: 10, 10, 8 m3/s is
        // refused at rows 2 and 3. Every other series needs strictly increasing times in column 0.
        if (const int r = FirstRowOutOfOrder(c[2].data(), rows, false); r > 0)
            return Refuse(s, RatingDischargesMessage, element->Number, r, c[2][r - 1], r + 1, c[2][r]);
    } else if (const int r = FirstRowOutOfOrder(c[0].data(), rows, true); r > 0) {
        return Refuse(s, SeriesTimesMessage, "boundary element", element->Number, r, c[0][r - 1] / SecondsPerHour,
                      r + 1, c[0][r] / SecondsPerHour);
    }
    return ReadOk;
}

int ReadJunctionRow(FILE* stream, int index)
{
    ModelScanner s(stream);
    s.Where("junction row %d", index + 1);
    if (index < 0 || index >= static_cast<int>(g_JunctionBlock.size()))
        return Refuse(s, OutOfMemoryMessage, s.where);
    JunctionRecord* junction = &g_JunctionBlock[index];
    *junction = JunctionRecord{};
    // The type read is kept twice, once as the read type and once as the working type.
    junction->Number = s.Integer();
    junction->Type = junction->ReadType = s.Integer();
    int nodes[4];
    int elements[3];
    double lengths[3];
    for (int& n : nodes) n = s.Integer();
    for (int& e : elements) e = s.Integer();
    // The lengths are in AB, AC, AD order.
    for (double& l : lengths) l = s.Real(AsLength);
    if (s.code) return s.code;

    for (int k = 0; k < 4; ++k) {
        // Junction nodes are looked up by number, with no separate test for a negative one.
        junction->ReadNodes[k] = FindNode(nodes[k]);
        if (!junction->ReadNodes[k])
            return Refuse(s, MissingNodeMessage, nodes[k], "junction", junction->Number);
    }
    for (int k = 0; k < 3; ++k) {
        junction->ReadElements[k] = FindElement(elements[k]);
        if (!junction->ReadElements[k])
            return Refuse(s, MissingElementMessage, elements[k], junction->Number);
    }
    junction->NodeA = junction->ReadNodes[0];
    junction->NodeB = junction->ReadNodes[1];
    junction->NodeC = junction->ReadNodes[2];
    junction->NodeD = junction->ReadNodes[3];
    junction->ElementAB = junction->ReadElements[0];
    junction->ElementAC = junction->ReadElements[1];
    junction->ElementAD = junction->ReadElements[2];

    // Branches AC (node C), AB (node B), AD (node D).
    struct Branch {
        // A branch whose given length is above 0 keeps it; otherwise its length is the plan
        // distance from node A to the branch's node. A at (0, 0) and C at (300, 400) give 500. A
        // distance of 0, or a NaN, is refused.
        ElementRecord* element;
        NodeRecord* node;
        double length;
        int kind;
        const char* name;
    };
    // The branches are in AC, AB, AD order, with kinds 1, 2 and 3; each length is taken from the
    // AB, AC, AD order of the row.
    const Branch branches[3] = {
        {junction->ElementAC, junction->NodeC, lengths[1], 1, "AC"},
        {junction->ElementAB, junction->NodeB, lengths[0], 2, "AB"},
        {junction->ElementAD, junction->NodeD, lengths[2], 3, "AD"},
    };
    const NodeRecord* a = junction->NodeA;
    for (const Branch& b : branches) {
        if (b.length > 0) {
            b.element->Length = b.element->GivenLength = b.length;
        } else {
            const double de = b.node->Easting - a->Easting;
            const double dn = b.node->Northing - a->Northing;
            const double distance = std::sqrt(de * de + dn * dn);
            if (!(distance > 0))
                return Refuse(s, CoincidentJunctionNodesMessage, junction->Number, b.name, a->Number, b.node->Number);
            b.element->Length = distance;
            // A given length of 0 marks a length computed from the coordinates.
            b.element->GivenLength = 0;
        }
        b.element->JunctionBranch = b.kind;
    }
    // The branch discharges start from the initial discharges of nodes C and B.
    junction->BranchDischargeAC = junction->NodeC->Discharge;
    junction->BranchDischargeAB = junction->NodeB->Discharge;
    ComputeJunctionBranchAngles(junction);
    // Each of the four nodes points back at the junction, which RelinkJunctions repairs after a
    // move.
    for (NodeRecord* n : junction->ReadNodes) n->Junction = junction;
    if (index > 0) g_JunctionBlock[index - 1].Next = junction;
    junction->Next = nullptr;
    if (index == 0) g_Junctions = junction;
    return ReadOk;
}

int ReadBridgingEvent(FILE* stream, int index)
{
    const ModelControl& mc = g_ModelControl;
    ModelScanner s(stream);
    s.Where("bridging event row %d", index + 1);
    if (index < 0 || index >= static_cast<int>(g_BridgingEventBlock.size()))
        return Refuse(s, OutOfMemoryMessage, s.where);
    BridgingEventRecord* event = &g_BridgingEventBlock[index];
    event->Number = s.Integer();
    event->BridgingLocation = s.Real(AsStation);
    event->BridgingTime = s.Real(AsHours);
    event->FrontLocation = s.Real(AsStation);
    if (s.code) return s.code;
    // The front may not lie beyond the bridging location: a bridging at 5000 m with its front at
    // 7000 m keeps its front at 5000 m.
    if (event->FrontLocation > event->BridgingLocation) event->FrontLocation = event->BridgingLocation;
    // A bridging later than the model time has not happened yet, so its front starts at the
    // bridging location.
    if (event->BridgingTime > mc.ModelTime) event->FrontLocation = event->BridgingLocation;
    event->StepStartFront = event->FrontLocation;
    if (index > 0) g_BridgingEventBlock[index - 1].Next = event;
    event->Next = nullptr;
    if (index == 0) g_BridgingEvents = event;
    LocateIceFrontStation(nullptr, event);
    return ReadOk;
}

int ReadJamTable(FILE* stream)
{
    ModelScanner s(stream);
    s.Where("ice jam stability table");
    // A model with junctions always carries the count (0 for no table): a file that ends
    // before it was cut off.
    const int rows = s.Integer();
    // A count below 1 means no table, and any table already held is kept.
    if (s.code) return s.code;
    if (rows < 1) return ReadOk;
    // A count above MaxJamTableRows is refused before anything is freed.
    if (rows > MaxJamTableRows) return Refuse(s, TooManyJamRowsMessage);

    // The old table is freed before the new one is allocated; on any later refusal g_JamTable
    // stays null.
    delete g_JamTable;
    g_JamTable = nullptr;
    std::unique_ptr<JamStabilityTable> table;
    const int held = s.Allocate([&] {
        table = std::make_unique<JamStabilityTable>();
        table->RowType.assign(rows, 0);
        table->Id.assign(rows, 0);
        // -1 marks a row that matches nothing; it remains when no junction or node has the row's
        // id, and for a row type other than 0 or 1.
        table->JunctionIndex.assign(rows, -1);
        table->NodeIndex.assign(rows, -1);
    });
    if (held) return held;
    std::printf("\tMemory allocated for jam stability equation table\n");
    table->RowCount = rows;
    for (int r = 0; r < rows; ++r) {
        table->RowType[r] = s.Integer();
        table->Id[r] = s.Integer();
    }
    if (s.code) return s.code;
    for (int r = 0; r < rows; ++r) {
        if (table->RowType[r] == 1) {
            int position = 0;
            // For type 1, the index stored is the junction's 0-based position in the junction
            // chain.
            for (const JunctionRecord* j = g_Junctions; j; j = j->Next, ++position)
                if (j->Number == table->Id[r]) {
                    table->JunctionIndex[r] = position;
                    break;
                }
        } else if (table->RowType[r] == 0) {
            // For type 0, the index stored is the Index of the first node in the chain whose reach
            // equals the id.
            for (const NodeRecord* n = g_Nodes; n; n = n->Next)
                if (n->Reach == table->Id[r]) {
                    table->NodeIndex[r] = n->Index;
                    break;
                }
        }
    }
    g_JamTable = table.release();
    return ReadOk;
}

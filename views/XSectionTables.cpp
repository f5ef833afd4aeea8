/*
 * Carries out the cross-section editor's rules on its four grids: the range check and rewrite of
 * an edited cell, the ordered checks of Apply Changes, and the build of a new section from the
 * grids. Row 0 of every grid holds the titles, and each data cell is read by its leading number.
 * ApplyTables expects ValidateTables to have passed. It builds the whole section, property table
 * included, before touching the node. It then swaps the section onto the node for the engine write
 * and swaps the section, code and invert back when the model state refuses it. Only an accepted
 * section turns the grids' cells to the applied colour.
 */
#include "views/XSectionTables.h"

#include "views/XSectionGrids.h"

#include "controls/GridCtrl.h"
#include "datalib/CrossSection.h"
#include "datalib/DisplayNode.h"
#include "datalib/EditRanges.h"
#include "datalib/ModelState.h"
#include "datalib/TextFormat.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

using VQXDisplayLib::VQXDisplayNode;
using VQXGeometryDataLib::VQXCrossSection;

namespace {

// The messages of Apply Changes, by the check that fails.
enum XSectionCheck {
    CheckBlankPoints,
    CheckStationOrder,
    CheckTooFewPoints,
    CheckBlankRoughness,
    CheckBlankSinuosity,
    CheckLeftBank,
    CheckRightBank,
    CheckBankOrder,
};
struct CheckMessage {
    XSectionCheck Check;
    const char* Text;
};
constexpr CheckMessage XSectionMessages[] = {
    {CheckBlankPoints, "One or more of the cross section entries are blank.\n Please ensure all cells have values."},
    {CheckStationOrder, "Station data from entry %d to entry %d are not in increasing order.\n"
                        "Please ensure that all sequential station entries are increasing."},
    {CheckTooFewPoints, "A cross section needs at least two station entries."},
    {CheckBlankRoughness,
     "One or more of the Roughness Table entries are blank.\n Please ensure all cells have values."},
    {CheckBlankSinuosity,
     "One or more of the Sinuosity Table entries are blank.\n Please ensure all cells have values."},
    {CheckLeftBank, "The left bank station does not correspond to a station entry in the cross section table.\n"},
    {CheckRightBank, "The right bank station does not correspond to a station entry in the cross section table.\n"},
    {CheckBankOrder, "The left bank station must be less than the right bank station."},
};

// The model state's refusals of a section, by its result code.
struct WriteMessage {
    int Result;
    const char* Text;
};
constexpr WriteMessage WriteMessages[] = {
    {ModelStateNotInEngine, "The cross section was not applied: its node is not in the model."},
    {ModelStateOverCapacity, "The cross section was not applied: it holds more entries than the model can take."},
    {ModelStateInvalidSection, "The cross section was not applied: it needs two station entries, two levels and a "
                               "row in each table."},
    {ModelStateNoMemory, "The cross section was not applied: out of memory."},
};

std::string MessageOf(XSectionCheck check)
{
    // Every XSectionCheck has an entry, so the empty fallback is not reached for the listed
    // checks.
    for (const CheckMessage& m : XSectionMessages) {
        if (m.Check == check) return m.Text;
    }
    return {};
}

std::string WriteMessageOf(int result)
{
    for (const WriteMessage& m : WriteMessages) {
        if (m.Result == result) return m.Text;
    }
    // Any result missing from WriteMessages, such as a code added later to the model state, gets
    // this generic text.
    return "The cross section was not applied.";
}

// The order message with its two entries in place of the two "%d".
std::string OrderMessage(int first, int second)
{
    std::string text = MessageOf(CheckStationOrder);
    // Each pass replaces the first "%d" still left, so first fills the earlier one and second the
    // later. OrderMessage(3, 4) begins "Station data from entry 3 to entry 4".
    for (const int entry : {first, second}) {
        std::string number;
        VQXTextFormat::AppendInt(number, entry);
        const std::size_t at = text.find("%d");
        if (at != std::string::npos) text.replace(at, 2, number);
    }
    return text;
}

// A cell's number, read as the edits write it; a number that is not finite (no edit leaves
// one) reads as 0.
double Number(const CGridCtrl& grid, int row, int col)
{
    double value = 0.0;
    if (!VQXTextFormat::ReadLeadingDouble(grid.CellText(row, col), value)) value = 0.0;
    return value;
}

bool AnyBlank(const CGridCtrl& grid, int firstCol, int lastCol)
{
    // Row 0 holds the titles and is skipped. A grid with no data rows therefore has no blank cell.
    for (int r = 1; r < grid.RowCount(); ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            if (grid.CellText(r, c).empty()) return true;
        }
    }
    return false;
}

bool IsStation(const CGridCtrl& points, double station)
{
    for (int r = 1; r < points.RowCount(); ++r) {
        // The comparison is exact, so a bank's number matches only a station that reads to the
        // same double, as two cells both holding 12.500 do.
        if (Number(points, r, XSectionStationColumn) == station) return true;
    }
    return false;
}

// How the messages name the tables' rows.
constexpr const char* RoughnessTableName = "Roughness Table";
constexpr const char* SinuosityTableName = "Sinuosity Table";

// The data cells of columns firstCol to lastCol turn black.
void Blacken(CGridCtrl& grid, int firstRow, int firstCol, int lastCol)
{
    // Rows before firstRow keep their colour; for the banks grid these are the rows above
    // XSectionBankRow.
    for (int r = firstRow; r < grid.RowCount(); ++r) {
        for (int c = firstCol; c <= lastCol; ++c) grid.SetCellTextColor(r, c, XSectionAppliedColour);
    }
    // Without a window the colours are still set, but nothing is invalidated.
    if (grid.GetSafeHwnd()) grid.Invalidate();
}

}  // namespace

std::string EditedCellRefusal(XSectionGrid kind, const CGridCtrl& grid, int row, int col)
{
    using namespace VQXEditRanges;
    double value = 0.0;
    // A cell outside the grid or a text with no readable number gets no message here;
    // RewriteEditedCell deals with that case.
    if (!grid.IsValid(row, col) || !VQXTextFormat::ReadLeadingDouble(grid.CellText(row, col), value)) return {};
    // The number the rewritten text keeps.
    if (!VQXTextFormat::ReadLeadingDouble(FormatXSectionNumber(value), value)) return {};
    // Any column not singled out below is checked as a length. For the banks the row name stays
    // empty.
    Quantity quantity = AsLength;
    std::string name;
    switch (kind) {
    case XSectionGrid::Points: name = SectionPointRow(row); break;
    case XSectionGrid::Roughness:
        name = TableRow(RoughnessTableName, row);
        if (col != XSectionRoughnessElevationColumn) quantity = AsRoughness;
        break;
    case XSectionGrid::Sinuosity:
        name = TableRow(SinuosityTableName, row);
        if (col == XSectionSinuosityColumn) quantity = AsSinuosity;
        break;
    case XSectionGrid::Banks: break;
    }
    return CheckModelValue(quantity, value, 1.0, name, grid.CellText(0, col));
}

bool RewriteEditedCell(CGridCtrl& grid, int row, int col)
{
    double value = 0.0;
    // An invalid cell or an unreadable number leaves the text, the colour and the modified mark as
    // they were.
    if (!grid.IsValid(row, col) || !VQXTextFormat::ReadLeadingDouble(grid.CellText(row, col), value)) return false;
    grid.SetCellText(row, col, FormatXSectionNumber(value));
    // The edited colour stays until a successful ApplyTables gives the cell the applied colour.
    grid.SetCellTextColor(row, col, XSectionEditedColour);
    grid.MarkModified(TRUE, row, col);
    return true;
}

std::string ValidateTables(const XSectionTables& t)
{
    const CGridCtrl& points = t.Points;
    if (AnyBlank(points, XSectionStationColumn, XSectionPointElevationColumn)) return MessageOf(CheckBlankPoints);
    // Starts at row 2 and compares each station with the one above it. The negated < also refuses
    // equal stations, so rows 3 and 4 both at 10.000 report entries 3 and 4.
    for (int i = 2; i < points.RowCount(); ++i) {
        if (!(Number(points, i - 1, XSectionStationColumn) < Number(points, i, XSectionStationColumn)))
            return OrderMessage(i - 1, i);
    }
    // This check comes after the order check. The data rows are RowCount minus the title row.
    if (points.RowCount() - 1 < VQXGeometryDataLib::SectionMinLevels) return MessageOf(CheckTooFewPoints);
    if (AnyBlank(t.Roughness, XSectionRoughnessElevationColumn, XSectionRightNColumn))
        return MessageOf(CheckBlankRoughness);
    if (AnyBlank(t.Sinuosity, XSectionSinuosityElevationColumn, XSectionSinuosityColumn))
        return MessageOf(CheckBlankSinuosity);
    // Bank cells get no blank check. Each bank must still equal a station, and left must lie below
    // right.
    const double left = Number(t.Banks, XSectionBankRow, XSectionLeftBankColumn);
    const double right = Number(t.Banks, XSectionBankRow, XSectionRightBankColumn);
    if (!IsStation(points, left)) return MessageOf(CheckLeftBank);
    if (!IsStation(points, right)) return MessageOf(CheckRightBank);
    if (!(left < right)) return MessageOf(CheckBankOrder);
    return {};
}

std::string ApplyTables(const XSectionTables& t, int levels, VQXDisplayNode& node, ModelState& state)
{
    // The section is built entirely off the node, so any failure up to BuildPropertyTable leaves
    // the node, the engine and the grids unchanged.
    auto section = std::make_unique<VQXCrossSection>();
    section->LeftBankStation = Number(t.Banks, XSectionBankRow, XSectionLeftBankColumn);
    section->RightBankStation = Number(t.Banks, XSectionBankRow, XSectionRightBankColumn);
    // The points keep the grid's row order, which ValidateTables has checked for increasing
    // stations.
    for (int r = 1; r < t.Points.RowCount(); ++r)
        section->AddPoint(Number(t.Points, r, XSectionStationColumn),
                          Number(t.Points, r, XSectionPointElevationColumn));
    for (int r = 1; r < t.Roughness.RowCount(); ++r) {
        section->AddRoughnessRow(
            Number(t.Roughness, r, XSectionRoughnessElevationColumn), Number(t.Roughness, r, XSectionChannelNColumn),
            Number(t.Roughness, r, XSectionLeftNColumn), Number(t.Roughness, r, XSectionRightNColumn));
    }
    for (int r = 1; r < t.Sinuosity.RowCount(); ++r) {
        section->SinuosityRows.push_back({Number(t.Sinuosity, r, XSectionSinuosityElevationColumn),
                                          Number(t.Sinuosity, r, XSectionSinuosityColumn)});
    }
    section->FindBankPoints();
    section->FindThalweg();
    // A build failure returns the section's own message, and the unused section is freed on
    // return.
    const VQXGeometryDataLib::VQXSectionError built = section->BuildPropertyTable(levels);
    if (!built.Ok()) return built.Message;

    // The new section goes on the node for the write, and stays only when the engine took it.
    const int oldCode = node.SectionCode;
    // The invert is saved along with the code because the write can change it. Both are restored
    // on refusal.
    const double oldInvert = node.Invert;
    std::swap(node.CrossSection, section);
    // The code is the negated level count, so levels 20 gives -20.
    node.SectionCode = -levels;
    const int result = state.WriteCrossSectionToEngine(&node, nullptr);
    if (result != ModelStateOk) {
        // After the first swap, section holds the node's previous section, so a second swap
        // restores it.
        std::swap(node.CrossSection, section);
        node.SectionCode = oldCode;
        node.Invert = oldInvert;
        return WriteMessageOf(result);
    }
    // The cells change colour only after success. The previous section, left in section by the
    // swap, is freed on return.
    Blacken(t.Banks, XSectionBankRow, XSectionLeftBankColumn, XSectionRightBankColumn);
    Blacken(t.Points, 1, XSectionStationColumn, XSectionPointElevationColumn);
    Blacken(t.Roughness, 1, XSectionRoughnessElevationColumn, XSectionRightNColumn);
    Blacken(t.Sinuosity, 1, XSectionSinuosityElevationColumn, XSectionSinuosityColumn);
    return {};
}

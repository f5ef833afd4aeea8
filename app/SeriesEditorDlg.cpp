/*
 * Edits a time series in a grid whose row 0 holds the headings and whose column 0 holds the entry
 * numbers. OnInitDialog fills the grid from Series and keeps a copy in Filled, and each cell
 * records which entry of Filled it shows. Every finished cell edit is filtered, checked against
 * its column's range and rewritten in the column's format, then shown in red until Apply. Apply
 * rebuilds the whole series from the grid, taking unchanged cells' exact values from Filled,
 * checks the order of the first column, and only then replaces Series and Filled. The entry count
 * changes through the count box or when a paste needs more rows.
 */
#include "app/SeriesEditorDlg.h"

#include "app/MessageText.h"
#include "engine/EngineData.h"
#include "platform/Application.h"
#include "platform/DataExchange.h"
#include "platform/OleData.h"
#include "resources/ResourceIds.h"
#include "resources/SeriesEditorDialogs.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <new>

using VQXDisplayLib::VQXTimeSeries;
using VQXDisplayLib::VQXTimeSeriesEntry;

namespace {

// The editors' light yellow behind ordinary cells, and the text colours of edited cells
// (until Apply) and of applied ones.
constexpr COLORREF CellBackground = RGB(255, 255, 224);
constexpr COLORREF EditedText = RGB(255, 0, 0);
constexpr COLORREF AppliedText = RGB(0, 0, 0);

// The end-edit replies: keep the rewritten cell, or restore its old text.
constexpr LRESULT KeepEdit = 0;
constexpr LRESULT RefuseEdit = -1;

// Entry n, counted from 1, is grid row n, and the values start in column 1.
constexpr int FirstEntryRow = 1;
constexpr int FirstValueColumn = 1;
constexpr int SecondValueColumn = 2;
constexpr int SmallestEntryCount = 2;

constexpr const char* EntryCountText = "Number of entries must be between 2 and 100000.";
constexpr const char* PasteTooLongText = "The pasted text holds %d rows; a series holds at most 100000 entries.";
constexpr const char* NoMemoryText = "There is not enough memory for the series' grid.";

// The leading number of text (digits, one point, a minus sign in front): false when there is
// none or it lies beyond a double.
bool ReadLeadingValue(const std::string& text, double& value)
{
    // std::from_chars skips no whitespace and takes no plus sign, and the fixed format stops at an
    // exponent. So "12.5abc" reads 12.5, "1e5" reads 1, and " 5", "+5", "" or "abc" give no number
    // and read as 0 with true.
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) return false;
    if (error != std::errc() || end == first) {
        value = 0.0;
        return true;
    }
    return std::isfinite(value);
}

// The text of value in format (one double).
std::string Formatted(const char* format, double value)
{
    char text[400];  // the largest double takes 309 digits before the point
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, format, value);
#pragma GCC diagnostic pop
    return text;
}

}  // namespace

const CRuntimeClass CSeriesEditorDlg::Runtime{"CSeriesEditorDlg", &CDialog::Runtime, nullptr};

// Copy and Cut share one update handler. The grid's paste calls MakeRoom to grow the rows before
// it writes past the last one.
CSeriesEditorDlg::CSeriesEditorDlg(UINT templateId, int titleId, int gridId, int groupId, CWnd* parent)
    : CDialog(templateId, parent), TitleId(titleId), GridId(gridId), GroupId(groupId)
{
    RegisterSeriesEditorDialogs();
    MapCommand(IDC_SERIES_APPLY, &CSeriesEditorDlg::OnApply);
    MapCommand(IDC_SERIES_UPDATE_ENTRIES, &CSeriesEditorDlg::OnUpdateEntryCount);
    MapNotify(GridNotifyEndEdit, UINT(gridId), &CSeriesEditorDlg::OnGridEndEdit);
    MapCommand(ID_EDIT_COPY, &CSeriesEditorDlg::OnEditCopy);
    MapCommand(ID_EDIT_CUT, &CSeriesEditorDlg::OnEditCut);
    MapCommand(ID_EDIT_PASTE, &CSeriesEditorDlg::OnEditPaste);
    MapUpdate(ID_EDIT_COPY, &CSeriesEditorDlg::OnUpdateEditCopy);
    MapUpdate(ID_EDIT_CUT, &CSeriesEditorDlg::OnUpdateEditCopy);
    MapUpdate(ID_EDIT_PASTE, &CSeriesEditorDlg::OnUpdateEditPaste);
    Grid.MakeRoom = [this](int lines, int lastRow) { return MakeRoomForPaste(lines, lastRow); };
    MapMessage(WM_EDIT_REFUSED, &CSeriesEditorDlg::OnEditRefused);
}

LRESULT CSeriesEditorDlg::OnEditRefused(WPARAM, LPARAM)
{
    Refusals.Show();
    return 0;
}

void CSeriesEditorDlg::OnEditCopy()
{
    Grid.OnEditCopy();
}

void CSeriesEditorDlg::OnEditCut()
{
    Grid.OnEditCut();
}

void CSeriesEditorDlg::OnEditPaste()
{
    Grid.OnEditPaste();
}

void CSeriesEditorDlg::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    // Copy and Cut are enabled only while a cell is selected, and Paste only while the clipboard
    // holds text.
    pCmdUI->Enable(Grid.AnyCellSelected());
}

void CSeriesEditorDlg::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(ClipboardHasText());
}

BOOL CSeriesEditorDlg::MakeRoomForPaste(int lines, int lastRow)
{
    // A paste ending beyond the largest series is refused with its line count. Otherwise a paste
    // that ends on or after the row count grows the series to lastRow entries, which gives lastRow
    // + 1 rows. For example, 11 rows (10 entries) and a paste ending at row 15 make 16 rows, so
    // row 15 exists.
    if (lastRow > MaxSeriesEntries) {
        AfxMessageBox(FormatText(PasteTooLongText, lines));
        return FALSE;
    }
    if (lastRow < Grid.RowCount()) return TRUE;
    return SetEntryCount(lastRow);
}

void CSeriesEditorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, GridId, Grid);
    DDX_Text(pDX, IDC_SERIES_ENTRIES, Entries);
}

BOOL CSeriesEditorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* title = GetDlgItem(TitleId)) title->SetWindowText(Title);
    if (Widened()) Widen();
    // A failed fill ends the dialog through OutOfMemory. The return is TRUE either way, so the
    // dialog's default focus stands.
    if (!FillGrid()) {
        OutOfMemory();
        return TRUE;
    }
    // Nothing has been edited yet, so there is nothing to apply.
    EnableApply(FALSE);
    return TRUE;
}

void CSeriesEditorDlg::Widen()
{
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    const int w = window.Width();
    // The window becomes three times as wide. The buttons then move right by the old width, and
    // the grid and the group grow by twice it. With a width of 300, a button at x 200 moves to
    // 500, and a grid 250 wide becomes 850 wide.
    SetWindowPos(nullptr, 0, 0, 3 * w, client.Height(), SWP_NOMOVE | SWP_NOZORDER);
    // Children in the dialog's client coordinates.
    const auto placement = [this](CWnd* child) {
        CRect rect;
        child->GetWindowRect(&rect);
        CPoint topLeft(rect.left, rect.top);
        ScreenToClient(&topLeft);
        return CRect(topLeft.x, topLeft.y, topLeft.x + rect.Width(), topLeft.y + rect.Height());
    };
    for (int id : {IDCANCEL, IDC_SERIES_APPLY}) {
        if (CWnd* button = GetDlgItem(id)) {
            const CRect at = placement(button);
            button->MoveWindow(at.left + w, at.top, at.Width(), at.Height());
        }
    }
    for (int id : {GridId, GroupId}) {
        if (CWnd* wide = GetDlgItem(id)) {
            const CRect at = placement(wide);
            wide->MoveWindow(at.left, at.top, at.Width() + 2 * w, at.Height());
        }
    }
}

void CSeriesEditorDlg::EnableApply(BOOL enable)
{
    if (CWnd* apply = GetDlgItem(IDC_SERIES_APPLY)) apply->EnableWindow(enable);
}

BOOL CSeriesEditorDlg::FillGrid()
{
    // Entries is read from its edit first, since it sets the row count: Rows is Entries plus the
    // heading row, and Columns is the column table plus the number column.
    UpdateData(TRUE);
    ColumnTable = ValueColumns();
    Columns = int(ColumnTable.size()) + 1;
    Rows = Entries + 1;
    Grid.GetDefaultCell(FALSE, FALSE)->SetBackColor(CellBackground);
    Grid.RemoveAll();
    Grid.VirtualMode = FALSE;
    Grid.Editable = TRUE;
    Grid.DragAndDrop = DragAndDropOn() ? TRUE : FALSE;
    Grid.ColumnResize = FALSE;
    try {
        // Any sizing that fails clears the grid, and the caller reports a shortage of memory.
        if (!Grid.SetNumRows(Rows) || !Grid.SetNumColumns(Columns) || !Grid.SetNumFixedRows(FixedRows) ||
            !Grid.SetNumFixedColumns(FixedColumns)) {
            Grid.RemoveAll();
            return FALSE;
        }
        // The grid is built from this copy, and cells refer into it through their data.
        Filled = Series;
        GridItem item;
        item.mask = ItemMaskText | ItemMaskFormat | ItemMaskData;
        item.format = DT_CENTER;
        for (int col = 0; col < Columns; ++col) {
            item.row = 0;
            item.column = col;
            item.text = col == 0 ? "" : ColumnTable[std::size_t(col - 1)].heading;
            Grid.ApplyItem(&item);
        }
        char number[16];
        for (int row = FirstEntryRow; row < Rows; ++row) {
            item.row = row;
            item.column = 0;
            std::snprintf(number, sizeof number, "%d", row);
            item.text = number;
            item.data = 0;
            Grid.ApplyItem(&item);
            const std::size_t entry = std::size_t(row - 1);
            for (int col = FirstValueColumn; col < Columns; ++col) {
                const SeriesColumn& column = ColumnTable[std::size_t(col - 1)];
                item.column = col;
                // A cell past the end of the series, or whose column has no field, is left blank
                // with data 0. CellValue then reads such a cell from its text.
                if (entry < Filled.size() && column.field) {
                    item.text = Formatted(column.format, *column.field(Filled[entry]));
                    item.data = row;  // the entry, counted from 1, the cell shows
                } else {
                    item.text.clear();
                    item.data = 0;
                }
                Grid.ApplyItem(&item);
            }
        }
    } catch (const std::bad_alloc&) {
        Grid.RemoveAll();
        return FALSE;
    }
    // Unmarked cells are the ones the user has not changed.
    Grid.MarkModified(FALSE, -1, -1);
    Grid.RowHeaderClickSelects = TRUE;
    Grid.ColumnHeaderClickSelects = TRUE;
    SizeColumns();
    return TRUE;
}

void CSeriesEditorDlg::SizeColumns()
{
    // Each column and row as large as its cells, header clicks sorting by number, and the
    // client width shared out so that the columns fill the grid.
    Grid.FitAllToText();
    Grid.CompareFunc = &CGridCtrl::CompareCellNumbers;
    Grid.StretchColumnsToWidth();
}

void CSeriesEditorDlg::OutOfMemory()
{
    AfxMessageBox(NoMemoryText);
    // What was applied before stays the dialog's result; the part-filled grid is never applied.
    EndDialog(Applied ? IDOK : IDCANCEL);
}

const char* CSeriesEditorDlg::TimeValue(int row, double& value)
{
    // The first entry's time is forced to 0, and every time is shown with two decimals, so typing
    // 5 in row 1, column 1 gives "0.00".
    if (row == FirstEntryRow) value = 0.0;
    return "%.2f";
}

const char* CSeriesEditorDlg::FilterValue(int row, int col, double& value) const
{
    // Column 1 is filtered as a time, column 2 is clamped to LowerBound..UpperBound, and the other
    // columns keep the typed value. With bounds of 0 and 1, typing 1.7 in column 2 gives "1.0000".
    if (col == FirstValueColumn) return TimeValue(row, value);
    if (col == SecondValueColumn) value = Clamped(value);
    return "%.4f";
}

double CSeriesEditorDlg::Clamped(double value) const
{
    return std::min(UpperBound, std::max(LowerBound, value));
}

void CSeriesEditorDlg::OnGridEndEdit(NMHDR* header, LRESULT* result)
{
    const auto* notify = reinterpret_cast<const GridNotify*>(header);
    const int row = notify->row;
    const int col = notify->column;
    *result = KeepEdit;
    // Edits of the heading row or of the number column are kept as typed.
    if (row < FirstEntryRow || col < FirstValueColumn) return;
    const std::string text = Grid.CellText(row, col);
    // A single character outside AllowedCharacters refuses the whole edit, and the old text
    // returns.
    if (text.find_first_not_of(AllowedCharacters()) != std::string::npos) {
        *result = RefuseEdit;
        return;
    }
    double value = 0.0;
    if (!ReadLeadingValue(text, value)) {
        *result = RefuseEdit;
        return;
    }
    // Filtering can change the value, as when the first time is forced to 0 or column 2 is
    // clamped, before it is formatted.
    const char* format = FilterValue(row, col, value);
    const std::string shown = Formatted(format, value);
    if (col <= int(ColumnTable.size())) {
        // The value the text keeps, as Apply reads it.
        const SeriesColumn& column = ColumnTable[std::size_t(col - 1)];
        double kept = 0.0;
        // The range is checked on the value that the formatted text reads back as, not on the
        // typed one. Typing 0.123456 in a four-decimal column shows "0.1235", and 0.1235 is what
        // gets checked.
        ReadLeadingValue(shown, kept);
        const std::string refusal = VQXEditRanges::Refusal(VQXEditRanges::RangeFor(column.kind), kept,
                                                           VQXEditRanges::SeriesRow(row), column.heading);
        if (!refusal.empty()) {
            // The refusal is passed to Refusals, and the edit then returns to its old text.
            Refusals.Refuse(*this, refusal);
            *result = RefuseEdit;
            return;
        }
    }
    // The cell gets the formatted text in the edited colour, and there is now something to apply.
    Grid.SetCellText(row, col, shown);
    if (!Grid.VirtualMode) Grid.SetCellTextColor(row, col, EditedText);
    EnableApply(TRUE);
}

double CSeriesEditorDlg::CellValue(int row, int col, const SeriesColumn& column) const
{
    if (const CGridCellBase* cell = Grid.CellAt(row, col)) {
        const LPARAM entry = cell->GetData();
        // An unchanged cell whose data names an entry of Filled gives that entry's exact field
        // value, not its rounded text. A stored 1.23456 shown as "1.2346" therefore stays 1.23456
        // through Apply unless the cell is edited.
        if (!cell->IsModified() && entry > 0 && std::size_t(entry) <= Filled.size()) {
            VQXTimeSeriesEntry exact = Filled[std::size_t(entry - 1)];
            return *column.field(exact);
        }
    }
    double value = 0.0;
    // An edited or unlinked cell is read from its text, and unreadable text gives 0.
    return ReadLeadingValue(Grid.CellText(row, col), value) ? value : 0.0;
}

void CSeriesEditorDlg::OnApply()
{
    Applied = TRUE;
    UpdateData(TRUE);
    const SeriesChecks checks = Checks();
    const int rows = Grid.RowCount();
    // The grid needs at least two entries: a grid of 2 rows (one entry) is refused as too few.
    if (rows <= FirstEntryRow + 1) {
        AfxMessageBox(checks.tooFew);
        return;
    }
    for (int row = FirstEntryRow; row < rows; ++row) {
        // Only the first two value columns must be filled; a blank in any later column reads as 0.
        if (Grid.CellText(row, FirstValueColumn).empty() || Grid.CellText(row, SecondValueColumn).empty()) {
            AfxMessageBox(checks.blank);
            return;
        }
    }
    VQXTimeSeries rebuilt;
    try {
        rebuilt.reserve(std::size_t(rows - 1));
        for (int row = FirstEntryRow; row < rows; ++row) {
            // Each row starts as a fresh zero entry of the series' kind. Its fields are then set
            // from the columns that have a field, up to the smaller of the grid's and the table's
            // column counts.
            if (WeatherSeries()) VQXDisplayLib::AppendWeatherEntry(rebuilt, 0.0, 0.0, 0.0);
            else VQXDisplayLib::AppendFlowEntry(rebuilt, 0.0, 0.0, 0.0);
            VQXTimeSeriesEntry& entry = rebuilt.back();
            for (int col = FirstValueColumn; col < Grid.ColumnCount() && col <= int(ColumnTable.size()); ++col) {
                const SeriesColumn& column = ColumnTable[std::size_t(col - 1)];
                if (column.field) *column.field(entry) = CellValue(row, col, column);
            }
        }
    } catch (const std::bad_alloc&) {
        AfxMessageBox(NoMemoryText);
        return;
    }
    // The first column must rise from entry to entry. Times 0, 1, 1 pass when equalPasses is set
    // and are refused otherwise, and in either case the series stays as it was.
    if (checks.order) {
        const SeriesColumn& first = ColumnTable.front();
        for (std::size_t i = 1; i < rebuilt.size(); ++i) {
            const double before = *first.field(rebuilt[i - 1]);
            const double now = *first.field(rebuilt[i]);
            if (checks.equalPasses ? now < before : !(before < now)) {
                AfxMessageBox(checks.order);
                return;
            }
        }
    }
    // The series is replaced only after every check has passed. Each value cell is then linked to
    // its own entry again and drawn in the applied colour, and the modified flags are cleared, so
    // the next Apply reads these values exactly.
    Series = std::move(rebuilt);
    Filled = Series;
    for (int row = FirstEntryRow; row < rows; ++row) {
        for (int col = FirstValueColumn; col < Grid.ColumnCount() && col <= int(ColumnTable.size()); ++col) {
            if (!ColumnTable[std::size_t(col - 1)].field) continue;
            if (CGridCellBase* cell = Grid.CellAt(row, col)) cell->SetData(row);
            if (!Grid.VirtualMode) Grid.SetCellTextColor(row, col, AppliedText);
        }
    }
    Grid.MarkModified(FALSE, -1, -1);
    EnableApply(FALSE);
    UpdateData(FALSE);
    Grid.Invalidate();
}

int CSeriesEditorDlg::ReadCount(const std::string& text)
{
    // Leading spaces and tabs are skipped, then an optional sign, then digits up to the first
    // other character. The count is capped at INT_MAX, and text without digits gives 0. For
    // example, "  12abc" reads 12, "-3" reads -3, and "99999999999" reads INT_MAX, which the
    // caller's range check then refuses.
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
    long long count = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        count = count * 10 + (text[i] - '0');
        if (count > INT_MAX) {
            count = INT_MAX;
            break;
        }
    }
    return negative ? -int(count) : int(count);
}

void CSeriesEditorDlg::OnUpdateEntryCount()
{
    const CWnd* edit = GetDlgItem(IDC_SERIES_ENTRIES);
    const int count = edit ? ReadCount(edit->GetWindowText()) : 0;
    // The count must lie between 2 and MaxSeriesEntries.
    if (count < SmallestEntryCount || count > MaxSeriesEntries) {
        AfxMessageBox(EntryCountText);
        return;
    }
    SetEntryCount(count);
}

BOOL CSeriesEditorDlg::SetEntryCount(int count)
{
    // Only rows from the old count on get numbers and centred cells; when the grid shrinks, the
    // loop does nothing. For example, going from 10 entries (11 rows) to 15 numbers rows 11 to 15.
    const int before = Grid.RowCount();
    Entries = count;
    Rows = count + 1;
    try {
        if (!Grid.SetNumRows(Rows)) {
            OutOfMemory();
            return FALSE;
        }
        // Rows is taken back from the grid, and UpdateData(FALSE) puts Entries in the count box.
        Rows = Grid.RowCount();
        UpdateData(FALSE);
        GridItem item;
        item.mask = ItemMaskFormat;
        item.format = DT_CENTER;
        char number[16];
        for (int row = before; row < Rows; ++row) {
            std::snprintf(number, sizeof number, "%d", row);
            Grid.SetCellText(row, 0, number);
            item.row = row;
            for (int col = 0; col < Grid.ColumnCount(); ++col) {
                item.column = col;
                Grid.ApplyItem(&item);
            }
        }
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        return FALSE;
    }
    // New rows are empty: the fitted widths stand, the columns are only spread out again.
    Grid.StretchColumnsToWidth();
    // A new count makes the grid differ from Series. New rows start blank, so Apply refuses them
    // until they are filled.
    EnableApply(TRUE);
    return TRUE;
}

void CSeriesEditorDlg::OnCancel()
{
    // A refusal of the edit that Close ended is shown before the dialog goes.
    Refusals.Show();
    // Without an Apply, the dialog ends with IDCANCEL. After one, it ends with IDOK only if the
    // count box's exchange succeeds; otherwise it stays open.
    if (!Applied) {
        EndDialog(IDCANCEL);
        return;
    }
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

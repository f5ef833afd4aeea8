/*
 * Runs the grid editors that list many items. The constructor maps commands, the grid's end-edit
 * notification and WM_EDIT_REFUSED to handlers. OnInitDialog calls the subclass's FillGrid, which
 * builds the grid through PrepareGrid, PutCell and FinishGrid in that order. OnGridEndEdit checks
 * each typed value against the range of the subclass's CellKind and sets the cell's modified
 * state. OnApply reads that state back as a bit mask per row and passes it to WriteBack, while
 * refused edits are reported through Refusals once the edit is over.
 */
#include "app/EditGridDlg.h"

#include "platform/DataExchange.h"
#include "resources/EditGridDialogs.h"
#include "resources/ResourceIds.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The characters a number typed into the grids may have: no sign, no exponent.
constexpr const char* NumberCharacters = "0123456789.";
constexpr COLORREF PlainColour = RGB(0, 0, 0);
// The reply of the end-edit handler that refuses a text.
constexpr LRESULT RefuseEdit = -1;
// The first column of values and the last.
constexpr int FirstValueColumn = 1;
// Columns 1 to 3 are the ones whose modified state OnApply collects, as bits 1 to 3 of a row's
// mask.
constexpr int LastValueColumn = 3;

}  // namespace

const CRuntimeClass CEditGridDlg::Runtime{"CEditGridDlg", &CDialog::Runtime, nullptr};

CEditGridDlg::CEditGridDlg(UINT templateId, int gridId, VQXDisplayLib::VQXDisplayModel* displayModel, ModelState* state,
                           CWnd* parent)
    : CDialog(templateId, parent), DisplayModel(displayModel), State(state), gridId_(gridId)
{
    RegisterEditGridDialogs();
    Grid.RegisterWindowClass();
    MapCommand(IDC_EDIT_APPLY, &CEditGridDlg::OnApply);
    // Only end-edit notifications from this dialog's own grid id reach the handler.
    MapNotify(GridNotifyEndEdit, UINT(gridId), &CEditGridDlg::OnGridEndEdit);
    MapCommand(ID_EDIT_COPY, &CEditGridDlg::OnEditCopy);
    MapCommand(ID_EDIT_CUT, &CEditGridDlg::OnEditCut);
    MapCommand(ID_EDIT_PASTE, &CEditGridDlg::OnEditPaste);
    MapUpdate(ID_EDIT_COPY, &CEditGridDlg::OnUpdateEditCopy);
    MapUpdate(ID_EDIT_CUT, &CEditGridDlg::OnUpdateEditCut);
    MapUpdate(ID_EDIT_PASTE, &CEditGridDlg::OnUpdateEditPaste);
    MapMessage(WM_EDIT_REFUSED, &CEditGridDlg::OnEditRefused);
}

LRESULT CEditGridDlg::OnEditRefused(WPARAM, LPARAM)
{
    Refusals.Show();
    return 0;
}

void CEditGridDlg::OnEditCopy()
{
    Grid.OnEditCopy();
}

void CEditGridDlg::OnEditCut()
{
    Grid.OnEditCut();
}

void CEditGridDlg::OnEditPaste()
{
    Grid.OnEditPaste();
}

void CEditGridDlg::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    Grid.OnUpdateEditCopy(pCmdUI);
}

void CEditGridDlg::OnUpdateEditCut(CCmdUI* pCmdUI)
{
    Grid.OnUpdateEditCut(pCmdUI);
}

void CEditGridDlg::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    Grid.OnUpdateEditPaste(pCmdUI);
}

void CEditGridDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Binds the grid control; PrepareGrid and OnApply reach this through UpdateData(TRUE).
    DDX_Control(pDX, gridId_, Grid);
}

BOOL CEditGridDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillGrid();
    // Apply stays disabled until an edit is accepted.
    if (CWnd* apply = GetDlgItem(IDC_EDIT_APPLY)) apply->EnableWindow(FALSE);
    return TRUE;
}

void CEditGridDlg::OnCancel()
{
    // A refusal of the edit that Close ended is shown before the dialog goes.
    Refusals.Show();
    // Applied tells the caller through the end code whether anything may have been written; what
    // Apply wrote is never undone.
    if (Applied) CDialog::OnOK();
    else CDialog::OnCancel();
}

bool CEditGridDlg::PrepareGrid()
{
    UpdateData(TRUE);
    Grid.GetDefaultCell(FALSE, FALSE)->SetBackColor(CellColour);
    // Clearing first lets FillGrid run again on a grid already filled.
    Grid.RemoveAll();
    Grid.VirtualMode = FALSE;
    Grid.Editable = TRUE;
    Grid.DragAndDrop = FALSE;
    Grid.ColumnResize = FALSE;
    if (!Grid.SetNumRows(Rows) || !Grid.SetNumColumns(Columns) || !Grid.SetNumFixedRows(FixedRows) ||
        !Grid.SetNumFixedColumns(FixedColumns)) {
        Grid.RemoveAll();
        return false;
    }
    return true;
}

void CEditGridDlg::PutCell(int row, int col, const std::string& text, bool readOnly)
{
    GridItem item;
    item.row = row;
    item.column = col;
    item.mask = ItemMaskText | ItemMaskFormat;
    item.format = DT_CENTER;
    item.text = text;
    if (readOnly) {
        item.mask |= ItemMaskState | ItemMaskTextColor;
        // The read-only flag is added to the cell's state rather than replacing it.
        item.state = Grid.CellState(row, col) | CellStateReadOnly;
        item.textColor = ReadOnlyColour;
    }
    Grid.ApplyItem(&item);
    // The mark is cleared so that filling the grid never looks like an edit to OnApply.
    Grid.MarkModified(FALSE, row, col);
}

void CEditGridDlg::FinishGrid()
{
    Grid.RowHeaderClickSelects = TRUE;
    Grid.ColumnHeaderClickSelects = TRUE;
    // Every row as high and every column as wide as its texts, header clicks sorting by the
    // numbers, then the spare width shared out.
    Grid.FitAllToText();
    Grid.CompareFunc = &CGridCtrl::CompareCellNumbers;
    Grid.StretchColumnsToWidth();
}

double CEditGridDlg::CellValue(int row, int col) const
{
    const std::string text = Grid.CellText(row, col);
    // An empty text reads as 0.
    return std::strtod(text.c_str(), nullptr);
}

void CEditGridDlg::OnGridEndEdit(NMHDR* header, LRESULT* result)
{
    const auto* notify = reinterpret_cast<const GridNotify*>(header);
    const int row = notify->row;
    const int col = notify->column;
    const std::string text = Grid.CellText(row, col);
    const double value = std::strtod(text.c_str(), nullptr);
    // The character test turns away signs, exponents and letters; a digit string too long for a
    // double reads as infinity and fails the finite test.
    if (text.find_first_not_of(NumberCharacters) != std::string::npos || !std::isfinite(value)) {
        *result = RefuseEdit;
        return;
    }
    char shown[512];
    // The value is printed with three decimals and read back, so the range check sees what will be
    // shown: 0.0004 becomes "0.000" and is checked as 0.
    std::snprintf(shown, sizeof shown, "%.3f", value);
    const std::string refusal = VQXEditRanges::Refusal(
        VQXEditRanges::RangeFor(CellKind(col)), std::strtod(shown, nullptr), RowName(row), Grid.CellText(0, col));
    if (!refusal.empty()) {
        // The message is only queued here; its box appears once the edit is over.
        Refusals.Refuse(*this, refusal);
        *result = RefuseEdit;
        return;
    }
    Grid.SetCellText(row, col, shown);
    // This modified flag is the only record OnApply reads of which cells changed.
    Grid.SetCellState(row, col, Grid.CellState(row, col) | CellStateModified);
    // PrepareGrid turns VirtualMode off, so a grid it built turns the text red.
    if (!Grid.VirtualMode) Grid.SetCellTextColor(row, col, ChangedColour);
    if (CWnd* apply = GetDlgItem(IDC_EDIT_APPLY)) apply->EnableWindow(TRUE);
    *result = 0;
}

void CEditGridDlg::OnApply()
{
    // Applied is set even when no cell was marked, so Close then ends with IDOK.
    Applied = true;
    UpdateData(TRUE);
    // Without a display model nothing is written, and marked cells keep their marks and colour
    // while Apply is still disabled.
    if (DisplayModel != nullptr) {
        for (int row = FixedRows; row < Grid.RowCount(); ++row) {
            unsigned changed = 0;
            for (int col = FirstValueColumn; col <= LastValueColumn && col < Grid.ColumnCount(); ++col)
                if (Grid.CellState(row, col) & CellStateModified) changed |= 1u << col;
            if (changed == 0) continue;
            WriteBack(row, changed);
            // Only the columns whose bit is set are reset, after WriteBack has read their text.
            for (int col = FirstValueColumn; col <= LastValueColumn; ++col) {
                if (!(changed & (1u << col))) continue;
                Grid.SetCellTextColor(row, col, PlainColour);
                Grid.MarkModified(FALSE, row, col);
            }
        }
    }
    if (CWnd* apply = GetDlgItem(IDC_EDIT_APPLY)) apply->EnableWindow(FALSE);
    // Pushes the data back to the controls before the grid repaints.
    UpdateData(FALSE);
    Grid.Invalidate();
}

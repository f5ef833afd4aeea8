/*
 * Shows the document's display-model nodes in a grid and lets the user edit them before they are
 * written to the engine. BuildGrid makes the title row and one row per node, with columns from
 * NodeTableColumns::ColumnIds; RowNodes and ColumnIds map grid rows and columns back to nodes and
 * column ids. An edit is checked when it ends and stays in its cell as a pending value, red and
 * marked modified, until Accept Changes writes the cells into their nodes and the engine, or
 * Reject Changes restores them. The document's flags drive the work: NodeTableRebuild asks for a
 * rebuild, NodeTableEdited records pending edits, and State->RefreshFlag asks for the unmodified
 * cells to be reread. No edit may start or be written while a run is going.
 */
#include "views/NodeTableView.h"

#include "views/NodeTableColumns.h"
#include "views/SetNodeTableValuesDlg.h"

#include "app/MessageText.h"
#include "app/RunDialog.h"
#include "app/VasquilDoc.h"
#include "datalib/DisplayModel.h"
#include "datalib/ModelState.h"
#include "datalib/TextFormat.h"
#include "platform/Application.h"
#include "platform/DataExchange.h"
#include "platform/DeviceContext.h"
#include "platform/Printing.h"
#include "platform/Resources.h"
#include "resources/NodeTableDialogs.h"

#include <QWidget>

#include <algorithm>
#include <charconv>
#include <new>
#include <utility>

using VQXDisplayLib::VQXDisplayNode;

namespace {

// Background of the grid's default cell, which every cell takes.
constexpr COLORREF CellBackColour = RGB(255, 255, 224);
// Grey for cells the table never writes: the node number and columns the node reports read-only.
constexpr COLORREF ReadOnlyTextColour = RGB(133, 133, 133);
// Red marks a cell whose edit waits for Accept Changes; WriteCell pairs it with CellStateModified.
constexpr COLORREF PendingTextColour = RGB(255, 0, 0);
constexpr COLORREF CleanTextColour = RGB(0, 0, 0);
// One centred line per cell, '&' shown as itself, and an ellipsis when the column is too narrow
// for the text.
constexpr UINT CellFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

// Shown by Set Values when the selection is invalid or falls outside the grid.
constexpr const char* SelectCellsText = "Please select a cell or range of cells.";

// Why the engine refused a node that Accept Changes wrote, by write-back result; %d is the
// node's number.
struct WriteFailureMessage {
    int result;
    const char* text;
};
constexpr WriteFailureMessage WriteFailureMessages[] = {
    {ModelStateNotInEngine, "Node %d is not in the model; its edits were not accepted."},
    {ModelStateOverCapacity, "Node %d would exceed a capacity of the model; its edits were not accepted."},
    {ModelStateInvalidSection, "The cross section of node %d fails its checks; its edits were not accepted."},
    {ModelStateNoMemory, "Out of memory while node %d was written; its edits were not accepted."},
};
constexpr const char* OtherWriteFailureText =
    "Node %d could not be written to the model (error %d); its edits were not accepted.";

// The first entry matching result gives the message; any other result falls back to the text that
// also shows the code.
void ShowWriteFailure(int result, int number)
{
    for (const WriteFailureMessage& m : WriteFailureMessages) {
        if (m.result == result) {
            AfxMessageBox(FormatText(m.text, number), MB_ICONSTOP);
            return;
        }
    }
    AfxMessageBox(FormatText(OtherWriteFailureText, number, result), MB_ICONSTOP);
}

// A value as text that reads back as the same double (shortest round trip, C locale).
std::string ExactText(double value)
{
    // Any double's shortest form fits in 64 characters; to_chars writes no terminator, so the
    // string is built from the range it reports.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// A size change of the view, for the child procedure.
struct SizeChange {
    // The view whose grid is resized; dx and dy are the change from LastWidth and LastHeight.
    CNodeTableView* view;
    int dx;
    int dy;
};

}  // namespace

// The class's runtime record: its name, the CFormView record as base, and a factory that creates
// the view.
const CRuntimeClass CNodeTableView::Runtime{"CNodeTableView", &CFormView::Runtime,
                                            &CreateRuntimeObject<CNodeTableView>};

// Binds commands and grid notifications to handlers. Accept and Reject share one enable rule, and
// so do Cut and Paste; print, auto size and expand are enabled whenever a model is loaded.
CNodeTableView::CNodeTableView() : CFormView(IDD_NODE_TABLE_VIEW)
{
    RegisterNodeTableDialogs();
    MapNotify(GridNotifyBeginEdit, IDC_NODE_TABLE_GRID, &CNodeTableView::OnGridBeginEdit);
    MapNotify(GridNotifyEndEdit, IDC_NODE_TABLE_GRID, &CNodeTableView::OnGridEndEdit);
    MapCommand(ID_TABLE_ACCEPT_CHANGES, &CNodeTableView::AcceptChanges);
    MapCommand(ID_TABLE_REJECT_CHANGES, &CNodeTableView::RejectChanges);
    MapCommand(ID_TABLE_AUTO_SIZE, &CNodeTableView::OnAutoSize);
    MapCommand(ID_TABLE_EXPAND_TO_FIT, &CNodeTableView::OnExpandToFit);
    MapCommand(ID_EDIT_COPY, &CNodeTableView::OnEditCopy);
    MapCommand(ID_EDIT_CUT, &CNodeTableView::OnEditCut);
    MapCommand(ID_EDIT_PASTE, &CNodeTableView::OnEditPaste);
    MapCommand(ID_TABLE_SET_VALUES, &CNodeTableView::OnSetValues);
    MapCommand(ID_TABLE_SHOW_OUTPUT_NODES, &CNodeTableView::OnShowOutputNodesOnly);
    MapCommand(ID_FILE_PRINT, &CView::OnFilePrint);
    MapCommand(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview);
    MapUpdate(ID_FILE_PRINT, &CNodeTableView::OnUpdateModelLoaded);
    MapUpdate(ID_FILE_PRINT_PREVIEW, &CNodeTableView::OnUpdateModelLoaded);
    MapUpdate(ID_TABLE_ACCEPT_CHANGES, &CNodeTableView::OnUpdateAcceptChanges);
    MapUpdate(ID_TABLE_REJECT_CHANGES, &CNodeTableView::OnUpdateAcceptChanges);
    MapUpdate(ID_TABLE_AUTO_SIZE, &CNodeTableView::OnUpdateModelLoaded);
    MapUpdate(ID_TABLE_EXPAND_TO_FIT, &CNodeTableView::OnUpdateModelLoaded);
    MapUpdate(ID_EDIT_COPY, &CNodeTableView::OnUpdateEditCopy);
    MapUpdate(ID_EDIT_CUT, &CNodeTableView::OnUpdateEditCutPaste);
    MapUpdate(ID_EDIT_PASTE, &CNodeTableView::OnUpdateEditCutPaste);
    MapUpdate(ID_TABLE_SET_VALUES, &CNodeTableView::OnUpdateSetValues);
    MapUpdate(ID_TABLE_SHOW_OUTPUT_NODES, &CNodeTableView::OnUpdateShowOutputNodesOnly);
    // OnEditRefused shows the refusals that Refusals.Refuse has gathered.
    MapMessage(WM_EDIT_REFUSED, &CNodeTableView::OnEditRefused);
}

CNodeTableView::~CNodeTableView() = default;

// Null when there is no document or it is not a CVasquilDoc, so every caller checks it or relies
// on RowsCurrent.
CVasquilDoc* CNodeTableView::GetDocument() const
{
    return m_pDocument && m_pDocument->IsKindOf(&CVasquilDoc::Runtime) ? static_cast<CVasquilDoc*>(m_pDocument)
                                                                       : nullptr;
}

void CNodeTableView::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    // Binds Grid to the template's grid control, so the grid has a window before BuildGrid runs.
    DDX_Control(pDX, IDC_NODE_TABLE_GRID, Grid);
}

void CNodeTableView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    CRect client;
    GetClientRect(&client);
    // OnSize measures each change from these, and it skips while either is negative.
    LastWidth = client.Width();
    LastHeight = client.Height();
    BuildGrid();
}

// True only when the rows match the document: model and state exist, no rebuild waits, and the
// grid's row and column counts equal RowNodes and ColumnIds. Each edit path checks it first, so a
// grid row or column always indexes both vectors in range.
bool CNodeTableView::RowsCurrent() const
{
    const CVasquilDoc* doc = GetDocument();
    return doc && doc->DisplayModel && doc->State && !doc->NodeTableRebuild && !RowNodes.empty() &&
           Grid.GetSafeHwnd() && Grid.RowCount() == int(RowNodes.size()) && Grid.ColumnCount() == int(ColumnIds.size());
}

std::string CNodeTableView::NodeText(int row, int col) const
{
    // Row 0's entry is the model's first node; a null entry reads as 0.
    const VQXDisplayNode* node = RowNodes[std::size_t(row)];
    const int id = ColumnIds[std::size_t(col)];
    return NodeTableColumns::CellText(node ? node->GetColumnValue(id) : 0.0, VQXDisplayNode::ColumnDecimals(id));
}

// Sets the cell's text and its colour and toggles CellStateModified, the mark that RefreshValues
// skips and that Accept and Reject act on.
void CNodeTableView::WriteCell(int row, int col, const std::string& text, bool pending)
{
    CGridCellBase* cell = Grid.CellAt(row, col);
    if (!cell) return;
    cell->SetText(text.c_str());
    cell->SetTextColor(pending ? PendingTextColour : CleanTextColour);
    const UINT state = Grid.CellState(row, col);
    Grid.SetCellState(row, col, pending ? state | CellStateModified : state & ~CellStateModified);
}

// Builds only when NodeTableRebuild is set and the grid has a window. The flag is cleared before
// the model check, so a missing model also counts as built and leaves the lists empty.
void CNodeTableView::BuildGrid()
{
    CVasquilDoc* doc = GetDocument();
    if (!doc || !doc->NodeTableRebuild || !Grid.GetSafeHwnd()) return;
    // A hidden view has no size of its own yet (an open before the frame is laid out): the
    // columns would be shared out over a few pixels. The first paint builds.
    if (!IsWindowVisible()) return;
    doc->NodeTableRebuild = 0;
    CRect window;
    GetWindowRect(&window);
    // The grid covers the view from its origin at the view's full size; ResizeChildProc keeps it
    // so.
    Grid.MoveWindow(0, 0, window.Width(), window.Height());
    if (!doc->DisplayModel || !doc->State) {
        // Empty lists make RowsCurrent false, which disables every edit path.
        RowNodes.clear();
        ColumnIds.clear();
        return;
    }
    VQXDisplayLib::VQXDisplayModel& model = *doc->DisplayModel;
    ModelState& state = *doc->State;
    // The cells go, and with them every edit that waited.
    doc->NodeTableEdited = 0;

    // Data counts as loaded only when WaterQualityLoaded is exactly 1.
    ColumnIds = NodeTableColumns::ColumnIds(state.FileType, doc->WaterQualityLoaded == 1, state.WQType);
    RowNodes.clear();
    RowNodes.push_back(model.FirstNode());  // the title row's entry
    for (VQXDisplayNode* node = model.FirstNode(); node; node = model.NextNode()) {
        // Every node when ShowAllNodes is 1, else only nodes with hydro code 0; Show Output Nodes
        // toggles this.
        if (model.ShowAllNodes == 1 || node->HydroCode == 0) RowNodes.push_back(node);
    }

    Grid.DragAndDrop = FALSE;
    Grid.GetDefaultCell(FALSE, FALSE)->SetBackColor(CellBackColour);
    Grid.RemoveAll();
    Grid.VirtualMode = FALSE;
    Grid.Editable = TRUE;
    Grid.ColumnResize = TRUE;
    // The row count includes the title row: 40 nodes shown give 41 rows. If any size call fails,
    // the grid and both lists are emptied, so RowsCurrent stays false.
    if (!Grid.SetNumRows(int(RowNodes.size())) || !Grid.SetNumColumns(int(ColumnIds.size())) ||
        !Grid.SetNumFixedRows(1) || !Grid.SetNumFixedColumns(0)) {
        Grid.RemoveAll();
        RowNodes.clear();
        ColumnIds.clear();
        AfxMessageBox(LoadString(AFX_IDS_MEMORY_EXCEPTION), MB_ICONSTOP);
        return;
    }

    GridItem item;
    item.mask = ItemMaskText | ItemMaskFormat | ItemMaskState | ItemMaskTextColor;
    item.format = CellFormat;
    // Cleared for each column, so a title the formatter leaves empty does not repeat the previous
    // one.
    char title[VQXTextFormat::LabelBufferSize];
    for (std::size_t j = 0; j < ColumnIds.size(); ++j) {
        title[0] = '\0';
        VQXDisplayNode::FormatColumnTitle(ColumnIds[j], title, state.UnitSystem);
        item.row = 0;
        item.column = int(j);
        item.text = title;
        // The title row keeps its state bits but never shows as pending.
        item.state = Grid.CellState(0, int(j)) & ~CellStateModified;
        item.textColor = CleanTextColour;
        Grid.ApplyItem(&item);
    }
    for (std::size_t i = 1; i < RowNodes.size(); ++i) {
        const VQXDisplayNode& node = *RowNodes[i];
        for (std::size_t j = 0; j < ColumnIds.size(); ++j) {
            const int id = ColumnIds[j];
            // The node number names the row: it is no value the table writes.
            const bool readOnly = j == 0 || node.IsColumnReadOnly(id, state.FileType);
            item.row = int(i);
            item.column = int(j);
            item.text = NodeTableColumns::CellText(node.GetColumnValue(id), VQXDisplayNode::ColumnDecimals(id));
            // Read-only cells are skipped by Set Values and refused by the begin-edit rule of the
            // grid.
            item.state = readOnly ? CellStateReadOnly : 0;
            item.textColor = readOnly ? ReadOnlyTextColour : CleanTextColour;
            Grid.ApplyItem(&item);
        }
    }
    Grid.ColumnHeaderClickSelects = TRUE;
    Grid.RowHeaderClickSelects = TRUE;
    Grid.HideColumnsByResize = TRUE;
    // Sorts compare cells as numbers rather than as text.
    Grid.CompareFunc = &CGridCtrl::CompareCellNumbers;
    Grid.Modified = FALSE;
    // Each column first as wide as its title and values, then the columns share the width
    // left over. They give up none: a stretch narrower than the texts would take the same
    // pixels from every column and cut the short numbers ("121....") with no bar to scroll to
    // them; the horizontal bar shows instead (Expand To Fit still shares the width out).
    Grid.FitAllToText();
    CRect client;
    Grid.GetClientRect(&client);
    // Stretched only when the fitted columns leave space over; otherwise they keep their fitted
    // widths.
    if (Grid.TotalWidth() < client.Width()) Grid.StretchColumnsToWidth();
    // Every cell was just read from its node, so no refresh waits.
    state.RefreshFlag = 0;
    Grid.ShowWindow(SW_SHOW);
}

// Fits the columns to their texts without the stretch, which may leave space at the right.
void CNodeTableView::OnAutoSize()
{
    if (!RowsCurrent()) return;
    Grid.FitAllToText();
    Grid.Invalidate();
}

// Shares the client width among the columns even when that makes them narrower than their texts.
void CNodeTableView::OnExpandToFit()
{
    if (!RowsCurrent()) return;
    Grid.StretchColumnsToWidth();
    Grid.Invalidate();
}

BOOL CNodeTableView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

// Rebuilds and refreshes first so the pages show current values; a hidden view still skips the
// rebuild.
void CNodeTableView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    BuildGrid();
    const CVasquilDoc* doc = GetDocument();
    if (doc && doc->DisplayModel && doc->State && doc->State->RefreshFlag) RefreshValues();
    Grid.BeginPrint(pDC, pInfo);
}

void CNodeTableView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    Grid.PrintPage(pDC, pInfo);
}

void CNodeTableView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    Grid.EndPrint(pDC, pInfo);
}

// RowsCurrent guarantees a document, so doc is not null here.
bool CNodeTableView::TakesEdits() const
{
    const CVasquilDoc* doc = GetDocument();
    return RowsCurrent() && !doc->IsRunning();
}

void CNodeTableView::OnEditCopy()
{
    // Copy only reads cells, so it stays allowed during a run.
    if (RowsCurrent()) Grid.OnEditCopy();
}

void CNodeTableView::OnEditCut()
{
    // Cut and paste change cells, so they need TakesEdits as editing does.
    if (TakesEdits()) Grid.OnEditCut();
}

void CNodeTableView::OnEditPaste()
{
    if (TakesEdits()) Grid.OnEditPaste();
}

void CNodeTableView::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    if (RowsCurrent()) Grid.OnUpdateEditCopy(pCmdUI);
    else pCmdUI->Enable(FALSE);
}

void CNodeTableView::OnUpdateEditCutPaste(CCmdUI* pCmdUI)
{
    if (!TakesEdits()) pCmdUI->Enable(FALSE);
    else if (pCmdUI->m_nID == ID_EDIT_CUT) Grid.OnUpdateEditCut(pCmdUI);
    else Grid.OnUpdateEditPaste(pCmdUI);
}

// Rewrites every unmodified cell from its node, from row 1 and column 1, so the title row and the
// node numbers are left alone.
void CNodeTableView::RefreshValues()
{
    if (!RowsCurrent()) return;
    for (int row = 1; row < Grid.RowCount(); ++row) {
        for (int col = 1; col < Grid.ColumnCount(); ++col) {
            // A waiting edit stays: Accept Changes still has it to write.
            if (Grid.CellState(row, col) & CellStateModified) continue;
            if (CGridCellBase* cell = Grid.CellAt(row, col)) cell->SetText(NodeText(row, col).c_str());
        }
    }
    GetDocument()->State->RefreshFlag = 0;
    Grid.Invalidate();
}

int CNodeTableView::ValidateEditedCell(int row, int col)
{
    // Returns 0 to keep the edit and -1 to refuse it; the title row, the number column and indexes
    // outside the grid are refused.
    if (!RowsCurrent() || row < 1 || col < 1 || row >= Grid.RowCount() || col >= Grid.ColumnCount()) return -1;
    const std::optional<double> value = NodeTableColumns::EditedCellValue(Grid.CellText(row, col));
    // A text that stands for no number is refused without a message.
    if (!value) return -1;
    if (const std::string refusal = CellRefusal(row, col, *value); !refusal.empty()) {
        Refusals.Refuse(*this, refusal);
        return -1;
    }
    // The kept text is reformatted to the column's decimals: with 3 decimals, "2.5" becomes
    // "2.500", shown red and pending.
    WriteCell(row, col, NodeTableColumns::CellText(*value, VQXDisplayNode::ColumnDecimals(ColumnIds[std::size_t(col)])),
              true);
    GetDocument()->NodeTableEdited = 1;
    return 0;
}

// A row with no node has nothing to check, so every value passes.
std::string CNodeTableView::CellRefusal(int row, int col, double value) const
{
    const VQXDisplayNode* node = RowNodes[std::size_t(row)];
    if (!node) return {};
    // A column's title is its heading cell (the width's column is in every list).
    const auto heading = [this](int id) {
        const auto column = std::find(ColumnIds.begin(), ColumnIds.end(), id);
        return column != ColumnIds.end() ? Grid.CellText(0, int(column - ColumnIds.begin())) : std::string();
    };
    return NodeTableColumns::CellRefusal(ColumnIds[std::size_t(col)], value, *node, heading);
}

LRESULT CNodeTableView::OnEditRefused(WPARAM, LPARAM)
{
    Refusals.Show();
    return 0;
}

// A result of -1 stops the edit before it starts.
void CNodeTableView::OnGridBeginEdit(NMHDR*, LRESULT* result)
{
    // Values follow every step of a run: an edit would race the run's writes.
    const CVasquilDoc* doc = GetDocument();
    *result = !RowsCurrent() || (doc && doc->IsRunning()) ? -1 : 0;
}

void CNodeTableView::OnGridEndEdit(NMHDR* header, LRESULT* result)
{
    // The notification carries the row and column that were edited, and the check's result becomes
    // the grid's answer.
    const auto* notify = reinterpret_cast<const GridNotify*>(header);
    *result = ValidateEditedCell(notify->row, notify->column);
}

// For each row, the pending cells are set into their node and lose their mark, then the whole node
// is written to the engine once. Afterwards the model's derived lists are rebuilt and the table is
// rebuilt from the nodes.
void CNodeTableView::AcceptChanges()
{
    CVasquilDoc* doc = GetDocument();
    if (!RowsCurrent() || doc->IsRunning()) return;
    ModelState& state = *doc->State;
    // What the accepted edits changed: the model file's values, the water-quality file's, or both.
    bool modelChanged = false, qualityChanged = false;
    for (int row = 1; row < Grid.RowCount(); ++row) {
        VQXDisplayNode* node = RowNodes[std::size_t(row)];
        // The node's values before the row's edits, column id and exact text, for a refusal.
        std::vector<std::pair<int, std::string>> previous;
        for (int col = 1; col < Grid.ColumnCount(); ++col) {
            // Pending cells were checked at entry, so only their texts reach SetColumnValue.
            if (!(Grid.CellState(row, col) & CellStateModified)) continue;
            const int id = ColumnIds[std::size_t(col)];
            const std::string text = Grid.CellText(row, col);
            if (node) {
                previous.emplace_back(id, ExactText(node->GetColumnValue(id)));
                node->SetColumnValue(id, text);
            }
            // A row with no node still loses its pending marks, and its text is discarded by the
            // rebuild below.
            WriteCell(row, col, text, false);
        }
        // Rows with no pending cell or no node are not written to the engine.
        if (previous.empty() || !node) continue;
        const int result = state.WriteNodeToEngine(node);
        if (result != ModelStateOk) {
            // The engine kept its values: the node gets its own back, the latest edit first.
            for (auto it = previous.rbegin(); it != previous.rend(); ++it) node->SetColumnValue(it->first, it->second);
            // The cells already lost their marks above; the rebuild at the end rereads them from
            // the restored node.
            ShowWriteFailure(result, node->Number);
            continue;
        }
        // Water-quality columns mark the quality file modified and all others the model; only
        // engine writes that succeeded count.
        for (const auto& [id, text] : previous)
            (VQXDisplayNode::IsWaterQualityColumn(id) ? qualityChanged : modelChanged) = true;
    }
    VQXDisplayLib::VQXDisplayModel& model = *doc->DisplayModel;
    // Edits may change reaches, zones or hydro codes, so these lists are rebuilt, and the other
    // views and this table are told to reset.
    model.CollectReachNumbers();
    model.AttachNodeZones();
    doc->BuildOutputNodeList();
    doc->BuildReachNames();
    doc->CrossSectionViewReset = 1;
    doc->ProfileViewReset = 1;
    doc->NodeTableRebuild = 1;
    // Rebuilt cells hold no pending edits, so none remain.
    doc->NodeTableEdited = 0;
    if (modelChanged) doc->SetModifiedFlag();
    if (qualityChanged) doc->SetWaterQualityModified();
    BuildGrid();
    Grid.Invalidate();
}

// Edits live only in the cells until Accept, so rewriting the pending cells from their nodes
// undoes them.
void CNodeTableView::RejectChanges()
{
    CVasquilDoc* doc = GetDocument();
    if (!RowsCurrent() || doc->IsRunning()) return;
    for (int row = 1; row < Grid.RowCount(); ++row) {
        for (int col = 1; col < Grid.ColumnCount(); ++col) {
            if (Grid.CellState(row, col) & CellStateModified) WriteCell(row, col, NodeText(row, col), false);
        }
    }
    doc->NodeTableEdited = 0;
    Grid.Invalidate();
}

void CNodeTableView::OnSetValues()
{
    CVasquilDoc* doc = GetDocument();
    if (doc && doc->IsRunning()) return;
    const CellRange range = Grid.GetSafeHwnd() ? Grid.GetSelectedRange() : CellRange();
    // The selection must lie inside the grid; RowsCurrent is checked again after the dialog
    // because the table may have changed while it was open.
    if (!range.IsValid() || range.maxRow >= Grid.RowCount() || range.maxCol >= Grid.ColumnCount() || !RowsCurrent()) {
        AfxMessageBox(SelectCellsText, MB_OK);
        return;
    }
    CSetNodeTableValuesDlg dialog(this);
    if (dialog.DoModal() == IDOK && RowsCurrent()) {
        int written = 0;
        // Row 0 is left out; column 0 is read-only and skipped below. Each cell is checked alone:
        // in 3 rows of 2 columns with one column read-only, up to 3 cells are written.
        for (int row = std::max(range.minRow, 1); row <= range.maxRow; ++row) {
            for (int col = range.minCol; col <= range.maxCol; ++col) {
                if (Grid.CellState(row, col) & CellStateReadOnly) continue;
                if (const std::string refusal = CellRefusal(row, col, dialog.Value); !refusal.empty()) {
                    Refusals.Refuse(*this, refusal);
                    continue;
                }
                const int decimals = VQXDisplayNode::ColumnDecimals(ColumnIds[std::size_t(col)]);
                WriteCell(row, col, NodeTableColumns::CellText(dialog.Value, decimals), true);
                ++written;
            }
        }
        // Pending is recorded only when at least one cell took the value.
        if (written > 0) doc->NodeTableEdited = 1;
    }
    Grid.Invalidate();
}

void CNodeTableView::OnShowOutputNodesOnly()
{
    CVasquilDoc* doc = GetDocument();
    // Refused while edits wait, since the rebuild would drop them.
    if (!doc || !doc->DisplayModel || doc->NodeTableEdited) return;
    int& showAll = doc->DisplayModel->ShowAllNodes;
    // Toggles between 0 and 1; any other value becomes 1.
    showAll = showAll == 0 ? 1 : 0;
    doc->NodeTableRebuild = 1;
    BuildGrid();
    Grid.Invalidate();
}

void CNodeTableView::OnUpdateAcceptChanges(CCmdUI* pCmdUI)
{
    const CVasquilDoc* doc = GetDocument();
    // Serves Reject Changes too: both need pending edits and no run.
    pCmdUI->Enable(doc && doc->NodeTableEdited && !doc->IsRunning() ? TRUE : FALSE);
}

void CNodeTableView::OnUpdateSetValues(CCmdUI* pCmdUI)
{
    const CVasquilDoc* doc = GetDocument();
    pCmdUI->Enable(doc && doc->IsRunning() ? FALSE : TRUE);
}

void CNodeTableView::OnUpdateModelLoaded(CCmdUI* pCmdUI)
{
    const CVasquilDoc* doc = GetDocument();
    pCmdUI->Enable(doc && doc->DisplayModel ? TRUE : FALSE);
}

void CNodeTableView::OnUpdateShowOutputNodesOnly(CCmdUI* pCmdUI)
{
    const CVasquilDoc* doc = GetDocument();
    pCmdUI->Enable(doc && doc->DisplayModel && !doc->NodeTableEdited ? TRUE : FALSE);
    pCmdUI->SetCheck(doc && doc->DisplayModel && doc->DisplayModel->ShowAllNodes == 0 ? 1 : 0);
}

// A hidden view defers BuildGrid, so the first paint after it shows builds it here.
void CNodeTableView::OnPaint()
{
    CVasquilDoc* doc = GetDocument();
    // The table covers what the run dialogs show; a run going keeps its dialog in sight.
    if (doc && !doc->IsRunning()) doc->ShowRunDialogs(SW_HIDE);
    BuildGrid();
    const bool model = doc && doc->DisplayModel && doc->State;
    if (Grid.GetSafeHwnd()) {
        const bool shown = Grid.IsWindowVisible() != FALSE;
        // The grid is shown only when a model and its state exist.
        if (model != shown) Grid.ShowWindow(model ? SW_SHOW : SW_HIDE);
    }
    if (model && doc->State->RefreshFlag) RefreshValues();
    CFormView::OnPaint();
}

// Passes the size change to each child window; sizes below 2 pixels, such as a minimised frame,
// are skipped. Growing from 800×600 to 1000×650 gives dx 200 and dy 50, and the grid grows by the
// same amounts.
void CNodeTableView::OnSize(UINT nType, int cx, int cy)
{
    CFormView::OnSize(nType, cx, cy);
    if (cx < 2 || cy < 2 || LastWidth < 0 || LastHeight < 0) return;
    SizeChange change{this, cx - LastWidth, cy - LastHeight};
    EnumChildWindows(this, &CNodeTableView::ResizeChildProc, LPARAM(&change));
    // Updated after the children so the next change is measured from this size.
    LastWidth = cx;
    LastHeight = cy;
}

// Returns FALSE to stop the enumeration at a window with no parent, and TRUE to go on. Only the
// grid is resized, but every child's parent is invalidated.
BOOL CNodeTableView::ResizeChildProc(HWND child, LPARAM lParam)
{
    const auto* change = reinterpret_cast<const SizeChange*>(lParam);
    CWnd* wnd = CWnd::FromHandle(child);
    CWnd* parent = wnd ? wnd->GetParent() : nullptr;
    if (!parent) return FALSE;
    if (wnd == &change->view->Grid && wnd->GetWidget()) {
        // The grid's place in the view's client area.
        const QRect place = wnd->GetWidget()->geometry();
        // The grid lies over the whole view from its origin: it grows and shrinks with the
        // view and never moves. (Moving a grid that was still small when it was built, as a
        // small control near an edge would move, left the table in the view's corner.)
        const int w = std::max(place.width() + change->dx, 0);
        const int h = std::max(place.height() + change->dy, 0);
        // Moved without repainting, since the parent is invalidated just after.
        wnd->MoveWindow(place.left(), place.top(), w, h, FALSE);
    }
    parent->Invalidate();
    return TRUE;
}

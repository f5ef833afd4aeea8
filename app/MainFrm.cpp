/*
 * Builds the main window's bars and decides which frame-level commands are enabled. OnCreate makes
 * the standard toolbar, the other toolbars and the status bar, and any failure returns -1, which
 * stops the window. Each update handler takes a fresh DocumentState from GetDocumentState, a copy
 * of the active document's model, file type and three run dialogs, and combines it with the class
 * of the active view. CanCloseFrame and OnDropFiles guard closing and dropping files against runs
 * that may be going.
 */
#include "app/MainFrm.h"

#include "app/RunSteadyDlg.h"
#include "app/RunTransWQDlg.h"
#include "app/VasquilApp.h"
#include "app/VasquilDoc.h"
#include "datalib/ModelState.h"
#include "engine/EngineData.h"
#include "platform/DocView.h"
#include "platform/Resources.h"
#include "resources/ResourceIds.h"

namespace {

constexpr const char* CloseQuestion = "Are you sure you want to close Vasquil?";
constexpr const char* DropDuringRunText = "A run is in progress. Stop it before opening another model.";

// The other toolbars: window and resource id, and title.
struct ToolBarRow
{
    // A member pointer, so one table drives both the creation and the titling of the three bars
    // through this->*bar.
    CToolBar CMainFrame::*bar;
    UINT id;
    const char* title;
};
constexpr ToolBarRow OtherToolBars[] = {
    {&CMainFrame::ZoomToolBar, IDR_ZOOM_TOOLBAR, "Zoom"},
    {&CMainFrame::TableToolBar, IDR_TABLE_TOOLBAR, "Table"},
    {&CMainFrame::EditBCToolBar, IDR_EDITBC_TOOLBAR, "Edit BC"},
};

// The first entry is the message pane; the rest are the keyboard indicators, in the order they
// appear on the bar.
constexpr UINT Indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// The views whose activity the rules look at, by class name (app/ includes no views).
constexpr const char* PlanView = "CPlanView";
constexpr const char* NodeTableView = "CNodeTableView";
constexpr const char* CrossSectionView = "CXSectionView";

bool AnyRunning(const CMainFrame::DocumentState& s)
{
    // A missing dialog counts as not running, so the water-quality dialog adds to the test only
    // once it exists.
    return s.steady.running || s.transient.running || s.waterQuality.running;
}

// The document's Idle rule: both run dialogs exist (so a model is loaded) and none runs.
bool Idle(const CMainFrame::DocumentState& s)
{
    // Example: with the steady and transient dialogs present but the transient running, this is
    // false, and the boundary and atmospheric edits go grey.
    return s.modelLoaded && s.steady.exists && s.transient.exists && !AnyRunning(s);
}

}  // namespace

// The factory lets the frame be created from its runtime class; the dialog's entry has none.
const CRuntimeClass CMainFrame::Runtime{"CMainFrame", &CFrameWnd::Runtime, &CreateRuntimeObject<CMainFrame>};

CMainFrame::CMainFrame()
{
    MapCommand(ID_VIEW_CUSTOMIZE, &CMainFrame::OnViewCustomize);
    MapMessage(ToolbarCreateMessage(), &CMainFrame::OnToolbarCreateNew);
    // A popup's entry asks its first item: the zoom popup is Scale To Fit's, the column
    // width popup Auto Size's; the same rule greys the entry or the command.
    MapUpdate(ID_ZOOM_SCALE_TO_FIT, &CMainFrame::OnUpdateScaleToFit);
    MapUpdate(ID_TABLE_AUTO_SIZE, &CMainFrame::OnUpdateAutoSize);
    // Each run command needs the other run's dialog to exist and be hidden, and the water-quality
    // dialog to be hidden, so one cannot open while another is shown; the node table and
    // cross-section view also block it.
    MapUpdate(ID_SIMULATION_STEADY, &CMainFrame::OnUpdateSimulationSteady);
    MapUpdate(ID_SIMULATION_TRANSIENT, &CMainFrame::OnUpdateSimulationTransient);
    MapUpdate(ID_EDIT_BOUNDARY_CONDITIONS, &CMainFrame::OnUpdateEditBoundaryConditions);
    // The water-quality boundary edit shares the boundary-condition rule.
    MapUpdate(ID_EDIT_WQ_BOUNDARY_CONDITIONS, &CMainFrame::OnUpdateEditBoundaryConditions);
    MapUpdate(ID_EDIT_ATMOSPHERIC_ZONE, &CMainFrame::OnUpdateEditAtmosphericZone);
}

CMainFrame::~CMainFrame() = default;

int CMainFrame::OnCreate(CREATESTRUCT* cs)
{
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    // The menu bar is the frame's own, made from its menu; every bar docks on any side.
    CWinApp* app = AfxGetApp();
    // Without a Vasquil application object, the high-colour images are used by default.
    const bool hiColour = !app || !app->IsKindOf(&CVasquilApp::Runtime) || static_cast<CVasquilApp*>(app)->HiColorIcons;
    if (!StandardToolBar.Create(this, AFX_IDW_TOOLBAR) || !StandardToolBar.LoadToolBar(hiColour ? IDR_MAINFRAME_256 : IDR_MAINFRAME))
        return -1;
    for (const ToolBarRow& row : OtherToolBars) {
        // Each of these bars uses its resource id both as its window id and for its images.
        if (!(this->*row.bar).Create(this, row.id) || !(this->*row.bar).LoadToolBar(row.id)) return -1;
    }
    StandardToolBar.SetWindowText(LoadString(IDS_TOOLBAR_STANDARD));
    // The standard title comes from a string resource, the others from the table's fixed text.
    for (const ToolBarRow& row : OtherToolBars) (this->*row.bar).SetWindowText(row.title);

    if (!StatusBar.Create(this, AFX_IDW_STATUS_BAR) || !StatusBar.SetIndicators(Indicators, int(std::size(Indicators))))
        return -1;

    // The pane menu lists the bars and adds the customise command; ID_VIEW_TOOLBAR marks the menu
    // entry that the list of toolbars replaces.
    EnablePaneMenu(TRUE, ID_VIEW_CUSTOMIZE, LoadString(IDS_TOOLBAR_CUSTOMIZE), ID_VIEW_TOOLBAR);
    return 0;
}

BOOL CMainFrame::CanCloseFrame()
{
    // The base check comes first, so a refused save question returns before the close question is
    // asked.
    if (!CFrameWnd::CanCloseFrame()) return FALSE;
    if (AfxMessageBox(CloseQuestion, MB_YESNO | MB_ICONSTOP) != IDYES) return FALSE;
    // Runs are stopped only after both answers are yes; a document of another type closes without
    // this step.
    if (auto* document = dynamic_cast<CVasquilDoc*>(GetActiveDocument())) document->StopRuns();
    return TRUE;
}

void CMainFrame::OnDropFiles(const std::vector<std::filesystem::path>& files)
{
    // A frame without a Vasquil document, or one that is idle, passes the drop to the base.
    if (const auto* document = dynamic_cast<const CVasquilDoc*>(GetActiveDocument()); document && document->IsRunning()) {
        AfxMessageBox(DropDuringRunText);
        return;
    }
    CFrameWnd::OnDropFiles(files);
}

void CMainFrame::OnViewCustomize()
{
    ShowToolbarCustomizeDialog();
}

LRESULT CMainFrame::OnToolbarCreateNew(WPARAM wParam, LPARAM lParam)
{
    // The base returns the new bar's pointer as the result, or 0 when nothing was made; the cast
    // relies on that.
    const LRESULT made = CFrameWnd::OnToolbarCreateNew(wParam, lParam);
    if (made)
        reinterpret_cast<CToolBar*>(made)->EnableCustomizeButton(TRUE, ID_VIEW_CUSTOMIZE,
                                                                 LoadString(IDS_TOOLBAR_CUSTOMIZE));
    return made;
}

CMainFrame::DocumentState CMainFrame::GetDocumentState() const
{
    DocumentState state;
    const auto* document = dynamic_cast<const CVasquilDoc*>(GetActiveDocument());
    // Without a document the default state is returned: nothing loaded, file type 0 and every
    // dialog missing, so every rule here greys its command.
    if (!document) return state;
    state.modelLoaded = document->DisplayModel != nullptr;
    if (document->State) state.fileType = document->State->FileType;
    // A null dialog reads as missing, hidden and idle.
    const auto dialogState = [](const CRunDialog* dialog) {
        RunDialogState s;
        s.exists = dialog != nullptr;
        s.shown = dialog && dialog->Shown;
        s.running = dialog && dialog->Running;
        return s;
    };
    state.steady = dialogState(document->SteadyDialog);
    state.waterQuality = dialogState(document->WaterQualityDialog);
    state.transient = dialogState(document->TransientDialog);
    return state;
}

bool CMainFrame::ActiveViewIs(const char* className) const
{
    const CView* view = GetActiveView();
    // The class is looked up by name at each call, so an unregistered or renamed view class makes
    // the check false rather than failing to build.
    const CRuntimeClass* cls = CRuntimeClass::FromName(className);
    return view && cls && view->IsKindOf(cls);
}

void CMainFrame::OnUpdateScaleToFit(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetDocumentState().modelLoaded && ActiveViewIs(PlanView));
}

void CMainFrame::OnUpdateAutoSize(CCmdUI* pCmdUI)
{
    // While the node table is active its own handler answers before this one.
    pCmdUI->Enable(GetDocumentState().modelLoaded && ActiveViewIs(NodeTableView));
}

void CMainFrame::OnUpdateSimulationSteady(CCmdUI* pCmdUI)
{
    const DocumentState s = GetDocumentState();
    pCmdUI->Enable(s.modelLoaded && !ActiveViewIs(NodeTableView) && !ActiveViewIs(CrossSectionView) &&
                   s.transient.exists && !s.transient.shown && !s.waterQuality.shown);
}

void CMainFrame::OnUpdateSimulationTransient(CCmdUI* pCmdUI)
{
    const DocumentState s = GetDocumentState();
    pCmdUI->Enable(s.modelLoaded && !ActiveViewIs(NodeTableView) && !ActiveViewIs(CrossSectionView) &&
                   s.steady.exists && !s.steady.shown && !s.waterQuality.shown);
}

void CMainFrame::OnUpdateEditBoundaryConditions(CCmdUI* pCmdUI)
{
    const DocumentState s = GetDocumentState();
    // Editing is refused during any run and while either run dialog is missing.
    pCmdUI->Enable(s.modelLoaded && ActiveViewIs(PlanView) && Idle(s));
}

void CMainFrame::OnUpdateEditAtmosphericZone(CCmdUI* pCmdUI)
{
    const DocumentState s = GetDocumentState();
    // Example: a thermal-ice model with the plan view active and no run enables the entry; any
    // other file type greys it.
    pCmdUI->Enable(s.modelLoaded && ActiveViewIs(PlanView) && Idle(s) && s.fileType == FileTypeThermalIce);
}

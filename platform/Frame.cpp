/*
 * Builds main windows over QMainWindow and routes their commands. LoadFrame takes the caption,
 * icon, menu and accelerators from resources and sends WM_CREATE, so that OnCreate and
 * OnCreateClient make the view named by the CCreateContext. It then snapshots the fresh layout and
 * restores the saved one. Menu actions, shortcuts and drops reach the frame through SendMessage.
 * OnCmdMsg passes commands to the active view, then to toolbar toggles, then to the frame's own
 * maps, then to the application. Views, toolbars and the status bar are held as HWND handles and
 * looked up with FromHandle, so a window already destroyed resolves to null instead of a dangling
 * pointer.
 */
#include "platform/Frame.h"

#include "platform/Application.h"
#include "platform/DocTemplate.h"
#include "platform/DocView.h"
#include "platform/Menu.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/UiThread.h"
#include "platform/WindowWidget.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

namespace {

// Settings of the main frame's layout.
constexpr const char* LayoutGroup = "Workspace/MainFrame";
// Keys inside LayoutGroup; geometry and dock state are stored separately so each can be restored
// on its own.
constexpr const char* GeometryKey = "Geometry";
constexpr const char* StateKey = "State";
// Passed to both saveState and restoreState; Qt refuses a state saved under a different version,
// which leaves the default layout in place.
constexpr int LayoutVersion = 1;
// Used both for the window's first size and for the cx/cy that OnCreate receives.
constexpr QSize DefaultFrameSize(1024, 720);
// Before a modified document's title in the caption, as desktop programs mark unsaved work.
constexpr const char* ModifiedMark = "*";
// Object names of the View menu's entries of the toolbars and of the separator after them.
constexpr const char* ToolbarListEntry = "ToolbarListEntry";
// FillToolbarsMenu finds this separator by name to locate the list, and inserts each toolbar entry
// just before it.
constexpr const char* ToolbarListEnd = "ToolbarListEnd";
// Object name of a status-bar pane label, by its index.
constexpr const char* PanePrefix = "pane";

// A zero id is dropped, so an action whose data holds no number sends nothing. The low word of
// wParam carries the id and the high word the code: 0 from menus, 1 from accelerators.
void SendCommand(CWnd* target, UINT id, int code)
{
    if (target && id != 0) target->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), 0);
}

// Only local-file URLs count; other URLs are skipped, and a null payload yields an empty list,
// which the drag handlers treat as nothing to accept.
std::vector<std::filesystem::path> DroppedFiles(const QMimeData* data)
{
    std::vector<std::filesystem::path> files;
    if (!data) return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) files.emplace_back(url.toLocalFile().toStdString());
    }
    return files;
}

// The views in a window's tree, parents before children.
void CollectViews(QWidget* widget, std::vector<CView*>* views)
{
    // Pre-order walk: a view is recorded before the views nested in its widget.
    if (CWnd* wnd = CWnd::FromWidget(widget); wnd && wnd->IsKindOf(&CView::Runtime))
        views->push_back(static_cast<CView*>(wnd));
    for (QObject* child : widget->children()) {
        if (child->isWidgetType()) CollectViews(static_cast<QWidget*>(child), views);
    }
}

// The action of a command in a menu and the menus below it; null without one.
QAction* FindMenuCommand(QMenu* menu, UINT id)
{
    // Submenus are searched before later siblings, so the first match in depth-first order wins; a
    // command's id is read from its action's data.
    for (QAction* action : menu->actions()) {
        if (QMenu* popup = action->menu()) {
            if (QAction* found = FindMenuCommand(popup, id)) return found;
        } else if (!action->isSeparator() && action->data().toUInt() == id) {
            return action;
        }
    }
    return nullptr;
}

// A toolbar's title as a menu shows it ('&' is no mnemonic there).
std::string MenuTextOfTitle(const std::string& title)
{
    // Each '&' is doubled, so "Find & Replace" becomes "Find && Replace", which the menu shows
    // with a single '&' and no underlined letter.
    std::string text;
    for (char c : title) {
        if (c == '&') text += '&';
        text += c;
    }
    return text;
}

// Panes are found by object name ("pane0", "pane1", ...); past the last pane this returns null,
// which ends SetIndicators' delete loop.
QLabel* Pane(const CWnd* bar, int index)
{
    QWidget* widget = bar->GetWidget();
    return widget ? widget->findChild<QLabel*>(QString::fromLatin1(PanePrefix) + QString::number(index)) : nullptr;
}

}  // namespace

// CStatusBar has no factory, so it cannot be made through CreateObject; CFrameWnd can, through
// CreateRuntimeObject.
const CRuntimeClass CStatusBar::Runtime{"CStatusBar", &CWnd::Runtime, nullptr};
const CRuntimeClass CFrameWnd::Runtime{"CFrameWnd", &CWnd::Runtime, &CreateRuntimeObject<CFrameWnd>};

// Fails when the frame has no main window or this bar already has one. The QStatusBar belongs to
// the window, and the frame records this bar by handle.
BOOL CStatusBar::Create(CFrameWnd* frame, UINT id)
{
    AssertUiThread();
    QMainWindow* window = frame ? frame->GetMainWindow() : nullptr;
    if (!window || GetSafeHwnd()) return FALSE;
    auto* bar = new QStatusBar(window);
    window->setStatusBar(bar);
    AttachWidget(bar, id, WS_CHILD | WS_VISIBLE);
    frame->SetStatusBarObject(this);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    AssertUiThread();
    auto* bar = qobject_cast<QStatusBar*>(GetWidget());
    // A null array is accepted only with count 0, which just clears the old panes.
    if (!bar || (!ids && count > 0)) return FALSE;
    // Old panes go first, removed in index order until the first missing name; the new labels then
    // reuse the names "pane0", "pane1" and so on.
    for (int i = 0; QLabel* old = Pane(this, i); ++i) delete old;
    for (int i = 0; i < count; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QString::fromLatin1(PanePrefix) + QString::number(i));
        // A separator entry becomes the stretching message pane, showing the idle message. Other
        // entries become fixed panes on the right.
        if (ids[i] == ID_SEPARATOR) {
            label->setText(Cp1252ToQString(LoadString(AFX_IDS_IDLEMESSAGE)));
            bar->addWidget(label, 1);
        } else {
            // An indicator pane is as wide as its text ("CAP", "NUM", ...) would be.
            const QString sample = Cp1252ToQString(LoadString(ids[i]));
            // Minimum width is the advance of the id's string plus 8 pixels; e.g. a 24-pixel "NUM"
            // gives 32. An empty string measures "SCRL" instead.
            label->setMinimumWidth(label->fontMetrics().horizontalAdvance(sample.isEmpty() ? QStringLiteral("SCRL") : sample) + 8);
            bar->addPermanentWidget(label);
        }
    }
    return TRUE;
}

BOOL CStatusBar::SetPaneText(int index, const std::string& text)
{
    AssertUiThread();
    QLabel* pane = Pane(this, index);
    // An index past the panes leaves everything unchanged and reports FALSE.
    if (!pane) return FALSE;
    pane->setText(Cp1252ToQString(text));
    return TRUE;
}

std::string CStatusBar::GetPaneText(int index) const
{
    QLabel* pane = Pane(this, index);
    return pane ? QStringToCp1252(pane->text()) : std::string();
}

CFrameWnd::CFrameWnd()
{
    // Every frame handles the status-bar toggle and its check mark through these maps.
    MapCommand(ID_VIEW_STATUS_BAR, &CFrameWnd::OnViewStatusBar);
    MapUpdate(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateViewStatusBar);
}

CFrameWnd::~CFrameWnd() = default;

QMainWindow* CFrameWnd::GetMainWindow() const
{
    return qobject_cast<QMainWindow*>(GetWidget());
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    AssertUiThread();
    // A frame loads once; a second call fails without touching the existing window.
    if (GetSafeHwnd()) return FALSE;
    const std::string title = LoadString(resourceId);
    // Only the text before the first '\n' is the caption: "App\nDoc" gives "App", and a string
    // without '\n' is used whole (find returns npos).
    m_strTitle = title.substr(0, title.find('\n'));
    auto* window = new WindowWidget<QMainWindow>(this, parent ? parent->GetWidget() : nullptr);
    window->resize(DefaultFrameSize);
    window->setWindowTitle(Cp1252ToQString(m_strTitle));
    if (const ImageResource* image = FindImageResource(resourceId)) {
        QImage icon;
        icon.loadFromData(QByteArrayView(image->data, qsizetype(image->size)));
        window->setWindowIcon(QPixmap::fromImage(icon));
        // The program's other windows (dialogs, message boxes) show it too.
        if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(window->windowIcon());
    }
    AttachWidget(window, 0, style);

    // The loaded menu's popups are moved onto the menu bar. Clicks on leaf actions send their data
    // as a command, while clicks that open a popup are ignored.
    if (FindMenuTemplate(resourceId)) {
        menu_ = std::make_unique<CMenu>();
        menu_->LoadMenu(resourceId);
        menu_->SetUpdateTarget(this);
        QMenuBar* bar = window->menuBar();
        for (QAction* popup : menu_->GetQMenu()->actions()) bar->addAction(popup);
        // The handler captures the handle, not this: once the frame is gone FromHandle yields null
        // and SendCommand does nothing.
        const HWND handle = GetSafeHwnd();
        QObject::connect(bar, &QMenuBar::triggered, bar, [handle](QAction* action) {
            if (!action->menu()) SendCommand(FromHandle(handle), action->data().toUInt(), 0);
        });
    }
    if (const AcceleratorTable* table = FindAcceleratorTable(resourceId)) {
        const HWND handle = GetSafeHwnd();
        for (const AcceleratorEntry& entry : table->entries) {
            // Key sequences are stored as portable text such as "Ctrl+S"; each shortcut lives on
            // the window.
            auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(entry.keys), QKeySequence::PortableText), window);
            const UINT id = entry.command;
            // Accelerators carry notification code 1, as the window system sends them.
            QObject::connect(shortcut, &QShortcut::activated, window, [handle, id] { SendCommand(FromHandle(handle), id, 1); });
        }
    }

    {
        // Alt+F4 closes the frame where no window manager takes the key first.
        auto* close = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), window);
        const HWND handle = GetSafeHwnd();
        QObject::connect(close, &QShortcut::activated, window, [handle] {
            if (CWnd* self = FromHandle(handle)) self->SendMessage(WM_CLOSE);
        });
    }

    // lpCreateParams carries the context so OnCreate can hand it to OnCreateClient for view
    // creation.
    CREATESTRUCT cs;
    cs.lpCreateParams = context;
    cs.hwndParent = parent;
    cs.cx = DefaultFrameSize.width();
    cs.cy = DefaultFrameSize.height();
    cs.style = style;
    cs.lpszName = m_strTitle;
    // WM_CREATE handling may destroy and delete the frame; the weak token tells whether members
    // may still be touched afterwards.
    const auto life = LifeToken();
    const LRESULT created = SendMessage(WM_CREATE, 0, LPARAM(&cs));
    if (life.expired()) return FALSE;
    if (created == -1) {
        // After DestroyWindow, this object is gone, so nothing may follow but the return.
        DestroyWindow();  // the frame deletes itself
        return FALSE;
    }
    // The snapshot is taken before RestoreLayout applies the saved layout, so ResetToolbarLayout
    // returns to the layout as created, not as last saved.
    createdLayout_ = window->saveState(LayoutVersion).toStdString();
    RestoreLayout();
    return TRUE;
}

int CFrameWnd::OnCreate(CREATESTRUCT* cs)
{
    if (CWnd::OnCreate(cs) == -1) return -1;
    // Any failure in base creation or view creation turns into -1, which makes LoadFrame destroy
    // the frame.
    return OnCreateClient(cs, cs ? cs->lpCreateParams : nullptr) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(CREATESTRUCT*, CCreateContext* context)
{
    // A frame with no view class still succeeds; it just has no client view.
    if (!context || !context->m_pNewViewClass) return TRUE;
    return CreateView(context) ? TRUE : FALSE;
}

CView* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    // The class must derive from CView, since the object is cast to one without further checks.
    if (!context || !context->m_pNewViewClass || !context->m_pNewViewClass->IsDerivedFrom(&CView::Runtime)) return nullptr;
    auto* view = static_cast<CView*>(context->m_pNewViewClass->CreateObject());
    if (!view) return nullptr;
    const auto life = view->LifeToken();
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(), this, id, context)) {
        // Create may already have destroyed the view, and views delete themselves on destruction;
        // the token prevents a second delete.
        if (!life.expired()) delete view;
        return nullptr;
    }
    // The view's widget fills the central area, replacing any earlier central widget.
    GetMainWindow()->setCentralWidget(view->GetWidget());
    return view;
}

CView* CFrameWnd::GetActiveView() const
{
    // Null when no view is active or the active view's window is already destroyed.
    CWnd* wnd = FromHandle(activeView_);
    return wnd && wnd->IsKindOf(&CView::Runtime) ? static_cast<CView*>(wnd) : nullptr;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    CView* old = GetActiveView();
    // Re-activating the current view is a no-op, so no activation notices are repeated.
    if (view == old) return;
    activeView_ = view ? view->GetSafeHwnd() : nullptr;
    if (!notify) return;
    // The outgoing view hears first, then the incoming one; with notify FALSE only the handle is
    // recorded.
    if (old) old->OnActivateView(FALSE, view, old);
    if (view) view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

CStatusBar* CFrameWnd::GetStatusBar() const
{
    CWnd* wnd = FromHandle(statusBar_);
    return wnd && wnd->IsKindOf(&CStatusBar::Runtime) ? static_cast<CStatusBar*>(wnd) : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL makeVisible)
{
    CView* view = GetActiveView();
    // Without an active view, the child with id AFX_IDW_PANE_FIRST is adopted quietly, with no
    // activation notice yet.
    if (!view) {
        CWnd* pane = GetDlgItem(int(AFX_IDW_PANE_FIRST));
        if (pane && pane->IsKindOf(&CView::Runtime)) {
            view = static_cast<CView*>(pane);
            SetActiveView(view, FALSE);
        }
    }
    if (makeVisible && GetWidget()) {
        std::vector<CView*> views;
        CollectViews(GetWidget(), &views);
        // Handles are collected first so a view destroyed by an earlier view's OnInitialUpdate is
        // skipped rather than used.
        std::vector<HWND> handles;
        for (CView* v : views) handles.push_back(v->GetSafeHwnd());
        for (HWND h : handles) {
            if (CWnd* wnd = FromHandle(h)) static_cast<CView*>(wnd)->OnInitialUpdate();
        }
        CWinApp* app = AfxGetApp();
        int show = -1;
        // Only the main frame uses the application's show command, and only once: exchange leaves
        // -1, so later calls show normally.
        if (app && app->m_pMainWnd == this) show = std::exchange(app->m_nCmdShow, -1);
        ActivateFrame(show);
        view = GetActiveView();
        // The active view is told it was activated by itself, which by default gives it the focus
        // once the frame is up.
        if (view) view->OnActivateView(TRUE, view, view);
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (!GetWidget()) return;
    // -1 means a plain SW_SHOW; anything but SW_HIDE also raises and activates the window.
    ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
    if (nCmdShow != SW_HIDE) {
        GetWidget()->raise();
        GetWidget()->activateWindow();
    }
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    if (!GetWidget()) return;
    CDocument* document = GetActiveDocument();
    // E.g. frame title "App" and a modified document "Untitled" give "*Untitled - App"; with no
    // document or addToTitle FALSE the caption is just "App".
    const std::string caption = document && addToTitle ? std::string(document->ShowsModified() ? ModifiedMark : "") +
                                                             document->GetTitle() + " - " + m_strTitle
                                                       : m_strTitle;
    GetWidget()->setWindowTitle(Cp1252ToQString(caption));
}

void CFrameWnd::SetMessageText(const std::string& text)
{
    // Pane 0 is the message pane; without a status bar the text is dropped.
    if (CStatusBar* bar = GetStatusBar()) bar->SetPaneText(0, text);
}

void CFrameWnd::DragAcceptFiles(BOOL accept)
{
    if (GetWidget()) GetWidget()->setAcceptDrops(accept != FALSE);
}

void CFrameWnd::OnDropFiles(const std::vector<std::filesystem::path>& files)
{
    // The frame is brought forward first, then each file goes to the application's
    // OpenDocumentFile in drop order.
    ActivateFrame();
    CWinApp* app = AfxGetApp();
    for (const std::filesystem::path& file : files) {
        if (app) app->OpenDocumentFile(file);
    }
}

BOOL CFrameWnd::CanCloseFrame()
{
    CWinApp* app = AfxGetApp();
    // Only the main frame asks about saving; any other frame may always close.
    if (!app || app->m_pMainWnd != this) return TRUE;
    CDocument* document = app->GetDocTemplate() ? app->GetDocTemplate()->GetDocument() : nullptr;
    // FALSE from SaveModified (Cancel or a failed save) keeps the frame open.
    return document ? document->SaveModified() : TRUE;
}

bool CFrameWnd::HandleKindEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        // A drag is taken only when drops are enabled and it carries at least one local file;
        // otherwise default handling goes on.
        if (!GetWidget()->acceptDrops() || DroppedFiles(drag->mimeData()).empty()) return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        std::vector<std::filesystem::path> files = DroppedFiles(drop->mimeData());
        if (!GetWidget()->acceptDrops() || files.empty()) return false;
        drop->acceptProposedAction();
        // wParam carries the address of files, which lives only until this function returns.
        SendMessage(WM_DROPFILES, WPARAM(&files), 0);
        return true;
    }
    default: return false;
    }
}

BOOL CFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DROPFILES) {
        // wParam is the vector address sent by the Drop event handling above.
        OnDropFiles(*reinterpret_cast<const std::vector<std::filesystem::path>*>(wParam));
        *pResult = 0;
        return TRUE;
    }
    // The toolbar-creation message gets its own handler, and its result becomes the message's
    // result.
    if (message == ToolbarCreateMessage()) {
        *pResult = OnToolbarCreateNew(wParam, lParam);
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

void CFrameWnd::AddToolBar(CToolBar* bar)
{
    // Kept by handle so GetToolBars can drop bars destroyed later.
    toolbars_.push_back(bar->GetSafeHwnd());
    // A bar made before EnablePaneMenu is armed there.
    if (paneMenu_) ArmPaneMenu(bar->GetWidget());
}

void CFrameWnd::SetStatusBarObject(CStatusBar* bar)
{
    statusBar_ = bar->GetSafeHwnd();
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    // The buttons of a form view follow their update handlers as the toolbars do.
    if (CView* view = GetActiveView(); view && view->IsKindOf(&CFormView::Runtime))
        static_cast<CFormView*>(view)->UpdateDialogControls(view, FALSE);
    for (CToolBar* bar : GetToolBars()) bar->UpdateButtons(this);
}

std::vector<CToolBar*> CFrameWnd::GetToolBars() const
{
    std::vector<CToolBar*> bars;
    for (HWND handle : toolbars_) {
        // Handles whose windows are gone, or are no longer toolbars, are skipped.
        CWnd* wnd = FromHandle(handle);
        if (wnd && wnd->IsKindOf(&CToolBar::Runtime)) bars.push_back(static_cast<CToolBar*>(wnd));
    }
    return bars;
}

CToolBar* CFrameWnd::GetToolBar(UINT id) const
{
    // Every routed command asks: no list of the bars is made for it.
    for (HWND handle : toolbars_) {
        CWnd* wnd = FromHandle(handle);
        // A toolbar's control id is also the command that toggles it; the toolbar menu entries use
        // it.
        if (wnd && wnd->IsKindOf(&CToolBar::Runtime) && UINT(wnd->GetDlgCtrlID()) == id)
            return static_cast<CToolBar*>(wnd);
    }
    return nullptr;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI, bool probeOnly)
{
    // Routing order: active view first, then toolbar toggles, then the frame's own maps, then the
    // application.
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pCmdUI, probeOnly)) return TRUE;
    if (CToolBar* bar = GetToolBar(nID); bar && (nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI)) {
        // A probe only learns that the command is handled; nothing is toggled or updated.
        if (probeOnly) return TRUE;
        const bool shown = !bar->GetWidget()->isHidden();
        if (nCode == CN_COMMAND) {
            // CN_COMMAND flips the bar's visibility; the update case enables the entry and checks
            // it while the bar shows. Other codes fall through.
            bar->ShowWindow(shown ? SW_HIDE : SW_SHOW);
        } else if (pCmdUI) {
            pCmdUI->Enable(TRUE);
            pCmdUI->SetCheck(shown ? 1 : 0);
        }
        return TRUE;
    }
    if (CWnd::OnCmdMsg(nID, nCode, pCmdUI, probeOnly)) return TRUE;
    if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(nID, nCode, pCmdUI, probeOnly)) return TRUE;
    return FALSE;
}

void CFrameWnd::EnablePaneMenu(BOOL enable, UINT customizeCommand, const std::string& customizeText, UINT toolbarsMenuId)
{
    QMainWindow* window = GetMainWindow();
    if (!window) return;
    // Arming is redone for the menu bar and every existing toolbar, so turning the menu off also
    // restores their default context menus.
    paneMenu_ = enable != FALSE;
    customizeCommand_ = customizeCommand;
    customizeText_ = customizeText;
    ArmPaneMenu(window->menuBar());
    for (CToolBar* bar : GetToolBars()) ArmPaneMenu(bar->GetWidget());
    if (paneMenu_ && menu_) {
        // The placeholder gives its place to the list, which ends with a separator and the
        // customise command.
        if (QAction* placeholder = FindMenuCommand(menu_->GetQMenu(), toolbarsMenuId)) {
            // The placeholder's parent is normally its popup; otherwise the whole menu is used.
            QMenu* into = qobject_cast<QMenu*>(placeholder->parent());
            if (!into) into = menu_->GetQMenu();
            QAction* end = into->insertSeparator(placeholder);
            end->setObjectName(QString::fromLatin1(ToolbarListEnd));
            auto* customize = new QAction(Cp1252ToQString(customizeText_), into);
            customize->setData(customizeCommand_);
            into->insertAction(placeholder, customize);
            // Once removed, the placeholder cannot be found again, so a second call adds no second
            // separator or customise entry.
            into->removeAction(placeholder);
            placeholder->deleteLater();
            FillToolbarsMenu();
        }
    }
}

void CFrameWnd::ArmPaneMenu(QWidget* bar)
{
    if (!bar) return;
    // Clearing old connections first means re-arming never leaves two handlers on the same bar.
    bar->setContextMenuPolicy(paneMenu_ ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    QObject::disconnect(bar, &QWidget::customContextMenuRequested, nullptr, nullptr);
    if (!paneMenu_) return;
    const HWND handle = GetSafeHwnd();
    // The click point is mapped from bar coordinates to screen coordinates for the popup.
    QObject::connect(bar, &QWidget::customContextMenuRequested, bar, [handle, bar](const QPoint& at) {
        auto* self = static_cast<CFrameWnd*>(FromHandle(handle));
        const QPoint screen = bar->mapToGlobal(at);
        if (self) self->ShowPaneMenu(CPoint(screen.x(), screen.y()));
    });
}

void CFrameWnd::FillToolbarsMenu()
{
    if (!menu_ || !paneMenu_) return;
    auto* end = menu_->GetQMenu()->findChild<QAction*>(QString::fromLatin1(ToolbarListEnd));
    auto* into = end ? qobject_cast<QMenu*>(end->parent()) : nullptr;
    if (!into) return;
    // Earlier entries, found by object name, are removed before the current toolbars are listed
    // again, so the list never doubles.
    for (QAction* entry : into->actions()) {
        if (entry->objectName() != QLatin1String(ToolbarListEntry)) continue;
        into->removeAction(entry);
        entry->deleteLater();
    }
    for (CToolBar* bar : GetToolBars()) {
        auto* action = new QAction(Cp1252ToQString(MenuTextOfTitle(bar->GetWindowText())), into);
        action->setObjectName(QString::fromLatin1(ToolbarListEntry));
        // Each entry's data is the bar's control id, so choosing it sends the toggle that OnCmdMsg
        // handles.
        action->setData(bar->GetDlgCtrlID());
        into->insertAction(end, action);
    }
}

void CFrameWnd::ShowPaneMenu(CPoint screenPoint)
{
    if (!paneMenu_) return;
    CMenu menu;
    menu.CreatePopupMenu();
    for (CToolBar* bar : GetToolBars())
        menu.AppendMenu(MF_STRING, UINT(bar->GetDlgCtrlID()), MenuTextOfTitle(bar->GetWindowText()));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, customizeCommand_, customizeText_);
    // The frame owns the popup, so a chosen toolbar id or the customise command routes through the
    // frame.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
}

void CFrameWnd::ResetToolbarLayout()
{
    QMainWindow* window = GetMainWindow();
    if (!window) return;
    for (CToolBar* bar : GetToolBars()) {
        // Built-in bars are reloaded with their template's buttons; bars the user made keep their
        // contents.
        if (!bar->IsUserToolBar() && bar->GetTemplateId() != 0) bar->LoadToolBar(bar->GetTemplateId());
    }
    if (!createdLayout_.empty()) {
        // The state OnCreate saw knows none of the user's toolbars: they keep their places.
        struct Place {
            QToolBar* bar;
            Qt::ToolBarArea area;
            bool hidden;
        };
        // The created layout knows nothing of user toolbars, so their area and visibility are
        // recorded before restoreState and reapplied after.
        std::vector<Place> places;
        for (CToolBar* bar : GetToolBars()) {
            auto* widget = qobject_cast<QToolBar*>(bar->GetWidget());
            if (bar->IsUserToolBar() && widget)
                places.push_back({widget, window->toolBarArea(widget), widget->isHidden()});
        }
        window->restoreState(QByteArray::fromStdString(createdLayout_), LayoutVersion);
        for (const Place& place : places) {
            // A bar is re-added only when restoreState moved it; NoToolBarArea is never given to
            // addToolBar.
            if (window->toolBarArea(place.bar) != place.area && place.area != Qt::NoToolBarArea)
                window->addToolBar(place.area, place.bar);
            place.bar->setHidden(place.hidden);
        }
    }
    // Runs whether or not a layout was restored, after the buttons were reloaded.
    ToolBarsChanged();
}

void CFrameWnd::OnViewStatusBar()
{
    if (CStatusBar* bar = GetStatusBar()) bar->ShowWindow(bar->IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

void CFrameWnd::OnUpdateViewStatusBar(CCmdUI* pCmdUI)
{
    CStatusBar* bar = GetStatusBar();
    // Without a status bar the entry is disabled and unchecked.
    pCmdUI->Enable(bar != nullptr);
    pCmdUI->SetCheck(bar && bar->IsWindowVisible() ? 1 : 0);
}

void CFrameWnd::OnClose()
{
    // A refusal from CanCloseFrame (Cancel on the save question) leaves everything open.
    if (!CanCloseFrame()) return;
    CWinApp* app = AfxGetApp();
    const HWND handle = GetSafeHwnd();
    // The handle is kept first because closing the documents may destroy and delete this frame.
    if (app && app->m_pMainWnd == this) app->CloseAllDocuments(FALSE);
    // Closing the documents destroyed their frames; a frame without one goes here.
    if (CWnd* still = FromHandle(handle)) still->DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    // The layout is saved while the window and toolbars still exist, before the base destruction
    // tears them down.
    SaveLayout();
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy()
{
    CWinApp* app = AfxGetApp();
    // Losing the main frame clears the application's pointer and ends its event loop.
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        app->EndEventLoop();
    }
    // Must be the last statement: nothing may touch members after this.
    delete this;
}

void CFrameWnd::SaveLayout()
{
    CWinApp* app = AfxGetApp();
    QMainWindow* window = GetMainWindow();
    // Only the main frame's layout is persisted.
    if (!app || !window || app->m_pMainWnd != this) return;
    const std::unique_ptr<QSettings> settings = app->OpenSettings();
    if (!settings) return;
    settings->beginGroup(QString::fromLatin1(LayoutGroup));
    settings->setValue(QString::fromLatin1(GeometryKey), window->saveGeometry());
    settings->setValue(QString::fromLatin1(StateKey), window->saveState(LayoutVersion));
    SaveToolBars(*settings);
    settings->endGroup();
}

void CFrameWnd::RestoreLayout()
{
    CWinApp* app = AfxGetApp();
    QMainWindow* window = GetMainWindow();
    // Allowed while no main window is set yet, as during the main frame's own LoadFrame.
    if (!app || !window || (app->m_pMainWnd && app->m_pMainWnd != this)) return;
    const std::unique_ptr<QSettings> settings = app->OpenSettings();
    if (!settings) return;
    settings->beginGroup(QString::fromLatin1(LayoutGroup));
    // The user's toolbars are made before the state that places them is restored.
    RestoreToolBars(*settings);
    const QByteArray geometry = settings->value(QString::fromLatin1(GeometryKey)).toByteArray();
    const QByteArray state = settings->value(QString::fromLatin1(StateKey)).toByteArray();
    settings->endGroup();
    // Empty values, as on a first run, leave the default size and layout.
    if (!geometry.isEmpty()) window->restoreGeometry(geometry);
    if (!state.isEmpty()) window->restoreState(state, LayoutVersion);
}

/*
 * Tests a document, frame and view framework built on Qt, using a single-document application
 * whose handlers append "target command" lines to g_log so each test can see which handler ran and
 * in what order. The fixture gives every test a fresh TestApp, a temporary folder of its own and
 * cleared settings. Tests then drive the app through WM_COMMAND messages, Qt events and the
 * recording sinks (FileDialogProvider, MessageBoxSink, PopupMenuChooser). These sinks log each
 * request and reply from a queue of prepared answers. The plain TEST cases cover command prompt
 * strings, message boxes, file dialogs and Application::Run without the fixture. g_log is global
 * and shared by every handler, so each test clears it before checking it.
 */
#include "GuiTestSupport.h"
#include "TestResources.h"

#include "platform/Application.h"
#include "platform/CommonDialogs.h"
#include "platform/DeviceContext.h"
#include "platform/Dialog.h"
#include "platform/DocTemplate.h"
#include "platform/DocView.h"
#include "platform/Frame.h"
#include "platform/Menu.h"
#include "platform/Resources.h"
#include "platform/TestHooks.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <filesystem>
#include <fstream>

namespace {

using namespace TestIds;

// Entries are appended in the order the handlers run. SetUp clears it, and tests clear it again
// before a step whose output they compare exactly.
std::vector<std::string> g_log;  // handlers that ran, as "target command"

// The document maps ViewCommand, which the view also maps, and DocumentCommand, which the frame
// also maps, so the routing test can see which owner wins. Its opens succeed only for files that
// exist on disk.
class TestDocument : public CDocument
{
public:
    // Runtime names the class, links it to its base's record and supplies the factory that the
    // document template uses to create the object.
    static const CRuntimeClass Runtime;
    const CRuntimeClass* GetRuntimeClass() const override { return &Runtime; }
    TestDocument()
    {
        MapCommand(ViewCommand, &TestDocument::OnView);
        MapCommand(DocumentCommand, &TestDocument::OnDocument);
        MapCommand(Toggle, &TestDocument::OnToggle);
        MapUpdate(Toggle, &TestDocument::OnUpdateToggle);
    }
    // The open is logged before the existence check, so a failed open still leaves "open <name>"
    // in g_log. Returning FALSE for a missing file is what makes the "missing.tst" and
    // "absent.tst" opens fail.
    BOOL OnOpenDocument(const std::filesystem::path& path) override
    {
        g_log.push_back("open " + path.filename().string());
        return std::filesystem::exists(path) ? TRUE : FALSE;
    }
    // Each save is logged, even one made to fail. A successful save writes "saved", which
    // Contents() tells apart from the "model" text that File() writes.
    BOOL OnSaveDocument(const std::filesystem::path& path) override
    {
        g_log.push_back("save " + path.filename().string());
        if (failSave) return FALSE;
        std::ofstream(path) << "saved";
        return TRUE;
    }
    // Set by tests to make every later save fail; it stays set on this document until a test
    // resets it.
    bool failSave = false;
    void OnView() { g_log.push_back("document view"); }
    void OnDocument() { g_log.push_back("document document"); }
    // Each Toggle command flips the flag. Because it starts true, the Toggle menu item shows
    // checked on the first update and unchecked after one command.
    void OnToggle() { toggled = !toggled; }
    void OnUpdateToggle(CCmdUI* ui) { ui->SetCheck(toggled ? 1 : 0); }
    bool toggled = true;
};
const CRuntimeClass TestDocument::Runtime{"TestDocument", &CDocument::Runtime, &CreateRuntimeObject<TestDocument>};

// The view maps ViewCommand, winning over the document, and ID_EDIT_COPY for the context-menu
// test. It counts paints and initial updates so tests can check when the framework calls them.
class TestView : public CView
{
public:
    static const CRuntimeClass Runtime;
    const CRuntimeClass* GetRuntimeClass() const override { return &Runtime; }
    TestView()
    {
        MapCommand(ViewCommand, &TestView::OnView);
        MapCommand(ID_EDIT_COPY, &TestView::OnCopy);
    }
    void OnDraw(CDC*) override { ++draws; }
    // The count rises on every initial update: 1 after the template builds the view, 2 after the
    // same document is opened again.
    void OnInitialUpdate() override
    {
        ++initialUpdates;
        CView::OnInitialUpdate();
    }
    void OnView() { g_log.push_back("view view"); }
    void OnCopy() { g_log.push_back("view copy"); }
    int draws = 0;
    int initialUpdates = 0;
};
const CRuntimeClass TestView::Runtime{"TestView", &CView::Runtime, &CreateRuntimeObject<TestView>};

// The frame maps DocumentCommand (the document wins) and FrameCommand (it wins over the app).
// PopupFirst and PopupSecond share a do-nothing handler, but only PopupFirst has an update
// handler. Disabled has a handler that its update handler always blocks, and Renamed has only an
// update handler.
class TestFrame : public CFrameWnd
{
public:
    static const CRuntimeClass Runtime;
    const CRuntimeClass* GetRuntimeClass() const override { return &Runtime; }
    TestFrame()
    {
        MapCommand(DocumentCommand, &TestFrame::OnDocument);
        MapCommand(FrameCommand, &TestFrame::OnFrame);
        MapCommand(PopupFirst, &TestFrame::OnPopup);
        MapCommand(PopupSecond, &TestFrame::OnPopup);
        MapUpdate(PopupFirst, &TestFrame::OnUpdatePopup);
        MapCommand(Disabled, &TestFrame::OnDisabled);
        MapUpdate(Disabled, &TestFrame::OnUpdateDisabled);
        MapUpdate(Renamed, &TestFrame::OnUpdateRenamed);
    }
    // Returns -1, failing creation, if the base frame, the toolbar or the status bar cannot be
    // built; otherwise 0. The toolbar comes from the Toolbar resource.
    int OnCreate(CREATESTRUCT* cs) override
    {
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        if (!toolbar.Create(this) || !toolbar.LoadToolBar(Toolbar)) return -1;
        toolbar.SetWindowText("Standard");
        // Pane 0 is the ID_SEPARATOR message pane that shows "Ready" or SetMessageText's text; the
        // three key indicators follow.
        const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        // The count 4 must match the indicators array above.
        if (!status.Create(this) || !status.SetIndicators(indicators, 4)) return -1;
        return 0;
    }
    void OnDocument() { g_log.push_back("frame document"); }
    void OnFrame() { g_log.push_back("frame frame"); }
    void OnPopup() {}
    void OnDisabled() { g_log.push_back("frame disabled"); }
    // The popup entry greys while popupOff; plain First stays enabled (its handler sets only that).
    void OnUpdatePopup(CCmdUI* ui) { ui->Enable(ui->m_pSubMenu ? !popupOff : TRUE); }
    // Disabled still has a command handler, so the accelerator and menu tests show that a disabled
    // state, not a missing handler, stops it.
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    // Renamed gets text from this handler, but with no command handler the item still greys.
    void OnUpdateRenamed(CCmdUI* ui) { ui->SetText("New \xB0Name"); }
    CToolBar toolbar;
    CStatusBar status;
    bool popupOff = false;
};
const CRuntimeClass TestFrame::Runtime{"TestFrame", &CFrameWnd::Runtime, &CreateRuntimeObject<TestFrame>};

// File New and File Open go to the base application handlers. FrameCommand is mapped here too, but
// the frame's handler is reached first.
class TestApp : public CWinApp
{
public:
    TestApp() : CWinApp("Vasquil Test")
    {
        MapCommand(ID_FILE_NEW, &CWinApp::OnFileNew);
        MapCommand(ID_FILE_OPEN, &CWinApp::OnFileOpen);
        MapCommand(FrameCommand, &TestApp::OnFrame);
        MapCommand(AppCommand, &TestApp::OnApp);
    }
    // Counts calls so the Run test can check start-up happens once. The recent list holds 4
    // entries, which matches SavedRecentFiles and the four menu slots. With no file argument the
    // parsed shell command is FileNew, which creates the Untitled document, frame and view.
    BOOL InitInstance() override
    {
        ++inits;
        SetRegistryKey("Vasquil Tests");
        LoadStdProfileSettings(4);
        AddDocTemplate(new CSingleDocTemplate(Frame, &TestDocument::Runtime, &TestFrame::Runtime, &TestView::Runtime));
        CCommandLineInfo info;
        ParseCommandLine(info);
        return ProcessShellCommand(info);
    }
    // A distinct value, 7, so the Run test can check that Run returns ExitInstance's result.
    int ExitInstance() override { return 7; }
    // Only the first pass of each idle period (count 0) is counted, so idles counts idle periods
    // rather than passes.
    BOOL OnIdle(long count) override
    {
        if (count == 0) ++idles;
        return CWinApp::OnIdle(count);
    }
    void OnFrame() { g_log.push_back("app frame"); }
    void OnApp()
    {
        g_log.push_back("app app");
        // SendMessage closes the frame before OnApp returns, so the frame and its menu or toolbar
        // can be destroyed while the click that ran the command is still being handled.
        if (appClosesAtOnce && m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
    }
    // Tests set this after InitInstance; it starts false so the routing test's AppCommand leaves
    // the frame open.
    bool appClosesAtOnce = false;  // App Command closes the main frame before it returns
    int inits = 0;
    int idles = 0;
};

class DocumentFrameTest : public ::testing::Test
{
protected:
    // The folder name joins the random seed and the test name so runs and tests don't collide, and
    // any leftovers from an earlier run are removed first. The registry key is set before the
    // settings are cleared so the same store that InitInstance uses starts empty, keeping one
    // test's recent files out of the next.
    void SetUp() override
    {
        RegisterTestResources();
        g_log.clear();
        folder_ = std::filesystem::temp_directory_path() /
                  ("vasquil-frame-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        app_ = std::make_unique<TestApp>();
        app_->SetRegistryKey("Vasquil Tests");
        app_->OpenSettings()->clear();
        ASSERT_TRUE(app_->InitInstance());
    }
    // The app is destroyed first and pending events are processed, so deferred deletions of its
    // windows run before the folder is removed.
    void TearDown() override
    {
        app_.reset();
        ProcessEvents();
        std::filesystem::remove_all(folder_);
    }

    // Writes "model" into the file unless create is false, which gives a path to a file that does
    // not exist. Any subfolder in name must already exist.
    std::filesystem::path File(const char* name, bool create = true) const
    {
        const std::filesystem::path path = folder_ / name;
        if (create) std::ofstream(path) << "model";
        return path;
    }
    // Returns null once the main frame has closed, and the helpers below depend on it, so callers
    // check Frame() or reopen first.
    TestFrame* Frame() const { return static_cast<TestFrame*>(app_->m_pMainWnd); }
    TestDocument* Document() const { return static_cast<TestDocument*>(app_->GetDocTemplate()->GetDocument()); }
    TestView* View() const { return static_cast<TestView*>(Frame()->GetActiveView()); }
    QString Caption() const { return Frame()->GetWidget()->windowTitle(); }
    // Index 0 is the File menu and index 1 the commands menu in the test resources.
    QMenu* Popup(int index) const { return Frame()->GetMenu()->GetSubMenu(index)->GetQMenu(); }
    // Returns the first plain item whose data holds the command id; separators and submenu entries
    // are skipped, and null means no such item.
    static QAction* Item(QMenu* menu, UINT id)
    {
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator() && !a->menu() && a->data().toUInt() == id) return a;
        }
        return nullptr;
    }
    // Reads keys File1 to File4 in the "Recent File List" group and skips empty ones, so the
    // result lists the saved recent files newest first.
    std::vector<std::filesystem::path> SavedRecentFiles() const
    {
        std::vector<std::filesystem::path> files;
        const auto settings = app_->OpenSettings();
        settings->beginGroup("Recent File List");
        for (int i = 1; i <= 4; ++i) {
            const QString file = settings->value(QStringLiteral("File%1").arg(i)).toString();
            if (!file.isEmpty()) files.emplace_back(file.toStdString());
        }
        return files;
    }

    std::filesystem::path folder_;
    std::unique_ptr<TestApp> app_;
};

}  // namespace

// Each command is mapped by two owners at most: ViewCommand by view and document, DocumentCommand
// by document and frame, FrameCommand by frame and app. Only the first owner on the route runs,
// and Unhandled runs nothing.
TEST_F(DocumentFrameTest, CommandsGoToTheViewTheDocumentTheFrameAndTheApplicationFirstHandlerWinning)
{
    struct Route
    {
        UINT command;
        std::vector<std::string> ran;
    };
    const Route routes[] = {
        {ViewCommand, {"view view"}},
        {DocumentCommand, {"document document"}},
        {FrameCommand, {"frame frame"}},
        {AppCommand, {"app app"}},
        {Unhandled, {}},
    };
    for (const Route& r : routes) {
        // Cleared per route so each expectation sees only that command's handlers.
        g_log.clear();
        Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(r.command, 0), 0);
        EXPECT_EQ(g_log, r.ran) << r.command;
    }
}

TEST_F(DocumentFrameTest, AMenuItemOrAToolbarButtonClickedMayOpenAFileOrCloseTheFrameUnderIt)
{
    struct Case {
        const char* what;
        int popup;
        UINT command;
        bool closes;
    };
    // After opening a then b, the recent list is b, a, so ID_FILE_MRU_FILE1 + 1 is a. Exit and
    // AppCommand, with appClosesAtOnce, both destroy the frame during the click.
    const Case cases[] = {
        {"a recent file", 0, ID_FILE_MRU_FILE1 + 1, false},
        {"Exit", 0, ID_APP_EXIT, true},
        {"a command that closes the frame at once", 1, AppCommand, true},
    };
    const std::filesystem::path a = File("a.tst");
    const std::filesystem::path b = File("b.tst");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that closed the frame leaves no main window, so a new app is built before the
        // next case.
        if (!Frame()) {
            app_ = std::make_unique<TestApp>();
            ASSERT_TRUE(app_->InitInstance());
        }
        app_->OpenDocumentFile(a);
        app_->OpenDocumentFile(b);
        app_->appClosesAtOnce = true;
        // QPointer turns null when the menu is deleted, which shows the menu went away after the
        // click finished rather than being left behind.
        QPointer<QMenu> popup(Popup(c.popup));
        EXPECT_TRUE(ChooseWithTheMouse(Frame()->GetMainWindow()->menuBar(), popup, c.command));
        ProcessEvents();
        EXPECT_EQ(Frame() == nullptr, c.closes);
        if (c.closes) {
            EXPECT_TRUE(popup.isNull());  // gone once it had done with the click
        } else {
            EXPECT_EQ(Document()->GetPathName(), a);
        }
    }

    // The same commands on a toolbar button.
    for (const UINT command : {ID_APP_EXIT, AppCommand}) {
        SCOPED_TRACE(command);
        if (!Frame()) {
            app_ = std::make_unique<TestApp>();
            ASSERT_TRUE(app_->InitInstance());
        }
        app_->appClosesAtOnce = true;
        CToolBar& bar = Frame()->toolbar;
        ASSERT_TRUE(bar.InsertButton(-1, command));
        // The idle update gives the new button its enabled state; without it the button could not
        // be clicked.
        Frame()->OnIdleUpdateCmdUI();
        auto* widget = qobject_cast<QToolBar*>(bar.GetWidget());
        // CommandToIndex finds the button's action, and widgetForAction gives the widget to click,
        // which is tracked by QPointer to see it deleted.
        QPointer<QWidget> button = widget->widgetForAction(widget->actions()[bar.CommandToIndex(command)]);
        ASSERT_FALSE(button.isNull());
        EXPECT_TRUE(ClickOutlived(button, button->rect().center()));
        ProcessEvents();
        EXPECT_EQ(Frame(), nullptr);
        EXPECT_TRUE(button.isNull());
    }
}

TEST(CommandPrompts, ACommandsStringSplitsIntoItsPromptAndItsTipAtTheFirstNewLine)
{
    struct Case {
        UINT id;
        const char* text;  // null: no string
        const char* prompt;
        const char* tip;
        const char* shortText;
    };
    // A string splits at its first newline: "Open a model\nOpen" gives prompt "Open a model" and
    // tip "Open". ShortText is the tip, or the prompt when the tip is empty. "One\nTwo\nThree"
    // keeps "Two\nThree" as its tip, and an id with no string gives three empty texts.
    static const Case cases[] = {
        {0x7F01, "Open a model\nOpen", "Open a model", "Open", "Open"},
        {0x7F02, "Only a prompt", "Only a prompt", "", "Only a prompt"},
        {0x7F03, "A prompt\n", "A prompt", "", "A prompt"},
        {0x7F04, "\nOnly a tip", "", "Only a tip", "Only a tip"},
        {0x7F05, "One\nTwo\nThree", "One", "Two\nThree", "Two\nThree"},
        {0x7F06, nullptr, "", "", ""},
    };
    // Static and filled only while empty, so a repeated run of this test registers the strings
    // once and their storage lasts for the whole program.
    static std::vector<StringResource> strings;
    if (strings.empty()) {
        for (const Case& c : cases) {
            if (c.text) strings.push_back({c.id, c.text});
        }
        RegisterResources({.strings = strings});
    }
    for (const Case& c : cases) {
        const CommandPrompt read = LoadCommandPrompt(c.id);
        EXPECT_EQ(read.prompt, c.prompt) << c.id;
        EXPECT_EQ(read.tip, c.tip) << c.id;
        EXPECT_EQ(read.ShortText(), c.shortText) << c.id;
    }
}

TEST_F(DocumentFrameTest, MenusTakeTheirStateFromUpdateHandlersBeforeTheyShow)
{
    // Emitting aboutToShow runs the menu's update pass without showing the menu.
    QMenu* commands = Popup(1);
    emit commands->aboutToShow();
    EXPECT_TRUE(Item(commands, ViewCommand)->isEnabled());
    EXPECT_TRUE(Item(commands, AppCommand)->isEnabled());
    EXPECT_FALSE(Item(commands, Unhandled)->isEnabled());  // no handler: grey
    EXPECT_FALSE(Item(commands, Disabled)->isEnabled());
    EXPECT_TRUE(Item(commands, Toggle)->isChecked());
    EXPECT_EQ(Item(commands, Renamed)->text(), QString::fromUtf8("New \u00B0Name"));
    EXPECT_FALSE(Item(commands, Renamed)->isEnabled());  // its text set, but no command handler
    // The submenu entry is the last action. Its enabled state comes from OnUpdatePopup with
    // m_pSubMenu set.
    QAction* popupEntry = commands->actions().last();
    ASSERT_NE(popupEntry->menu(), nullptr);
    EXPECT_TRUE(popupEntry->isEnabled());

    // A bare id as wParam is a menu-style command with a zero notification code; it flips toggled
    // to false.
    Frame()->SendMessage(WM_COMMAND, Toggle, 0);
    Frame()->popupOff = true;
    emit commands->aboutToShow();
    EXPECT_FALSE(Item(commands, Toggle)->isChecked());
    // With popupOff set, OnUpdatePopup greys the entry that leads to the submenu.
    EXPECT_FALSE(popupEntry->isEnabled());  // the popup's first item stands for the popup
    emit popupEntry->menu()->aboutToShow();
    // Inside the submenu m_pSubMenu is null, so OnUpdatePopup enables PopupFirst whatever popupOff
    // is.
    EXPECT_TRUE(Item(popupEntry->menu(), PopupFirst)->isEnabled());  // the item itself stays

    // The status-bar prompt is the command string's text before "\n".
    EXPECT_EQ(Item(commands, ViewCommand)->statusTip(), QStringLiteral("Do the view's command"));
}

TEST_F(DocumentFrameTest, ToolbarsTakeTheirStateWhenIdleAndShowTipsAndPrompts)
{
    // One idle pass with count 0 gives the toolbar buttons their states.
    app_->OnIdle(0);
    auto* bar = qobject_cast<QToolBar*>(Frame()->toolbar.GetWidget());
    ASSERT_NE(bar, nullptr);
    // The Toolbar resource gives six entries, one of them a separator at index 2.
    EXPECT_EQ(Frame()->toolbar.GetCount(), 6);
    EXPECT_EQ(Frame()->toolbar.GetItemID(2), ID_SEPARATOR);
    for (QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        const UINT id = a->data().toUInt();
        // Unhandled greys for want of a handler and Disabled through its update handler; every
        // other button is enabled.
        const bool enabled = id != Unhandled && id != Disabled;
        EXPECT_EQ(a->isEnabled(), enabled) << id;
        if (id == ViewCommand) {
            EXPECT_EQ(a->toolTip(), QStringLiteral("View Command"));
            EXPECT_EQ(a->statusTip(), QStringLiteral("Do the view's command"));
        }
    }
    EXPECT_EQ(Frame()->status.GetPaneText(0), "Ready");
    Frame()->SetMessageText("Converting HEC-RAS Geometry...");
    EXPECT_EQ(Frame()->status.GetPaneText(0), "Converting HEC-RAS Geometry...");

    // Fly-by: while the pointer is on a menu item or button its prompt shows, then the pane again.
    auto* statusBar = qobject_cast<QStatusBar*>(Frame()->status.GetWidget());
    // A status-tip event sent to the frame shows the prompt as the bar's passing message. An empty
    // tip clears it, and pane 0 keeps the text SetMessageText gave it.
    QStatusTipEvent onItem(Item(Popup(1), ViewCommand)->statusTip());
    QCoreApplication::sendEvent(Frame()->GetWidget(), &onItem);
    EXPECT_EQ(statusBar->currentMessage(), QStringLiteral("Do the view's command"));
    QStatusTipEvent away{QString()};
    QCoreApplication::sendEvent(Frame()->GetWidget(), &away);
    EXPECT_EQ(statusBar->currentMessage(), QString());
    EXPECT_EQ(Frame()->status.GetPaneText(0), "Converting HEC-RAS Geometry...");

    // The status bar's own command hides and shows it, ticked while it shows.
    CCmdUI state;
    state.m_nID = ID_VIEW_STATUS_BAR;
    state.DoUpdate(Frame(), TRUE);
    EXPECT_EQ(state.m_check, 1);
    // The command hides the bar, so the next update unchecks the item but leaves it enabled.
    Frame()->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
    EXPECT_FALSE(Frame()->status.IsWindowVisible());
    state.DoUpdate(Frame(), TRUE);
    EXPECT_EQ(state.m_check, 0);
    EXPECT_EQ(state.m_enabled, true);
}

TEST_F(DocumentFrameTest, AcceleratorsRunEnabledCommandsOnly)
{
    // Key clicks reach the frame's accelerators only when its window is active, so the test waits
    // for that first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()->GetWidget()));
    // Ctrl+Shift+A is the AppCommand accelerator, and the log shows that only the app's handler
    // ran.
    QTest::keyClick(Frame()->GetWidget(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(g_log, std::vector<std::string>{"app app"});
    g_log.clear();
    QTest::keyClick(Frame()->GetWidget(), Qt::Key_F7);  // handled, but its update handler disables it
    Frame()->SendMessage(WM_COMMAND, Disabled, 0);     // the same from a menu or toolbar
    EXPECT_TRUE(g_log.empty());
}

TEST_F(DocumentFrameTest, TheTemplateMakesOneDocumentFrameAndViewAndNamesTheCaption)
{
    // The caption is the document title, " - ", then the application name.
    EXPECT_EQ(Caption(), QStringLiteral("Untitled - Vasquil Test"));
    EXPECT_EQ(Document()->GetTitle(), "Untitled");
    EXPECT_TRUE(Frame()->IsWindowVisible());
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->GetDocument(), Document());
    EXPECT_EQ(View()->initialUpdates, 1);
    TestDocument* document = Document();

    const std::filesystem::path river = File("river.tst");
    // The single-document template reuses its one document for a new file and runs the view's
    // initial update again, so the count goes from 1 to 2.
    ASSERT_EQ(app_->OpenDocumentFile(river), document);  // the same document, opened again
    EXPECT_EQ(Caption(), QStringLiteral("river.tst - Vasquil Test"));
    EXPECT_EQ(View()->initialUpdates, 2);
    EXPECT_EQ(SavedRecentFiles(), std::vector<std::filesystem::path>{river});

    // A file that does not open leaves the document, its caption and the list as they were.
    EXPECT_EQ(app_->OpenDocumentFile(File("missing.tst", false)), nullptr);
    EXPECT_EQ(Document(), document);
    EXPECT_EQ(Document()->GetPathName(), river);
    EXPECT_EQ(Caption(), QStringLiteral("river.tst - Vasquil Test"));
    EXPECT_EQ(View()->initialUpdates, 2);
    EXPECT_EQ(SavedRecentFiles(), std::vector<std::filesystem::path>{river});

    // UpdateAllViews repaints the views: their paint draws.
    const int draws = View()->draws;
    Document()->UpdateAllViews(nullptr);
    // Events are processed so the repaint that UpdateAllViews asks for reaches OnDraw before the
    // count is compared.
    ProcessEvents();
    EXPECT_GT(View()->draws, draws);
}

TEST_F(DocumentFrameTest, RecentFilesFillTheMenuOpenAndLeaveWhenTheyNoLongerOpen)
{
    QMenu* file = Popup(0);
    // With no recent files the first slot is a greyed "Recent File" placeholder.
    emit file->aboutToShow();
    QAction* placeholder = Item(file, ID_FILE_MRU_FILE1);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->text(), QStringLiteral("Recent File"));
    EXPECT_FALSE(placeholder->isEnabled());

    const std::filesystem::path a = File("a.tst");
    const std::filesystem::path b = File("b & c.tst");
    app_->OpenDocumentFile(a);
    app_->OpenDocumentFile(b);
    emit file->aboutToShow();
    ASSERT_NE(Item(file, ID_FILE_MRU_FILE1 + 1), nullptr);
    // Newest comes first, each entry is numbered with a mnemonic, and "&" in a name is doubled so
    // it is shown rather than taken as a mnemonic.
    EXPECT_EQ(Item(file, ID_FILE_MRU_FILE1)->text(), QStringLiteral("&1 b && c.tst"));  // the name, its & doubled
    EXPECT_EQ(Item(file, ID_FILE_MRU_FILE1 + 1)->text(), QStringLiteral("&2 a.tst"));
    EXPECT_TRUE(Item(file, ID_FILE_MRU_FILE1 + 1)->isEnabled());
    EXPECT_EQ(Item(file, ID_FILE_MRU_FILE1 + 2), nullptr);

    // Slot 2 is a. Opening it moves a to the front, so the saved list becomes a, b.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1, 0);
    EXPECT_EQ(Document()->GetPathName(), a);
    EXPECT_EQ(SavedRecentFiles(), (std::vector<std::filesystem::path>{a, b}));

    std::filesystem::remove(b);
    // Slot 2 is now b, which no longer exists. The open fails, b leaves both the saved and the
    // in-memory list, and the document stays on a.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1, 0);
    EXPECT_EQ(Document()->GetPathName(), a);
    EXPECT_EQ(SavedRecentFiles(), std::vector<std::filesystem::path>{a});
    EXPECT_EQ(app_->GetRecentFiles(), std::vector<std::filesystem::path>{a});
}

TEST_F(DocumentFrameTest, RecentFilesShowTheirNamesAndTheirFoldersWhereTwoShareAName)
{
    for (const char* sub : {"one", "two", "a much longer folder name than thirty characters"})
        std::filesystem::create_directories(folder_ / sub);
    const std::filesystem::path one = File("one/river.tst");
    const std::filesystem::path two = File("two/river.tst");
    const std::filesystem::path lake = File("a much longer folder name than thirty characters/lake.tst");
    const std::filesystem::path pond = File("pond.tst");
    // Opened as one, lake, pond, two, so the list reads newest first: two, pond, lake, one.
    for (const std::filesystem::path& p : {one, lake, pond, two}) ASSERT_NE(app_->OpenDocumentFile(p), nullptr);

    QMenu* file = Popup(0);
    const auto texts = [&] {
        emit file->aboutToShow();
        QStringList shown;
        for (UINT i = 0; i < 4; ++i)
            if (QAction* a = Item(file, ID_FILE_MRU_FILE1 + i)) shown << a->text();
        return shown;
    };
    const QString base = QString::fromStdString(folder_.string());
    // Short and long paths alike: the name; the two rivers with their folders.
    EXPECT_EQ(texts(), (QStringList{"&1 river.tst (" + base + "/two)", "&2 pond.tst", "&3 lake.tst",
                                    "&4 river.tst (" + base + "/one)"}));
    // Once one river has left the list, the other is known by its name alone.
    std::filesystem::remove(two);
    // Slot 1 is the deleted two, so its open fails and it drops out. The remaining river then has
    // a unique name and is shown without its folder.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1, 0);
    EXPECT_EQ(texts(), (QStringList{"&1 pond.tst", "&2 lake.tst", "&3 river.tst"}));
}

TEST_F(DocumentFrameTest, FileDialogsStartInTheDocumentsFolderElseThatOfTheLastFileChosen)
{
    for (const char* sub : {"one", "two"}) std::filesystem::create_directories(folder_ / sub);
    const std::filesystem::path river = File("one/river.tst");
    const std::filesystem::path lake = File("two/lake.tst");
    FileDialogProvider files;
    // Each call queues one cancel, sends the command and returns the folder of the latest dialog
    // request, or an empty path if none was made.
    const auto startsIn = [&](UINT command) {
        files.answers.push_back(std::nullopt);  // cancelled
        Frame()->SendMessage(WM_COMMAND, command, 0);
        return files.requests.empty() ? std::filesystem::path() : files.requests.back().initialFolder;
    };
    // Nothing chosen yet, no file, no recent file: the home folder, not the working folder.
    const std::filesystem::path home = QDir::homePath().toStdString();
    EXPECT_EQ(startsIn(ID_FILE_OPEN), home);

    files.answers.push_back(river);
    Frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    ASSERT_EQ(Document()->GetPathName(), river);
    EXPECT_EQ(startsIn(ID_FILE_OPEN), folder_ / "one");
    EXPECT_EQ(startsIn(ID_FILE_SAVE_AS), folder_ / "one");

    // A file chosen elsewhere: the document's folder still comes first ...
    CFileDialog other(TRUE);
    files.answers.push_back(lake);
    // Another dialog choosing lake records it as the last file chosen, but that does not come
    // before the open document's own folder.
    ASSERT_EQ(other.DoModal(), IDOK);
    EXPECT_EQ(startsIn(ID_FILE_OPEN), folder_ / "one");
    // ... and without a document file, the last file's folder; a folder picker alike.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    ASSERT_TRUE(Document()->GetPathName().empty());
    EXPECT_EQ(startsIn(ID_FILE_OPEN), folder_ / "two");
    CFolderPickerDialog picker;
    files.answers.push_back(std::nullopt);
    picker.DoModal();
    EXPECT_EQ(files.requests.back().initialFolder, folder_ / "two");
    // A folder that is gone is passed over: the newest recent file's folder.
    std::filesystem::remove_all(folder_ / "two");
    // With two removed, the newest recent file, river, supplies the folder.
    EXPECT_EQ(startsIn(ID_FILE_OPEN), folder_ / "one");
    // A dialog given a folder of its own starts there.
    CFileDialog given(TRUE);
    given.m_initialFolder = "/data/runs";
    files.answers.push_back(std::nullopt);
    given.DoModal();
    EXPECT_EQ(files.requests.back().initialFolder, "/data/runs");
}

TEST_F(DocumentFrameTest, SaveAsAsksForANameAddsTheExtensionAndAsksBeforeReplacing)
{
    FileDialogProvider files;
    MessageBoxSink boxes;
    const std::filesystem::path existing = File("existing.tst");

    // A new name without extension: the template's extension is added.
    files.answers = {folder_ / "fresh"};
    Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
    ASSERT_EQ(files.requests.size(), 1u);
    const FileDialogRequest& request = files.requests[0];
    EXPECT_EQ(request.kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(request.defaultExtension, "tst");
    EXPECT_EQ(request.initialFile, "Untitled");
    EXPECT_EQ(request.flags, DWORD(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0], (std::pair<std::string, std::string>{"Test Files (*.tst)", "*.tst"}));
    EXPECT_EQ(request.filters[1], (std::pair<std::string, std::string>{"All Files (*.*)", "*.*"}));
    EXPECT_EQ(Document()->GetPathName(), folder_ / "fresh.tst");
    EXPECT_EQ(Caption(), QStringLiteral("fresh.tst - Vasquil Test"));
    EXPECT_TRUE(boxes.shown.empty());

    // An existing file: No goes back to the dialog (cancelled here), Yes replaces it.
    g_log.clear();
    // The first Save As gets existing, is answered No, returns to the dialog and is cancelled by
    // the empty answer, so nothing is saved. The second gets existing, is answered Yes and saves,
    // making two questions in all.
    files.answers = {existing, std::nullopt, existing};
    boxes.answers = {IDNO, IDYES};
    Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
    EXPECT_TRUE(g_log.empty());
    Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"save existing.tst"});
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "existing.tst already exists.\nDo you want to replace it?");
    EXPECT_EQ(boxes.shown[0].buttons, MB_YESNO);

    // Save with a file writes it without a dialog.
    g_log.clear();
    // Once the document has a path, Save writes to it without a new dialog request.
    const std::size_t asked = files.requests.size();
    Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"save existing.tst"});
    EXPECT_EQ(files.requests.size(), asked);
}

TEST_F(DocumentFrameTest, OpenAndTheCommandLineOpenThroughTheTemplate)
{
    FileDialogProvider files;
    const std::filesystem::path chosen = File("chosen.tst");
    files.answers = {chosen};
    Frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].kind, FileDialogRequest::Kind::Open);
    EXPECT_TRUE(files.requests[0].flags & OFN_FILEMUSTEXIST);
    EXPECT_EQ(files.requests[0].filters.at(0).second, "*.tst");
    EXPECT_EQ(Document()->GetPathName(), chosen);
    // The answer queue is empty, so the dialog cancels and the document keeps its file.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);  // cancelled: nothing changes
    EXPECT_EQ(Document()->GetPathName(), chosen);

    CCommandLineInfo open;
    open.m_nShellCommand = CCommandLineInfo::FileOpen;
    open.m_strFileName = File("argument.tst");
    // ProcessShellCommand reports whether the FileOpen worked: true for an existing file, false
    // for an absent one.
    EXPECT_TRUE(app_->ProcessShellCommand(open));
    EXPECT_EQ(Document()->GetPathName(), open.m_strFileName);
    open.m_strFileName = File("absent.tst", false);
    EXPECT_FALSE(app_->ProcessShellCommand(open));

    CCommandLineInfo parsed;
    app_->ParseCommandLine(parsed);  // the test program has no file argument
    EXPECT_EQ(parsed.m_nShellCommand, CCommandLineInfo::FileNew);
}

TEST_F(DocumentFrameTest, FilesDroppedOnTheFrameOpen)
{
    const std::filesystem::path dropped = File("dropped.tst");
    // Drops are taken only after DragAcceptFiles(TRUE). The enter event must be accepted before
    // the drop opens the file through the template.
    Frame()->DragAcceptFiles(TRUE);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped.string()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Frame()->GetWidget(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Frame()->GetWidget(), &drop);
    EXPECT_EQ(Document()->GetPathName(), dropped);
    EXPECT_TRUE(drop.isAccepted());
}

TEST_F(DocumentFrameTest, TheToolbarLayoutIsKeptFromOneFrameToTheNext)
{
    auto* window = Frame()->GetMainWindow();
    auto* bar = qobject_cast<QToolBar*>(Frame()->toolbar.GetWidget());
    // The toolbar is moved to the left area. The layout saved when the frame closes must bring it
    // back there in the next frame.
    window->addToolBar(Qt::LeftToolBarArea, bar);
    ASSERT_EQ(window->toolBarArea(bar), Qt::LeftToolBarArea);
    app_->CloseAllDocuments(FALSE);  // the frame goes and saves its layout
    EXPECT_EQ(app_->m_pMainWnd, nullptr);

    // No frame is left, so the template opens an untitled document with a new frame, which
    // restores the saved layout.
    ASSERT_NE(app_->GetDocTemplate()->OpenDocumentFile(std::nullopt), nullptr);
    auto* again = qobject_cast<QToolBar*>(Frame()->toolbar.GetWidget());
    EXPECT_EQ(Frame()->GetMainWindow()->toolBarArea(again), Qt::LeftToolBarArea);
}

TEST_F(DocumentFrameTest, ContextMenusAreChosenThroughTheOwnersRouting)
{
    PopupMenuChooser chooser;
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(ContextMenu));
    CMenu* edit = menu.GetSubMenu(0);
    ASSERT_NE(edit, nullptr);
    // The chooser answers Copy for the first tracking and Paste for the second.
    chooser.answers = {ID_EDIT_COPY, ID_EDIT_PASTE};
    // With the view as owner, Copy runs the view's OnCopy through the normal routing.
    EXPECT_TRUE(edit->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 100, 200, View()));
    EXPECT_EQ(g_log, std::vector<std::string>{"view copy"});
    ASSERT_EQ(chooser.requests.size(), 1u);
    const PopupMenuRequest& request = chooser.requests[0];
    EXPECT_EQ(request.point, CPoint(100, 200));
    ASSERT_EQ(request.items.size(), 2u);
    EXPECT_TRUE(request.items[0].enabled);
    EXPECT_FALSE(request.items[1].enabled);  // Paste: no handler in the view or its document
    // Choosing a greyed command chooses nothing.
    EXPECT_EQ(edit->TrackPopupMenu(TPM_RETURNCMD, 0, 0, View()), 0u);
    EXPECT_EQ(g_log.size(), 1u);
}

namespace {

// A modeless dialog that refuses to close, as a run dialog does while its run goes on.
class BusyDialog : public CDialog
{
public:
    BusyDialog() : CDialog(TestIds::RunDialog) {}
    // An empty OnCancel keeps the dialog open on cancel or close requests.
    void OnCancel() override {}
};

}  // namespace

TEST(Application, RunDrivesStartUpTheLoopWithIdleAndEndsWithTheMainWindowWhateverElseIsOpen)
{
    RegisterTestResources();
    struct Ending
    {
        std::function<void(CWnd*)> end;
        bool dialogRefusesToClose;
    };
    // File > Exit ends the program with its main window, even while a dialog refuses to close.
    // Qt's quit (the desktop session ending) first asks every window to close; a modeless
    // dialog that closes by hiding must not keep the program running.
    const Ending endings[] = {
        {[](CWnd* main) { main->PostMessage(WM_COMMAND, ID_APP_EXIT, 0); }, true},
        {[](CWnd*) { QCoreApplication::quit(); }, false},
    };
    for (const Ending& ending : endings) {
        // Each ending gets its own app, dialogs and timers. The lambdas capture them by reference,
        // and they stay alive until Run returns within this iteration.
        TestApp app;
        app.SetRegistryKey("Vasquil Tests");
        app.OpenSettings()->clear();
        BusyDialog busy;
        CDialog plain(TestIds::RunDialog);
        CDialog& open = ending.dialogRefusesToClose ? static_cast<CDialog&>(busy) : plain;
        // Set before Run so that it fires inside Run's loop, after start-up has made the main
        // window.
        QTimer::singleShot(50, [&app, &open, &ending] {
            ASSERT_NE(app.m_pMainWnd, nullptr);
            ASSERT_TRUE(open.Create(TestIds::RunDialog));
            ending.end(app.m_pMainWnd);
        });
        bool hung = false;
        // After 5 seconds the watchdog makes the loop exit with 99 and sets hung, so a loop that
        // never ends fails the checks instead of blocking the test run.
        QTimer::singleShot(5000, [&hung] {  // a hang fails the test instead of blocking it
            hung = true;
            QCoreApplication::exit(99);
        });
        char name[] = "platform_tests";
        char* argv[] = {name, nullptr};
        // Run returns ExitInstance's 7. The checks show InitInstance ran once, idle ran, and the
        // main window is gone.
        EXPECT_EQ(app.Run(1, argv), 7);
        EXPECT_FALSE(hung);
        EXPECT_EQ(app.inits, 1);
        EXPECT_GT(app.idles, 0);
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        // Deferred deletions from this app are processed before the next iteration builds another.
        ProcessEvents();
    }
}

TEST(MessageBoxes, TheSinkRecordsAndAnswersWithTheFirstButtonOrNoToTheSaveQuestionByDefault)
{
    MessageBoxSink sink;
    struct Case
    {
        UINT type;
        int answer;
        UINT icon;  // AfxMessageBox adds one when the type has none
    };
    // With no queued answer, the sink gives the first button. The one exception is MB_YESNOCANCEL,
    // which gets IDNO so that nothing is saved unasked. A type without an icon gets exclamation or
    // question, except the retry kinds, and an icon already given is kept.
    const Case cases[] = {
        {MB_OK, IDOK, MB_ICONEXCLAMATION},
        {MB_OKCANCEL, IDOK, MB_ICONEXCLAMATION},
        {MB_YESNO, IDYES, MB_ICONQUESTION},
        {MB_YESNOCANCEL, IDNO, MB_ICONQUESTION},  // the save question: nothing saved unasked
        {MB_RETRYCANCEL, IDRETRY, 0},
        {MB_ABORTRETRYIGNORE, IDABORT, 0},
        {MB_YESNO | MB_ICONSTOP, IDYES, MB_ICONSTOP},
    };
    for (const Case& c : cases) EXPECT_EQ(AfxMessageBox("Are you sure you want to close?", c.type), c.answer);
    ASSERT_EQ(sink.shown.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // MB_TYPEMASK keeps only the button bits, so MB_YESNO | MB_ICONSTOP is recorded as
        // MB_YESNO with the icon kept apart.
        EXPECT_EQ(sink.shown[i].buttons, cases[i].type & MB_TYPEMASK);
        EXPECT_EQ(sink.shown[i].icon, cases[i].icon);
        EXPECT_EQ(sink.shown[i].text, "Are you sure you want to close?");
    }
    // A queued answer comes before the default, so the Yes/No question gets IDNO.
    sink.answers = {IDNO};
    EXPECT_EQ(AfxMessageBox("Save?", MB_YESNO), IDNO);
    {
        MessageBoxSink inner;  // the newest sink answers, and the older one returns after it
        AfxMessageBox("inner");
        EXPECT_EQ(inner.shown.size(), 1u);
    }
    AfxMessageBox("outer");
    EXPECT_EQ(sink.shown.back().text, "outer");
}

TEST(FileDialogs, TheProviderRecordsTheRequestAndAnswersAPathOrCancel)
{
    FileDialogProvider provider;
    // The filter string pairs a description with a pattern, split at "|" and ended by "||". The
    // flags value is recorded unchanged.
    CFileDialog open(TRUE, "db", nullptr, 6150, "SQLite database files (*.db)|*.DB|All Files|*.*||");
    open.m_title = "Load Database";
    open.m_initialFolder = "/data/runs";
    provider.answers = {std::filesystem::path("/data/runs/solution.db")};
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName(), "/data/runs/solution.db");
    const FileDialogRequest& r = provider.requests.at(0);
    EXPECT_EQ(r.kind, FileDialogRequest::Kind::Open);
    EXPECT_EQ(r.title, "Load Database");
    EXPECT_EQ(r.initialFolder, "/data/runs");
    EXPECT_EQ(r.flags, 6150u);
    EXPECT_EQ(r.filters, (std::vector<std::pair<std::string, std::string>>{{"SQLite database files (*.db)", "*.DB"},
                                                                           {"All Files", "*.*"}}));
    // Once the answer queue is used up, the provider cancels.
    EXPECT_EQ(open.DoModal(), IDCANCEL);  // no answer left: Cancel

    // The folder passed to the constructor becomes the request's initial folder.
    CFolderPickerDialog folder("/data");
    folder.m_title = "Please select a folder for storing Vasquil files.";
    provider.answers = {std::filesystem::path("/data/states")};
    ASSERT_EQ(folder.DoModal(), IDOK);
    EXPECT_EQ(folder.GetPathName(), "/data/states");
    EXPECT_EQ(provider.requests.back().kind, FileDialogRequest::Kind::Folder);
    EXPECT_EQ(provider.requests.back().title, "Please select a folder for storing Vasquil files.");
    EXPECT_EQ(provider.requests.back().initialFolder, "/data");

    // Two description and pattern pairs give two entries, even with a space before the second
    // description; an empty string gives none.
    EXPECT_EQ(ParseFileFilter("Nutrients Files (*.nu)|*.NU| Heavy Metal Files (*.hm)|*.HM||").size(), 2u);
    EXPECT_TRUE(ParseFileFilter("").empty());
}

namespace {

// The contents of a file, empty when it cannot be read.
std::string Contents(const std::filesystem::path& path)
{
    std::ifstream in(path);
    // A stream that failed to open yields an empty range, which gives the empty result.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(DocumentFrameTest, TheCaptionMarksAModifiedDocumentAndASaveOrAnOpenClearsIt)
{
    const std::filesystem::path river = File("river.tst");
    ASSERT_NE(app_->OpenDocumentFile(river), nullptr);
    EXPECT_FALSE(Document()->IsModified());
    // Setting the modified flag puts "*" before the caption's title, and a successful save removes
    // it.
    Document()->SetModifiedFlag();
    EXPECT_TRUE(Document()->IsModified());
    EXPECT_EQ(Caption(), QStringLiteral("*river.tst - Vasquil Test"));
    Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_FALSE(Document()->IsModified());
    EXPECT_EQ(Caption(), QStringLiteral("river.tst - Vasquil Test"));

    // A save that fails keeps the mark; so does a file that does not open.
    Document()->SetModifiedFlag();
    Document()->failSave = true;
    Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_TRUE(Document()->IsModified());
    {
        // A modified document asks before a new open. The sink, scoped here, answers No, and then
        // the absent file fails to open, leaving the document and its mark.
        MessageBoxSink boxes;
        boxes.answers = {IDNO};
        EXPECT_EQ(app_->OpenDocumentFile(File("absent.tst", false)), nullptr);
    }
    EXPECT_EQ(Caption(), QStringLiteral("*river.tst - Vasquil Test"));
    Document()->SetModifiedFlag(FALSE);
    EXPECT_EQ(Caption(), QStringLiteral("river.tst - Vasquil Test"));
}

// Every way the document is replaced or closed asks before it drops a modified document:
// Yes saves first (and a failed save stops it), No drops the changes, Cancel does nothing.
TEST_F(DocumentFrameTest, TheSaveQuestionComesBeforeNewOpenADropARecentFileAndClosing)
{
    // Each action is run against each outcome below, five by five, on a document reopened as
    // river.tst.
    struct Action
    {
        const char* name;
        std::function<void(const std::filesystem::path& other)> run;
        // When true, a successful action leaves the document on other.tst; otherwise it leaves it
        // with no path (New) or closes the frame.
        bool replaces;  // the document gets another file (else: New or closing)
    };
    const Action actions[] = {
        {"new", [this](const std::filesystem::path&) { Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW, 0); },
         false},
        {"open",
         [this](const std::filesystem::path& other) {
             FileDialogProvider files;
             files.answers = {other};
             Frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
         },
         true},
        {"drop",
         [this](const std::filesystem::path& other) {
             std::vector<std::filesystem::path> dropped{other};
             Frame()->SendMessage(WM_DROPFILES, WPARAM(&dropped), 0);
         },
         true},
        {"recent",
         [this](const std::filesystem::path&) {
             Frame()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1, 0);
         },
         true},
        {"close", [this](const std::filesystem::path&) { Frame()->SendMessage(WM_CLOSE); }, false},
    };
    enum Outcome { Unmodified, Yes, No, Cancel, YesSaveFails };
    struct Case
    {
        Outcome outcome;
        bool goesOn;              // the action was carried out
        const char* fileAfter;    // what the document's file holds afterwards
    };
    // The river file holds "saved" only when Yes was answered and the save worked. Cancel and a
    // failed save both stop the action, leaving the document modified.
    const Case cases[] = {
        {Unmodified, true, "model"},
        {Yes, true, "saved"},
        {No, true, "model"},
        {Cancel, false, "model"},
        {YesSaveFails, false, "model"},
    };
    for (const Action& action : actions) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(action.name) + " outcome " + std::to_string(c.outcome));
            // A "close" case destroys the frame, so the template makes a new untitled one before
            // Document() is used.
            if (!app_->m_pMainWnd) {
                ASSERT_NE(app_->GetDocTemplate()->OpenDocumentFile(std::nullopt), nullptr);
            }
            // The flag is cleared so opening river below asks no question that would use up the
            // answer queued for the action.
            Document()->SetModifiedFlag(FALSE);  // the last case's changes are dropped
            // Both files are rewritten as "model" each round, which undoes earlier saves. Other is
            // opened before river, so recent slot 2 is other.
            const std::filesystem::path other = File("other.tst");
            const std::filesystem::path river = File("river.tst");
            ASSERT_NE(app_->OpenDocumentFile(river), nullptr);  // the recent files: river, other
            TestDocument* document = Document();
            MessageBoxSink boxes;
            if (c.outcome != Unmodified) document->SetModifiedFlag();
            document->failSave = c.outcome == YesSaveFails;
            // No gives IDNO and Cancel IDCANCEL; Yes, YesSaveFails and Unmodified all get IDYES,
            // which goes unused when nothing is modified.
            boxes.answers = {c.outcome == No ? IDNO : c.outcome == Cancel ? IDCANCEL : IDYES};
            action.run(other);

            if (c.outcome == Unmodified) {
                EXPECT_TRUE(boxes.shown.empty());
            } else {
                ASSERT_FALSE(boxes.shown.empty());
                EXPECT_EQ(boxes.shown[0].text, "Save changes to river.tst?");
                EXPECT_EQ(boxes.shown[0].buttons, UINT(MB_YESNOCANCEL));
            }
            EXPECT_EQ(Contents(river), c.fileAfter);
            const bool closed = app_->m_pMainWnd == nullptr;
            // A stopped action leaves the same document with river as its path, still modified and
            // with the marked caption.
            if (!c.goesOn) {
                ASSERT_FALSE(closed);
                EXPECT_EQ(Document(), document);
                EXPECT_EQ(Document()->GetPathName(), river);
                EXPECT_TRUE(Document()->IsModified());
                EXPECT_EQ(Caption(), QStringLiteral("*river.tst - Vasquil Test"));
                continue;
            }
            // A close that went on leaves no main window, and there is no document to check.
            if (std::string(action.name) == "close") {
                EXPECT_TRUE(closed);
                continue;
            }
            ASSERT_FALSE(closed);
            EXPECT_FALSE(Document()->IsModified());
            // An action that went on leaves an unmodified document on other.tst, or with no path
            // after New.
            EXPECT_EQ(Document()->GetPathName(), action.replaces ? other : std::filesystem::path());
        }
    }
}

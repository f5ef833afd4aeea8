// The program's start-up, its main frame (menus, toolbars, status bar, pane menu and the
// customising dialog), the question before it closes, and what it keeps from one run to the
// next; the program runs headless with the hooks playing the user.
#include "AppTestSupport.h"
#include "PlaceholderView.h"

#include "app/AboutDlg.h"
#include "app/MainFrm.h"
#include "app/VasquilApp.h"
#include "platform/DocTemplate.h"
#include "platform/DocView.h"
#include "platform/Resources.h"
#include "platform/TestHooks.h"
#include "platform/ToolbarCustomize.h"
#include "resources/ResourceIds.h"
#include "tests/platform/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

using namespace app_test;

// Each test builds its own application, and settings are wiped before every test, so anything a
// test stores, such as toolbar layout or recent files, can only come back later within that same
// test.
class MainFrameTest : public ::testing::Test
{
protected:
    // SetUp runs once per test, so two starts inside one test share whatever the first run saved;
    // the restart test relies on this.
    void SetUp() override { ClearProgramSettings(); }
    void TearDown() override
    {
        // The application is destroyed first, then the events it left queued are drained, so none
        // of them run during the next test.
        app_.reset();
        ProcessEvents();
    }

    // Starts the program; the About box is closed with OK by aboutScript's end.
    void Start(BOOL hiColorIcons = TRUE, std::function<void(CDialog&)> aboutScript = {})
    {
        // The view class passed in is what the frame's document template creates; a class that
        // cannot be made makes InitInstance fail, as a later test shows.
        app_ = std::make_unique<CVasquilApp>(&CPlaceholderView::Runtime);
        // This must be set before InitInstance, because start-up picks the Standard toolbar's
        // image strip from this flag (see the image test).
        app_->HiColorIcons = hiColorIcons;
        // The script is queued before InitInstance because start-up shows the About box modally.
        // The interceptor runs it on that box, and the OK click after the caller's part ends the
        // modal loop so InitInstance can return.
        about_.scripts.push_back([aboutScript](CDialog& dialog) {
            if (aboutScript) aboutScript(dialog);
            static_cast<CButton*>(dialog.GetDlgItem(IDOK))->Click();
        });
        // ASSERT inside a void helper returns only from Start; gtest still records the fatal
        // failure, but the calling test body carries on.
        ASSERT_TRUE(app_->InitInstance());
        ASSERT_NE(Frame(), nullptr);
    }
    // This is null both when no application exists and when the frame has closed, because a
    // successful exit clears m_pMainWnd, as the exit tests check.
    CMainFrame* Frame() const { return app_ ? static_cast<CMainFrame*>(app_->m_pMainWnd) : nullptr; }
    QMainWindow* Window() const { return Frame()->GetMainWindow(); }

    // Records the id of every modal dialog shown and runs the queued scripts in order; it lives
    // for the whole test, so it catches the About box shown during start-up.
    ModalDialogInterceptor about_;
    std::unique_ptr<CVasquilApp> app_;
};

// Chooses item id of the menu bar's popup titled popupText with the mouse; the popup outlives
// the click, whatever the command does.
void ChooseWithTheMouse(CFrameWnd* frame, const char* popupText, UINT id)
{
    // The popup is looked up by its exact title, mnemonic ampersand included, e.g. "&File".
    QMenu* popup = MenuBarPopup(*frame, popupText);
    ASSERT_NE(popup, nullptr);
    // Calls the support overload that clicks the entry; the EXPECT fails the test when the item
    // could not be chosen.
    EXPECT_TRUE(ChooseWithTheMouse(frame->GetMainWindow()->menuBar(), popup, id));
}

TEST_F(MainFrameTest, StartUpShowsTheFrameWithItsBarsThenTheAboutBoxOnce)
{
    // Set inside the About script, which runs while InitInstance is still blocked in the modal
    // box.
    bool frameShownFirst = false;
    std::string caption;
    std::vector<std::string> texts;
    Start(TRUE, [&](CDialog& dialog) {
        // Read while the About box is up, so it is true only if the main frame was already visible
        // before the box appeared.
        frameShownFirst = AfxGetMainWnd() && AfxGetMainWnd()->IsWindowVisible();
        caption = dialog.GetWindowText();
        for (int id : {IDC_ABOUT_PURPOSE, IDC_ABOUT_UPDATED}) texts.push_back(dialog.GetDlgItem(id)->GetWindowText());
        // Both picture labels must carry a loaded pixmap; an image that failed to load would leave
        // a null pixmap.
        for (int id : {IDC_ABOUT_PICTURE, IDC_ABOUT_ICON}) {
            auto* picture = qobject_cast<QLabel*>(dialog.GetDlgItem(id)->GetWidget());
            EXPECT_FALSE(picture->pixmap().isNull()) << id;
        }
    });
    // Exactly one modal dialog appears during start-up, and it is the About box.
    EXPECT_EQ(about_.shown, std::vector<UINT>{IDD_ABOUTBOX});
    EXPECT_TRUE(frameShownFirst);
    EXPECT_EQ(caption, "About Vasquil");
    EXPECT_EQ(texts, (std::vector<std::string>{"Vasquil for Modelling Natural and Rectangular Channels - Open Water Conditions, "
                                               "Static Ice Conditions, and Thermal Ice Processes ",
                                               "Last Updated: April 29, 2024"}));
    // A new empty document gives "Untitled" in the caption.
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Untitled - Vasquil"));
    EXPECT_FALSE(Window()->windowIcon().isNull());

    // The menu bar's popups, in order.
    QStringList popups;
    // The menu bar's top-level actions carry the popup titles, ampersands included.
    for (QAction* entry : Window()->menuBar()->actions()) popups << entry->text();
    EXPECT_EQ(popups, (QStringList{"&File", "&Edit", "&View", "&Display", "&Node Table", "&Simulation", "&Water Quality", "&Help"}));

    // Four toolbars with their titles and buttons; the status bar's four panes.
    struct Bar
    {
        const CToolBar* bar;
        const char* title;
        std::vector<UINT> buttons;
    };
    // ID_SEPARATOR entries mark the gaps between button groups, in the order GetItemID reports
    // them.
    const Bar bars[] = {
        {&Frame()->StandardToolBar, "Standard",
         {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR,
          ID_FILE_PRINT, ID_APP_ABOUT}},
        {&Frame()->ZoomToolBar, "Zoom", {ID_ZOOM_SCALE_TO_FIT, ID_ZOOM_RECTANGLE, ID_ZOOM_POINT, ID_ZOOM_OUT}},
        {&Frame()->TableToolBar, "Table",
         {ID_TABLE_ACCEPT_CHANGES, ID_TABLE_REJECT_CHANGES, ID_TABLE_EXPAND_TO_FIT, ID_TABLE_AUTO_SIZE}},
        {&Frame()->EditBCToolBar, "Edit BC", {ID_EDIT_BOUNDARY_CONDITIONS}},
    };
    // Each bar is checked for its title, for being shown, and for its exact button ids in order.
    for (const Bar& b : bars) {
        EXPECT_EQ(b.bar->GetWindowText(), b.title);
        EXPECT_FALSE(BarOf(*b.bar)->isHidden()) << b.title;
        std::vector<UINT> buttons;
        // Reads ids by index, so separators count as items.
        for (int i = 0; i < b.bar->GetCount(); ++i) buttons.push_back(b.bar->GetItemID(i));
        EXPECT_EQ(buttons, b.buttons) << b.title;
    }
    // The tooltip is compared including its leading space, while the status tip has none.
    EXPECT_EQ(Button(Frame()->ZoomToolBar, ID_ZOOM_SCALE_TO_FIT)->toolTip(), QStringLiteral(" Scale To Fit"));
    EXPECT_EQ(Button(Frame()->ZoomToolBar, ID_ZOOM_SCALE_TO_FIT)->statusTip(), QStringLiteral("Scale To Fit In Window"));
    // The four panes are QLabel children of the status bar; pane 0 shows the idle prompt.
    EXPECT_EQ(Frame()->StatusBar.GetWidget()->findChildren<QLabel*>().size(), 4);
    EXPECT_EQ(Frame()->StatusBar.GetPaneText(0), "Ready");

    // About again from its toolbar button: the box once more.
    app_->OnIdle(0);
    // This is the only script left in the queue, so it closes the second About box.
    about_.scripts.push_back([](CDialog& dialog) { static_cast<CButton*>(dialog.GetDlgItem(IDOK))->Click(); });
    // Triggering the toolbar action must reach the same About command that start-up used.
    Button(Frame()->StandardToolBar, ID_APP_ABOUT)->trigger();
    // shown accumulates over the whole test, so the start-up box is still listed first.
    EXPECT_EQ(about_.shown, (std::vector<UINT>{IDD_ABOUTBOX, IDD_ABOUTBOX}));
}

// A view class that cannot be made: the frame, and so the start-up, fails.
const CRuntimeClass UnmakeableView{"UnmakeableView", &CView::Runtime, nullptr};

TEST_F(MainFrameTest, AFailedStartUpLeavesNothingOpenAndEndsWithANonZeroStatus)
{
    app_ = std::make_unique<CVasquilApp>(&UnmakeableView);
    // Start-up reports failure instead of showing anything, so the About box is never reached.
    EXPECT_FALSE(app_->InitInstance());
    EXPECT_EQ(app_->m_pMainWnd, nullptr);
    // The template holds no document afterwards, so no half-built document is left behind.
    EXPECT_EQ(app_->GetDocTemplate()->GetDocument(), nullptr);
    EXPECT_TRUE(about_.shown.empty());
    // ExitInstance returns the start-up failure status rather than the normal exit status.
    EXPECT_EQ(app_->ExitInstance(), CVasquilApp::StartupFailedStatus);
}

TEST_F(MainFrameTest, TheStandardToolbarTakesItsImagesFromTheStripTheApplicationAsksFor)
{
    struct Case
    {
        BOOL hiColorIcons;
        UINT strip;
    };
    // TRUE must select the IDB_MAINFRAME_TOOLBAR_256 strip, and FALSE the IDB_MAINFRAME_TOOLBAR
    // strip.
    for (const Case c : {Case{TRUE, IDB_MAINFRAME_TOOLBAR_256}, Case{FALSE, IDB_MAINFRAME_TOOLBAR}}) {
        SCOPED_TRACE(c.strip);
        // Each case starts a fresh application, and the reset at the end of the loop closes it
        // before the next one starts.
        Start(c.hiColorIcons);
        QImage strip;
        // Takes the strip's raw embedded bytes and decodes them independently of the toolbar, as
        // the reference image.
        const ImageResource* image = FindImageResource(c.strip);
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(strip.loadFromData(QByteArrayView(image->data, qsizetype(image->size))));
        // Both images are converted to ARGB32 so that pixel() values compare exactly.
        strip = strip.convertToFormat(QImage::Format_ARGB32);
        // Save, the third picture: every pixel of its cell shows, the button face none.
        const QImage icon =
            Button(Frame()->StandardToolBar, ID_FILE_SAVE)->icon().pixmap(QSize(16, 15)).toImage().convertToFormat(QImage::Format_ARGB32);
        // A pixmap of any other size would shift every comparison in the loop below.
        ASSERT_EQ(icon.size(), QSize(16, 15));
        int drawn = 0;
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Cells are 16 pixels wide, so Save, the third image (index 2), starts at x = 2 ×
                // 16 = 32.
                const QRgb source = strip.pixel(32 + x, y);
                // A transparent source pixel, or one of exactly this opaque colour, counts as
                // button face and must be fully transparent in the icon; every other pixel must
                // match the source exactly.
                if (qAlpha(source) == 0 || source == 0xFFC0C0C0) {
                    EXPECT_EQ(qAlpha(icon.pixel(x, y)), 0) << x << "," << y;
                } else {
                    ++drawn;
                    EXPECT_EQ(icon.pixel(x, y), source) << x << "," << y;
                }
            }
        }
        // Of the 16 × 15 = 240 pixels, more than 100 must be drawn; this guards against comparing
        // an almost empty cell, where the transparency checks would pass trivially.
        EXPECT_GT(drawn, 100);
        // Closes this program before the next case starts another.
        app_.reset();
    }
}

TEST_F(MainFrameTest, ExitTheCloseBoxAndAltF4AskFirstAndNoChangesNothing)
{
    struct Case
    {
        const char* way;
        std::function<void(CMainFrame*)> close;
    };
    // Four ways to close the frame, each run once with the answer No and once with Yes.
    const Case ways[] = {
        {"Exit", [](CMainFrame* frame) { frame->SendMessage(WM_COMMAND, ID_APP_EXIT, 0); }},
        {"File > Exit clicked", [](CMainFrame* frame) { ChooseWithTheMouse(frame, "&File", ID_APP_EXIT); }},
        {"close box", [](CMainFrame* frame) { frame->GetWidget()->close(); }},
        {"Alt+F4",
         [](CMainFrame* frame) {
             frame->GetWidget()->activateWindow();  // the About box had it
             // The key is only sent once the frame reports itself active.
             ASSERT_TRUE(QTest::qWaitForWindowActive(frame->GetWidget()));
             QTest::keyClick(frame->GetWidget(), Qt::Key_F4, Qt::AltModifier);
         }},
    };
    for (const Case& way : ways) {
        // No comes first, so the program is still open to check; Yes must end it.
        for (const int answer : {IDNO, IDYES}) {
            SCOPED_TRACE(std::string(way.way) + (answer == IDYES ? " Yes" : " No"));
            // Each pass starts a new program; the previous one was reset and its events drained at
            // the end of the loop.
            Start();
            // The sink answers message boxes in order from its answers list and records each box
            // it sees.
            MessageBoxSink boxes;
            boxes.answers = {answer};
            // Kept so that after No the test can confirm the very same document is still in place.
            CDocument* document = Frame()->GetActiveDocument();
            way.close(Frame());
            // Some ways only post the close (Exit does, see the restart test), so queued events
            // must run before the checks.
            ProcessEvents();
            // The document is unmodified, so there is no save question, only the one close
            // question.
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, "Are you sure you want to close Vasquil?");
            EXPECT_EQ(boxes.shown[0].caption, "Vasquil");
            EXPECT_EQ(boxes.shown[0].buttons, MB_YESNO);
            EXPECT_EQ(boxes.shown[0].icon, MB_ICONSTOP);
            // No keeps the frame visible with its document; Yes destroys both the frame and the
            // template's document.
            if (answer == IDNO) {
                ASSERT_NE(Frame(), nullptr);
                EXPECT_TRUE(Frame()->IsWindowVisible());
                EXPECT_EQ(Frame()->GetActiveDocument(), document);
            } else {
                EXPECT_EQ(app_->m_pMainWnd, nullptr);
                EXPECT_EQ(app_->GetDocTemplate()->GetDocument(), nullptr);
            }
            // The program and then its queued events are cleared before the next pass.
            app_.reset();
            ProcessEvents();
        }
    }
}

TEST_F(MainFrameTest, ExitChosenInTheMenuAsksToSaveFirstAndItsCancelKeepsTheProgramOpen)
{
    Start();
    CDocument* document = Frame()->GetActiveDocument();
    ASSERT_NE(document, nullptr);
    // Once the document is modified, Exit first asks about saving, before the close question.
    document->SetModifiedFlag(TRUE);
    {
        MessageBoxSink boxes;
        // Cancel on the save question stops the exit there, so only that one box appears.
        boxes.answers = {IDCANCEL};
        ChooseWithTheMouse(Frame(), "&File", ID_APP_EXIT);
        ProcessEvents();
        ASSERT_EQ(boxes.shown.size(), 1u);
        // MB_YESNOCANCEL identifies this box as the save question, as opposed to the Yes/No close
        // question.
        EXPECT_EQ(boxes.shown[0].buttons, MB_YESNOCANCEL);
        ASSERT_NE(Frame(), nullptr);
        EXPECT_TRUE(Frame()->IsWindowVisible());
        EXPECT_EQ(Frame()->GetActiveDocument(), document);
        // Cancelling does not clear the modified flag.
        EXPECT_TRUE(document->IsModified());
    }
    // Not saved, then sure: the program ends.
    MessageBoxSink boxes;
    // No to saving, then Yes to the close question: two boxes, answered in that order.
    boxes.answers = {IDNO, IDYES};
    ChooseWithTheMouse(Frame(), "&File", ID_APP_EXIT);
    ProcessEvents();
    ASSERT_EQ(boxes.shown.size(), 2u);
    // The second box is the close question, so the save question must come first.
    EXPECT_EQ(boxes.shown[1].text, "Are you sure you want to close Vasquil?");
    EXPECT_EQ(app_->m_pMainWnd, nullptr);
}

TEST_F(MainFrameTest, ThePaneMenuAndTheViewMenuListTheToolbarsAndShowOrHideThem)
{
    Start();
    // A toolbar's command id is its resource id; the Standard bar uses AFX_IDW_TOOLBAR instead.
    const UINT zoom = IDR_ZOOM_TOOLBAR;
    // The four bars in frame order, a separator (id 0, empty text), then Customize.
    const std::vector<std::pair<UINT, std::string>> expected = {
        {AFX_IDW_TOOLBAR, "Standard"}, {IDR_ZOOM_TOOLBAR, "Zoom"}, {IDR_TABLE_TOOLBAR, "Table"},
        {IDR_EDITBC_TOOLBAR, "Edit BC"}, {0, ""}, {ID_VIEW_CUSTOMIZE, "Customize..."}};

    // A right click on a bar: the list, ticked while shown; a choice hides the bar.
    PopupMenuChooser chooser;
    // Answers the popup requests in order: the first picks Zoom, and the second dismisses the menu
    // with 0.
    chooser.answers = {zoom, 0};
    Frame()->ShowPaneMenu(CPoint(40, 40));
    ASSERT_EQ(chooser.requests.size(), 1u);
    std::vector<std::pair<UINT, std::string>> listed;
    // Every entry except the separator is enabled, and every bar entry is ticked because all four
    // bars start shown.
    for (const PopupMenuItem& item : chooser.requests[0].items) {
        listed.emplace_back(item.id, item.text);
        if (item.id) {
            EXPECT_TRUE(item.enabled) << item.text;
        }
        if (item.id && item.id != ID_VIEW_CUSTOMIZE) {
            EXPECT_TRUE(item.checked) << item.text;
        }
    }
    EXPECT_EQ(listed, expected);
    // Choosing a ticked bar hides it.
    EXPECT_TRUE(BarOf(Frame()->ZoomToolBar)->isHidden());
    Frame()->ShowPaneMenu(CPoint(40, 40));
    // Zoom is entry 1; the next menu shows it unticked now that the bar is hidden.
    EXPECT_FALSE(chooser.requests[1].items[1].checked);

    // View > Toolbars and Docking Windows holds the same entries in place of its placeholder.
    QMenu* toolbars = EntryByText(MenuBarPopup(*Frame(), "&View"), "&Toolbars and Docking Windows")->menu();
    ASSERT_NE(toolbars, nullptr);
    // The entries are only put in place once the menu opens, so it must be opened before its
    // actions are read.
    OpenMenu(toolbars);
    listed.clear();
    // Each action carries its command id in its data; the separator's data converts to 0.
    for (QAction* entry : toolbars->actions()) listed.emplace_back(entry->data().toUInt(), entry->text().toStdString());
    EXPECT_EQ(listed, expected);
    EXPECT_FALSE(MenuItem(toolbars, zoom)->isChecked());
    EXPECT_TRUE(MenuItem(toolbars, IDR_TABLE_TOOLBAR)->isChecked());
    // Choosing the hidden Zoom entry through the menu bar's signal must show the bar again.
    emit Window()->menuBar()->triggered(MenuItem(toolbars, zoom));  // the user's choice, as the menu bar passes it on
    EXPECT_FALSE(BarOf(Frame()->ZoomToolBar)->isHidden());
}

TEST_F(MainFrameTest, ARightClickAnywhereOnAToolbarShowsThePaneMenu)
{
    Start();
    // Cut and Copy have nothing to cut or copy: their buttons are disabled. Cut moves to the
    // front (a new button of the same command).
    CToolBar& bar = Frame()->StandardToolBar;
    // A second Cut button is inserted at index 0; both Cut buttons carry the same command.
    ASSERT_TRUE(bar.InsertButton(0, ID_EDIT_CUT));
    // The idle update sets each button's enabled state from its command, which is what disables
    // Cut and Copy here.
    app_->OnIdle(0);
    QToolBar* standard = BarOf(bar);
    // Forces the layout so the button geometries are real before their centres are taken.
    standard->layout()->activate();
    QWidget* cut = standard->widgetForAction(Button(bar, ID_EDIT_CUT));
    QWidget* copy = standard->widgetForAction(Button(bar, ID_EDIT_COPY));
    QWidget* about = standard->widgetForAction(Button(bar, ID_APP_ABOUT));
    ASSERT_TRUE(cut && copy && about);
    ASSERT_FALSE(cut->isEnabled());
    ASSERT_FALSE(copy->isEnabled());
    ASSERT_TRUE(about->isEnabled());
    struct Case {
        const char* where;
        QPoint point;  // in the bar
    };
    const Case cases[] = {
        {"a disabled button", copy->geometry().center()},
        {"a disabled button moved", cut->geometry().center()},
        {"an enabled button", about->geometry().center()},
        {"the empty part", QPoint(standard->width() - 4, standard->height() / 2)},
    };
    // Covers disabled buttons, an inserted disabled button, an enabled button and the bare bar;
    // all must open the same menu.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        PopupMenuChooser chooser;
        // Through the window, as the window system delivers a click.
        QTest::mouseClick(Window()->windowHandle(), Qt::RightButton, {}, standard->mapTo(Window(), c.point));
        ProcessEvents();
        ASSERT_EQ(chooser.requests.size(), 1u);
        // The last item is Customize, which identifies the request as the pane menu.
        EXPECT_EQ(chooser.requests[0].items.back().id, UINT(ID_VIEW_CUSTOMIZE));
        // The menu is requested at the click's global position, converted to a CPoint.
        EXPECT_EQ(chooser.requests[0].point,
                  CPoint(standard->mapToGlobal(c.point).x(), standard->mapToGlobal(c.point).y()));
    }
}

TEST_F(MainFrameTest, TheCustomiseDialogShowsHidesAndResetsTheToolbars)
{
    Start();
    QToolBar* table = BarOf(Frame()->TableToolBar);
    // Moves Zoom to the left area, so Reset All has something to move back.
    Window()->addToolBar(Qt::LeftToolBarArea, BarOf(Frame()->ZoomToolBar));
    // The customise command opens a modeless dialog as a child of the main window.
    Frame()->SendMessage(WM_COMMAND, ID_VIEW_CUSTOMIZE, 0);
    auto* dialog = Window()->findChild<QDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    // The list is found by its object name, taken from customize_parts.
    auto* list = dialog->findChild<QListWidget*>(QString::fromLatin1(customize_parts::Toolbars));
    ASSERT_NE(list, nullptr);
    // One row per toolbar in frame order, so Table is row 2.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Table"));

    // Unchecking a row hides its bar immediately.
    list->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(table->isHidden());
    // Sending a bar's own id as a command shows it again; the dialog's row follows the bar's
    // visibility whatever changed it.
    Frame()->SendMessage(WM_COMMAND, IDR_TABLE_TOOLBAR, 0);  // shown again elsewhere: the row follows
    EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);
    list->item(2)->setCheckState(Qt::Unchecked);

    // Reset: every bar back where the frame put it, shown.
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        // The button is found by its text, mnemonic included.
        if (button->text() == QStringLiteral("&Reset All")) button->click();
    }
    EXPECT_FALSE(table->isHidden());
    // Reset All returns Zoom to the top area, where the frame first placed it.
    EXPECT_EQ(Window()->toolBarArea(BarOf(Frame()->ZoomToolBar)), Qt::TopToolBarArea);
    EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);

    // A second customise command raises the same dialog.
    Frame()->SendMessage(WM_COMMAND, ID_VIEW_CUSTOMIZE, 0);
    // The repeated command reuses the open dialog instead of creating a second one.
    EXPECT_EQ(Window()->findChildren<QDialog*>().size(), 1);
}

TEST_F(MainFrameTest, TheToolbarLayoutAndTheRecentFilesSurviveARestart)
{
    Start();
    Window()->addToolBar(Qt::LeftToolBarArea, BarOf(Frame()->ZoomToolBar));
    BarOf(Frame()->TableToolBar)->hide();
    const std::filesystem::path river = std::filesystem::temp_directory_path() / "vasquil-restart-river.vqx";
    // Adds the file to the recent list that should be restored on the next start.
    app_->AddToRecentFileList(river);
    // No answers are queued, and the program must still end, as the null main window below
    // confirms.
    MessageBoxSink yes;
    Frame()->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
    ProcessEvents();  // the close Exit posted
    ASSERT_EQ(app_->m_pMainWnd, nullptr);
    // Settings are not cleared between these two starts, because SetUp runs only once per test.
    app_.reset();
    ProcessEvents();

    Start();
    // The second start restores Zoom to the left area, keeps Table hidden, and leaves the
    // untouched Edit BC bar shown.
    EXPECT_EQ(Window()->toolBarArea(BarOf(Frame()->ZoomToolBar)), Qt::LeftToolBarArea);
    EXPECT_TRUE(BarOf(Frame()->TableToolBar)->isHidden());
    EXPECT_FALSE(BarOf(Frame()->EditBCToolBar)->isHidden());
    // The recent list holds exactly the one file that was added.
    EXPECT_EQ(app_->GetRecentFiles(), std::vector<std::filesystem::path>{river});
    QMenu* file = MenuBarPopup(*Frame(), "&File");
    // The recent-file entries are read only after the File menu has been opened.
    OpenMenu(file);
    ASSERT_NE(MenuItem(file, ID_FILE_MRU_FILE1), nullptr);
    // Only the end of the entry's text is compared with the file name.
    EXPECT_TRUE(MenuItem(file, ID_FILE_MRU_FILE1)->text().endsWith(QStringLiteral("vasquil-restart-river.vqx")));
}

}  // namespace

// The toolbars as the user customises them in the running program: commands added from the
// Customize dialog (its Add button or a drop on a bar), buttons moved and dragged off, the
// user's own toolbars made, renamed and deleted, Reset All, and the layout kept from one run
// to the next, however damaged the stored layout is. The program runs headless with the
// hooks playing the user.
#include "AppTestSupport.h"

#include "app/MainFrm.h"
#include "PlaceholderView.h"
#include "app/VasquilApp.h"
#include "platform/Dialog.h"
#include "platform/Resources.h"
#include "platform/TestHooks.h"
#include "platform/ToolbarCustomize.h"
#include "resources/ResourceIds.h"
#include "tests/platform/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace app_test;

// The buttons of the frame's bars as their templates make them.
const std::vector<UINT> StandardButtons = {ID_FILE_NEW,  ID_FILE_OPEN,  ID_FILE_SAVE, ID_SEPARATOR,  ID_EDIT_CUT,
                                           ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT, ID_APP_ABOUT};
const std::vector<UINT> ZoomButtons = {ID_ZOOM_SCALE_TO_FIT, ID_ZOOM_RECTANGLE, ID_ZOOM_POINT, ID_ZOOM_OUT};
const std::vector<UINT> TableButtons = {ID_TABLE_ACCEPT_CHANGES, ID_TABLE_REJECT_CHANGES, ID_TABLE_EXPAND_TO_FIT,
                                        ID_TABLE_AUTO_SIZE};
const std::vector<UINT> EditBCButtons = {ID_EDIT_BOUNDARY_CONDITIONS};

class ToolbarCustomizeTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearProgramSettings(); }
    void TearDown() override
    {
        app_.reset();
        ProcessEvents();
    }

    void Start()
    {
        app_ = std::make_unique<CVasquilApp>(&CPlaceholderView::Runtime);
        dialogs_.scripts.push_back([](CDialog& about) { static_cast<CButton*>(about.GetDlgItem(IDOK))->Click(); });
        ASSERT_TRUE(app_->InitInstance());
        ASSERT_NE(Frame(), nullptr);
        ProcessEvents();
    }
    // Exit, answered Yes: the program ends and keeps its settings.
    void Exit()
    {
        {
            MessageBoxSink yes;
            Frame()->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
            ProcessEvents();  // the close Exit posted
        }
        ASSERT_EQ(app_->m_pMainWnd, nullptr);
        app_.reset();
        ProcessEvents();
    }
    // Exit, then the program started again from the settings it kept.
    void Restart()
    {
        Exit();
        Start();
    }
    CMainFrame* Frame() const { return app_ ? static_cast<CMainFrame*>(app_->m_pMainWnd) : nullptr; }
    QMainWindow* Window() const { return Frame()->GetMainWindow(); }
    CToolBar* BarTitled(const std::string& title) const
    {
        for (CToolBar* bar : Frame()->GetToolBars()) {
            if (bar->GetWindowText() == title) return bar;
        }
        return nullptr;
    }

    QDialog* OpenCustomize()
    {
        Frame()->SendMessage(WM_COMMAND, ID_VIEW_CUSTOMIZE, 0);
        return Customize();
    }
    QDialog* Customize() const
    {
        for (auto* dialog : Window()->findChildren<QDialog*>(QString::fromLatin1(customize_parts::Dialog))) {
            if (dialog->isVisible()) return dialog;
        }
        return nullptr;
    }
    template <class T> T* Part(const char* name) const
    {
        QDialog* dialog = Customize();
        return dialog ? dialog->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    static QStringList Rows(const QListWidget* list)
    {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
        return rows;
    }
    static bool Select(QListWidget* list, const char* text)
    {
        const auto rows = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
        if (rows.isEmpty()) return false;
        list->setCurrentItem(rows.first());
        return true;
    }
    void ChooseToolbar(const char* title)
    {
        auto* choice = Part<QComboBox>(customize_parts::ToolbarChoice);
        const int index = choice->findText(QString::fromUtf8(title));
        ASSERT_GE(index, 0) << title;
        choice->setCurrentIndex(index);
    }
    void SelectCommand(const char* category, const char* command)
    {
        ASSERT_TRUE(Select(Part<QListWidget>(customize_parts::Categories), category)) << category;
        ASSERT_TRUE(Select(Part<QListWidget>(customize_parts::Commands), command)) << command;
    }
    // Add of the dialog: the command of category to the toolbar title.
    void AddCommand(const char* title, const char* category, const char* command)
    {
        ChooseToolbar(title);
        SelectCommand(category, command);
        Part<QPushButton>(customize_parts::Add)->click();
    }
    // New... of the dialog, the name dialog answered with name and OK.
    CToolBar* MakeToolbar(const char* name)
    {
        dialogs_.scripts.push_back([name](CDialog& ask) {
            ask.GetDlgItem(IDC_TOOLBAR_NAME)->SetWindowText(name);
            static_cast<CButton*>(ask.GetDlgItem(IDOK))->Click();
        });
        Part<QPushButton>(customize_parts::New)->click();
        return BarTitled(name);
    }

    static QToolBar* Bar(const CToolBar& bar) { return BarOf(bar); }
    static QWidget* ButtonWidget(const CToolBar& bar, UINT id)
    {
        QAction* action = Button(bar, id);
        return action ? Bar(bar)->widgetForAction(action) : nullptr;
    }
    // A point on bar just inside the start of its entry at index, or past its last entry.
    static QPoint PointAt(const CToolBar& bar, int index)
    {
        Bar(bar)->layout()->activate();
        const QList<QAction*> entries = ToolbarEntries(Bar(bar));
        if (index < entries.size()) {
            const QRect place = Bar(bar)->widgetForAction(entries[index])->geometry();
            return {place.left() + 1, place.center().y()};
        }
        const QRect last = Bar(bar)->widgetForAction(entries.back())->geometry();
        return {last.right(), last.center().y()};
    }
    // Drags data over bar to point and drops it there, as Qt's drag events would; whether the
    // bar took it. A button's drag proposes a move, a command's a copy.
    static bool DropOn(const CToolBar& bar, QMimeData* data, QPoint point, Qt::DropAction proposed)
    {
        const std::unique_ptr<QMimeData> mime(data);
        QWidget* widget = Bar(bar);
        QDragEnterEvent enter(point, proposed, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &enter);
        if (!enter.isAccepted()) return false;
        QDragMoveEvent move(point, proposed, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
        QDropEvent drop(QPointF(point), proposed, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &drop);
        return drop.isAccepted();
    }
    // Presses the button of id, moves the mouse away with the button held and lets go: the
    // start of a drag, which Qt's offscreen platform drops nowhere at once.
    static void PressAndPull(const CToolBar& bar, UINT id, QPoint pull)
    {
        QWidget* button = ButtonWidget(bar, id);
        ASSERT_NE(button, nullptr) << id;
        const QPointF at(4, 4);
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(button, &press);
        const QPointF to = at + QPointF(pull);
        QMouseEvent move(QEvent::MouseMove, to, button->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, button->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        if (ButtonWidget(bar, id) == button) QCoreApplication::sendEvent(button, &release);
    }
    // The menus a right click at point of bar asks for, delivered through the window as the
    // window system delivers a click: each as its entries.
    std::vector<std::vector<std::pair<UINT, std::string>>> RightClick(const CToolBar& bar, QPoint point) const
    {
        PopupMenuChooser chooser;
        QTest::mouseClick(Window()->windowHandle(), Qt::RightButton, {}, Bar(bar)->mapTo(Window(), point));
        ProcessEvents();
        std::vector<std::vector<std::pair<UINT, std::string>>> menus;
        for (const PopupMenuRequest& request : chooser.requests) {
            auto& items = menus.emplace_back();
            for (const PopupMenuItem& item : request.items) items.emplace_back(item.id, item.text);
        }
        return menus;
    }
    static std::vector<std::pair<UINT, std::string>> PaneMenuOf(CFrameWnd& frame)
    {
        PopupMenuChooser chooser;
        frame.ShowPaneMenu(CPoint(40, 40));
        std::vector<std::pair<UINT, std::string>> items;
        for (const PopupMenuItem& item : chooser.requests.at(0).items) items.emplace_back(item.id, item.text);
        return items;
    }

    ModalDialogInterceptor dialogs_;
    std::unique_ptr<CVasquilApp> app_;
};

TEST_F(ToolbarCustomizeTest, TheDialogListsTheMenusCommandsByMenuWithoutTheRecentFilesAndTheToolbars)
{
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    auto* categories = Part<QListWidget>(customize_parts::Categories);
    auto* commands = Part<QListWidget>(customize_parts::Commands);
    EXPECT_EQ(Rows(categories),
              (QStringList{"File", "Edit", "View", "Display", "Node Table", "Simulation", "Water Quality", "Help"}));
    struct Case {
        const char* category;
        QStringList commands;
    };
    const Case cases[] = {
        // The accelerators' texts and the '&' go; the recent files are none of them.
        {"File",
         {"New", "Open...", "Save", "Save As...", "Convert HEC-RAS Geometry File...",
          "Load Georeferenced Map Imagery...", "File Type Options...", "Print...", "Print Preview", "Print Setup...",
          "Exit"}},
        // The toolbars' own show-or-hide commands belong to the bars.
        {"View", {"Customize...", "Status Bar"}},
        // A submenu's commands are its menu's.
        {"Display",
         {"Profile View Options...", "Plan View Options...", "Scale To Fit", "Zoom In On Rectangle", "Zoom In On Point",
          "Zoom Out", "Hydrograph View Options...", "Display Qw as Qflux"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Select(categories, c.category));
        EXPECT_EQ(Rows(commands), c.commands) << c.category;
    }
    // A command with a toolbar picture shows it; the others line up with them.
    const auto drawn = [](const QListWidgetItem* row) {
        const QImage picture = row->icon().pixmap(QSize(16, 15)).toImage().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) opaque += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
        }
        return opaque;
    };
    ASSERT_TRUE(Select(commands, "Hydrograph View Options..."));
    EXPECT_EQ(drawn(commands->currentItem()), 0);
    EXPECT_FALSE(commands->currentItem()->icon().isNull());
    ASSERT_TRUE(Select(commands, "Scale To Fit"));
    EXPECT_GT(drawn(commands->currentItem()), 20);
    // A row dragged carries its command.
    const std::unique_ptr<QMimeData> data(commands->model()->mimeData({commands->currentIndex()}));
    UINT command = 0, fromBar = 1;
    int fromIndex = 0;
    ASSERT_TRUE(ReadToolbarButtonData(data.get(), &command, &fromBar, &fromIndex));
    EXPECT_EQ(command, ID_ZOOM_SCALE_TO_FIT);
    EXPECT_EQ(fromBar, 0u);
}

TEST_F(ToolbarCustomizeTest, AnAddedCommandAndAUserToolbarOfTwoCommandsAreThereAfterARestart)
{
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    AddCommand("Zoom", "Simulation", "Global Settings...");
    std::vector<UINT> zoom = ZoomButtons;
    zoom.push_back(ID_SIMULATION_GLOBAL_SETTINGS);
    EXPECT_EQ(Frame()->ZoomToolBar.GetButtons(), zoom);
    EXPECT_EQ(Rows(Part<QListWidget>(customize_parts::Buttons)).back(), QStringLiteral("Global Settings..."));

    // A new toolbar: chosen in the dialog, docked with the others, with the quick customise button.
    CToolBar* mine = MakeToolbar("River Tools");
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->IsUserToolBar());
    EXPECT_TRUE(mine->HasCustomizeButton());
    EXPECT_EQ(mine->GetCount(), 0);
    EXPECT_EQ(Part<QComboBox>(customize_parts::ToolbarChoice)->currentText(), QStringLiteral("River Tools"));
    EXPECT_EQ(Window()->toolBarArea(Bar(*mine)), Qt::TopToolBarArea);
    EXPECT_FALSE(Bar(*mine)->isHidden());

    // Save by Add, then Steady... dropped in front of it.
    SelectCommand("File", "Save");
    Part<QPushButton>(customize_parts::Add)->click();
    ProcessEvents();
    EXPECT_TRUE(DropOn(*mine, MakeToolbarButtonData(ID_SIMULATION_STEADY), PointAt(*mine, 0), Qt::CopyAction));
    const std::vector<UINT> mineButtons = {ID_SIMULATION_STEADY, ID_FILE_SAVE};
    EXPECT_EQ(mine->GetButtons(), mineButtons);
    EXPECT_EQ(Rows(Part<QListWidget>(customize_parts::Buttons)), (QStringList{"Steady...", "Save"}));
    Window()->addToolBar(Qt::LeftToolBarArea, Bar(*mine));

    Restart();
    EXPECT_EQ(Frame()->ZoomToolBar.GetButtons(), zoom);
    mine = BarTitled("River Tools");
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->IsUserToolBar());
    EXPECT_EQ(mine->GetButtons(), mineButtons);
    EXPECT_TRUE(mine->HasCustomizeButton());
    EXPECT_EQ(Window()->toolBarArea(Bar(*mine)), Qt::LeftToolBarArea);
    // Save has its picture, Steady... (which has none) its text.
    EXPECT_FALSE(Button(*mine, ID_FILE_SAVE)->icon().isNull());
    EXPECT_TRUE(Button(*mine, ID_SIMULATION_STEADY)->icon().isNull());
    EXPECT_EQ(Button(*mine, ID_SIMULATION_STEADY)->iconText(), QStringLiteral("Steady"));
    // The View menu and the pane menu list it after the frame's bars.
    const auto pane = PaneMenuOf(*Frame());
    ASSERT_EQ(pane.size(), 7u);
    EXPECT_EQ(pane[4], std::make_pair(UINT(mine->GetDlgCtrlID()), std::string("River Tools")));
    QMenu* toolbars = EntryByText(MenuBarPopup(*Frame(), "&View"), "&Toolbars and Docking Windows")->menu();
    ASSERT_NE(MenuItem(toolbars, UINT(mine->GetDlgCtrlID())), nullptr);
    EXPECT_EQ(MenuItem(toolbars, UINT(mine->GetDlgCtrlID()))->text(), QStringLiteral("River Tools"));
    // Its command hides it, as the frame's bars'.
    Frame()->SendMessage(WM_COMMAND, UINT(mine->GetDlgCtrlID()), 0);
    EXPECT_TRUE(Bar(*mine)->isHidden());
}

TEST_F(ToolbarCustomizeTest, ResetAllPutsTheFrameBarsBackAsTheFrameMadeThemAndLeavesTheUserToolbars)
{
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    // Cut, Copy and Paste removed: one separator is left between Save and Print.
    ChooseToolbar("Standard");
    for (const char* command : {"Cut", "Copy", "Paste"}) {
        ASSERT_TRUE(Select(Part<QListWidget>(customize_parts::Buttons), command));
        Part<QPushButton>(customize_parts::Remove)->click();
    }
    EXPECT_EQ(Frame()->StandardToolBar.GetButtons(),
              (std::vector<UINT>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_FILE_PRINT, ID_APP_ABOUT}));
    AddCommand("Edit BC", "Help", "About Vasquil...");
    Window()->addToolBar(Qt::BottomToolBarArea, Bar(Frame()->ZoomToolBar));
    Bar(Frame()->TableToolBar)->hide();
    CToolBar* mine = MakeToolbar("Mine");
    ASSERT_NE(mine, nullptr);
    AddCommand("Mine", "File", "Save");
    Window()->addToolBar(Qt::RightToolBarArea, Bar(*mine));

    Part<QPushButton>(customize_parts::ResetAll)->click();
    EXPECT_EQ(Frame()->StandardToolBar.GetButtons(), StandardButtons);
    EXPECT_EQ(Frame()->EditBCToolBar.GetButtons(), EditBCButtons);
    for (const CToolBar* bar :
         {&Frame()->StandardToolBar, &Frame()->ZoomToolBar, &Frame()->TableToolBar, &Frame()->EditBCToolBar}) {
        EXPECT_EQ(Window()->toolBarArea(Bar(*bar)), Qt::TopToolBarArea) << bar->GetWindowText();
        EXPECT_FALSE(Bar(*bar)->isHidden()) << bar->GetWindowText();
    }
    EXPECT_EQ(Rows(Part<QListWidget>(customize_parts::Toolbars)),
              (QStringList{"Standard", "Zoom", "Table", "Edit BC", "Mine"}));
    EXPECT_EQ(Part<QListWidget>(customize_parts::Toolbars)->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(BarTitled("Mine"), mine);
    EXPECT_EQ(mine->GetButtons(), std::vector<UINT>{ID_FILE_SAVE});
    EXPECT_EQ(Window()->toolBarArea(Bar(*mine)), Qt::RightToolBarArea);
    EXPECT_FALSE(Bar(*mine)->isHidden());

    // The bars as the frame made them are kept as such: nothing of the changes comes back.
    Restart();
    EXPECT_EQ(Frame()->StandardToolBar.GetButtons(), StandardButtons);
    EXPECT_EQ(Frame()->EditBCToolBar.GetButtons(), EditBCButtons);
    ASSERT_NE(BarTitled("Mine"), nullptr);
    EXPECT_EQ(BarTitled("Mine")->GetButtons(), std::vector<UINT>{ID_FILE_SAVE});
}

TEST_F(ToolbarCustomizeTest, ButtonsDroppedOnABarMoveThereAndButtonsDraggedOffGoWhileTheDialogIsOpen)
{
    Start();
    MessageBoxSink boxes;
    ASSERT_NE(OpenCustomize(), nullptr);
    CToolBar& zoom = Frame()->ZoomToolBar;
    CToolBar& table = Frame()->TableToolBar;

    // Zoom Out pulled off its bar and dropped nowhere.
    PressAndPull(zoom, ID_ZOOM_OUT, QPoint(0, 40));
    ProcessEvents();
    EXPECT_EQ(zoom.GetButtons(), (std::vector<UINT>{ID_ZOOM_SCALE_TO_FIT, ID_ZOOM_RECTANGLE, ID_ZOOM_POINT}));

    // Scale To Fit dropped in front of Table's second button leaves Zoom.
    const UINT zoomId = UINT(zoom.GetDlgCtrlID());
    EXPECT_TRUE(
        DropOn(table, MakeToolbarButtonData(ID_ZOOM_SCALE_TO_FIT, zoomId, 0), PointAt(table, 1), Qt::MoveAction));
    EXPECT_EQ(zoom.GetButtons(), (std::vector<UINT>{ID_ZOOM_RECTANGLE, ID_ZOOM_POINT}));
    EXPECT_EQ(table.GetButtons(),
              (std::vector<UINT>{ID_TABLE_ACCEPT_CHANGES, ID_ZOOM_SCALE_TO_FIT, ID_TABLE_REJECT_CHANGES,
                                 ID_TABLE_EXPAND_TO_FIT, ID_TABLE_AUTO_SIZE}));
    // Table's last button dropped at its front; a command the bar has dropped from the list
    // moves its button rather than adding a second.
    ProcessEvents();
    const UINT tableId = UINT(table.GetDlgCtrlID());
    EXPECT_TRUE(
        DropOn(table, MakeToolbarButtonData(ID_TABLE_AUTO_SIZE, tableId, 4), PointAt(table, 0), Qt::MoveAction));
    ProcessEvents();
    EXPECT_TRUE(DropOn(table, MakeToolbarButtonData(ID_ZOOM_SCALE_TO_FIT), PointAt(table, 5), Qt::CopyAction));
    EXPECT_EQ(table.GetButtons(),
              (std::vector<UINT>{ID_TABLE_AUTO_SIZE, ID_TABLE_ACCEPT_CHANGES, ID_TABLE_REJECT_CHANGES,
                                 ID_TABLE_EXPAND_TO_FIT, ID_ZOOM_SCALE_TO_FIT}));
    // Other data, and a command no toolbar may carry, are refused.
    auto* text = new QMimeData;
    text->setText(QStringLiteral("32777"));
    EXPECT_FALSE(DropOn(table, text, PointAt(table, 0), Qt::CopyAction));
    EXPECT_FALSE(DropOn(table, MakeToolbarButtonData(ID_FILE_MRU_FILE1), PointAt(table, 0), Qt::CopyAction));
    EXPECT_EQ(table.GetCount(), 5);

    // A click on a button while customising runs no command.
    ProcessEvents();
    QTest::mouseClick(ButtonWidget(Frame()->StandardToolBar, ID_APP_ABOUT), Qt::LeftButton);
    EXPECT_EQ(dialogs_.shown, std::vector<UINT>{IDD_ABOUTBOX});

    // Closed: the bars take no drops, and the click runs About.
    Customize()->close();
    EXPECT_FALSE(DropOn(table, MakeToolbarButtonData(ID_FILE_SAVE), PointAt(table, 0), Qt::CopyAction));
    dialogs_.scripts.push_back([](CDialog& about) { static_cast<CButton*>(about.GetDlgItem(IDOK))->Click(); });
    QTest::mouseClick(ButtonWidget(Frame()->StandardToolBar, ID_APP_ABOUT), Qt::LeftButton);
    EXPECT_EQ(dialogs_.shown, (std::vector<UINT>{IDD_ABOUTBOX, IDD_ABOUTBOX}));
    PressAndPull(zoom, ID_ZOOM_POINT, QPoint(0, 40));
    EXPECT_EQ(zoom.GetButtons(), (std::vector<UINT>{ID_ZOOM_RECTANGLE, ID_ZOOM_POINT}));
}

TEST_F(ToolbarCustomizeTest, AButtonDraggedOffItsBarGoesWhenDroppedNowhereAndStaysWhenEscGivesTheDragUp)
{
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    struct Case {
        const char* what;
        bool escape;
        std::vector<UINT> left;
    };
    const Case cases[] = {
        {"Esc", true, {ID_ZOOM_SCALE_TO_FIT, ID_ZOOM_RECTANGLE, ID_ZOOM_POINT, ID_ZOOM_OUT}},
        {"dropped nowhere", false, {ID_ZOOM_SCALE_TO_FIT, ID_ZOOM_RECTANGLE, ID_ZOOM_POINT}},
    };
    CToolBar& zoom = Frame()->ZoomToolBar;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DragDropPlayer player;
        UINT dragged = 0;
        player.playData = [&](const QMimeData& data, Qt::DropActions) {
            UINT fromBar = 0;
            int fromIndex = -1;
            EXPECT_TRUE(ReadToolbarButtonData(&data, &dragged, &fromBar, &fromIndex));
            if (c.escape) QTest::keyClick(Window(), Qt::Key_Escape);
            return Qt::IgnoreAction;
        };
        PressAndPull(zoom, ID_ZOOM_OUT, QPoint(0, 40));
        ProcessEvents();
        EXPECT_EQ(player.drags, 1);
        EXPECT_EQ(dragged, UINT(ID_ZOOM_OUT));
        EXPECT_EQ(zoom.GetButtons(), c.left);
    }
}

TEST_F(ToolbarCustomizeTest, AUserToolbarsButtonsRunTheirCommandsAndFollowTheirUpdateHandlers)
{
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    CToolBar* mine = MakeToolbar("Mine");
    ASSERT_NE(mine, nullptr);
    AddCommand("Mine", "Simulation", "Steady...");
    AddCommand("Mine", "View", "Status Bar");
    AddCommand("Mine", "Help", "About Vasquil...");
    Customize()->close();
    app_->OnIdle(0);

    // No model: Steady is greyed, as in the menu; the status bar shows: its button is ticked.
    EXPECT_FALSE(Button(*mine, ID_SIMULATION_STEADY)->isEnabled());
    EXPECT_TRUE(Button(*mine, ID_VIEW_STATUS_BAR)->isChecked());
    Button(*mine, ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_FALSE(Frame()->StatusBar.IsWindowVisible());
    app_->OnIdle(0);
    EXPECT_FALSE(Button(*mine, ID_VIEW_STATUS_BAR)->isChecked());
    dialogs_.scripts.push_back([](CDialog& about) { static_cast<CButton*>(about.GetDlgItem(IDOK))->Click(); });
    Button(*mine, ID_APP_ABOUT)->trigger();
    EXPECT_EQ(std::count(dialogs_.shown.begin(), dialogs_.shown.end(), IDD_ABOUTBOX), 2);

    // A command without a picture shows its text: its button is as wide as the text.
    ProcessEvents();
    const QWidget* steady = ButtonWidget(*mine, ID_SIMULATION_STEADY);
    const QWidget* about = ButtonWidget(*mine, ID_APP_ABOUT);
    const int textWidth = steady->fontMetrics().horizontalAdvance(QStringLiteral("Steady"));
    EXPECT_GT(steady->sizeHint().width(), textWidth);
    EXPECT_LT(about->sizeHint().width(), textWidth);
}

TEST_F(ToolbarCustomizeTest, TheQuickCustomizeButtonOfAUserToolbarOffersCustomize)
{
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    CToolBar* mine = MakeToolbar("Mine");
    ASSERT_NE(mine, nullptr);
    Customize()->close();
    for (const CToolBar* bar :
         {&Frame()->StandardToolBar, &Frame()->ZoomToolBar, &Frame()->TableToolBar, &Frame()->EditBCToolBar})
        EXPECT_FALSE(bar->HasCustomizeButton()) << bar->GetWindowText();

    auto* quick = Bar(*mine)->findChild<QToolButton*>(QString::fromLatin1(customize_parts::CustomizeButton));
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->toolTip(), QStringLiteral("Customize..."));
    PopupMenuChooser chooser;
    chooser.answers = {ID_VIEW_CUSTOMIZE};
    quick->click();
    ASSERT_EQ(chooser.requests.size(), 1u);
    ASSERT_EQ(chooser.requests[0].items.size(), 1u);
    EXPECT_EQ(chooser.requests[0].items[0].id, ID_VIEW_CUSTOMIZE);
    EXPECT_EQ(chooser.requests[0].items[0].text, "Customize...");
    EXPECT_NE(Customize(), nullptr);
}

TEST_F(ToolbarCustomizeTest, ARightClickOnAUserToolbarShowsThePaneMenuAfterItsEditsAndAfterARestart)
{
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    CToolBar* mine = MakeToolbar("Mine");
    ASSERT_NE(mine, nullptr);
    AddCommand("Mine", "File", "Save");
    Customize()->close();
    const UINT id = UINT(mine->GetDlgCtrlID());

    // Clicked on its button and on its handle: the frame's bars, the user's, then Customize.
    const auto checkRightClicks = [&](const char* when, const char* title) {
        SCOPED_TRACE(when);
        CToolBar* bar = BarTitled(title);
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->GetButtons(), std::vector<UINT>{ID_FILE_SAVE});
        Bar(*bar)->layout()->activate();
        const std::vector<std::pair<UINT, std::string>> expected = {{AFX_IDW_TOOLBAR, "Standard"},
                                                                    {IDR_ZOOM_TOOLBAR, "Zoom"},
                                                                    {IDR_TABLE_TOOLBAR, "Table"},
                                                                    {IDR_EDITBC_TOOLBAR, "Edit BC"},
                                                                    {id, title},
                                                                    {0, ""},
                                                                    {ID_VIEW_CUSTOMIZE, "Customize..."}};
        for (const QPoint point : {ButtonWidget(*bar, ID_FILE_SAVE)->geometry().center(), QPoint(2, 2)}) {
            SCOPED_TRACE(testing::Message() << "at " << point.x() << ", " << point.y());
            const auto menus = RightClick(*bar, point);
            ASSERT_EQ(menus.size(), 1u);
            EXPECT_EQ(menus[0], expected);
        }
    };
    checkRightClicks("a button added", "Mine");
    ASSERT_TRUE(Frame()->RenameToolBar(mine, "Ours"));
    checkRightClicks("renamed", "Ours");
    Restart();
    checkRightClicks("restarted", "Ours");
}

TEST_F(ToolbarCustomizeTest, AToolbarNameThatIsEmptyOrTakenIsRefusedWithAMessageAndTheNameDialogStaysOpen)
{
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    ASSERT_NE(MakeToolbar("Mine"), nullptr);
    struct Case {
        const char* name;
        const char* message;
    };
    const Case refused[] = {
        {"", "Enter a name for the toolbar."},
        {"   ", "Enter a name for the toolbar."},
        {"Zoom", "A toolbar named \"Zoom\" exists already. Enter another name."},
        {"  edit bc ", "A toolbar named \"edit bc\" exists already. Enter another name."},
        {"MINE", "A toolbar named \"MINE\" exists already. Enter another name."},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        MessageBoxSink boxes;
        bool stayedOpen = false;
        std::string proposed;
        dialogs_.scripts.push_back([&](CDialog& ask) {
            EXPECT_EQ(ask.GetWindowText(), "New Toolbar");
            proposed = ask.GetDlgItem(IDC_TOOLBAR_NAME)->GetWindowText();
            ask.GetDlgItem(IDC_TOOLBAR_NAME)->SetWindowText(c.name);
            static_cast<CButton*>(ask.GetDlgItem(IDOK))->Click();
            stayedOpen = ask.IsWindowVisible() != FALSE;
        });  // then Cancel
        Part<QPushButton>(customize_parts::New)->click();
        EXPECT_EQ(proposed, "Custom 1");
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.message);
        EXPECT_EQ(boxes.shown[0].icon, MB_ICONEXCLAMATION);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(Frame()->GetToolBars().size(), 5u);
    }

    // Renamed: to a name another bar has, refused; to its own in capitals, or a new one, taken.
    ASSERT_TRUE(Select(Part<QListWidget>(customize_parts::Toolbars), "Mine"));
    MessageBoxSink boxes;
    for (const char* name : {"Table", "MINE", " Ours "}) {
        dialogs_.scripts.push_back([name](CDialog& ask) {
            EXPECT_EQ(ask.GetWindowText(), "Rename Toolbar");
            ask.GetDlgItem(IDC_TOOLBAR_NAME)->SetWindowText(name);
            static_cast<CButton*>(ask.GetDlgItem(IDOK))->Click();
        });
        Part<QPushButton>(customize_parts::Rename)->click();
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "A toolbar named \"Table\" exists already. Enter another name.");
    ASSERT_NE(BarTitled("Ours"), nullptr);
    EXPECT_EQ(Rows(Part<QListWidget>(customize_parts::Toolbars)).back(), QStringLiteral("Ours"));
    EXPECT_EQ(PaneMenuOf(*Frame())[4].second, "Ours");
    EXPECT_EQ(Frame()->TableToolBar.GetWindowText(), "Table");
}

TEST_F(ToolbarCustomizeTest, OnlyTheUsersToolbarsCanBeRenamedOrDeletedAndDeletingAsksFirst)
{
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    CToolBar* mine = MakeToolbar("Mine");
    ASSERT_NE(mine, nullptr);
    auto* toolbars = Part<QListWidget>(customize_parts::Toolbars);
    auto* rename = Part<QPushButton>(customize_parts::Rename);
    auto* remove = Part<QPushButton>(customize_parts::Delete);
    for (const char* frameBar : {"Standard", "Zoom", "Table", "Edit BC"}) {
        ASSERT_TRUE(Select(toolbars, frameBar));
        EXPECT_FALSE(rename->isEnabled()) << frameBar;
        EXPECT_FALSE(remove->isEnabled()) << frameBar;
        EXPECT_FALSE(Frame()->DeleteToolBar(BarTitled(frameBar))) << frameBar;
        EXPECT_FALSE(Frame()->RenameToolBar(BarTitled(frameBar), "Renamed")) << frameBar;
    }
    ASSERT_TRUE(Select(toolbars, "Mine"));
    EXPECT_TRUE(rename->isEnabled());
    ASSERT_TRUE(remove->isEnabled());

    MessageBoxSink boxes;
    boxes.answers = {IDNO, IDYES};
    remove->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Delete the toolbar \"Mine\"?");
    EXPECT_EQ(boxes.shown[0].buttons, MB_YESNO);
    EXPECT_EQ(BarTitled("Mine"), mine);
    remove->click();
    EXPECT_EQ(BarTitled("Mine"), nullptr);
    EXPECT_EQ(Frame()->GetToolBars().size(), 4u);
    EXPECT_EQ(Rows(toolbars), (QStringList{"Standard", "Zoom", "Table", "Edit BC"}));
    EXPECT_EQ(Part<QComboBox>(customize_parts::ToolbarChoice)->count(), 4);
    EXPECT_EQ(PaneMenuOf(*Frame()).size(), 6u);
    QMenu* list = EntryByText(MenuBarPopup(*Frame(), "&View"), "&Toolbars and Docking Windows")->menu();
    EXPECT_EQ(list->actions().size(), 6);

    // Gone from the settings as well.
    Restart();
    EXPECT_EQ(Frame()->GetToolBars().size(), 4u);
}

TEST_F(ToolbarCustomizeTest, NoMoreUserToolbarsThanTheirIdsAreMade)
{
    Start();
    Window()->hide();
    for (int i = 0; i < MaxUserToolBars; ++i) {
        const std::string name = "Bar " + std::to_string(i);
        ASSERT_NE(Frame()->SendMessage(ToolbarCreateMessage(), 0, reinterpret_cast<LPARAM>(&name)), 0) << i;
    }
    const std::string oneMore = "One more";
    EXPECT_EQ(Frame()->SendMessage(ToolbarCreateMessage(), 0, reinterpret_cast<LPARAM>(&oneMore)), 0);
    Window()->show();
    ASSERT_NE(OpenCustomize(), nullptr);
    MessageBoxSink boxes;
    Part<QPushButton>(customize_parts::New)->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "No more toolbars can be made: 216 of your own is the most.");
    EXPECT_EQ(Frame()->GetToolBars().size(), std::size_t(4 + MaxUserToolBars));
}

TEST_F(ToolbarCustomizeTest, AStoredLayoutIsReadAsFarAsItCanBeAndTheRestIsSkipped)
{
    {
        QSettings settings(QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("Vasquil"));
        settings.beginGroup(QStringLiteral("Workspace/MainFrame"));
        settings.setValue(QStringLiteral("State"), QByteArray("not a state"));
        settings.setValue(QStringLiteral("Geometry"), QByteArray("\x01\x02\x03", 3));
        struct Entry {
            QVariant id;
            QVariant name;
            QVariant buttons;  // invalid: no Buttons key
        };
        const UINT first = FirstUserToolBarId;
        const Entry entries[] = {
            // An unknown command, words, a negative number and a second Scale To Fit are skipped.
            {IDR_ZOOM_TOOLBAR, {}, QStringLiteral("32777, 99999, abc, -5, 57603, 32777")},
            // Separators first, doubled or last go; a list as the settings write lists.
            {first, QStringLiteral("Kept"), QStringList{"0", "57600", "0", "0", "32773", "0"}},
            {first + 1, QStringLiteral(""), QStringLiteral("57600")},        // no name
            {first + 2, QStringLiteral("zoom"), QStringLiteral("57600")},    // a frame bar's name
            {first + 3, QStringLiteral(" kept "), QStringLiteral("57600")},  // another user bar's
            {first, QStringLiteral("Again"), QStringLiteral("57600")},       // a second entry of one bar
            {IDR_ZOOM_TOOLBAR, {}, QStringLiteral("57600")},                 // the same
            {QStringLiteral("not a number"), QStringLiteral("X"), QStringLiteral("57600")},
            {12345, QStringLiteral("Y"), QStringLiteral("57600")},                  // no such bar
            {LastUserToolBarId + 1, QStringLiteral("Z"), QStringLiteral("57600")},  // outside the ids
            {IDR_TABLE_TOOLBAR, {}, {}},                                            // no buttons stored
            // The toolbars' own commands, the recent files and numbers too large are no buttons.
            {first + 4, QStringLiteral("Empty"), QStringLiteral("59392, 307, 59432, 57616, 99999999999999")},
        };
        settings.beginWriteArray(QStringLiteral("ToolBars"));
        for (int i = 0; i < int(std::size(entries)); ++i) {
            settings.setArrayIndex(i);
            settings.setValue(QStringLiteral("Id"), entries[i].id);
            if (entries[i].name.isValid()) settings.setValue(QStringLiteral("Name"), entries[i].name);
            if (entries[i].buttons.isValid()) settings.setValue(QStringLiteral("Buttons"), entries[i].buttons);
        }
        settings.endArray();
        // A count far beyond the entries written.
        settings.setValue(QStringLiteral("ToolBars/size"), 1000000000);
    }
    Start();
    EXPECT_TRUE(Frame()->IsWindowVisible());
    EXPECT_EQ(Frame()->ZoomToolBar.GetButtons(), (std::vector<UINT>{ID_ZOOM_SCALE_TO_FIT, ID_FILE_SAVE}));
    EXPECT_EQ(Frame()->TableToolBar.GetButtons(), TableButtons);
    EXPECT_EQ(Frame()->StandardToolBar.GetButtons(), StandardButtons);
    std::vector<std::string> titles;
    for (const CToolBar* bar : Frame()->GetToolBars()) titles.push_back(bar->GetWindowText());
    EXPECT_EQ(titles, (std::vector<std::string>{"Standard", "Zoom", "Table", "Edit BC", "Kept", "Empty"}));
    ASSERT_NE(BarTitled("Kept"), nullptr);
    EXPECT_EQ(BarTitled("Kept")->GetDlgCtrlID(), int(FirstUserToolBarId));
    EXPECT_EQ(BarTitled("Kept")->GetButtons(), (std::vector<UINT>{ID_FILE_NEW, ID_SEPARATOR, ID_SIMULATION_STEADY}));
    EXPECT_TRUE(BarTitled("Kept")->HasCustomizeButton());
    ASSERT_NE(BarTitled("Empty"), nullptr);
    EXPECT_EQ(BarTitled("Empty")->GetCount(), 0);

    // What was read is kept as it is now.
    Restart();
    EXPECT_EQ(Frame()->ZoomToolBar.GetButtons(), (std::vector<UINT>{ID_ZOOM_SCALE_TO_FIT, ID_FILE_SAVE}));
    ASSERT_NE(BarTitled("Kept"), nullptr);
    EXPECT_EQ(BarTitled("Kept")->GetButtons(), (std::vector<UINT>{ID_FILE_NEW, ID_SEPARATOR, ID_SIMULATION_STEADY}));
    EXPECT_NE(BarTitled("Empty"), nullptr);
}

TEST_F(ToolbarCustomizeTest, AStoredButtonListIsReadAsFarAsABarCouldHaveSavedIt)
{
    // Every command a button may carry, with a separator between each two: the longest list
    // a bar saves, read whole.
    Start();
    const std::vector<UINT> commands = Frame()->GetToolbarCommandIds();
    ASSERT_GT(commands.size(), 20u);
    Exit();
    std::vector<UINT> everything;
    QStringList longest;
    for (UINT id : commands) {
        if (!everything.empty()) {
            everything.push_back(ID_SEPARATOR);
            longest << QStringLiteral("0");
        }
        everything.push_back(id);
        longest << QString::number(id);
    }
    // A hand-edited list of the Zoom bar: two commands, then the first again and again (as
    // many entries as a wrong edit may give), and a command after them no bar could reach.
    QStringList repeated = {QString::number(ID_ZOOM_OUT), QStringLiteral("0"), QString::number(ID_ZOOM_SCALE_TO_FIT)};
    for (int i = 0; i < 200000; ++i) repeated << QString::number(ID_ZOOM_OUT);
    repeated << QString::number(ID_FILE_NEW);
    {
        QSettings settings(QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("Vasquil"));
        settings.beginGroup(QStringLiteral("Workspace/MainFrame"));
        settings.remove(QStringLiteral("ToolBars"));
        settings.beginWriteArray(QStringLiteral("ToolBars"));
        settings.setArrayIndex(0);
        settings.setValue(QStringLiteral("Id"), FirstUserToolBarId);
        settings.setValue(QStringLiteral("Name"), QStringLiteral("Everything"));
        settings.setValue(QStringLiteral("Buttons"), longest.join(QLatin1Char(',')));
        settings.setArrayIndex(1);
        settings.setValue(QStringLiteral("Id"), IDR_ZOOM_TOOLBAR);
        settings.setValue(QStringLiteral("Buttons"), repeated.join(QLatin1Char(',')));
        settings.endArray();
    }
    Start();
    ASSERT_NE(BarTitled("Everything"), nullptr);
    EXPECT_EQ(BarTitled("Everything")->GetButtons(), everything);
    EXPECT_EQ(Frame()->ZoomToolBar.GetButtons(), (std::vector<UINT>{ID_ZOOM_OUT, ID_SEPARATOR, ID_ZOOM_SCALE_TO_FIT}));
}

}  // namespace

// Starts vasquil as a user would and customises its toolbars, saving the screen at every
// stop: the Customize dialog's Commands page with Global Settings added to the Zoom toolbar,
// its Toolbars page, the name of a new toolbar, the new toolbar being filled with commands
// (some with pictures, some shown by their texts) and the frame with it; then the program is
// started again on MODEL and shows the same toolbars, their buttons enabled for the model,
// and the new toolbar's quick customise menu.
// Run it on a display (a virtual one under xvfb-run) with a fresh configuration.
//
//   toolbar_tour MODEL OUTPUT_FOLDER
//
// The exit status is 0 when every check held and every picture saved shows more than a blank
// screen.
#include "ScreenTour.h"
#include "app/VasquilApp.h"
#include "platform/Dialog.h"
#include "platform/Frame.h"
#include "platform/TestHooks.h"
#include "platform/ToolbarCustomize.h"
#include "platform/UiThread.h"
#include "resources/ResourceIds.h"
#include "views/VasquilView.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

using namespace screen_tour;

namespace {

constexpr const char* UserToolbarName = "River Tools";
// The commands the new toolbar gets, by menu and text.
const std::vector<std::pair<const char*, const char*>> UserCommands = {
    {"File", "Save"},
    {"Simulation", "Steady..."},
    {"Simulation", "Transient..."},
    {"Simulation", "Edit Boundary Conditions..."},
    {"Simulation", "Output Options..."},
    {"Help", "About Vasquil..."},
};

void Check(bool held, const std::string& what)
{
    if (held) return;
    std::fprintf(stderr, "failed: %s\n", what.c_str());
    g_failed = true;
}

CFrameWnd* Frame()
{
    return static_cast<CFrameWnd*>(AfxGetMainWnd());
}

QDialog* CustomizeDialog()
{
    return Frame()->GetWidget()->findChild<QDialog*>(QString::fromLatin1(customize_parts::Dialog));
}

template <class T> T* Part(const char* name)
{
    QDialog* dialog = CustomizeDialog();
    return dialog ? dialog->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Selects the row of a list with this text; false without one.
bool SelectRow(QListWidget* list, const char* text)
{
    const QList<QListWidgetItem*> rows =
        list ? list->findItems(QString::fromUtf8(text), Qt::MatchExactly) : QList<QListWidgetItem*>();
    if (rows.isEmpty()) return false;
    list->setCurrentItem(rows.first());
    return true;
}

// Adds the command of the menu category to the toolbar chosen in the dialog.
void AddCommand(const char* category, const char* command)
{
    Check(SelectRow(Part<QListWidget>(customize_parts::Categories), category), std::string("category ") + category);
    Check(SelectRow(Part<QListWidget>(customize_parts::Commands), command), std::string("command ") + command);
    Part<QPushButton>(customize_parts::Add)->click();
}

void ChooseToolbar(const char* title)
{
    auto* choice = Part<QComboBox>(customize_parts::ToolbarChoice);
    const int index = choice ? choice->findText(QString::fromUtf8(title)) : -1;
    Check(index >= 0, std::string("toolbar ") + title);
    if (index >= 0) choice->setCurrentIndex(index);
}

CToolBar* UserToolbar()
{
    for (CToolBar* bar : Frame()->GetToolBars()) {
        if (bar->GetWindowText() == UserToolbarName) return bar;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: toolbar_tour MODEL OUTPUT_FOLDER\n");
        return 1;
    }
    const char* model = argv[1];
    g_folder = argv[2];
    std::filesystem::create_directories(g_folder);
    // One Qt application for both runs of the program, which opens no file.
    int qtArgc = 1;
    PlatformApplication qt(qtArgc, argv);

    std::vector<UINT> zoomButtons;
    std::vector<UINT> userButtons;
    {
        CVasquilApp app(&CVasquilView::Runtime);
        ModalDialogInterceptor dialogs;
        MessageBoxSink boxes;
        std::vector<std::function<void()>> stops;
        stops.push_back([] {
            AfxGetMainWnd()->MoveWindow(0, 0, 1280, 800);
            Command(ID_VIEW_CUSTOMIZE);
            Check(CustomizeDialog() != nullptr, "the Customize dialog");
            if (!CustomizeDialog()) return;
            CustomizeDialog()->move(380, 230);
            ChooseToolbar("Zoom");
            AddCommand("Simulation", "Global Settings...");
            SelectRow(Part<QListWidget>(customize_parts::Commands), "Edit Atmospheric Zone...");
            Settle();
            SaveScreen("customize-commands");
        });
        stops.push_back([] {
            if (!CustomizeDialog()) return;
            Part<QTabWidget>(customize_parts::Tabs)->setCurrentIndex(1);
            Settle();
            SaveScreen("customize-toolbars");
        });
        stops.push_back([&dialogs] {
            if (!CustomizeDialog()) return;
            dialogs.scripts.push_back([](CDialog& name) {
                name.GetDlgItem(IDC_TOOLBAR_NAME)->SetWindowText(UserToolbarName);
                Settle();
                SaveScreen("toolbar-name");
                Click(name, IDOK);
            });
            Part<QPushButton>(customize_parts::New)->click();
            Check(UserToolbar() != nullptr, "the new toolbar");
            Part<QTabWidget>(customize_parts::Tabs)->setCurrentIndex(0);
            ChooseToolbar(UserToolbarName);
            for (const auto& [category, command] : UserCommands) AddCommand(category, command);
            Settle();
            SaveScreen("user-toolbar-customizing");
        });
        stops.push_back([] {
            if (CustomizeDialog()) CustomizeDialog()->close();
            Settle();
            SaveScreen("user-toolbar");
        });
        stops.push_back([&] {
            if (CToolBar* zoom = Frame()->GetToolBar(IDR_ZOOM_TOOLBAR)) zoomButtons = zoom->GetButtons();
            if (CToolBar* user = UserToolbar()) userButtons = user->GetButtons();
            Check(userButtons.size() == UserCommands.size(), "the new toolbar's buttons");
            AfxGetMainWnd()->PostMessage(WM_CLOSE);
        });
        RunStopsInProgram(app, dialogs, stops, argv[0], nullptr);
    }
    {
        CVasquilApp app(&CVasquilView::Runtime);
        ModalDialogInterceptor dialogs;
        MessageBoxSink boxes;
        FileDialogProvider files;
        std::vector<std::function<void()>> stops;
        stops.push_back([&] {
            files.answers = {std::filesystem::path(model)};
            Command(ID_FILE_OPEN);
        });
        stops.push_back([&] {
            CToolBar* user = UserToolbar();
            Check(user != nullptr, "the new toolbar after a restart");
            Check(user && user->GetButtons() == userButtons, "its buttons after a restart");
            Check(user && user->HasCustomizeButton(), "its customise button after a restart");
            CToolBar* zoom = Frame()->GetToolBar(IDR_ZOOM_TOOLBAR);
            Check(zoom && zoom->GetButtons() == zoomButtons, "the Zoom toolbar after a restart");
            Settle();
            SaveScreen("after-restart");
        });
        stops.push_back([] {
            // The quick customise button's menu, shown until the picture is taken.
            CToolBar* user = UserToolbar();
            auto* quick =
                user ? user->GetWidget()->findChild<QToolButton*>(QString::fromLatin1(customize_parts::CustomizeButton))
                     : nullptr;
            Check(quick != nullptr, "the quick customise button");
            if (!quick) return;
            QTimer::singleShot(SettleTime, [] {
                SaveScreen("quick-customize");
                if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
            });
            quick->click();
        });
        stops.push_back([] { AfxGetMainWnd()->PostMessage(WM_CLOSE); });
        RunStopsInProgram(app, dialogs, stops, argv[0], nullptr);
    }
    return g_failed || g_shots != 7 ? 2 : 0;
}

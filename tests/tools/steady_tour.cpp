// Starts vasquil as a user would on a creek whose steady passes go back and forth between two
// states, and saves the screen when the steady run ends: its message that the state is not
// steady, then the program with the state the passes left and the status bar's line. Run it on
// a display (a virtual one under xvfb-run).
//
//   steady_tour MODEL.vqx OUTPUT_FOLDER
//
// Works on a copy of MODEL.vqx in OUTPUT_FOLDER and writes OUTPUT_FOLDER/NN-name.png. The exit
// status is 0 when the message was shown with its text, the status bar said the same, and every
// picture saved shows more than a blank screen.
#include "ScreenTour.h"
#include "app/RunSteadyDlg.h"
#include "app/VasquilApp.h"
#include "app/VasquilDoc.h"
#include "platform/DocTemplate.h"
#include "platform/Frame.h"
#include "platform/TestHooks.h"
#include "resources/ResourceIds.h"
#include "views/VasquilView.h"

#include <QApplication>
#include <QMessageBox>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace screen_tour;

namespace {

constexpr int Passes = 20;
constexpr const char* MessageStart =
    "The state after time step 20 is not steady: the first Newton update of the hydrodynamics in the last pass, at "
    "the maximum time step";
constexpr const char* StatusText = "The state after time step 20 is not steady.";
// How long the run may take to show its message, in milliseconds.
constexpr int MessageWait = 120000;

CVasquilDoc* Document()
{
    return static_cast<CVasquilDoc*>(AfxGetApp()->GetDocTemplate()->GetDocument());
}

// Looks for the message box every few tenths of a second until it shows: the screen is saved
// as name, its text checked, OK pressed, and then `after` follows.
void WhenTheBoxShows(const std::string& name, int waited, bool* seen, const std::function<void()>& after)
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
        if (waited > MessageWait) {
            std::fprintf(stderr, "steady_tour: no message box at the end of the run\n");
            after();
            return;
        }
        QTimer::singleShot(200, [=] { WhenTheBoxShows(name, waited + 200, seen, after); });
        return;
    }
    Settle();
    SaveScreen(name);
    const std::string text = box->text().toStdString();
    *seen = text.rfind(MessageStart, 0) == 0;
    if (!*seen) std::fprintf(stderr, "steady_tour: the message says \"%s\"\n", text.c_str());
    box->accept();
    QTimer::singleShot(SettleTime, after);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: steady_tour MODEL.vqx OUTPUT_FOLDER\n");
        return 1;
    }
    g_folder = argv[2];
    std::filesystem::create_directories(g_folder);
    const std::filesystem::path model = g_folder / "creek.vqx";
    std::filesystem::copy_file(argv[1], model, std::filesystem::copy_options::overwrite_existing);

    CVasquilApp app(&CVasquilView::Runtime);
    ModalDialogInterceptor dialogs;
    FileDialogProvider files;
    std::unique_ptr<MessageBoxSink> closing;  // the questions before closing
    bool seen = false;
    bool status = false;

    // Once the message is answered: the state the passes left and the status bar's line, then
    // the program closes (its questions answered No to saving, Yes to closing).
    const std::function<void()> afterMessage = [&] {
        status = static_cast<CFrameWnd*>(AfxGetMainWnd())->GetStatusBar()->GetPaneText(0) == StatusText;
        if (!status) std::fprintf(stderr, "steady_tour: the status bar does not say the state is not steady\n");
        SaveScreen("steady-state-left");
        if (CRunSteadyDlg* dialog = Document()->SteadyDialog; dialog && !dialog->Running) Click(*dialog, IDCANCEL);
        closing = std::make_unique<MessageBoxSink>();
        closing->answers = {IDNO, IDYES};
        AfxGetMainWnd()->PostMessage(WM_CLOSE);
    };
    std::vector<std::function<void()>> stops;
    stops.push_back([&] {
        files.answers = {model};
        Command(ID_FILE_OPEN);
    });
    stops.push_back([&] {
        Command(ID_SIMULATION_STEADY);
        CRunSteadyDlg* dialog = Document()->SteadyDialog;
        if (!dialog || !dialog->GetSafeHwnd()) {
            afterMessage();
            return;
        }
        // Over the profile's lower chart, clear of the status bar.
        CRect shown;
        dialog->GetWindowRect(&shown);
        dialog->MoveWindow(40, 380, shown.Width(), shown.Height());
        dialog->GetDlgItem(IDC_STEADY_FINAL_STEP)->SetWindowText(std::to_string(Passes));
        Click(*dialog, IDC_RUN_BUTTON);
        WhenTheBoxShows("steady-not-steady-message", 0, &seen, afterMessage);
    });

    RunStopsInProgram(app, dialogs, stops, argv[0], nullptr);
    return g_failed || g_shots != 2 || !seen || !status ? 2 : 0;
}

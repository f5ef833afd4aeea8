// Saving a model: what Save and Save As write, the two questions before them, targets that
// cannot take the file, and the File menu's enabling with and without a model.
#include "DocumentTestSupport.h"

#include "datalib/DisplayModel.h"
#include "datalib/ModelState.h"
#include "engine/SteadyRun.h"
#include "engine/TimeStepping.h"
#include "engine/Units.h"
#include "platform/TestHooks.h"

#include <chrono>

using namespace document_test;

namespace {

constexpr const char* FileTypeQuestion =
    "The current file type is not the same as the file that was opened.\n"
    "Do you want to save the file using the current file type?";
constexpr const char* NodeTableQuestion =
    "EDITS HAVE BEEN MADE TO THE NODE TABLE!\n\n"
    "Do you want to save the file without accepting the\n"
    "changes in the Node Table Editor?\n";

// For each fixture, Save As must add the default extension to a bare name and retitle the window;
// a second Save As from the reopened copy must then write the same bytes.
TEST_F(DocumentTest, SaveAsWritesAFileThatReadsAndWritesBackToTheSameBytes)
{
    for (const char* fixture : {"ft0-metric.vqx", "ft3-imperial.vqx"}) {
        SCOPED_TRACE(fixture);
        ASSERT_TRUE(Open(Copy(fixture)));
        FileDialogProvider files;
        // "first" has no extension, so the dialog's "vqx" default is what turns it into the
        // first.vqx that the path and caption checks expect.
        const std::filesystem::path first = folder_ / "first";
        const std::filesystem::path second = folder_ / "second.vqx";
        // The dialog stub hands back its queued answers in order, one per request, so a single
        // answer serves the single Save As.
        files.answers = {first};
        Command(ID_FILE_SAVE_AS);
        ASSERT_EQ(files.requests.size(), 1u);
        EXPECT_EQ(files.requests[0].defaultExtension, "vqx");
        EXPECT_EQ(files.requests[0].filters.at(0), (std::pair<std::string, std::string>{"Vasquil Files (*.vqx)", "*.vqx"}));
        EXPECT_EQ(Document()->GetPathName(), folder_ / "first.vqx");
        EXPECT_EQ(Caption(), "first.vqx - Vasquil");

        // Reopening the saved file before saving it again makes this a round trip: bytes read back
        // and written out must match first.vqx exactly.
        ASSERT_TRUE(Open(folder_ / "first.vqx"));
        files.answers = {second};
        Command(ID_FILE_SAVE_AS);
        EXPECT_EQ(ReadBytes(second.string()), ReadBytes((folder_ / "first.vqx").string()));
        // No temporary file is left beside the saved ones.
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
        // Both outputs are removed because the next fixture reuses the same names, and the folder
        // scan would otherwise see files from the previous pass.
        std::filesystem::remove(folder_ / "first.vqx");
        std::filesystem::remove(second);
    }
}

TEST_F(DocumentTest, SaveAsksAboutAChangedFileTypeAndPendingNodeTableEditsInThatOrder)
{
    // Each case sets the two conditions, queues the Yes/No answers, and lists the questions
    // expected in order and whether the file must be rewritten.
    struct Case
    {
        const char* name;
        bool typeChanged;
        bool edited;
        std::deque<int> answers;
        std::vector<std::string> asked;
        bool saved;
    };
    // In "both, No to the first" only the file-type question is expected, because a No there ends
    // the save before the node-table question is reached.
    const Case cases[] = {
        {"nothing to ask", false, false, {}, {}, true},
        {"type kept", true, false, {IDNO}, {FileTypeQuestion}, false},
        {"type changed", true, false, {IDYES}, {FileTypeQuestion}, true},
        {"edits kept", false, true, {IDNO}, {NodeTableQuestion}, false},
        {"edits left behind", false, true, {IDYES}, {NodeTableQuestion}, true},
        {"both, No to the first", true, true, {IDNO}, {FileTypeQuestion}, false},
        {"both, No to the second", true, true, {IDYES, IDNO}, {FileTypeQuestion, NodeTableQuestion}, false},
        {"both, Yes", true, true, {IDYES, IDYES}, {FileTypeQuestion, NodeTableQuestion}, true},
    };
    // Every case runs under both commands, so Save As must ask the same questions, and ask them
    // before its file dialog.
    for (UINT command : {ID_FILE_SAVE, ID_FILE_SAVE_AS}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (command == ID_FILE_SAVE ? " (Save)" : " (Save As)"));
            // The fixture is copied afresh for each case, so a save in one case never changes the
            // starting file of the next.
            const std::filesystem::path river = Copy("ft1-metric.vqx", "river.vqx");
            ASSERT_TRUE(Open(river));
            // Moving the modification time an hour back lets a rewrite be detected even when it
            // would write identical bytes within the clock's resolution.
            const auto stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
            std::filesystem::last_write_time(river, stamp);
            const std::string bytes = ReadBytes(river.string());
            CVasquilDoc* doc = Document();
            // Giving FileType a value other than the type recorded at open is what raises the
            // file-type question.
            if (c.typeChanged) doc->State->FileType = 3;
            doc->NodeTableEdited = c.edited ? 1 : 0;

            MessageBoxSink boxes;
            boxes.answers = c.answers;
            FileDialogProvider files;
            files.answers = {river};  // Save As chooses the same file: the replace question is answered Yes
            Command(command);
            std::vector<std::string> asked;
            for (const MessageBoxRequest& r : boxes.shown) {
                // The replace question that Save As asks about the existing file is dropped, so
                // both commands are compared with the same list.
                if (r.text.find("already exists") == std::string::npos) asked.push_back(r.text);
            }
            EXPECT_EQ(asked, c.asked);
            // Every box shown, the replace question included, must offer exactly Yes and No.
            for (const MessageBoxRequest& r : boxes.shown) EXPECT_EQ(r.buttons, MB_YESNO);
            // A file dialog appears only for Save As that got past both questions; any No ends the
            // save without one.
            EXPECT_EQ(files.requests.size(), c.saved && command == ID_FILE_SAVE_AS ? 1u : 0u);
            if (c.saved) {
                EXPECT_NE(std::filesystem::last_write_time(river), stamp);
                // Yes to the type question makes the current type the one to compare with.
                EXPECT_EQ(doc->State->FileTypeAsOpened, doc->State->FileType);
            } else {
                EXPECT_EQ(std::filesystem::last_write_time(river), stamp);
                // A declined save must leave the content as well as the timestamp untouched.
                EXPECT_EQ(ReadBytes(river.string()), bytes);
            }
        }
    }
}

// Save As onto a directory or into a missing folder must fail with a message and leave the path,
// caption and recent-file list as they were.
TEST_F(DocumentTest, ATargetThatCannotTakeTheFileIsReportedAndChangesNothing)
{
    const std::filesystem::path river = Copy("ft2-metric.vqx", "river.vqx");
    ASSERT_TRUE(Open(river));
    const std::string bytes = ReadBytes(river.string());
    // The directory carries the .vqx extension so the dialog's default extension leaves the target
    // name unchanged.
    std::filesystem::create_directory(folder_ / "folder.vqx");
    struct Case
    {
        const char* name;
        std::filesystem::path target;
        std::string message;
    };
    const Case cases[] = {
        {"a directory", folder_ / "folder.vqx", "is a directory; only a regular file can be replaced"},
        {"a missing folder", folder_ / "missing" / "river.vqx",
         "Could not save " + (folder_ / "missing" / "river.vqx").string() + ": No such file or directory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxSink boxes;
        FileDialogProvider files;
        files.answers = {c.target};
        // An empty path makes DoSave ask the file dialog, which returns the case's target.
        EXPECT_FALSE(Document()->DoSave({}));
        ASSERT_FALSE(boxes.shown.empty());
        // Only a substring of the last message is checked: the directory case matches its tail,
        // the missing-folder case the whole sentence.
        EXPECT_NE(boxes.shown.back().text.find(c.message), std::string::npos) << boxes.shown.back().text;
        EXPECT_EQ(Document()->GetPathName(), river);
        EXPECT_EQ(Caption(), "river.vqx - Vasquil");
        EXPECT_EQ(app_->GetRecentFiles(), std::vector<std::filesystem::path>{river});
        EXPECT_TRUE(std::filesystem::is_directory(folder_ / "folder.vqx"));
        // A failed save must not create the folder it was aimed at.
        EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
    }
    // Save in place, its folder gone meanwhile: reported, and the document keeps its file name.
    const std::filesystem::path moved = folder_ / "moved";
    std::filesystem::create_directory(moved);
    const std::filesystem::path inner = moved / "river.vqx";
    std::filesystem::copy_file(river, inner);
    ASSERT_TRUE(Open(inner));
    // Opening the copy and then deleting its folder makes the in-place save hit a directory that
    // no longer exists.
    std::filesystem::remove_all(moved);
    MessageBoxSink boxes;
    EXPECT_FALSE(Document()->DoSave(Document()->GetPathName()));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(Document()->GetPathName(), inner);
    // The first copy, river.vqx, must still hold its original bytes.
    EXPECT_EQ(ReadBytes(river.string()), bytes);
}

// A node's station edited beyond any river (1e12 km) is not saved: the message names the node,
// the field and the range, and the file on disk stays as it was.
TEST_F(DocumentTest, ASaveTheReaderWouldRefuseSaysWhyAndKeepsTheFile)
{
    const std::filesystem::path river = Copy("ft0-metric.vqx", "river.vqx");
    ASSERT_TRUE(Open(river));
    const auto stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(river, stamp);
    const std::string bytes = ReadBytes(river.string());
    CVasquilDoc* doc = Document();
    // The display nodes are walked with FirstNode/NextNode until node 3 is found; reaching the end
    // leaves null, which the assertion catches.
    VQXDisplayLib::VQXDisplayNode* node = doc->DisplayModel->FirstNode();
    while (node && node->Number != 3) node = doc->DisplayModel->NextNode();
    ASSERT_NE(node, nullptr);
    node->Station = 1e12;
    // The edit is written through to the engine so that the save sees the out-of-range station.
    doc->State->WriteNodeToEngine(node);

    for (UINT command : {ID_FILE_SAVE, ID_FILE_SAVE_AS}) {
        SCOPED_TRACE(command == ID_FILE_SAVE ? "Save" : "Save As");
        MessageBoxSink boxes;
        FileDialogProvider files;
        files.answers = {river};
        // Save As onto the file asks first whether to replace it.
        const bool saveAs = command == ID_FILE_SAVE_AS;
        // Save As onto river.vqx first asks whether to replace it, so Yes is queued and two boxes
        // are expected instead of one.
        if (saveAs) boxes.answers = {IDYES};
        Command(command);
        ASSERT_EQ(boxes.shown.size(), saveAs ? 2u : 1u);
        // The refusal names the value, its column, the node and the allowed range of -1e+09 to
        // 1e+09 m, and says the file was not written.
        EXPECT_EQ(boxes.shown.back().text, "Could not save " + river.string() +
                                               ": Number 1e+12 (x) in the row of node 3 is out of range (station from "
                                               "-1e+09 to 1e+09 m): model file not written.");
        EXPECT_EQ(ReadBytes(river.string()), bytes);
        EXPECT_EQ(std::filesystem::last_write_time(river), stamp);
        // No leftover file of any name may remain next to river.vqx after the refused save.
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            EXPECT_EQ(entry.path().filename(), "river.vqx") << "nothing else is left in the folder";
    }
}

// The state a run leaves in the engine is what Save writes: it opens again without a message.
TEST_F(DocumentTest, WhatARunLeavesSavesAndOpensAgain)
{
    struct Case {
        const char* name;
        std::filesystem::path model;
        bool steady;
    };
    const Case cases[] = {
        {"a thermal model after a steady pass", FixturePath("ft3-imperial.vqx"), true},
        {"a static-ice model after a steady pass", FixturePath("ft1-metric.vqx"), true},
        {"the thermal example after six hours", std::string(VASQUIL_SOURCE_DIR) + "/examples/sample-thermal.vqx",
         false},
        {"the dynamic-ice example after six hours",
         std::string(VASQUIL_SOURCE_DIR) + "/examples/sample-dynamic-ice.vqx", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path river = folder_ / "river.vqx";
        // Every case copies into the same river.vqx, so an existing copy must be overwritten.
        std::filesystem::copy_file(c.model, river, std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(Open(river));
        {
            QuietStdout quiet;
            ModelControl& mc = g_ModelControl;
            if (c.steady) {
                // The steady cases need only one pass to have been made.
                ASSERT_NE(RunSteadyPass(), SteadyPassNotMade);
            } else {
                // For a model at time t the end becomes t + 6 × SecondsPerHour, and the loop steps
                // until the model time reaches it, each step required to succeed.
                mc.FinalTime = mc.ModelTime + 6 * SecondsPerHour;
                while (mc.ModelTime < mc.FinalTime) ASSERT_EQ(TransientStep(), StepMade);
            }
        }
        Document()->State->RefreshNodeResults();
        MessageBoxSink boxes;
        Command(ID_FILE_SAVE);
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
        // Bytes differing from the source model show that the run's state, not the opened file,
        // was written.
        EXPECT_NE(ReadBytes(river.string()), ReadBytes(c.model.string())) << "the run's state was saved";
        // Reopening the saved file without any box is the check that it reads back cleanly.
        ASSERT_TRUE(Open(river));
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
        EXPECT_EQ(Document()->GetPathName(), river);
    }
}

TEST_F(DocumentTest, TheFileMenuFollowsWhetherAModelIsLoaded)
{
    struct Item
    {
        UINT id;
        bool withoutModel;
        bool withModel;
    };
    // Convert is always there; Load Georeferenced Map Imagery and File Type Options with a model.
    const Item items[] = {
        {ID_FILE_NEW, true, true},           {ID_FILE_OPEN, true, true},      {ID_FILE_SAVE, false, true},
        {ID_FILE_SAVE_AS, false, true},      {ConvertHecRas, true, true},     {LoadMapImagery, false, true},
        {FileTypeOptions, false, true},     {ID_DISPLAY_QW_AS_QFLUX, false, true},
    };
    // Submenu 0 is File and submenu 1 is View; the Qflux toggle is looked up in either.
    QMenu* file = Frame()->GetMenu()->GetSubMenu(0)->GetQMenu();
    QMenu* view = Frame()->GetMenu()->GetSubMenu(1)->GetQMenu();
    // Actions are matched by the command id stored in their data; separators are skipped, and a
    // missing id yields null.
    const auto action = [&](UINT id) -> QAction* {
        for (QMenu* menu : {file, view}) {
            for (QAction* a : menu->actions()) {
                if (!a->isSeparator() && a->data().toUInt() == id) return a;
            }
        }
        return nullptr;
    };
    // Emitting aboutToShow runs the menus' update handlers, which set the enabled states before
    // they are read.
    const auto check = [&](bool loaded) {
        emit file->aboutToShow();
        emit view->aboutToShow();
        for (const Item& item : items) {
            QAction* a = action(item.id);
            ASSERT_NE(a, nullptr) << item.id;
            EXPECT_EQ(a->isEnabled(), loaded ? item.withModel : item.withoutModel) << item.id;
        }
    };
    // The first check runs with no model loaded.
    check(false);
    EXPECT_FALSE(action(ID_DISPLAY_QW_AS_QFLUX)->isChecked());

    ASSERT_TRUE(Open(Copy("ft0-imperial.vqx")));
    check(true);
    EXPECT_TRUE(action(ID_DISPLAY_QW_AS_QFLUX)->isChecked());  // Qflux is shown at first

    // The command flips what the views show and repaints them; its tick follows.
    const int updates = View()->updates;
    Command(ID_DISPLAY_QW_AS_QFLUX);
    // UseFluxDischarge starts at 1 and the command sets it to 0; a second command sets it back to
    // 1.
    EXPECT_EQ(Document()->DisplayModel->UseFluxDischarge, 0);
    EXPECT_GT(View()->updates, updates);
    // The tick only changes when the menu is about to show, so it is raised again before the check
    // mark is read.
    emit view->aboutToShow();
    EXPECT_FALSE(action(ID_DISPLAY_QW_AS_QFLUX)->isChecked());
    Command(ID_DISPLAY_QW_AS_QFLUX);
    EXPECT_EQ(Document()->DisplayModel->UseFluxDischarge, 1);
}

}  // namespace

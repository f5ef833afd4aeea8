// Unsaved water-quality data in the program, headless, on copies of the sample river and its
// nutrient file: each way the data change (a value accepted in the node table, Global WQ
// Settings, the water-quality inflow series, a water-quality run) marks them; the save question
// before closing, New and Open names the files that hold changes, and each answer's outcome on
// both files and on the document; a water-quality save that fails keeps the document open.
#include "ViewsTestSupport.h"

#include "../TestFolder.h"

#include "app/RunTransWQDlg.h"
#include "app/SeriesEditorDlg.h"
#include "engine/WaterQualityFile.h"
#include "platform/Dialog.h"
#include "platform/TestHooks.h"
#include "views/PlanSeriesEditors.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace views_test;
namespace fs = std::filesystem;

constexpr int StageColumn = 11;
constexpr int OxygenColumn = 41;
constexpr UINT EmaxField = 1226;  // a nutrient settings field

constexpr const char* CloseQuestion = "Are you sure you want to close Vasquil?";

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What saving the loaded water-quality data would write now.
std::string WaterQualityText()
{
    char* data = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    {
        QuietStdout quiet;
        WriteWQFile(f);
    }
    std::string text(data ? data : "", size);
    std::free(data);
    return text;
}

std::vector<std::string> Texts(const MessageBoxSink& boxes)
{
    std::vector<std::string> texts;
    for (const MessageBoxRequest& r : boxes.shown) texts.push_back(r.text);
    return texts;
}

class WaterQualitySaveTest : public ViewsTest
{
public:
    // The ways a user changes the data (each one ends with the change made).
    // Types the node table cells of the first row that takes all of them and accepts them.
    void AcceptInTable(const std::vector<std::pair<int, std::string>>& cells)
    {
        Tabs().SetActiveTab(CVasquilView::NodeTableTab);
        ProcessEvents();
        auto* table = static_cast<CNodeTableView*>(Tabs().GetTabWnd(CVasquilView::NodeTableTab));
        table->UpdateWindow();
        ProcessEvents();
        CGridCtrl& grid = table->Grid;
        const auto column = [table](int id) {
            for (std::size_t j = 0; j < table->ColumnIds.size(); ++j)
                if (table->ColumnIds[j] == id) return int(j);
            return -1;
        };
        int row = -1;
        for (int r = 1; r < grid.RowCount() && row < 0; ++r) {
            bool writable = true;
            for (const auto& [id, text] : cells)
                writable = writable && column(id) > 0 && !(grid.CellState(r, column(id)) & CellStateReadOnly);
            if (writable) row = r;
        }
        ASSERT_GT(row, 0);
        for (const auto& [id, text] : cells) grid.SetCellTextChecked(row, column(id), text);
        ProcessEvents();
        ASSERT_EQ(Doc()->NodeTableEdited, 1);
        Command(ID_TABLE_ACCEPT_CHANGES);
        ProcessEvents();
        ASSERT_EQ(Doc()->NodeTableEdited, 0);
    }
    void ChangeSettings()
    {
        ModalDialogInterceptor dialogs;
        dialogs.scripts.push_back([](CDialog& dialog) {
            CWnd* field = dialog.GetDlgItem(EmaxField);
            field->SetWindowText(field->GetWindowText() == "4000" ? "4100" : "4000");
            static_cast<CButton*>(dialog.GetDlgItem(IDOK))->Click();
        });
        Command(ID_WQ_GLOBAL_SETTINGS);
        ASSERT_EQ(dialogs.shown.size(), 1u);
    }
    void ChangeInflowSeries()
    {
        auto* inflow =
            static_cast<VQXDisplayLib::VQXDisplayBoundaryElement*>(Doc()->DisplayModel->BoundaryList.FindByNumber(1));
        ASSERT_NE(inflow, nullptr);
        ASSERT_FALSE(inflow->WQSeries.empty());
        ModalDialogInterceptor dialogs;
        dialogs.scripts.push_back([](CDialog& live) {
            auto& editor = static_cast<CSeriesEditorDlg&>(live);
            editor.Grid.SetCellTextChecked(1, 2, editor.Grid.CellText(1, 2) == "7.2500" ? "7.5" : "7.25");
            static_cast<CButton*>(live.GetDlgItem(IDC_SERIES_APPLY))->Click();
            static_cast<CButton*>(live.GetDlgItem(IDCANCEL))->Click();
        });
        OpenWQInflowSeriesEditor(*Doc(), *inflow);
        ASSERT_EQ(dialogs.shown.size(), 1u);
    }
    void RunWaterQuality()
    {
        Command(ID_WQ_TRANSIENT_SIMULATION);
        CRunTransWQDlg* dialog = Doc()->WaterQualityDialog;
        ASSERT_TRUE(dialog && dialog->Shown);
        ASSERT_EQ(dialog->WaterQuality.On, 1);
        const double present = std::stod(dialog->GetDlgItem(IDC_TRANS_PRESENT_TIME)->GetWindowText());
        dialog->GetDlgItem(IDC_TRANS_FINAL_TIME)->SetWindowText(std::to_string(present + 2.0));
        {
            QuietStdout quiet;
            static_cast<CButton*>(dialog->GetDlgItem(IDC_RUN_BUTTON))->Click();
            ASSERT_TRUE(WaitUntil([dialog] { return !dialog->Running; }, 60000));
            ProcessEvents();
        }
        static_cast<CButton*>(dialog->GetDlgItem(IDCANCEL))->Click();
        ProcessEvents();
    }

protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        folder_ = FreshTestFolder("vasquil-wq-save");
    }
    void TearDown() override
    {
        ViewsTest::TearDown();
        fs::remove_all(folder_);
    }

    // The program started afresh on copies of the sample river (river.vqx) and its nutrient
    // file (river.nu); false when either does not load.
    bool StartOnBoth()
    {
        app_.reset();
        ProcessEvents();
        Start(MainViewClass());
        const fs::path examples = fs::path(VASQUIL_SOURCE_DIR) / "examples";
        for (const char* name : {"river.vqx", "river.nu"}) {
            const fs::path source = examples / ("sample-" + std::string(name));
            fs::remove_all(folder_ / name);
            fs::copy_file(source, folder_ / name);
        }
        {
            QuietStdout quiet;
            if (!app_->OpenDocumentFile(Model())) return false;
        }
        MessageBoxSink boxes;
        FileDialogProvider files;
        files.answers.push_back(Quality());
        {
            QuietStdout quiet;
            Command(ID_WQ_OPEN_DATA);
        }
        ProcessEvents();
        for (const std::string& text : Texts(boxes)) ADD_FAILURE() << text;
        return Doc()->WaterQualityLoaded == 1;
    }
    fs::path Model() const { return folder_ / "river.vqx"; }
    fs::path Quality() const { return folder_ / "river.nu"; }
    void Command(UINT id) { Frame()->SendMessage(WM_COMMAND, id, 0); }
    std::string Caption() const { return Frame()->GetWidget()->windowTitle().toStdString(); }

    fs::path folder_;
};

// The ways the data change, and which of the two files each leaves behind.
struct Change {
    const char* name;
    std::function<void(WaterQualitySaveTest&)> make;
    bool model;    // the model file lacks the change
    bool quality;  // the water-quality file lacks it
};

const std::vector<Change>& Changes()
{
    using T = WaterQualitySaveTest;
    static const std::vector<Change> changes = {
        {"DO accepted in the node table",
         [](T& t) {
             t.AcceptInTable({{OxygenColumn, "6.125"}});
         },
         false, true},
        {"Global WQ Settings", [](T& t) { t.ChangeSettings(); }, false, true},
        {"the water-quality inflow series", [](T& t) { t.ChangeInflowSeries(); }, false, true},
        {"a water-quality run", [](T& t) { t.RunWaterQuality(); }, true, true},
        {"a stage and DO accepted in the node table",
         [](T& t) {
             t.AcceptInTable({{StageColumn, "101.5"}, {OxygenColumn, "6.125"}});
         },
         true, true},
        {"a stage accepted in the node table (the model only)",
         [](T& t) {
             t.AcceptInTable({{StageColumn, "101.5"}});
         },
         true, false},
    };
    return changes;
}
const Change& QualityOnly = Changes()[1];
const Change& Both = Changes()[4];

std::string QuestionFor(const Change& c)
{
    if (c.model && c.quality) return "Save changes to river.vqx and river.nu?";
    return c.model ? "Save changes to river.vqx?" : "Save changes to river.nu?";
}

// Closing after each change: the question names what changed; Yes writes exactly the changed
// files with what the program holds, No writes nothing and closes, Cancel keeps the program,
// the marks and the data as they were.
TEST_F(WaterQualitySaveTest, ClosingAsksAboutEachChangeAndEachAnswerKeepsItsPromise)
{
    for (const Change& c : Changes()) {
        for (int answer : {IDYES, IDNO, IDCANCEL}) {
            SCOPED_TRACE(std::string(c.name) + (answer == IDYES ? ", Yes" : answer == IDNO ? ", No" : ", Cancel"));
            ASSERT_TRUE(StartOnBoth());
            const std::string model = ReadFile(Model()), quality = ReadFile(Quality());
            {
                MessageBoxSink unexpected;
                c.make(*this);
                for (const std::string& text : Texts(unexpected)) ADD_FAILURE() << text;
            }
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(Doc()->IsModified() != FALSE, c.model);
            EXPECT_EQ(Doc()->IsWaterQualityModified(), c.quality);
            EXPECT_EQ(Caption(), "*river.vqx - Vasquil");
            const std::string changedModel = modelfiles_test::WriteText(), changedQuality = WaterQualityText();
            EXPECT_EQ(changedModel != model, c.model);
            EXPECT_EQ(changedQuality != quality, c.quality);

            MessageBoxSink boxes;
            boxes.answers = {answer};
            Frame()->SendMessage(WM_CLOSE);
            ProcessEvents();

            std::vector<std::string> expected = {QuestionFor(c)};
            if (answer != IDCANCEL) expected.push_back(CloseQuestion);
            EXPECT_EQ(Texts(boxes), expected);
            EXPECT_EQ(ReadFile(Model()), answer == IDYES && c.model ? changedModel : model);
            EXPECT_EQ(ReadFile(Quality()), answer == IDYES && c.quality ? changedQuality : quality);
            for (const auto& entry : fs::directory_iterator(folder_))
                EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
            EXPECT_EQ(Frame() == nullptr, answer != IDCANCEL);
            if (answer == IDCANCEL && Frame()) {
                // Nothing lost: the program holds the changes, still marked.
                EXPECT_EQ(Doc()->IsModified() != FALSE, c.model);
                EXPECT_EQ(Doc()->IsWaterQualityModified(), c.quality);
                EXPECT_EQ(Caption(), "*river.vqx - Vasquil");
                EXPECT_EQ(modelfiles_test::WriteText(), changedModel);
                EXPECT_EQ(WaterQualityText(), changedQuality);
            }
        }
    }
}

// New and Open ask the same question with both files named, and go on after Yes (both files
// saved) and No (neither); Cancel leaves the model and its data open and changed.
TEST_F(WaterQualitySaveTest, NewAndOpenAskAboutBothFiles)
{
    const fs::path other = folder_ / "other.vqx";
    for (UINT command : {UINT(ID_FILE_NEW), UINT(ID_FILE_OPEN)}) {
        for (int answer : {IDYES, IDNO, IDCANCEL}) {
            SCOPED_TRACE(std::string(command == ID_FILE_NEW ? "New" : "Open") + (answer == IDYES  ? ", Yes"
                                                                                 : answer == IDNO ? ", No"
                                                                                                  : ", Cancel"));
            ASSERT_TRUE(StartOnBoth());
            fs::copy_file(FixturePath("ft0-metric.vqx"), other, fs::copy_options::overwrite_existing);
            const std::string model = ReadFile(Model()), quality = ReadFile(Quality());
            Both.make(*this);
            ASSERT_FALSE(HasFatalFailure());
            const std::string changedModel = modelfiles_test::WriteText(), changedQuality = WaterQualityText();

            MessageBoxSink boxes;
            boxes.answers = {answer};
            ModalDialogInterceptor dialogs;  // the New File dialog, cancelled
            dialogs.scripts.push_back(
                [](CDialog& dialog) { static_cast<CButton*>(dialog.GetDlgItem(IDCANCEL))->Click(); });
            FileDialogProvider files;
            files.answers.push_back(other);
            {
                QuietStdout quiet;
                Command(command);
            }
            ProcessEvents();

            EXPECT_EQ(Texts(boxes), std::vector<std::string>{QuestionFor(Both)});
            EXPECT_EQ(ReadFile(Model()), answer == IDYES ? changedModel : model);
            EXPECT_EQ(ReadFile(Quality()), answer == IDYES ? changedQuality : quality);
            const bool goesOn = answer != IDCANCEL;
            if (command == ID_FILE_NEW) {
                EXPECT_EQ(dialogs.shown.size(), goesOn ? 1u : 0u);
            } else {
                EXPECT_EQ(Doc()->GetPathName(), goesOn ? other : Model());
                // Water-quality data belong to the model they were loaded over.
                EXPECT_EQ(Doc()->WaterQualityLoaded, goesOn ? 0 : 1);
            }
            if (!goesOn) {
                EXPECT_TRUE(Doc()->IsModified());
                EXPECT_TRUE(Doc()->IsWaterQualityModified());
                EXPECT_EQ(WaterQualityText(), changedQuality);
            }
        }
    }
}

// A water-quality save that fails after Yes is reported with its reason and the program stays,
// the water-quality data still marked; a model saved before it stays saved.
TEST_F(WaterQualitySaveTest, AFailedWaterQualitySaveKeepsTheProgramOpenAndSaysWhy)
{
    for (const Change* c : {&QualityOnly, &Both}) {
        SCOPED_TRACE(c->name);
        ASSERT_TRUE(StartOnBoth());
        c->make(*this);
        ASSERT_FALSE(HasFatalFailure());
        const std::string changedModel = modelfiles_test::WriteText(), model = ReadFile(Model());
        // The water-quality file's place is taken by a folder: it cannot be replaced.
        fs::remove(Quality());
        fs::create_directory(Quality());

        MessageBoxSink boxes;
        boxes.answers = {IDYES};
        Frame()->SendMessage(WM_CLOSE);
        ProcessEvents();

        const std::vector<std::string> shown = Texts(boxes);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0], QuestionFor(*c));
        EXPECT_EQ(shown[1].rfind("The file was not saved: ", 0), 0u) << shown[1];
        EXPECT_NE(shown[1].find("river.nu"), std::string::npos) << shown[1];
        EXPECT_NE(shown[1].find("directory"), std::string::npos) << shown[1];
        ASSERT_NE(Frame(), nullptr);
        EXPECT_TRUE(fs::is_directory(Quality()));
        EXPECT_TRUE(Doc()->IsWaterQualityModified());
        EXPECT_FALSE(Doc()->IsModified());
        EXPECT_EQ(ReadFile(Model()), c->model ? changedModel : model);
        EXPECT_EQ(Caption(), "*river.vqx - Vasquil");
    }
}

// Data without a file of their own are named as such and saved where the user chooses in the
// save-as dialog of the water-quality data; cancelling that dialog cancels the close.
TEST_F(WaterQualitySaveTest, DataWithoutAFileAreSavedWhereTheUserChooses)
{
    for (bool choose : {true, false}) {
        SCOPED_TRACE(choose ? "a file chosen" : "the dialog cancelled");
        ASSERT_TRUE(StartOnBoth());
        ChangeSettings();
        const std::string changed = WaterQualityText();
        Doc()->WaterQualityPath.clear();

        const fs::path chosen = folder_ / "chosen.nu";
        fs::remove(chosen);
        MessageBoxSink boxes;
        boxes.answers = {IDYES};
        FileDialogProvider files;
        files.answers.push_back(choose ? std::optional<fs::path>(chosen) : std::nullopt);
        Frame()->SendMessage(WM_CLOSE);
        ProcessEvents();

        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.shown[0].text, "Save changes to the water-quality data?");
        ASSERT_EQ(files.requests.size(), 1u);
        EXPECT_EQ(files.requests[0].title, "Save Water Quality File As");
        EXPECT_EQ(files.requests[0].filters,
                  (std::vector<std::pair<std::string, std::string>>{{"Nutrients Files (*.nu)", "*.NU"}}));
        EXPECT_EQ(fs::exists(chosen), choose);
        if (choose) {
            EXPECT_EQ(ReadFile(chosen), changed);
            EXPECT_EQ(Frame(), nullptr);
        } else {
            ASSERT_NE(Frame(), nullptr);
            EXPECT_TRUE(Doc()->IsWaterQualityModified());
        }
    }
}

// Each save clears only its own file's mark: after Save the question names the water-quality
// file alone, after Save WQ Data nothing is asked. Open WQ Data asks before it replaces
// changed data: Cancel keeps them, No loads the chosen file unmarked.
TEST_F(WaterQualitySaveTest, EachSaveClearsItsOwnMarkAndOpenWQDataAsksFirst)
{
    ASSERT_TRUE(StartOnBoth());
    Both.make(*this);
    ASSERT_FALSE(HasFatalFailure());
    {
        MessageBoxSink boxes;
        Command(ID_FILE_SAVE);
        EXPECT_TRUE(boxes.shown.empty());
    }
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_TRUE(Doc()->IsWaterQualityModified());
    EXPECT_EQ(Caption(), "*river.vqx - Vasquil");

    const std::string changed = WaterQualityText();
    const fs::path second = folder_ / "second.nu";
    fs::copy_file(Quality(), second);
    for (int answer : {IDCANCEL, IDNO}) {
        MessageBoxSink boxes;
        boxes.answers = {answer};
        FileDialogProvider files;
        files.answers.push_back(second);
        {
            QuietStdout quiet;
            Command(ID_WQ_OPEN_DATA);
        }
        EXPECT_EQ(Texts(boxes), std::vector<std::string>{"Save changes to river.nu?"});
        EXPECT_EQ(files.requests.size(), answer == IDNO ? 1u : 0u);
        EXPECT_EQ(Doc()->WaterQualityPath, answer == IDNO ? second : Quality());
        EXPECT_EQ(Doc()->IsWaterQualityModified(), answer == IDCANCEL);
        if (answer == IDCANCEL) {
            EXPECT_EQ(WaterQualityText(), changed);
        }
    }
    EXPECT_EQ(Caption(), "river.vqx - Vasquil");

    ChangeSettings();
    {
        MessageBoxSink boxes;
        FileDialogProvider files;
        files.answers.push_back(second);
        Command(ID_WQ_SAVE_DATA);
    }
    EXPECT_FALSE(Doc()->IsWaterQualityModified());
    MessageBoxSink boxes;
    Frame()->SendMessage(WM_CLOSE);
    ProcessEvents();
    EXPECT_EQ(Texts(boxes), std::vector<std::string>{CloseQuestion});
}

}  // namespace

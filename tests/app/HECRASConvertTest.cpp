// The Convert HEC-RAS Geometry File command as a user drives it: the converter dialog with its
// list of the file's reaches, the status bar and the messages, then the new file opened through
// File Open and run steady.
#include "RunTestSupport.h"

#include "app/HECRASConvertDlg.h"
#include "datalib/DisplayModel.h"

#include <QCursor>
#include <QGuiApplication>

using namespace run_test;

namespace {

constexpr CalendarDate FixtureDate = {2024, 3, 4, 9, 15, 0};

class HECRASConvertTest : public RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Doc()->Clock = [] { return FixtureDate; };
    }
    std::string Pane() const { return Frame()->StatusBar.GetPaneText(0); }
    static std::filesystem::path Geometry() { return Example("sample-geometry.g01"); }
    // Runs the command with the dialog played by script.
    void Convert(std::function<void(CDialog&)> script)
    {
        ModalDialogInterceptor interceptor;
        interceptor.scripts.push_back(std::move(script));
        QuietStdout quiet;
        Command(ID_FILE_CONVERT_HECRAS);
        EXPECT_EQ(interceptor.shown, std::vector<UINT>{IDD_HECRAS_CONVERT});
    }
    // The user's way through the dialog: both Browse buttons, the numbers, Convert.
    std::function<void(CDialog&)> FillIn(const std::filesystem::path& geometry, const std::filesystem::path& model,
                                         const char* depth, const char* discharge)
    {
        return [this, geometry, model, depth, discharge](CDialog& live) {
            files_.answers = {geometry, model};
            Press(&live, IDC_HECRAS_GEOMETRY_BROWSE);
            Press(&live, IDC_HECRAS_OUTPUT_BROWSE);
            Type(&live, IDC_HECRAS_DEPTH, depth);
            Type(&live, IDC_HECRAS_DISCHARGE, discharge);
            Press(&live, IDOK);
        };
    }
    static bool Checked(CDialog& dialog, int id) { return static_cast<CButton*>(dialog.GetDlgItem(id))->GetCheck() == BST_CHECKED; }
    static CComboBox& Reaches(CDialog& dialog) { return *static_cast<CComboBox*>(dialog.GetDlgItem(IDC_HECRAS_REACH)); }
    // The entries of the list of reaches.
    static std::vector<std::string> Entries(CDialog& dialog)
    {
        std::vector<std::string> entries;
        for (int i = 0; i < Reaches(dialog).GetCount(); ++i) {
            std::string text;
            Reaches(dialog).GetLBText(i, text);
            entries.push_back(text);
        }
        return entries;
    }
};

// The dialog's fields, its two file dialogs, the unit radios that keep what was typed, and the
// messages of Convert in their order.
TEST_F(HECRASConvertTest, TheDialogAsAUserFillsIt)
{
    MessageBoxSink boxes;
    const std::filesystem::path model = folder_ / "bow.vqx";
    Convert([&](CDialog& live) {
        CDialog* d = &live;
        EXPECT_EQ(live.GetWindowText(), "HEC-RAS Geometry File Converter Dialog");
        EXPECT_EQ(Text(d, IDOK), "Convert");
        for (int id : {IDC_HECRAS_GEOMETRY_PATH, IDC_HECRAS_OUTPUT_PATH}) EXPECT_EQ(Text(d, id), "");
        EXPECT_EQ(Text(d, IDC_HECRAS_LENGTH_UNIT), "m");
        EXPECT_EQ(Text(d, IDC_HECRAS_DISCHARGE_UNIT), "cms");
        EXPECT_EQ(Text(d, IDC_HECRAS_DEPTH), "0");
        EXPECT_EQ(Text(d, IDC_HECRAS_DISCHARGE), "0");
        EXPECT_TRUE(Checked(live, IDC_HECRAS_METRIC));
        EXPECT_FALSE(Checked(live, IDC_HECRAS_IMPERIAL));
        // No reach to choose before there is a geometry file.
        EXPECT_EQ(Reaches(live).GetCount(), 0);
        EXPECT_FALSE(Reaches(live).IsWindowEnabled());

        // Convert asks for the geometry file first, then for the model file.
        Press(d, IDOK);
        files_.answers = {Geometry()};
        Press(d, IDC_HECRAS_GEOMETRY_BROWSE);
        EXPECT_EQ(Text(d, IDC_HECRAS_GEOMETRY_PATH), Geometry().string());
        // The file's reaches, the first chosen.
        EXPECT_EQ(Entries(live),
                  (std::vector<std::string>{"Bow River,Upper: 6 cross sections", "Bow River,Lower: 3 cross sections"}));
        EXPECT_EQ(Reaches(live).GetCurSel(), 0);
        EXPECT_TRUE(Reaches(live).IsWindowEnabled());
        Press(d, IDOK);

        // Imperial and Metric keep a typed depth and discharge and change the unit texts.
        Type(d, IDC_HECRAS_DEPTH, "2");
        Type(d, IDC_HECRAS_DISCHARGE, "35.5");
        Press(d, IDC_HECRAS_IMPERIAL);
        EXPECT_EQ(Text(d, IDC_HECRAS_DEPTH), "2");
        EXPECT_EQ(Text(d, IDC_HECRAS_DISCHARGE), "35.5");
        EXPECT_EQ(Text(d, IDC_HECRAS_LENGTH_UNIT), "ft");
        EXPECT_EQ(Text(d, IDC_HECRAS_DISCHARGE_UNIT), "cfs");
        EXPECT_TRUE(Checked(live, IDC_HECRAS_IMPERIAL));
        EXPECT_EQ(static_cast<CHECRASConvertDlg&>(live).UnitChoice, 0);
        Press(d, IDC_HECRAS_METRIC);
        EXPECT_EQ(Text(d, IDC_HECRAS_DEPTH), "2");
        EXPECT_EQ(Text(d, IDC_HECRAS_LENGTH_UNIT), "m");
        EXPECT_EQ(Text(d, IDC_HECRAS_DISCHARGE_UNIT), "cms");
        EXPECT_EQ(static_cast<CHECRASConvertDlg&>(live).UnitChoice, 1);

        // The reach chosen stays while the units change.
        Reaches(live).SetCurSel(1);
        Press(d, IDC_HECRAS_IMPERIAL);
        Press(d, IDC_HECRAS_METRIC);
        EXPECT_EQ(Reaches(live).GetCurSel(), 1);

        // A depth that does not parse stays as typed while the units change.
        Type(d, IDC_HECRAS_DEPTH, "deep");
        Press(d, IDC_HECRAS_IMPERIAL);
        EXPECT_EQ(Text(d, IDC_HECRAS_DEPTH), "deep");
        EXPECT_EQ(Text(d, IDC_HECRAS_LENGTH_UNIT), "ft");

        files_.answers = {model};
        Type(d, IDC_HECRAS_DEPTH, "0");
        Press(d, IDC_HECRAS_OUTPUT_BROWSE);
        EXPECT_EQ(Text(d, IDC_HECRAS_OUTPUT_PATH), model.string());
        EXPECT_EQ(Text(d, IDC_HECRAS_GEOMETRY_PATH), Geometry().string());
        Press(d, IDOK);  // a depth of 0
        Press(d, IDCANCEL);
    });
    std::vector<std::string> texts;
    for (const MessageBoxRequest& r : boxes.shown) texts.push_back(r.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Please select a HEC-RAS geometry file.",
                                               "Please select a name and location for the new Vasquil file.",
                                               "Enter a number.", "The initial depth must be greater than 0."}));

    ASSERT_EQ(files_.requests.size(), 2u);
    const FileDialogRequest& open = files_.requests[0];
    EXPECT_EQ(open.kind, FileDialogRequest::Kind::Open);
    EXPECT_EQ(open.defaultExtension, "g*");
    EXPECT_EQ(open.flags, 6150u);
    EXPECT_EQ(open.filters, (std::vector<std::pair<std::string, std::string>>{{"Geometry files (*.g*)", "*.g*"},
                                                                              {"All Files", "*.*"}}));
    const FileDialogRequest& save = files_.requests[1];
    EXPECT_EQ(save.kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(save.defaultExtension, "vqx");
    EXPECT_EQ(save.flags, 6150u);
    EXPECT_EQ(save.filters, (std::vector<std::pair<std::string, std::string>>{{"Vasquil files (*.vqx)", "*.VQX"},
                                                                              {"All Files", "*.*"}}));
    // Cancel: nothing converted.
    EXPECT_FALSE(std::filesystem::exists(model));
    EXPECT_EQ(Pane(), "Ready");
}

// The sample geometry holds two reaches: its first, chosen in the list, converts while the status
// bar says so; the notes close it. The open model stays; the new file opens through File Open
// and runs steady to the discharge at every node.
TEST_F(HECRASConvertTest, ConvertsTheFirstReachThenTheModelOpensAndRunsSteady)
{
    ASSERT_TRUE(Open(Example("sample-river.vqx")));
    const auto* display = Doc()->DisplayModel.get();
    const std::filesystem::path model = folder_ / "bow.vqx";

    MessageBoxSink boxes;
    std::vector<std::string> panes;
    std::vector<bool> waiting;
    boxes.onShow = [&](const MessageBoxRequest&) {
        panes.push_back(Pane());
        waiting.push_back(QGuiApplication::overrideCursor() != nullptr);
    };
    Convert(FillIn(Geometry(), model, "2", "50"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Reach \"Bow River,Upper\": 6 cross sections converted into nodes 1 to 6.\n"
                                   "Left out: reach \"Bow River,Lower\" with 3 cross sections.\n"
                                   "Left out: junction \"Bow Forks\" (line 160).\n"
                                   "Left out: structure of type 3 at river station 1.3 (line 76).\n"
                                   "The nodes lie at the first points of the cross sections' cut lines.");
    EXPECT_EQ(panes, (std::vector<std::string>{"Conversion complete!"}));
    EXPECT_EQ(waiting, (std::vector<bool>{false}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Doc()->DisplayModel.get(), display);
    EXPECT_EQ(Doc()->GetPathName(), model_);
    EXPECT_NE(ReadFile(model).find(" Simulation Start DateTime (YYYY MM DD HH MM SS) = 2024 03 04 09 15 00\n"),
              std::string::npos);

    // File > Open of the new model, then a steady run of 40 passes.
    files_.answers = {model};
    {
        QuietStdout quiet;
        Command(ID_FILE_OPEN);
    }
    ASSERT_EQ(Doc()->GetPathName(), model);
    ASSERT_NE(Doc()->DisplayModel, nullptr);
    EXPECT_EQ(Doc()->DisplayModel->NodeList.Count, 6);
    CRunSteadyDlg* steady = Steady();
    Type(steady, IDC_STEADY_FINAL_STEP, "40");
    Press(steady, IDC_RUN_BUTTON);
    ASSERT_TRUE(WaitForEnd(steady));
    EXPECT_EQ(steady->PresentStep, 40);
    const NodeRecord* last = nullptr;
    for (const NodeRecord* n = g_Nodes; n; n = n->Next) {
        EXPECT_NEAR(n->FluxDischarge, 50.0, 1e-9) << n->Number;
        last = n;
    }
    ASSERT_NE(last, nullptr);
    // The outlet at the last section's thalweg (99 m) plus the depth, its boundary stage.
    EXPECT_NEAR(last->Stage, 101.0, 1e-4);
}

// A file that does not convert names its reason and leaves the file at the model's path as it
// was.
TEST_F(HECRASConvertTest, AFailureWritesNothing)
{
    MessageBoxSink boxes;
    const std::filesystem::path model = folder_ / "bow.vqx";
    {
        std::ofstream(model) << "an older model\n";
        std::ofstream(folder_ / "one.g01") << "Type RM Length L Ch R = 1 ,5       ,100,100,100\r\n#Sta/Elev= 2 \r\n"
                                              "       0     101      10     101\r\n#Mann= 3 , 0 , 0 \r\n"
                                              "       0     .05       0       0     .03       0      10     .05       0\r\n";
    }
    files_.answers.clear();
    Convert(FillIn(folder_ / "one.g01", model, "1", "5"));
    // The question before replacing the older model, then the failure.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, "The HEC-RAS geometry file could not be converted: the reach (unnamed) holds 1 cross "
                                   "section; a model needs two or more.");
    EXPECT_EQ(boxes.shown[1].icon, UINT(MB_ICONSTOP));
    EXPECT_EQ(Pane(), "Conversion failed.");
    EXPECT_EQ(ReadFile(model), "an older model\n");
    EXPECT_EQ(Doc()->DisplayModel, nullptr);
}

// The reach chosen in the list is the one converted: the second reach of the sample geometry,
// each reach of the file whose second reach holds a faulty section (the first converts and
// names that section, the second is refused naming it), the second of two reaches of one name
// (the list tells them apart by their lines), and the one reach of a file of one, which the
// list shows without a choice.
TEST_F(HECRASConvertTest, TheReachChosenInTheListIsConverted)
{
    struct Case {
        const char* name;
        std::filesystem::path geometry;
        std::vector<std::string> entries;
        int choice;
        bool converts;
        std::string message;  // the notes' first line, or the refusal
        std::string more;     // in the notes after it
    };
    const Case cases[] = {
        {"the sample's second reach",
         Geometry(),
         {"Bow River,Upper: 6 cross sections", "Bow River,Lower: 3 cross sections"},
         1,
         true,
         "Reach \"Bow River,Lower\": 3 cross sections converted into nodes 1 to 3.",
         "Left out: reach \"Bow River,Upper\" with 6 cross sections."},
        {"the first reach beside a faulty one",
         Data("hecras-two-reaches.g01"),
         {"Mill Brook,Upper: 3 cross sections", "Mill Brook,Lower: 3 cross sections"},
         0,
         true,
         "Reach \"Mill Brook,Upper\": 3 cross sections converted into nodes 1 to 3.",
         "Left out: a faulty cross section of reach \"Mill Brook,Lower\": the cross section at river station 0.3 "
         "(line 60) has only one station/elevation point; it needs two or more."},
        {"the reach with a faulty section",
         Data("hecras-two-reaches.g01"),
         {"Mill Brook,Upper: 3 cross sections", "Mill Brook,Lower: 3 cross sections"},
         1,
         false,
         "The HEC-RAS geometry file could not be converted: the cross section at river station 0.3 (line 60) has only "
         "one station/elevation point; it needs two or more.",
         ""},
        {"the second of two reaches of one name",
         Data("hecras-one-name-twice.g01"),
         {"Mill Brook,Upper (line 4): 3 cross sections", "Mill Brook,Upper (line 45): 2 cross sections"},
         1,
         true,
         "Reach \"Mill Brook,Upper\": 2 cross sections converted into nodes 1 to 2.",
         "Left out: reach \"Mill Brook,Upper\" with 3 cross sections."},
        {"a file of one reach",
         Data("hecras-two-sections.g01"),
         {"Mill Brook,Lower: 2 cross sections"},
         0,
         true,
         "Reach \"Mill Brook,Lower\": 2 cross sections converted into nodes 1 to 2.",
         ""},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path model = folder_ / ("reach" + std::to_string(index++) + ".vqx");
        MessageBoxSink boxes;
        Convert([&](CDialog& live) {
            files_.answers = {c.geometry, model};
            Press(&live, IDC_HECRAS_GEOMETRY_BROWSE);
            Press(&live, IDC_HECRAS_OUTPUT_BROWSE);
            EXPECT_EQ(Entries(live), c.entries);
            EXPECT_EQ(Reaches(live).GetCurSel(), 0);
            EXPECT_EQ(Reaches(live).IsWindowEnabled() != FALSE, c.entries.size() > 1);
            Reaches(live).SetCurSel(c.choice);
            Type(&live, IDC_HECRAS_DEPTH, "1");
            Type(&live, IDC_HECRAS_DISCHARGE, "10");
            Press(&live, IDOK);
        });
        ASSERT_EQ(boxes.shown.size(), 1u);
        const std::string& shown = boxes.shown[0].text;
        EXPECT_EQ(shown.substr(0, shown.find('\n')), c.message);
        EXPECT_NE(shown.find(c.more), std::string::npos) << shown;
        EXPECT_EQ(std::filesystem::exists(model), c.converts);
        EXPECT_EQ(Pane(), c.converts ? "Conversion complete!" : "Conversion failed.");
    }
}

// A file of many structures: the message lists the first twenty notes and how many more.
TEST_F(HECRASConvertTest, AMessageListsTwentyNotesAtMost)
{
    const std::string section = "#Sta/Elev= 3 \n       0     103      10     100      20     103\n#Mann= 3 , 0 , 0 \n"
                                "       0     .05       0       0     .03       0      20     .05       0\n";
    std::string text = "Type RM Length L Ch R = 1 ,30      ,100,100,100\n" + section;
    for (int k = 0; k < 25; ++k) text += "Type RM Length L Ch R = 3 ," + std::to_string(29 - k) + "      ,10,10,10\n";
    text += "Type RM Length L Ch R = 1 ,1       ,0,0,0\n" + section;
    std::ofstream(folder_ / "bridges.g01") << text;
    MessageBoxSink boxes;
    Convert(FillIn(folder_ / "bridges.g01", folder_ / "bridges.vqx", "1", "5"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    const std::string& shown = boxes.shown[0].text;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 20);
    EXPECT_NE(shown.find("Left out: structure of type 3 at river station 29 (line 6)."), std::string::npos);
    EXPECT_EQ(shown.substr(shown.rfind('\n') + 1), "... and 7 more.");  // 27 notes
}

}  // namespace

// The New command: the New File dialog as a user fills it, the file it writes (byte for byte,
// in any locale), the model it opens, and what it refuses.
#include "DocumentTestSupport.h"

#include "app/NewFileDlg.h"
#include "datalib/DisplayModel.h"
#include "datalib/DisplayNode.h"
#include "platform/Dialog.h"
#include "platform/TestHooks.h"
#include "resources/ResourceIds.h"

#include <QLineEdit>
#include <QPalette>

#include <cmath>
#include <cstdio>
#include <sstream>

using namespace document_test;
using VQXDisplayLib::VQXDisplayNode;

namespace {

// The document's clock is pinned to this value so the file New writes is the same on every run.
constexpr CalendarDate FixtureDate = {2024, 5, 6, 7, 8, 9};

// A control id and the text to type into that control.
struct Field
{
    int id;
    const char* text;
};

// Plays the user: browses for the file (when browse is set), types the fields and presses
// Create; the dialog must then have ended unless stays is set, in which case Cancel ends it.
// When focus is given, the field that has the focus after Create is that one.
std::function<void(CDialog&)> FillIn(std::vector<Field> fields, bool browse, bool stays = false, int focus = 0)
{
    // Everything is captured by value, because the lambda runs later inside the dialog's modal
    // loop, after FillIn has returned.
    return [fields, browse, stays, focus](CDialog& live) {
        // Browse fills the path from the next queued file-dialog answer; the typed fields follow.
        if (browse) static_cast<CButton*>(live.GetDlgItem(IDC_NEW_BROWSE))->Click();
        for (const Field& f : fields) live.GetDlgItem(f.id)->SetWindowText(f.text);
        // Create is sent as the IDOK command, which runs the dialog's checks.
        live.SendMessage(WM_COMMAND, IDOK, 0);
        const bool open = live.IsWindowVisible();  // an ended dialog is hidden
        // The dialog must have ended exactly when stays is false.
        EXPECT_EQ(open, stays);
        if (focus != 0) {
            EXPECT_EQ(live.GetWidget()->focusWidget(), live.GetDlgItem(focus)->GetWidget()) << "field " << focus;
        }
        // A dialog left open is cancelled so the modal loop returns and the New command can
        // finish.
        if (open) live.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
}

// Each test gets a document with a pinned clock; the modal dialog, file dialog and message box
// hooks live for the whole test.
class NewFileTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        Document()->Clock = [] { return FixtureDate; };
    }
    // Runs New with the dialog played by script and the Browse dialog answering path.
    void New(std::function<void(CDialog&)> script, const std::filesystem::path& path)
    {
        // Each New queues one script, which the interceptor uses up on the New File dialog.
        interceptor.scripts.push_back(std::move(script));
        // A single answer, for the one Browse click that FillIn makes.
        files.answers = {path};
        Command(ID_FILE_NEW);
    }

    ModalDialogInterceptor interceptor;
    FileDialogProvider files;
    MessageBoxSink boxes;
};

std::string Fixed3(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

// The tab-separated fields of a line (the first, before the leading tab, is empty).
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    // Splitting on tabs: "\t1\tx" gives "", "1", "x", and a trailing tab adds no extra empty
    // field.
    for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
    return fields;
}

TEST_F(NewFileTest, TheDialogShowsTheDefaultsAndBrowseKeepsWhatWasTyped)
{
    // The script is queued directly rather than through New, so it can check the defaults before
    // anything is typed.
    interceptor.scripts.push_back([this](CDialog& live) {
        const Field defaults[] = {
            {IDC_NEW_BOTTOM_WIDTH, "100"}, {IDC_NEW_BANK_HEIGHT, "20"},      {IDC_NEW_SIDE_SLOPE, "1"},
            {IDC_NEW_INFLOW_INVERT, "5"},  {IDC_NEW_OUTFLOW_INVERT, "0"},    {IDC_NEW_ROUGHNESS, "0.025"},
            {IDC_NEW_SPACING, "0.1"},      {IDC_NEW_NODE_COUNT, "101"},      {IDC_NEW_INFLOW_DISCHARGE, "300"},
            {IDC_NEW_OUTFLOW_STAGE, "2"},  {IDC_NEW_PATH, ""},
        };
        // Every field's starting text; the path starts empty.
        for (const Field& f : defaults) EXPECT_EQ(live.GetDlgItem(f.id)->GetWindowText(), f.text) << f.id;
        EXPECT_EQ(live.GetWindowText(), "New File Dialog");
        EXPECT_EQ(live.GetDlgItem(IDOK)->GetWindowText(), "Create");
        // The path, which only Browse fills, is read-only and drawn so.
        auto* path = qobject_cast<QLineEdit*>(live.GetDlgItem(IDC_NEW_PATH)->GetWidget());
        ASSERT_NE(path, nullptr);
        EXPECT_TRUE(path->isReadOnly());
        // The read-only path uses the window's background colour as its base, so it looks
        // uneditable.
        EXPECT_EQ(path->palette().color(QPalette::Base), live.GetWidget()->palette().color(QPalette::Window));

        live.GetDlgItem(IDC_NEW_BOTTOM_WIDTH)->SetWindowText("50");
        static_cast<CButton*>(live.GetDlgItem(IDC_NEW_BROWSE))->Click();
        // Browse must not reset what was typed before it.
        EXPECT_EQ(live.GetDlgItem(IDC_NEW_BOTTOM_WIDTH)->GetWindowText(), "50");
        EXPECT_EQ(live.GetDlgItem(IDC_NEW_PATH)->GetWindowText(), (folder_ / "chosen.vqx").string());
        // The second Browse gets std::nullopt, i.e. a cancelled file dialog, and the earlier path
        // stays.
        static_cast<CButton*>(live.GetDlgItem(IDC_NEW_BROWSE))->Click();  // cancelled: the path stays
        EXPECT_EQ(live.GetDlgItem(IDC_NEW_PATH)->GetWindowText(), (folder_ / "chosen.vqx").string());
        live.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    // Two answers, one for each Browse click in the script.
    files.answers = {folder_ / "chosen.vqx", std::nullopt};
    Command(ID_FILE_NEW);
    ASSERT_EQ(interceptor.shown, std::vector<UINT>{IDD_NEW_FILE});
    ASSERT_EQ(files.requests.size(), 2u);
    const FileDialogRequest& request = files.requests[0];
    EXPECT_EQ(request.kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(request.defaultExtension, "vqx");
    // The flags are compared as a single number.
    EXPECT_EQ(request.flags, 6150u);
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0], (std::pair<std::string, std::string>{"Vasquil files (*.vqx)", "*.VQX"}));
    EXPECT_EQ(request.filters[1], (std::pair<std::string, std::string>{"All Files", "*.*"}));
    // Cancel: nothing written, nothing opened.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "chosen.vqx"));
    EXPECT_EQ(Document()->DisplayModel, nullptr);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(NewFileTest, FiveNodesGiveTheFileOfTheNewCommandByteForByteInAnyLocale)
{
    // The expected bytes come from a stored reference file.
    const std::string expected = Fixture("new-command.vqx");
    // Five nodes, all other fields at their defaults, and a file chosen through Browse.
    New(FillIn({{IDC_NEW_NODE_COUNT, "5"}}, true), folder_ / "new.vqx");
    EXPECT_EQ(ReadBytes((folder_ / "new.vqx").string()), expected);
    // The document takes the new path, and the caption shows its file name.
    EXPECT_EQ(Document()->GetPathName(), folder_ / "new.vqx");
    EXPECT_EQ(Caption(), "new.vqx - Vasquil");
    ASSERT_NE(Document()->DisplayModel, nullptr);
    EXPECT_EQ(Document()->DisplayModel->NodeList.Count, 5);

    // While active, the comma locale makes the process use a comma decimal point; the second file
    // must still match the same bytes, so number formatting must not depend on the locale.
    modelfiles_test::CommaLocale comma;
    // The first half has already been checked; a skip only drops the locale pass.
    if (!comma.Active()) GTEST_SKIP() << "no comma-decimal locale on this machine";
    New(FillIn({{IDC_NEW_NODE_COUNT, "5"}}, true), folder_ / "komma.vqx");
    EXPECT_EQ(ReadBytes((folder_ / "komma.vqx").string()), expected);
}

TEST_F(NewFileTest, TheDefaultsGiveAHundredAndOneNodesOnAUniformSlopeAndOpenThem)
{
    // All defaults, with the file chosen through Browse.
    New(FillIn({}, true), folder_ / "channel.vqx");
    ASSERT_TRUE(boxes.shown.empty());

    // The file: every node row and its cross section, from the shape alone.
    std::stringstream text(ReadBytes((folder_ / "channel.vqx").string()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    int nodes = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::vector<std::string> f = Fields(lines[k]);
        // Lines with any other field count, or another fourth field, are section or header lines
        // and are skipped.
        if (f.size() != 14 || f[3] != "-100") continue;  // a node row: 13 values after the tab
        // Nodes are counted in file order; i is zero-based.
        const int i = nodes++;
        // The bed drops from the inflow invert 5 to the outflow invert 0 over 100 intervals, 0.05
        // per node; node 100 lies at 0.000.
        const double bed = 5.0 - 0.05 * i;
        SCOPED_TRACE(lines[k]);
        EXPECT_EQ(f[1], std::to_string(i + 1));
        // 0.1 km spacing is 100 m, so node 3 lies at 300.000.
        EXPECT_EQ(f[5], Fixed3(100.0 * i));  // easting, m
        EXPECT_EQ(f[7], Fixed3(0.1 * i));    // station, km
        EXPECT_EQ(f[8], Fixed3(bed));
        // The surface width is 100 + 2 × 1 × 2 = 104: the bottom plus two 1:1 side slopes under 2
        // m of water.
        EXPECT_EQ(f[10], "104.000");
        // The two end nodes carry 0, and every node between them carries 1.
        EXPECT_EQ(f[11], i == 0 || i == 100 ? "0" : "1");
        // The water surface lies 2 m above the bed, e.g. 7.000 at the first node.
        EXPECT_EQ(f[12], Fixed3(bed + 2.0));
        // Every node carries the default inflow discharge of 300.
        EXPECT_EQ(f[13], "300.000");
        // Four section lines must follow each node row.
        ASSERT_LT(k + 4, lines.size());
        // Four points spanning 0 to 140 m: a 20 m rise at slope 1 on each side of the 100 m
        // bottom.
        EXPECT_EQ(lines[k + 1], "\t4\t0.000\t140.000");
        // The trapezoid: bank top at 0 m, bed at 20 m and 120 m, and bank top again at 140 m,
        // where bank top is the bed plus 20.
        EXPECT_EQ(lines[k + 2], "\t0.000\t" + Fixed3(bed + 20) + "\t20.000\t" + Fixed3(bed) + "\t120.000\t" +
                                    Fixed3(bed) + "\t140.000\t" + Fixed3(bed + 20));
        // The default roughness 0.025, written three times.
        EXPECT_EQ(lines[k + 3], "\t1\t" + Fixed3(bed) + "\t0.025\t0.025\t0.025");
        EXPECT_EQ(lines[k + 4], "\t1\t" + Fixed3(bed) + "\t1");
    }
    // One row per node: the default count of 101.
    EXPECT_EQ(nodes, 101);

    // The model opened from it: water 2 m deep over the bed, 104 m wide at the surface of the
    // trapezoid (bottom 100 m, side slopes 1:1), a discharge boundary at the first node and a
    // stage boundary at the last, 100 elements between them.
    CVasquilDoc* doc = Document();
    ASSERT_NE(doc->DisplayModel, nullptr);
    EXPECT_EQ(doc->GetPathName(), folder_ / "channel.vqx");
    EXPECT_EQ(Caption(), "channel.vqx - Vasquil");
    VQXDisplayLib::VQXDisplayModel& model = *doc->DisplayModel;
    EXPECT_EQ(model.NodeList.Count, 101);
    // 101 nodes give 100 interior elements between them.
    EXPECT_EQ(model.InteriorList.Count, 100);
    int i = 0;
    // Nodes are walked in order with FirstNode and NextNode, and i advances alongside.
    for (VQXDisplayNode* node = model.FirstNode(); node; node = model.NextNode(), ++i) {
        EXPECT_NEAR(node->Invert, 5.0 - 0.05 * i, 1e-9) << i;
        EXPECT_NEAR(node->Stage - node->Invert, 2.0, 1e-9) << i;
        EXPECT_NEAR(node->Width, 104.0, 1e-9) << i;
        // Station is 0.1 km × i, so the last node sits at 10 km.
        EXPECT_NEAR(node->Station, 0.1 * i, 1e-12) << i;
    }
    struct Boundary
    {
        int node;
        int kind;
        double discharge;
        double stage;
    };
    // The expected values for each boundary, in list order: node number, kind, discharge and
    // stage.
    const Boundary expected[] = {{1, 0, 300.0, 0.0}, {101, 2, 0.0, 2.0}};
    ASSERT_EQ(model.BoundaryList.Count, 2);
    const Boundary* b = expected;
    for (auto* element = model.FirstBoundaryElement(); element; element = model.NextBoundaryElement(), ++b) {
        EXPECT_EQ(element->Node()->Number, b->node);
        EXPECT_EQ(element->Kind, b->kind);
        // Each boundary series has two entries, the second at time 100000, and both hold the same
        // values.
        ASSERT_EQ(element->FlowSeries.size(), 2u);
        EXPECT_EQ(element->FlowSeries[1].Time, 100000.0);
        for (const VQXDisplayLib::VQXTimeSeriesEntry& entry : element->FlowSeries) {
            EXPECT_EQ(entry.Discharge, b->discharge);
            EXPECT_EQ(entry.Stage, b->stage);
        }
    }
    // Labels for the two end nodes with their stations; the last is 100 × 0.1 = 10.000 km.
    EXPECT_EQ(doc->OutputNodeLabels,
              (std::vector<std::string>{"1, RS 0.00, x = 0.000 km", "101, RS 0.00, x = 10.000 km"}));
}

TEST_F(NewFileTest, CreateRefusesWhatMakesNoModelAndTheDialogStaysOpen)
{
    struct Case
    {
        const char* name;
        std::vector<Field> fields;
        bool browse;
        const char* message;
        // 0 leaves focus unchecked.
        int focus = 0;  // the field that gets the focus, when the case names one
    };
    // Worked values: n = 0.0004 written to three decimals becomes 0.000; 0.0015 km is 1.5 m, not a
    // whole number of metres; a rectangle 1e9 wide under 2 m of water has a perimeter of 1e9 + 2 ×
    // 2 = 1000000004, above the 1e9 limit; a spacing of 20000 km over 101 nodes puts the last node
    // at 20000 × 100 = 2000000 km; with both fields at 1e308, the width is the one reported.
    const Case cases[] = {
        {"no file chosen", {}, false, "Please select a name and location for the new Vasquil file."},
        {"one node", {{IDC_NEW_NODE_COUNT, "1"}}, true, "The number of nodes must be 2 or more."},
        {"no node", {{IDC_NEW_NODE_COUNT, "0"}}, true, "The number of nodes must be 2 or more."},
        {"negative nodes", {{IDC_NEW_NODE_COUNT, "-3"}}, true, "The number of nodes must be 2 or more."},
        {"no spacing", {{IDC_NEW_SPACING, "0"}}, true, "The discretization must be greater than 0 km."},
        {"negative spacing", {{IDC_NEW_SPACING, "-0.1"}}, true, "The discretization must be greater than 0 km."},
        {"a word for the nodes", {{IDC_NEW_NODE_COUNT, "abc"}}, true, "Enter an integer."},
        {"a word for the width", {{IDC_NEW_BOTTOM_WIDTH, "wide"}}, true, "Enter a number."},
        // Values whose file the model reader would refuse, named by their fields.
        {"a negative width",
         {{IDC_NEW_BOTTOM_WIDTH, "-10"}},
         true,
         "Bottom Width (m): -10 is out of range.\nThe value must lie between 0 and 1000000000.",
         IDC_NEW_BOTTOM_WIDTH},
        {"a negative side slope",
         {{IDC_NEW_SIDE_SLOPE, "-1"}},
         true,
         "Side Slope (H/V): -1 is out of range.\nThe value must be at least 0.",
         IDC_NEW_SIDE_SLOPE},
        {"an n beyond the roughness values",
         {{IDC_NEW_ROUGHNESS, "250"}},
         true,
         "Manning's Roughness: 250 is out of range.\nThe value must lie between 0.0005 and 100.",
         IDC_NEW_ROUGHNESS},
        // Values the file, with its three decimals, would not keep as typed.
        {"an n that three decimals write as 0",
         {{IDC_NEW_ROUGHNESS, "0.0004"}},
         true,
         "Manning's Roughness: 0.0004 is out of range.\nThe value must lie between 0.0005 and 100.",
         IDC_NEW_ROUGHNESS},
        {"a spacing below the metre the stations keep",
         {{IDC_NEW_SPACING, "0.0004"}},
         true,
         "The discretization must be a whole number of metres (a multiple of 0.001 km): the model file keeps "
         "stations in km to three decimals.",
         IDC_NEW_SPACING},
        {"a spacing of no whole number of metres",
         {{IDC_NEW_SPACING, "0.0015"}},
         true,
         "The discretization must be a whole number of metres (a multiple of 0.001 km): the model file keeps "
         "stations in km to three decimals.",
         IDC_NEW_SPACING},
        // A state the model reader derives from the section: B + 2 d for a rectangle 2 m deep.
        {"a wetted perimeter beyond the lengths",
         {{IDC_NEW_BOTTOM_WIDTH, "1e9"}, {IDC_NEW_SIDE_SLOPE, "0"}},
         true,
         "Wetted perimeter of a node's section under its water surface (m): 1000000004 is out of range.\n"
         "The value must lie between -1000000000 and 1000000000.",
         IDC_NEW_BOTTOM_WIDTH},
        {"numbers beyond a double",
         {{IDC_NEW_BOTTOM_WIDTH, "1e308"}, {IDC_NEW_SIDE_SLOPE, "1e308"}},
         true,
         "Bottom Width (m): 1e+308 is out of range.\nThe value must lie between 0 and 1000000000.",
         IDC_NEW_BOTTOM_WIDTH},
        {"a river longer than the stations",
         {{IDC_NEW_SPACING, "20000"}},
         true,
         "Station of the last node, Discretization x (Number of Nodes - 1) (km): 2000000 is out of range.\n"
         "The value must lie between -1000000 and 1000000.",
         IDC_NEW_SPACING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink lives for the whole test, so each case starts with an empty record.
        boxes.shown.clear();
        // stays is set: the dialog must remain open after Create, and FillIn then cancels it.
        New(FillIn(c.fields, c.browse, true, c.focus), folder_ / "refused.vqx");
        // Each refusal shows exactly one message.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.message);
        EXPECT_FALSE(std::filesystem::exists(folder_ / "refused.vqx"));
        // No model was opened before or during the loop, so it stays null.
        EXPECT_EQ(Document()->DisplayModel, nullptr);
    }
}

TEST_F(NewFileTest, AFileThatCannotBeWrittenIsReportedAndNothingIsOpened)
{
    // An existing model is opened first, so the test can confirm that a failed New leaves it in
    // place.
    const std::filesystem::path river = Copy("ft0-metric.vqx", "river.vqx");
    ASSERT_TRUE(Open(river));
    // The pointer is kept to compare object identity afterwards.
    const VQXDisplayLib::VQXDisplayModel* display = Document()->DisplayModel.get();
    // A directory occupies the target name, so writing the file there must fail.
    std::filesystem::create_directory(folder_ / "taken.vqx");
    struct Case
    {
        const char* name;
        std::filesystem::path path;
        std::vector<Field> fields;
        const char* message;
    };
    const Case cases[] = {
        {"a directory", folder_ / "taken.vqx", {}, "is a directory; only a regular file can be replaced"},
        {"a missing folder", folder_ / "missing" / "new.vqx", {}, "cannot write the new model file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        New(FillIn(c.fields, true), c.path);
        ASSERT_FALSE(boxes.shown.empty());  // after the question whether to replace what stands there
        // The last box must contain the case's text as a substring.
        EXPECT_NE(boxes.shown.back().text.find(c.message), std::string::npos) << boxes.shown.back().text;
        EXPECT_FALSE(std::filesystem::is_regular_file(c.path));
        // The same model object and the same path remain after the failed New.
        EXPECT_EQ(Document()->DisplayModel.get(), display);
        EXPECT_EQ(Document()->GetPathName(), river);
    }
    // The directory standing at the target name is not removed.
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "taken.vqx"));
}

}  // namespace

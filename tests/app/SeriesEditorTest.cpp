// The series editors on live dialogs, played through the modal-dialog interceptor: what a
// typed value becomes, what Apply accepts and refuses, the entry count, and what Close hands
// back.
#include "app/EditAtmosphericZoneDlg.h"
#include "app/EditInflowBCDlg.h"
#include "app/EditOutflowBCDlg.h"
#include "app/EditWQInflowBCDlg.h"
#include "datalib/TimeSeries.h"
#include "engine/EngineData.h"
#include "platform/Dialog.h"
#include "platform/OleData.h"
#include "platform/TestHooks.h"
#include "resources/ResourceIds.h"

#include "../platform/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using VQXDisplayLib::VQXTimeSeries;
using VQXDisplayLib::VQXTimeSeriesEntry;

// Text colours the tests read from grid cells: a cell whose edit was accepted shows red, and after
// a passed Apply the time column reads black again.
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Black = RGB(0, 0, 0);

// Kinds without a dialog class of their own reuse another kind's class with a different ColumnSet:
// ThermalInflow uses Inflow's class, WQMetals uses WQNutrients', and Rating uses Outflow's (see
// MakeDialog).
enum class Kind { Inflow, ThermalInflow, WQNutrients, WQMetals, Outflow, Rating, Zone };

// A series of n entries one hour apart whose values differ from row to row in every field.
VQXTimeSeries Ramp(int n)
{
    // Entry i, which grid row i+1 shows, has Time i, Discharge 10+i, Stage 100+0.5i and so on. For
    // i=1 that is Time 1, Discharge 11, Stage 100.5, Air Temperature -4 and Solar Radiation 50,
    // the values the expected texts below are built from.
    VQXTimeSeries series;
    for (int i = 0; i < n; ++i) {
        VQXTimeSeriesEntry e;
        e.Time = i;
        e.Discharge = 10.0 + i;
        e.Stage = 100.0 + 0.5 * i;
        e.WaterTemperature = 0.1 * i;
        e.FrazilConcentration = 0.2 * i;
        e.IceVelocity = 0.3 * i;
        e.IceConcentration = 0.4 * i;
        e.SlushThickness = 0.01 * i;
        e.SolidIceThickness = 0.02 * i;
        e.AirTemperature = -5.0 + i;
        e.SolarRadiation = 50.0 * i;
        // Each of the twelve water-quality slots is k+0.25i. Entry 1 therefore holds 0.25, 1.25, …
        // 11.25, and the metals' columns show slots 6 to 8 as 6.250, 7.250 and 8.250.
        for (int k = 0; k < 12; ++k) e.WQValues[k] = k + 0.25 * i;
        series.push_back(e);
    }
    return series;
}

// Builds the editor for a kind with the given entries. It fills the fields the tests read back
// (Series, Entries) and gives every kind the same Title.
std::unique_ptr<CSeriesEditorDlg> MakeDialog(Kind kind, VQXTimeSeries series)
{
    std::unique_ptr<CSeriesEditorDlg> d;
    switch (kind) {
    case Kind::Inflow: d = std::make_unique<CEditInflowBCDlg>(); break;
    case Kind::ThermalInflow:
        d = std::make_unique<CEditInflowBCDlg>();
        d->ColumnSet = 3;
        break;
    case Kind::WQNutrients: d = std::make_unique<CEditWQInflowBCDlg>(); break;
    case Kind::WQMetals:
        d = std::make_unique<CEditWQInflowBCDlg>();
        d->ColumnSet = 1;
        break;
    case Kind::Outflow: d = std::make_unique<CEditOutflowBCDlg>(); break;
    case Kind::Rating:
        d = std::make_unique<CEditOutflowBCDlg>();
        d->ColumnSet = OutflowRatingCurveKind;
        break;
    case Kind::Zone: d = std::make_unique<CEditAtmosphericZoneDlg>(); break;
    }
    d->Title = "BC # 1    ( Type = Inflow Hydrograph )";
    // Entries must be read before the move below. Read afterwards, it would take the size of a
    // moved-from vector instead of the given count.
    d->Entries = int(series.size());
    d->Series = std::move(series);
    return d;
}

// Clicks a control by its id; the cast holds only for ids that are buttons.
void Press(CDialog& d, int id)
{
    static_cast<CButton*>(d.GetDlgItem(id))->Click();
}

// Apply's enabled state is the tests' sign of accepted edits not yet applied: it is off on opening
// and after a passed Apply.
bool ApplyEnabled(CDialog& d)
{
    return d.GetDlgItem(IDC_SERIES_APPLY)->IsWindowEnabled() != FALSE;
}

// Runs the dialog with script on it; returns DoModal's result.
int RunDialog(CSeriesEditorDlg& dialog, const std::function<void(CSeriesEditorDlg&)>& script)
{
    // The interceptor lives only for this call, so its script runs on this one DoModal. The cast
    // back is needed because scripts are handed the live dialog as a plain CDialog.
    ModalDialogInterceptor interceptor;
    interceptor.scripts.push_back([&](CDialog& d) { script(static_cast<CSeriesEditorDlg&>(d)); });
    return dialog.DoModal();
}

// Each case types one value into a fresh dialog over Ramp(3). It checks the text the cell then
// shows, whether Apply turned on, and the red colour of an accepted cell.
TEST(SeriesEditorTest, TypedValuesAreFilteredAndShownInRed)
{
    // Row and column are grid coordinates: row 0 holds the headings and column 0 the row numbers,
    // so row 2, column 2 is entry 1's second field.
    struct Case {
        Kind kind;
        int row;
        int col;
        const char* typed;
        const char* shown;  // the old text when refused
        bool accepted;
    };
    // 310 nines is a number of 310 digits, larger than any double (whose largest value has 309
    // digits). It must be refused rather than clamped.
    static const std::string nines(310, '9');
    // Worked cases: Inflow's row 2, column 2 starts as "11.0000" (Discharge 11), so a refused
    // "2e9" leaves that text. "5000000000" is kept but clamped to the shown 1000000000.0000.
    // Outflow's stage 100.5 stays "100.500" when "-3" is refused.
    const Case cases[] = {
        {Kind::Inflow, 1, 1, "5", "0.00", true},  // the first time is always 0
        {Kind::Inflow, 2, 1, "5", "5.00", true},
        {Kind::Inflow, 2, 2, "-3", "0.0000", true},     // clamped to the lower bound
        {Kind::Inflow, 2, 2, "2e9", "11.0000", false},  // no exponent
        {Kind::Inflow, 2, 2, "1.2.3", "1.2000", true},  // the leading number
        {Kind::Inflow, 2, 2, "", "0.0000", true},       // empty reads 0
        {Kind::Inflow, 2, 2, "5000000000", "1000000000.0000", true},
        {Kind::Inflow, 2, 2, nines.c_str(), "11.0000", false},     // beyond a double
        {Kind::ThermalInflow, 2, 5, "-1.23456", "-1.2346", true},  // not clamped
        {Kind::WQNutrients, 2, 2, "-1", "0.0000", true},
        {Kind::WQMetals, 2, 4, "7.5", "7.5000", true},
        {Kind::Outflow, 2, 2, "-3", "100.500", false},  // no minus sign
        {Kind::Outflow, 2, 2, "12.34567", "12.346", true},
        {Kind::Outflow, 2, 2, "12.3454", "12.345", true},
        {Kind::Outflow, 1, 1, "7", "0.00", true},
        {Kind::Rating, 1, 1, "7.12345", "7.123", true},  // a rating discharge keeps its value
        {Kind::Zone, 2, 2, "-12.3456", "-12.346", true},
        {Kind::Zone, 1, 1, "3", "0.00", true},
        {Kind::Zone, 2, 3, "1a", "50.000", false},
    };
    // A new dialog per case, so no edit of one case is seen by the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " at " + std::to_string(c.row) + "," + std::to_string(c.col));
        auto dialog = MakeDialog(c.kind, Ramp(3));
        RunDialog(*dialog, [&](CSeriesEditorDlg& d) {
            EXPECT_FALSE(ApplyEnabled(d));
            // SetCellTextChecked goes through the grid's own checking of typed text, the path a
            // user's edit takes, rather than setting the text directly.
            d.Grid.SetCellTextChecked(c.row, c.col, c.typed);
            EXPECT_EQ(d.Grid.CellText(c.row, c.col), c.shown);
            EXPECT_EQ(ApplyEnabled(d), c.accepted);
            if (c.accepted) {
                // Only accepted edits are coloured. A refused one keeps its old text and colour.
                EXPECT_EQ(d.Grid.CellAt(c.row, c.col)->GetTextColor(), Red);
            }
        });
    }
}

// The engine's units for the length of a test: the ranges of the series' values follow them.
class EngineUnits
{
public:
    // Saves the engine's two unit factors before changing them and puts them back in the
    // destructor. A test that fails midway therefore still leaves the global g_ModelControl as it
    // found it. Metric sets 1000 and 1, other values 5280 and 0.3048.
    explicit EngineUnits(int metric) : distance_(g_ModelControl.DistanceFactor), length_(g_ModelControl.LengthFactor)
    {
        g_ModelControl.DistanceFactor = metric ? 1000.0 : 5280.0;
        // The ice-velocity limit of 3280.839895 ft/s in the next test is 1000 divided by this
        // 0.3048, the same limit read in the other units.
        g_ModelControl.LengthFactor = metric ? 1.0 : 0.3048;
    }
    ~EngineUnits()
    {
        g_ModelControl.DistanceFactor = distance_;
        g_ModelControl.LengthFactor = length_;
    }

private:
    double distance_;
    double length_;
};

// A value the file of the series cannot hold, as the column's format keeps it, is refused at the
// end of its edit: the old text stays, Apply stays off, and a message names the row, the column
// and the range in the column's units. A paste of several gives one message.
TEST(SeriesEditorTest, OutOfRangeValuesAreRefusedWithTheirMessages)
{
    // units is 1 for metric and 0 otherwise; it is set on both the engine (EngineUnits) and the
    // dialog, so the heading units and the range in the message agree.
    struct Case {
        Kind kind;
        int units;
        int col;
        const char* typed;
        const char* message;
    };
    // Every case edits row 2, entry 1 of Ramp(3). A Time of 3000000000 and 2777777778 both lie
    // beyond ±2777777777, and 100.2% lies beyond 100.1.
    const Case cases[] = {
        {Kind::Inflow, 1, 1, "3000000000",
         "Row 2, Time (hours): 3000000000 is out of range.\nThe value must lie between -2777777777 and 2777777777."},
        {Kind::ThermalInflow, 1, 3, "-300",
         "Row 2, Water Temperature (\xB0"
         "C): -300 is out of range.\nThe value must lie between -273.15 and 1000."},
        {Kind::ThermalInflow, 1, 4, "150",
         "Row 2, Frazil Concentration (%): 150 is out of range.\nThe value must lie between -0.1 and 100.1."},
        {Kind::ThermalInflow, 0, 5, "4000",
         "Row 2, Ice Velocity (ft/s): 4000 is out of range.\nThe value must lie between -3280.839895 and 3280.839895."},
        {Kind::ThermalInflow, 1, 6, "100.2",
         "Row 2, Ice Concentration (%): 100.2 is out of range.\nThe value must lie between -0.1 and 100.1."},
        {Kind::ThermalInflow, 1, 8, "2000000000",
         "Row 2, Solid Ice Thickness (m): 2000000000 is out of range.\nThe value must lie between -1000000000 and "
         "1000000000."},
        {Kind::Rating, 1, 1, "2000000000",
         "Row 2, Discharge (cms): 2000000000 is out of range.\nThe value must lie between -1000000000 and 1000000000."},
        {Kind::Outflow, 1, 1, "2777777778",
         "Row 2, Time (hours): 2777777778 is out of range.\nThe value must lie between -2777777777 and 2777777777."},
        {Kind::Zone, 1, 2, "1500",
         "Row 2, Air Temperature (\xB0"
         "C): 1500 is out of range.\nThe value must lie between -273.15 and 1000."},
        {Kind::Zone, 1, 3, "20000",
         "Row 2, Solar Radiation (W/m\xB2): 20000 is out of range.\nThe value must lie between 0 and 10000."},
        {Kind::WQNutrients, 1, 1, "3000000000",
         "Row 2, Time (hours): 3000000000 is out of range.\nThe value must lie between -2777777777 and 2777777777."},
    };
    // The EngineUnits object ends with each iteration, so each case starts from the factors the
    // test began with.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EngineUnits units(c.units);
        auto dialog = MakeDialog(c.kind, Ramp(3));
        dialog->Units = c.units;
        // The sink records message boxes instead of showing them; its shown list holds their text
        // and icon.
        MessageBoxSink boxes;
        RunDialog(*dialog, [&](CSeriesEditorDlg& d) {
            const std::string before = d.Grid.CellText(2, c.col);
            d.Grid.SetCellTextChecked(2, c.col, c.typed);
            // Runs pending events before the cell, Apply and the message are read, so anything the
            // edit queued has been carried out by then.
            ProcessEvents();
            EXPECT_EQ(d.Grid.CellText(2, c.col), before);
            EXPECT_FALSE(ApplyEnabled(d));
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, c.message);
            EXPECT_EQ(boxes.shown[0].icon, UINT(MB_ICONEXCLAMATION));
        });
    }

    // An edit ended by Close: its refusal is shown before the dialog goes.
    {
        // Solar radiation's range starts at 0, so -5 is refused. The message must be recorded
        // before the dialog closes, not lost with it.
        EngineUnits metric(1);
        auto dialog = MakeDialog(Kind::Zone, Ramp(3));
        MessageBoxSink boxes;
        RunDialog(*dialog, [&](CSeriesEditorDlg& d) {
            d.Grid.SetCellTextChecked(2, 3, "-5");
            Press(d, IDCANCEL);
        });
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Row 2, Solar Radiation (W/m\xB2): -5 is out of range.\nThe value must lie "
                                       "between 0 and 10000.");
    }

    // A paste of three rows whose air temperatures lie beyond the range: the times are taken,
    // the temperatures keep their texts, and one message tells of the other two.
    EngineUnits metric(1);
    // Each pasted line gives a time and an air temperature. The times 5 and 9 are taken, while
    // 2000, -400 and 1001 all lie outside -273.15 to 1000.
    auto dialog = MakeDialog(Kind::Zone, Ramp(3));
    MessageBoxSink boxes;
    RunDialog(*dialog, [&](CSeriesEditorDlg& d) {
        COleDataObject block;
        block.AttachText("0\t2000\n5\t-400\n9\t1001\n");
        EXPECT_TRUE(d.Grid.PasteText(1, 1, &block, TRUE));
        ProcessEvents();
        EXPECT_EQ(d.Grid.CellText(2, 1), "5.00");
        EXPECT_EQ(d.Grid.CellText(3, 1), "9.00");
        // Row 2 keeps entry 1's own -4 (Ramp's -5+1), since its pasted -400 was refused.
        EXPECT_EQ(d.Grid.CellText(2, 2), "-4.000");
        ASSERT_EQ(boxes.shown.size(), 1u);
        // Only the first refusal, that of row 1, is spelled out; the other two are counted in the
        // last sentence.
        EXPECT_EQ(boxes.shown[0].text,
                  "Row 1, Air Temperature (\xB0"
                  "C): 2000 is out of range.\nThe value must lie between -273.15 and 1000.\n\n2 more values were "
                  "refused as well.");
    });
}

// A concentration of seventy digits is shown whole in its column's format (a cell's text is not
// cut to a short buffer, which would show, and apply, a far smaller number).
TEST(SeriesEditorTest, AValueOfManyDigitsIsShownWhole)
{
    // A 1 followed by 70 zeros is 1e70, which a double does not hold exactly. Printing it with
    // "%.4f" therefore yields digits other than the typed ones, so the expected text is computed
    // rather than written out.
    const std::string typed = "1" + std::string(70, '0');
    char expected[128];
    std::snprintf(expected, sizeof expected, "%.4f", 1e70);
    auto dialog = MakeDialog(Kind::WQNutrients, Ramp(3));
    MessageBoxSink boxes;
    // Apply then Close: with Apply pressed, DoModal returns IDOK and Series holds the applied
    // value.
    const int result = RunDialog(*dialog, [&](CSeriesEditorDlg& d) {
        d.Grid.SetCellTextChecked(2, 3, typed);
        EXPECT_EQ(d.Grid.CellText(2, 3), expected);
        Press(d, IDC_SERIES_APPLY);
        Press(d, IDCANCEL);
    });
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(dialog->Series.size(), 3u);
    // Nutrient column c holds slot c-2, so column 3 is WQValues[1]. The typed text and the literal
    // 1e70 read to the same double.
    EXPECT_EQ(dialog->Series[1].WQValues[1], 1e70);
}

TEST(SeriesEditorTest, FillShowsHeadingsFormatsAndCentredCells)
{
    struct Case {
        Kind kind;
        int units;
        std::vector<std::string> headings;
        std::vector<std::string> row2;
    };
    // Row 2 shows entry 1 of Ramp(3). The metals set keeps seven columns with the last three left
    // empty, and the rating set shows Discharge in its first column in place of Time.
    const Case cases[] = {
        {Kind::Inflow, 1, {"", "Time (hours)", "Discharge (cms)"}, {"2", "1.00", "11.0000"}},
        {Kind::Inflow, 0, {"", "Time (hours)", "Discharge (cfs)"}, {"2", "1.00", "11.0000"}},
        {Kind::ThermalInflow,
         0,
         {"", "Time (hours)", "Discharge (cfs)",
          "Water Temperature (\xB0"
          "C)",
          "Frazil Concentration (%)", "Ice Velocity (ft/s)", "Ice Concentration (%)", "Frazil Slush Thickness (ft)",
          "Solid Ice Thickness (ft)"},
         {"2", "1.00", "11.0000", "0.100", "0.200", "0.300", "0.400", "0.010", "0.020"}},
        {Kind::WQNutrients,
         1,
         {"", "Time (hours)", "DO (mg/L)", "NH3 (mg/L)", "NO3 (mg/L)", "BOD (mg/L)", "OP (mg/L)", "PP (mg/L)"},
         {"2", "1.00", "0.250", "1.250", "2.250", "3.250", "4.250", "5.250"}},
        {Kind::WQMetals,
         1,
         {"", "Time (hours)", "Cdw (mg/L)", "Caw (mg/L)", "Css (mg/L)", "", "", ""},
         {"2", "1.00", "6.250", "7.250", "8.250", "", "", ""}},
        {Kind::Outflow, 1, {"", "Time (hours)", "  WSE (m)  "}, {"2", "1.00", "100.500"}},
        {Kind::Rating, 0, {"", "Discharge (cfs)", "  WSE (ft)  "}, {"2", "11.000", "100.500"}},
        {Kind::Zone,
         1,
         {"", "Time (hrs)",
          "Air Temperature (\xB0"
          "C)",
          "Solar Radiation (W/m\xB2)"},
         {"2", "1.00", "-4.000", "50.000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headings.back());
        auto dialog = MakeDialog(c.kind, Ramp(3));
        dialog->Units = c.units;
        RunDialog(*dialog, [&](CSeriesEditorDlg& d) {
            // The column count includes column 0 of row numbers. The row count is the heading row
            // plus the three entries.
            ASSERT_EQ(d.Grid.ColumnCount(), int(c.headings.size()));
            ASSERT_EQ(d.Grid.RowCount(), 4);
            for (int col = 0; col < d.Grid.ColumnCount(); ++col) {
                EXPECT_EQ(d.Grid.CellText(0, col), c.headings[std::size_t(col)]);
                EXPECT_EQ(d.Grid.CellText(2, col), c.row2[std::size_t(col)]);
                // Both the heading row and the last data row must be centred in every column.
                EXPECT_EQ(d.Grid.CellAt(0, col)->GetFormat() & DT_CENTER, UINT(DT_CENTER));
                EXPECT_EQ(d.Grid.CellAt(3, col)->GetFormat() & DT_CENTER, UINT(DT_CENTER));
            }
            EXPECT_EQ(d.Grid.FixedRowCount(), 1);
            EXPECT_EQ(d.Grid.FixedColumnCount(), 1);
            EXPECT_FALSE(d.Grid.ColumnResize);
            // Only the inflow and water-quality editors allow drag and drop; outflow, rating and
            // zone do not.
            const bool drags = c.kind == Kind::Inflow || c.kind == Kind::ThermalInflow || c.kind == Kind::WQNutrients ||
                               c.kind == Kind::WQMetals;
            EXPECT_EQ(d.Grid.DragAndDrop != FALSE, drags);
            // The entries field starts from the Entries that MakeDialog set.
            EXPECT_EQ(d.GetDlgItem(IDC_SERIES_ENTRIES)->GetWindowText(), "3");
        });
    }
}

// The water-quality dialog always, the inflow dialog for a thermal-ice model: three times as
// wide, the buttons one width to the right, the grid and its group two widths wider.
TEST(SeriesEditorTest, ManyColumnsWidenTheDialog)
{
    // Screen rectangles of the dialog and its controls, recorded while the dialog is live.
    struct Placement {
        CRect window, client, apply, close, grid, group;
    };
    // Runs one dialog only to measure it: the script records the rectangles and ends, and the
    // placement is returned after DoModal.
    const auto measure = [](Kind kind) {
        Placement p;
        auto dialog = MakeDialog(kind, Ramp(3));
        RunDialog(*dialog, [&](CSeriesEditorDlg& d) {
            d.GetWindowRect(&p.window);
            d.GetClientRect(&p.client);
            d.GetDlgItem(IDC_SERIES_APPLY)->GetWindowRect(&p.apply);
            d.GetDlgItem(IDCANCEL)->GetWindowRect(&p.close);
            d.GetDlgItem(IDC_SERIES_GRID)->GetWindowRect(&p.grid);
            d.GetDlgItem(IDC_SERIES_GROUP)->GetWindowRect(&p.group);
        });
        return p;
    };
    // The plain inflow editor is the baseline width w. With w = 300, for example, a wide editor is
    // 900 wide, its buttons sit 300 further right, and its grid and group are 600 wider.
    const Placement plain = measure(Kind::Inflow);
    for (Kind kind : {Kind::ThermalInflow, Kind::WQNutrients, Kind::WQMetals}) {
        const Placement wide = measure(kind);
        // Headless, the window has no frame: its width is the client's.
        const int w = plain.client.Width();
        EXPECT_EQ(wide.client.Width(), 3 * w);
        EXPECT_EQ(wide.client.Height(), plain.client.Height());
        // Positions are taken from the window's left edge, so where the dialog opened on screen
        // does not matter.
        EXPECT_EQ(wide.apply.left - wide.window.left, plain.apply.left - plain.window.left + w);
        EXPECT_EQ(wide.close.left - wide.window.left, plain.close.left - plain.window.left + w);
        EXPECT_EQ(wide.apply.Width(), plain.apply.Width());
        EXPECT_EQ(wide.grid.Width(), plain.grid.Width() + 2 * w);
        EXPECT_EQ(wide.group.Width(), plain.group.Width() + 2 * w);
        // The grid's left edge stays where it was; only its width grows.
        EXPECT_EQ(wide.grid.left - wide.window.left, plain.grid.left - plain.window.left);
    }
}

// Apply's outcomes: the message of the first failing check (none for a pass), and what the
// series holds after it.
TEST(SeriesEditorTest, ApplyChecksInOrderAndRebuildsTheSeries)
{
    // entries sizes the Ramp given. A null message means Apply must pass, and check is then run on
    // the series Apply rebuilt.
    struct Case {
        const char* name;
        Kind kind;
        int entries;
        std::function<void(CSeriesEditorDlg&)> edit;
        const char* message;  // null: applied
        std::function<void(const VQXTimeSeries&)> check;
    };
    // Returns a script that types n into the entries field and presses the update button, resizing
    // the grid before Apply.
    const auto count = [](const char* n) {
        return [n](CSeriesEditorDlg& d) {
            d.GetDlgItem(IDC_SERIES_ENTRIES)->SetWindowText(n);
            Press(d, IDC_SERIES_UPDATE_ENTRIES);
        };
    };
    const Case cases[] = {
        {"one row", Kind::Inflow, 1, nullptr, "The hydrograph must consist of at least two entries.", nullptr},
        {"one rating row", Kind::Rating, 1, nullptr, "The rating curve must consist of at least two entries.", nullptr},
        {"one zone row", Kind::Zone, 1, nullptr, "The zone data must consist of at least two entries.", nullptr},
        {"blank time in a new row", Kind::Inflow, 3, count("4"),
         "One or more of of the hydrograph entries is blank.\n Please ensure all cells have values.", nullptr},
        {"blank outflow stage", Kind::Outflow, 3,
         [&](CSeriesEditorDlg& d) {
             // Four rows with a time in the new row 4 but its stage left blank, so the check that
             // fails is the one for blank cells.
             count("4")(d);
             d.Grid.SetCellTextChecked(4, 1, "9");
         },
         "One or more of of the entries is blank.\n Please ensure all cells have values.", nullptr},
        {"blank zone cell", Kind::Zone, 3, count("4"),
         "One or more of of the zone data entries is blank.\n Please ensure all cells have values.", nullptr},
        {"equal times", Kind::Inflow, 3, [](CSeriesEditorDlg& d) { d.Grid.SetCellTextChecked(2, 1, "0"); },
         "Not all of the time values are in increasing order.\n Please ensure time value increase from top to bottom.",
         nullptr},
        {"falling outflow times", Kind::Outflow, 3, [](CSeriesEditorDlg& d) { d.Grid.SetCellTextChecked(3, 1, "0.5"); },
         "Not all of the time values are in increasing order.\n Please ensure time value increase from top to bottom "
         "with the first time value set to 0 hrs.",
         nullptr},
        {"falling rating discharges", Kind::Rating, 3,
         [](CSeriesEditorDlg& d) { d.Grid.SetCellTextChecked(3, 1, "10.5"); },
         "Not all of the discharge values are in increasing order.\n Please ensure discharge values increase from top "
         "to bottom.",
         nullptr},
        {"equal rating discharges pass", Kind::Rating, 3,
         [](CSeriesEditorDlg& d) { d.Grid.SetCellTextChecked(3, 1, "11"); }, nullptr,
         [](const VQXTimeSeries& s) {
             // Grid row 3 set to 11 equals row 2's discharge (10+1). A rating curve accepts equal
             // discharges, where times must rise strictly.
             ASSERT_EQ(s.size(), 3u);
             EXPECT_EQ(s[2].Discharge, 11.0);
             EXPECT_EQ(s[2].Time, 0.0);  // a rating curve keeps no time
             // Entry 2's stage from Ramp is 100+0.5·2 = 101, left as it was.
             EXPECT_EQ(s[2].Stage, 101.0);
         }},
        {"blank column 3 stored as 0", Kind::ThermalInflow, 3,
         [&](CSeriesEditorDlg& d) {
             // The new row 4 gets a time and a discharge but no water temperature. Unlike the
             // blank-cell cases, this kind applies and stores that blank as 0.
             count("4")(d);
             d.Grid.SetCellTextChecked(4, 1, "7");
             d.Grid.SetCellTextChecked(4, 2, "12.5");
         },
         nullptr,
         [](const VQXTimeSeries& s) {
             ASSERT_EQ(s.size(), 4u);
             EXPECT_EQ(s[3].Time, 7.0);
             EXPECT_EQ(s[3].Discharge, 12.5);
             EXPECT_EQ(s[3].WaterTemperature, 0.0);
             EXPECT_EQ(s[1].WaterTemperature, 0.1);  // untouched: exact
         }},
        {"metal concentrations kept", Kind::WQMetals, 3,
         [](CSeriesEditorDlg& d) { d.Grid.SetCellTextChecked(2, 3, "4.5"); }, nullptr,
         [](const VQXTimeSeries& s) {
             ASSERT_EQ(s.size(), 3u);
             // Slot 6 of entry 1 is 6+0.25 = 6.25, untouched. Column 3 is slot 7, the typed 4.5.
             // Entry 2's slot 8 is 8+0.5 = 8.5.
             EXPECT_EQ(s[1].WQValues[6], 6.25);
             EXPECT_EQ(s[1].WQValues[7], 4.5);
             EXPECT_EQ(s[2].WQValues[8], 8.5);
             // Ramp gave slot 0 a value of 0 at entry 0 only. Entry 2 had 0.5 there, so a metals
             // series clears the nutrient slots.
             EXPECT_EQ(s[2].WQValues[0], 0.0);  // nutrients are no metal inflow's
         }},
        {"nutrients", Kind::WQNutrients, 3, [](CSeriesEditorDlg& d) { d.Grid.SetCellTextChecked(3, 7, "1.23456"); },
         nullptr,
         [](const VQXTimeSeries& s) {
             ASSERT_EQ(s.size(), 3u);
             // Column 7 is slot 5, and the typed 1.23456 is stored as 1.2346.
             EXPECT_EQ(s[2].WQValues[5], 1.2346);
             // Slot 0 of entry 2 keeps Ramp's 0+0.25·2 = 0.5. The discharge of 12 is not kept by a
             // water-quality series.
             EXPECT_EQ(s[2].WQValues[0], 0.5);
             EXPECT_EQ(s[2].Discharge, 0.0);
         }},
        {"zone", Kind::Zone, 3, [](CSeriesEditorDlg& d) { d.Grid.SetCellTextChecked(2, 3, "77.7777"); }, nullptr,
         [](const VQXTimeSeries& s) {
             ASSERT_EQ(s.size(), 3u);
             // 77.7777 is stored as 77.778, the three decimals the zone's columns show. Entry 2's
             // air temperature is Ramp's -5+2 = -3.
             EXPECT_EQ(s[1].SolarRadiation, 77.778);
             EXPECT_EQ(s[2].AirTemperature, -3.0);
             EXPECT_EQ(s[2].Discharge, 0.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = MakeDialog(c.kind, Ramp(c.entries));
        const VQXTimeSeries given = dialog->Series;
        MessageBoxSink boxes;
        const int result = RunDialog(*dialog, [&](CSeriesEditorDlg& d) {
            // Apply is enabled by an edit.
            if (c.edit) c.edit(d);
            else d.Grid.SetCellTextChecked(1, 2, "10");
            Press(d, IDC_SERIES_APPLY);
            // A passed Apply disables itself; a failed one leaves the grid as it was.
            EXPECT_EQ(ApplyEnabled(d), c.message != nullptr);
            if (!c.message) {
                // After a pass, every time (or discharge) cell reads black again: the red of the
                // edits is cleared.
                for (int row = 1; row < d.Grid.RowCount(); ++row)
                    EXPECT_EQ(d.Grid.CellAt(row, 1)->GetTextColor(), Black);
            }
            Press(d, IDCANCEL);
        });
        // IDOK follows from pressing Apply, whether or not it passed.
        EXPECT_EQ(result, IDOK);  // Apply was pressed
        if (c.message) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, c.message);
            EXPECT_EQ(dialog->Series.size(), given.size());  // the series as it was given
        } else {
            // The streamed text is evaluated only when the expectation fails, that is, when a box
            // was shown, so shown[0] exists whenever it is read.
            EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
            c.check(dialog->Series);
        }
    }
}

// Untouched cells give back the values they were filled from, however the display rounds them:
// a 30-second series keeps distinct times and applies again.
TEST(SeriesEditorTest, UntouchedCellsKeepTheirExactValues)
{
    // Times are i/120 hours, 30 seconds apart. Shown with two decimals, entries 3 and 4 (0.025 and
    // 0.0333) both read "0.03". Reading the displayed text back would give equal times and fail
    // the order check.
    VQXTimeSeries series;
    for (int i = 0; i < 5; ++i) {
        VQXTimeSeriesEntry e;
        e.Time = i / 120.0;
        e.Discharge = 1.0 / 3.0 + i;
        // 0.0004·i shows as 0.000 or 0.001 in a three-decimal column. The exact values must come
        // back from the untouched cells, not from those texts.
        e.SlushThickness = 0.0004 * i;
        series.push_back(e);
    }
    auto dialog = MakeDialog(Kind::ThermalInflow, series);
    MessageBoxSink boxes;
    const int result = RunDialog(*dialog, [&](CSeriesEditorDlg& d) {
        EXPECT_EQ(d.Grid.CellText(2, 1), "0.01");
        EXPECT_EQ(d.Grid.CellText(3, 1), "0.02");
        d.Grid.SetCellTextChecked(5, 2, "9");
        Press(d, IDC_SERIES_APPLY);
        // A second edit and Apply must still return the exact values of the cells the first Apply
        // did not touch.
        d.Grid.SetCellTextChecked(4, 2, "8");  // a second Apply after the first
        Press(d, IDC_SERIES_APPLY);
        Press(d, IDCANCEL);
    });
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(result, IDOK);
    ASSERT_EQ(dialog->Series.size(), series.size());
    for (std::size_t i = 0; i < series.size(); ++i) {
        EXPECT_EQ(dialog->Series[i].Time, series[i].Time);
        EXPECT_EQ(dialog->Series[i].SlushThickness, series[i].SlushThickness);
        // Entries 0 to 2 keep 1/3+i exactly, while entries 3 and 4 take the typed 8 and 9.
        if (i < 3) {
            EXPECT_EQ(dialog->Series[i].Discharge, series[i].Discharge);
        }
    }
    EXPECT_EQ(dialog->Series[3].Discharge, 8.0);
    EXPECT_EQ(dialog->Series[4].Discharge, 9.0);
}

TEST(SeriesEditorTest, EntryCountTakesTwoToOneHundredThousand)
{
    constexpr const char* Refusal = "Number of entries must be between 2 and 100000.";
    struct Case {
        const char* typed;
        // Rows count the heading row, so 4 is the unchanged three entries and a count of n gives
        // n+1 rows.
        int rows;  // after the command; 4 when refused
    };
    // 4294967298 is 2^32+2. Kept in 32 bits it would wrap to 2 and be accepted; ReadCount
    // saturates it instead, so it is refused.
    const Case cases[] = {
        {"1", 4},  {"0", 4}, {"100001", 4}, {"text", 4},        {"4294967298", 4},
        {"-5", 4}, {"2", 3}, {"6", 7},      {"100000", 100001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto dialog = MakeDialog(Kind::Inflow, Ramp(3));
        MessageBoxSink boxes;
        RunDialog(*dialog, [&](CSeriesEditorDlg& d) {
            d.GetDlgItem(IDC_SERIES_ENTRIES)->SetWindowText(c.typed);
            Press(d, IDC_SERIES_UPDATE_ENTRIES);
            EXPECT_EQ(d.Grid.RowCount(), c.rows);
            if (c.rows == 4) {
                ASSERT_EQ(boxes.shown.size(), 1u);
                EXPECT_EQ(boxes.shown[0].text, Refusal);
                EXPECT_FALSE(ApplyEnabled(d));
                // A refusal leaves the cells as they were: row 3 still shows entry 2's discharge
                // of 12.
                EXPECT_EQ(d.Grid.CellText(3, 2), "12.0000");
            } else {
                EXPECT_TRUE(boxes.shown.empty());
                EXPECT_TRUE(ApplyEnabled(d));
                const int last = d.Grid.RowCount() - 1;
                // Column 0 numbers each row, the added ones too. Rows beyond the third start
                // blank, while the existing rows keep their values.
                EXPECT_EQ(d.Grid.CellText(last, 0), std::to_string(last));
                if (last > 3) {
                    EXPECT_EQ(d.Grid.CellText(last, 1), "");
                }
                EXPECT_EQ(d.Grid.CellText(2, 2), "11.0000");
            }
        });
        // Neither resizing the grid nor its refusal touches Series; only Apply does.
        EXPECT_EQ(dialog->Series.size(), 3u);  // only Apply changes the series
    }
}

TEST(SeriesEditorTest, CloseEndsWithOkOnlyOnceApplyWasPressed)
{
    // Never applied: Cancel, even after edits.
    auto untouched = MakeDialog(Kind::Zone, Ramp(3));
    EXPECT_EQ(RunDialog(*untouched,
                        [](CSeriesEditorDlg& d) {
                            d.Grid.SetCellTextChecked(2, 2, "4");
                            Press(d, IDCANCEL);
                        }),
              IDCANCEL);
    // Applied stays false while Close returns IDCANCEL, even though a cell was edited.
    EXPECT_FALSE(untouched->Applied);

    // A failed Apply, then Close: OK with the series as it was given.
    auto failed = MakeDialog(Kind::Outflow, Ramp(3));
    MessageBoxSink boxes;
    EXPECT_EQ(RunDialog(*failed,
                        [](CSeriesEditorDlg& d) {
                            // Grid row 3 holds entry 2. A time of 0.5 lies below entry 1's time of
                            // 1, so this Apply fails on order.
                            d.Grid.SetCellTextChecked(3, 1, "0.5");
                            Press(d, IDC_SERIES_APPLY);
                            Press(d, IDCANCEL);
                        }),
              IDOK);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(failed->Applied);
    const VQXTimeSeries given = Ramp(3);
    ASSERT_EQ(failed->Series.size(), 3u);
    // Even a failed Apply makes Close return IDOK and sets Applied, but Series still holds what
    // was given.
    EXPECT_EQ(failed->Series[2].Time, given[2].Time);

    // A good Apply, a later failed one: the last good series.
    auto both = MakeDialog(Kind::Inflow, Ramp(3));
    EXPECT_EQ(RunDialog(*both,
                        [](CSeriesEditorDlg& d) {
                            // The first Apply keeps 42 as entry 1's discharge. The second fails
                            // because entry 2's time of 0 lies below 1, so entry 2 keeps its time
                            // of 2.
                            d.Grid.SetCellTextChecked(2, 2, "42");
                            Press(d, IDC_SERIES_APPLY);
                            d.Grid.SetCellTextChecked(3, 1, "0");
                            Press(d, IDC_SERIES_APPLY);
                            Press(d, IDCANCEL);
                        }),
              IDOK);
    ASSERT_EQ(both->Series.size(), 3u);
    EXPECT_EQ(both->Series[1].Discharge, 42.0);
    EXPECT_EQ(both->Series[2].Time, 2.0);

    // A count that is no integer keeps the dialog open on Close after Apply.
    auto typed = MakeDialog(Kind::Inflow, Ramp(3));
    MessageBoxSink more;
    bool stayed = false;
    EXPECT_EQ(RunDialog(*typed,
                        [&](CSeriesEditorDlg& d) {
                            d.Grid.SetCellTextChecked(2, 2, "4");
                            Press(d, IDC_SERIES_APPLY);
                            d.GetDlgItem(IDC_SERIES_ENTRIES)->SetWindowText("x");
                            Press(d, IDCANCEL);
                            // Read right after the first Close: the dialog's window still exists
                            // because the count "x" was refused. Typing 3 lets the next Close end
                            // the dialog.
                            stayed = d.GetSafeHwnd() != nullptr;
                            d.GetDlgItem(IDC_SERIES_ENTRIES)->SetWindowText("3");
                            Press(d, IDCANCEL);
                        }),
              IDOK);
    EXPECT_TRUE(stayed);
    ASSERT_FALSE(more.shown.empty());
    // Other boxes may come before it, so only the last one is checked.
    EXPECT_EQ(more.shown.back().text, "Enter an integer.");
}

// A paste longer than the grid grows it first, up to the largest series; a longer block is
// refused whole.
TEST(SeriesEditorTest, APasteGrowsTheGridToHoldEveryLine)
{
    // Line i gives time i and discharge 2i+0.5, so the last of 500 lines reads 499 and 998.5.
    const auto lines = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += std::to_string(i) + "\t" + std::to_string(2 * i) + ".5\n";
        return text;
    };
    // Ramp(2) makes a grid of three rows; the 500 pasted lines must grow it to 501 before they are
    // written.
    auto dialog = MakeDialog(Kind::Inflow, Ramp(2));
    MessageBoxSink boxes;
    const int result = RunDialog(*dialog, [&](CSeriesEditorDlg& d) {
        COleDataObject block;
        block.AttachText(lines(500));
        EXPECT_TRUE(d.Grid.PasteText(1, 1, &block, TRUE));
        EXPECT_EQ(d.Grid.RowCount(), 501);
        EXPECT_EQ(d.Grid.CellText(500, 0), "500");
        EXPECT_EQ(d.Grid.CellText(500, 1), "499.00");
        EXPECT_EQ(d.Grid.CellText(500, 2), "998.5000");
        EXPECT_TRUE(ApplyEnabled(d));
        COleDataObject tooLong;
        tooLong.AttachText(lines(100001));
        // 100001 lines is one more than the largest series, so the paste is refused whole: the row
        // count stays 501 and row 2 still shows the first paste's time of 1.
        EXPECT_FALSE(d.Grid.PasteText(1, 1, &tooLong, TRUE));
        EXPECT_EQ(d.Grid.RowCount(), 501);
        EXPECT_EQ(d.Grid.CellText(2, 1), "1.00");
        Press(d, IDC_SERIES_APPLY);
        Press(d, IDCANCEL);
    });
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "The pasted text holds 100001 rows; a series holds at most 100000 entries.");
    EXPECT_EQ(result, IDOK);
    // Apply takes the grid of the first paste, so the series has 500 entries.
    ASSERT_EQ(dialog->Series.size(), 500u);
    EXPECT_EQ(dialog->Series[0].Time, 0.0);
    EXPECT_EQ(dialog->Series[499].Discharge, 998.5);
}

// The largest thermal inflow opens, reaches its last row, takes an edit there and applies.
TEST(SeriesEditorTest, TheLargestThermalInflowTakesAnEditAtItsEnd)
{
    // 100000 entries, the most a series holds, giving 100001 rows. Column 8 is the thermal set's
    // solid ice thickness.
    auto dialog = MakeDialog(Kind::ThermalInflow, Ramp(100000));
    MessageBoxSink boxes;
    const int result = RunDialog(*dialog, [&](CSeriesEditorDlg& d) {
        ASSERT_EQ(d.Grid.RowCount(), 100001);
        d.Grid.ScrollCellIntoView(100000, 8);
        EXPECT_TRUE(d.Grid.IsCellVisible(100000, 8));
        d.Grid.SetCellTextChecked(100000, 8, "0.5");
        Press(d, IDC_SERIES_APPLY);
        Press(d, IDCANCEL);
    });
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(dialog->Series.size(), 100000u);
    EXPECT_EQ(dialog->Series[99999].SolidIceThickness, 0.5);
    // The untouched next-to-last entry keeps Ramp's 0.02·99998 exactly.
    EXPECT_EQ(dialog->Series[99998].SolidIceThickness, 0.02 * 99998);
}

TEST(SeriesEditorTest, ReadCountSaturates)
{
    // Results traced: 2^32+2 saturates to INT_MAX rather than wrapping. A leading space is skipped
    // and reading stops at the first non-digit, so " 12abc" reads 12. Text without digits reads 0.
    // A minus sign is kept; the entry-count range check, not ReadCount, refuses -7.
    EXPECT_EQ(CSeriesEditorDlg::ReadCount("4294967298"), INT_MAX);
    EXPECT_EQ(CSeriesEditorDlg::ReadCount(" 12abc"), 12);
    EXPECT_EQ(CSeriesEditorDlg::ReadCount("abc"), 0);
    EXPECT_EQ(CSeriesEditorDlg::ReadCount("-7"), -7);
}

}  // namespace

/*
 * Configures the shared series editor for a water-quality inflow. By ColumnSet it shows a time
 * column and either the six nutrient concentrations or the three concentrations of heavy metals
 * and xenobiotics, padded to seven value columns. Each concentration column reads one slot of an
 * entry's WQValues through a template accessor, and Checks supplies the messages.
 */
#include "app/EditWQInflowBCDlg.h"

#include "resources/ResourceIds.h"

using VQXDisplayLib::VQXTimeSeriesEntry;
using VQXEditRanges::WQValue;

namespace {

// Column set 0 is the nutrients; any other value gives the heavy-metal and xenobiotic columns.
constexpr int NutrientColumnSet = 0;
// The grid's value columns whatever the water-quality type: a time and six concentrations.
constexpr int WQValueColumns = 7;

constexpr const char* TooFewText = "The hydrograph must consist of at least two entries.";
constexpr const char* BlankText =
    "One or more of of the hydrograph entries is blank.\n Please ensure all cells have values.";
constexpr const char* OrderText =
    "Not all of the time values are in increasing order.\n Please ensure time value increase from top to bottom.";

// The field of WQValues[Index].
template <int Index> double* WQField(VQXTimeSeriesEntry& e)
{
    return &e.WQValues[Index];
}

// A concentration column: any number the water-quality file holds.
template <int Index> SeriesColumn Concentration(const char* heading)
{
    // Every concentration is checked only as a number the file can hold.
    return {heading, WQField<Index>, "%.3f", WQValue(WQAnyNumber)};
}

}  // namespace

const CRuntimeClass CEditWQInflowBCDlg::Runtime{"CEditWQInflowBCDlg", &CSeriesEditorDlg::Runtime, nullptr};

CEditWQInflowBCDlg::CEditWQInflowBCDlg(CWnd* parent)
    : CSeriesEditorDlg(IDD_EDIT_WQ_INFLOW_BC, IDC_SERIES_TITLE, IDC_SERIES_GRID, IDC_SERIES_GROUP, parent)
{}

std::vector<SeriesColumn> CEditWQInflowBCDlg::ValueColumns() const
{
    std::vector<SeriesColumn> columns = {
        {"Time (hours)", [](VQXTimeSeriesEntry& e) { return &e.Time; }, "%.2f", WQValue(WQSeriesTime)}};
    if (ColumnSet == NutrientColumnSet) {
        columns.push_back(Concentration<0>("DO (mg/L)"));
        columns.push_back(Concentration<1>("NH3 (mg/L)"));
        columns.push_back(Concentration<2>("NO3 (mg/L)"));
        columns.push_back(Concentration<3>("BOD (mg/L)"));
        columns.push_back(Concentration<4>("OP (mg/L)"));
        columns.push_back(Concentration<5>("PP (mg/L)"));
    } else {
        // Heavy metals and xenobiotics: the dissolved, adsorbed and suspended-solid
        // concentrations their inflows carry, then empty columns.
        columns.push_back(Concentration<6>("Cdw (mg/L)"));
        columns.push_back(Concentration<7>("Caw (mg/L)"));
        columns.push_back(Concentration<8>("Css (mg/L)"));
    }
    // The nutrient set already has seven columns; the other has four and gets three blank ones
    // bound to no field, so 1 + 3 + 3 = 7.
    columns.resize(WQValueColumns, SeriesColumn{"", nullptr, "%.3f"});
    return columns;
}

SeriesChecks CEditWQInflowBCDlg::Checks() const
{
    return {TooFewText, BlankText, OrderText};
}

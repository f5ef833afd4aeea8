/*
 * Configures the shared series editor for an inflow boundary condition. It always has a time and a
 * discharge column, and the thermal-ice file type adds six more for temperature, frazil and ice.
 * Each column binds a field of a time-series entry with its print format and range kind. Checks
 * supplies the three messages, and Widened reports when the larger set is used.
 */
#include "app/EditInflowBCDlg.h"

#include "datalib/ModelState.h"
#include "resources/ResourceIds.h"

using VQXDisplayLib::VQXTimeSeriesEntry;
using VQXEditRanges::ModelValue;
using VQXEditRanges::PercentToFraction;

namespace {

// The thermal-ice file type, whose inflows carry temperature and ice.
constexpr int ThermalColumnSet = FileTypeThermalIce;

constexpr const char* TooFewText = "The hydrograph must consist of at least two entries.";
constexpr const char* BlankText =
    "One or more of of the hydrograph entries is blank.\n Please ensure all cells have values.";
constexpr const char* OrderText =
    "Not all of the time values are in increasing order.\n Please ensure time value increase from top to bottom.";

}  // namespace

const CRuntimeClass CEditInflowBCDlg::Runtime{"CEditInflowBCDlg", &CSeriesEditorDlg::Runtime, nullptr};

CEditInflowBCDlg::CEditInflowBCDlg(CWnd* parent)
    : CSeriesEditorDlg(IDD_EDIT_INFLOW_BC, IDC_SERIES_TITLE, IDC_SERIES_GRID, IDC_SERIES_GROUP, parent)
{}

std::vector<SeriesColumn> CEditInflowBCDlg::ValueColumns() const
{
    // Units of 1 gives metric headings and any other value the imperial ones; only the headings
    // change, while the formats and kinds stay the same.
    const bool metric = Units == 1;
    std::vector<SeriesColumn> columns = {
        {"Time (hours)", [](VQXTimeSeriesEntry& e) { return &e.Time; }, "%.2f", ModelValue(AsHours)},
        {metric ? "Discharge (cms)" : "Discharge (cfs)", [](VQXTimeSeriesEntry& e) { return &e.Discharge; }, "%.4f",
         ModelValue(AsDischarge)},
    };
    if (ColumnSet == ThermalColumnSet) {
        // The degree heading is split so that the C is not taken into the \xB0 hex escape.
        columns.push_back({"Water Temperature (\xB0"
                           "C)",
                           [](VQXTimeSeriesEntry& e) { return &e.WaterTemperature; }, "%.3f",
                           ModelValue(AsTemperature)});
        columns.push_back({"Frazil Concentration (%)", [](VQXTimeSeriesEntry& e) { return &e.FrazilConcentration; },
                           "%.3f", ModelValue(AsConcentration, PercentToFraction)});
        columns.push_back({metric ? "Ice Velocity (m/s)" : "Ice Velocity (ft/s)",
                           [](VQXTimeSeriesEntry& e) { return &e.IceVelocity; }, "%.3f", ModelValue(AsVelocity)});
        columns.push_back({"Ice Concentration (%)", [](VQXTimeSeriesEntry& e) { return &e.IceConcentration; }, "%.3f",
                           ModelValue(AsConcentration, PercentToFraction)});
        columns.push_back({metric ? "Frazil Slush Thickness (m)" : "Frazil Slush Thickness (ft)",
                           [](VQXTimeSeriesEntry& e) { return &e.SlushThickness; }, "%.3f", ModelValue(AsLength)});
        columns.push_back({metric ? "Solid Ice Thickness (m)" : "Solid Ice Thickness (ft)",
                           [](VQXTimeSeriesEntry& e) { return &e.SolidIceThickness; }, "%.3f", ModelValue(AsLength)});
    }
    return columns;
}

SeriesChecks CEditInflowBCDlg::Checks() const
{
    return {TooFewText, BlankText, OrderText};
}

bool CEditInflowBCDlg::Widened() const
{
    // True only for the thermal-ice set, the one with eight columns rather than two.
    return ColumnSet == ThermalColumnSet;
}

/*
 * Configures the shared series editor for an atmospheric zone. ValueColumns binds each grid column
 * to a field of a time-series entry, with its print format and the kind its range is checked by.
 * FilterValue chooses how an entered value is shown, and Checks gives the messages for too few
 * rows, blank cells and times out of order.
 */
#include "app/EditAtmosphericZoneDlg.h"

#include "resources/ResourceIds.h"

using VQXDisplayLib::VQXTimeSeriesEntry;
using VQXEditRanges::ModelValue;

namespace {

constexpr const char* TooFewText = "The zone data must consist of at least two entries.";
constexpr const char* BlankText =
    "One or more of of the zone data entries is blank.\n Please ensure all cells have values.";
constexpr const char* OrderText =
    "Not all of the time values are in increasing order.\n Please ensure time value increase from top to bottom.";

}  // namespace

const CRuntimeClass CEditAtmosphericZoneDlg::Runtime{"CEditAtmosphericZoneDlg", &CSeriesEditorDlg::Runtime, nullptr};

CEditAtmosphericZoneDlg::CEditAtmosphericZoneDlg(CWnd* parent)
    : CSeriesEditorDlg(IDD_EDIT_ATMOSPHERIC_ZONE, IDC_ZONE_TITLE, IDC_ZONE_GRID, IDC_ZONE_GROUP, parent)
{}

std::vector<SeriesColumn> CEditAtmosphericZoneDlg::ValueColumns() const
{
    // The degree heading is two literals so that the C is not read as part of the \xB0 hex escape,
    // C being a hex digit.
    return {
        {"Time (hrs)", [](VQXTimeSeriesEntry& e) { return &e.Time; }, "%.2f", ModelValue(AsHours)},
        {"Air Temperature (\xB0"
         "C)",
         [](VQXTimeSeriesEntry& e) { return &e.AirTemperature; }, "%.3f", ModelValue(AsTemperature)},
        {"Solar Radiation (W/m\xB2)", [](VQXTimeSeriesEntry& e) { return &e.SolarRadiation; }, "%.3f",
         ModelValue(AsRadiation)},
    };
}

const char* CEditAtmosphericZoneDlg::FilterValue(int row, int col, double& value) const
{
    // Column 1, the time, goes to the base's TimeValue; every other column keeps its value and is
    // shown with three decimals.
    if (col == 1) return TimeValue(row, value);
    return "%.3f";
}

SeriesChecks CEditAtmosphericZoneDlg::Checks() const
{
    return {TooFewText, BlankText, OrderText};
}

/*
 * Opens the modal editors of a boundary element's flow or water-quality series and of an
 * atmospheric zone's series. Each editor is seeded with a copy of the current series, its entry
 * count, the display units and a column set. After OK the dialog's series replaces the old one and
 * is written into the engine through the document's model state. A refused write puts the old
 * series back and shows a message saying why. Every editor returns at once while the document has
 * no model state.
 */
#include "views/PlanSeriesEditors.h"

#include "app/EditAtmosphericZoneDlg.h"
#include "app/EditInflowBCDlg.h"
#include "app/EditOutflowBCDlg.h"
#include "app/EditWQInflowBCDlg.h"
#include "app/MessageText.h"
#include "app/VasquilDoc.h"
#include "datalib/DisplayModel.h"
#include "datalib/ModelState.h"
#include "platform/Application.h"

#include <utility>

using VQXDisplayLib::VQXAtmosphericZone;
using VQXDisplayLib::VQXDisplayBoundaryElement;
using VQXDisplayLib::VQXTimeSeries;

namespace {

// The titles of the boundary dialogs by the element's kind, and of the zone dialog.
constexpr const char* BoundaryTitles[] = {
    "BC # %d    ( Type = Inflow Hydrograph )",
    "BC # %d    ( Type = Lateral Flow Hydrograph )",
    "BC # %d    ( Type = Outflow Hydrograph )",
    "BC # %d    ( Type = Outflow Rating Curve )",
};
constexpr const char* ZoneTitle = "Zone # %d";

// Why a series did not reach the model, by the model state's result; the series stays as it was
// in the display and in the model.
struct WriteBackMessage {
    int result;
    const char* text;
};
constexpr WriteBackMessage WriteBackMessages[] = {
    {ModelStateNotInEngine, "The series was not kept: the model has no object numbered %d."},
    {ModelStateOverCapacity, "The series was not kept: a series holds at most 100000 entries."},
    {ModelStateNoMemory, "The series was not kept: there is not enough memory for it."},
};
constexpr const char* OtherWriteBackText = "The series was not kept (error %d).";

// Looks the result up in WriteBackMessages. A result with no entry gets the generic text with the
// code itself, so an unlisted code 7 gives "The series was not kept (error 7)."
void ShowWriteBackFailure(int result, int number)
{
    for (const WriteBackMessage& m : WriteBackMessages) {
        if (m.result == result) {
            // Only the not-in-engine text has a %d, and it is filled with the element's or zone's
            // number. The other texts are shown as they stand.
            AfxMessageBox(result == ModelStateNotInEngine ? FormatText(m.text, number) : std::string(m.text));
            return;
        }
    }
    AfxMessageBox(FormatText(OtherWriteBackText, result));
}

std::string BoundaryTitle(const VQXDisplayBoundaryElement& element)
{
    const int kind = element.Kind;
    // Kind indexes BoundaryTitles, so kind 2 picks the Outflow Hydrograph title with the element's
    // number. A kind outside 0 to 3 leaves the dialog's title empty.
    return kind >= 0 && kind < int(std::size(BoundaryTitles)) ? FormatText(BoundaryTitles[kind], element.Number)
                                                              : std::string();
}

int DisplayUnits(const CVasquilDoc& doc)
{
    // Without a display model the dialogs get unit system 1.
    return doc.DisplayModel ? doc.DisplayModel->UnitSystem : 1;
}

// Puts the dialog's series into the element's series (member, through its setter set) and the
// engine (write), then, when it was applied, the run settings; a failed write keeps the
// element's old series. A kept series marks the model as changed, or the water-quality data
// for a water-quality series (which their file holds).
template <class Write>
bool WriteBack(CVasquilDoc& doc, VQXDisplayBoundaryElement& element, VQXTimeSeries VQXDisplayBoundaryElement::*member,
               void (VQXDisplayBoundaryElement::*set)(VQXTimeSeries), VQXTimeSeries series, BOOL applied, Write write)
{
    const bool waterQuality = member == &VQXDisplayBoundaryElement::WQSeries;
    // Copied before the setter takes the new series, so a refused write can hand the old series
    // back through the same setter.
    VQXTimeSeries previous = element.*member;
    (element.*set)(std::move(series));
    // The engine write happens whether or not the dialog was applied. Applied only decides whether
    // the run settings are pushed after a successful write.
    const int result = write(*doc.State, &element);
    if (result != ModelStateOk) {
        (element.*set)(std::move(previous));
        ShowWriteBackFailure(result, element.Number);
        return false;
    }
    if (applied) doc.State->PushRunSettings();
    if (waterQuality) doc.SetWaterQualityModified();
    else doc.SetModifiedFlag();
    return true;
}

}  // namespace

void OpenInflowSeriesEditor(CVasquilDoc& doc, VQXDisplayBoundaryElement& element)
{
    if (!doc.State) return;
    CEditInflowBCDlg dialog;
    dialog.Title = BoundaryTitle(element);
    // The dialog edits its own copy, so Cancel leaves the element's series untouched.
    dialog.Series = element.FlowSeries;
    dialog.Entries = int(element.FlowSeries.size());
    dialog.Units = DisplayUnits(doc);
    // The inflow dialog's column set follows the model's file type. The outflow dialog's follows
    // the element's kind, and the water-quality dialog's follows the model's water-quality type.
    dialog.ColumnSet = doc.State->FileType;
    if (dialog.DoModal() != IDOK) return;
    WriteBack(doc, element, &VQXDisplayBoundaryElement::FlowSeries, &VQXDisplayBoundaryElement::SetFlowSeries,
              std::move(dialog.Series), dialog.Applied,
              [](ModelState& state, VQXDisplayBoundaryElement* e) { return state.WriteBoundarySeriesToEngine(e); });
}

void OpenOutflowSeriesEditor(CVasquilDoc& doc, VQXDisplayBoundaryElement& element)
{
    if (!doc.State) return;
    CEditOutflowBCDlg dialog;
    dialog.Title = BoundaryTitle(element);
    dialog.Series = element.FlowSeries;
    // The outflow dialog alone gets fixed lower and upper bounds for its values.
    dialog.LowerBound = -1e9;
    dialog.UpperBound = 1e9;
    dialog.Entries = int(element.FlowSeries.size());
    dialog.Units = DisplayUnits(doc);
    dialog.ColumnSet = element.Kind;
    if (dialog.DoModal() != IDOK) return;
    WriteBack(doc, element, &VQXDisplayBoundaryElement::FlowSeries, &VQXDisplayBoundaryElement::SetFlowSeries,
              std::move(dialog.Series), dialog.Applied,
              [](ModelState& state, VQXDisplayBoundaryElement* e) { return state.WriteBoundarySeriesToEngine(e); });
}

void OpenWQInflowSeriesEditor(CVasquilDoc& doc, VQXDisplayBoundaryElement& element)
{
    if (!doc.State) return;
    CEditWQInflowBCDlg dialog;
    dialog.Title = BoundaryTitle(element);
    dialog.Series = element.WQSeries;
    dialog.Entries = int(element.WQSeries.size());
    dialog.Units = DisplayUnits(doc);
    dialog.ColumnSet = doc.State->WQType;
    if (dialog.DoModal() != IDOK) return;
    WriteBack(doc, element, &VQXDisplayBoundaryElement::WQSeries, &VQXDisplayBoundaryElement::SetWaterQualitySeries,
              std::move(dialog.Series), dialog.Applied, [](ModelState& state, VQXDisplayBoundaryElement* e) {
                  return state.WriteBoundaryWaterQualityToEngine(e);
              });
}

void OpenZoneSeriesEditor(CVasquilDoc& doc, VQXAtmosphericZone& zone)
{
    if (!doc.State) return;
    CEditAtmosphericZoneDlg dialog;
    dialog.Title = FormatText(ZoneTitle, zone.Number);
    dialog.Series = zone.Series;
    dialog.Entries = int(zone.Series.size());
    dialog.Units = DisplayUnits(doc);
    if (dialog.DoModal() != IDOK) return;
    // From here on the zone holds the dialog's series. The engine write, its undo on refusal and
    // the modified flag follow only when Applied is set.
    VQXTimeSeries previous = std::exchange(zone.Series, std::move(dialog.Series));
    if (!dialog.Applied) return;
    const int result = doc.State->WriteZoneSeriesToEngine(&zone);
    if (result != ModelStateOk) {
        // previous holds the series from before the dialog, so a refused write leaves the zone as
        // it was.
        zone.Series = std::move(previous);
        ShowWriteBackFailure(result, zone.Number);
        return;
    }
    doc.SetModifiedFlag();
}

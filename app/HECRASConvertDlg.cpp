/*
 * Gathers the inputs of a HEC-RAS geometry conversion and checks them before the dialog ends with
 * IDOK. Fields move between the controls and the members only through UpdateData: each handler
 * pulls them first (TRUE), changes members, then pushes them back (FALSE), so typed text is not
 * lost. Picking a geometry file refills the reach list through ListReaches, which also resets
 * ReachIndex. The unit radios change only the unit labels, and OnOK checks the parse, the geometry
 * path, the output path and the depth in that order.
 */
#include "app/HECRASConvertDlg.h"

#include "app/BrowseFile.h"
#include "app/MessageText.h"
#include "datalib/HECRASConversion.h"
#include "platform/Application.h"
#include "platform/DataExchange.h"
#include "resources/HECRASConvertDialog.h"
#include "resources/ResourceIds.h"

#include <string>
#include <vector>

namespace {

constexpr const char* GeometryExtension = "g*";
constexpr const char* GeometryFilter = "Geometry files (*.g*)|*.g*|All Files|*.*||";

// Why Convert keeps the dialog open, in the order they are checked.
constexpr const char* NoGeometryText = "Please select a HEC-RAS geometry file.";
constexpr const char* NoOutputText = "Please select a name and location for the new Vasquil file.";
constexpr const char* DepthText = "The initial depth must be greater than 0.";

// The unit choices of the radio group and the texts beside the depth and the discharge.
constexpr int ImperialChoice = 0;
constexpr int MetricChoice = 1;
struct UnitTexts
{
    const char* length;
    const char* discharge;
};
// Indexed by the unit choice, so the order must match ImperialChoice 0 and MetricChoice 1; for
// example, choice 1 gives "m" and "cms".
constexpr UnitTexts Units[] = {{"ft", "cfs"}, {"m", "cms"}};

}  // namespace

const CRuntimeClass CHECRASConvertDlg::Runtime{"CHECRASConvertDlg", &CDialog::Runtime, nullptr};

CHECRASConvertDlg::CHECRASConvertDlg(CWnd* parent) : CDialog(IDD_HECRAS_CONVERT, parent)
{
    RegisterHECRASConvertDialog();
    MapCommand(IDC_HECRAS_GEOMETRY_BROWSE, &CHECRASConvertDlg::OnBrowseGeometryFile);
    MapCommand(IDC_HECRAS_OUTPUT_BROWSE, &CHECRASConvertDlg::OnBrowseOutputFile);
    MapCommand(IDC_HECRAS_METRIC, &CHECRASConvertDlg::OnClickedMetric);
    MapCommand(IDC_HECRAS_IMPERIAL, &CHECRASConvertDlg::OnClickedImperial);
}

void CHECRASConvertDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_HECRAS_GEOMETRY_PATH, GeometryPath);
    DDX_Text(pDX, IDC_HECRAS_OUTPUT_PATH, OutputPath);
    DDX_CBIndex(pDX, IDC_HECRAS_REACH, ReachIndex);
    // DDX_Radio addresses the group by its first button, so the button order gives 0 for imperial
    // and 1 for metric, matching UnitChoice and Units.
    DDX_Radio(pDX, IDC_HECRAS_IMPERIAL, UnitChoice);
    DDX_Text(pDX, IDC_HECRAS_LENGTH_UNIT, LengthUnit);
    DDX_Text(pDX, IDC_HECRAS_DISCHARGE_UNIT, DischargeUnit);
    DDX_Text(pDX, IDC_HECRAS_DEPTH, InitialDepth);
    DDX_Text(pDX, IDC_HECRAS_DISCHARGE, InitialDischarge);
}

BOOL CHECRASConvertDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ListReaches();
    // TRUE lets the default focus go to the first control in tab order.
    return TRUE;
}

void CHECRASConvertDlg::OnBrowseGeometryFile()
{
    if (!UpdateData(TRUE)) return;
    // ListReaches runs only when a file was picked, so a cancelled browse keeps the old list and
    // ReachIndex; it runs before the push below, so the selection shown comes from the new
    // ReachIndex.
    if (BrowseOpenFile(AfxGetMainWnd(), nullptr, GeometryFilter, GeometryExtension, GeometryPath)) ListReaches();
    UpdateData(FALSE);
}

void CHECRASConvertDlg::ListReaches()
{
    // The combo box pointer may be null, so each use below is guarded, while ReachIndex is still
    // reset either way.
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_HECRAS_REACH));
    std::vector<VQXHECRASDataLib::VQXHECRASReach> reaches;
    if (!GeometryPath.empty()) VQXHECRASDataLib::ListHECRASReaches(GeometryPath, reaches);
    const std::vector<std::string> entries = VQXHECRASDataLib::ReachListEntries(reaches);
    if (list) list->ResetContent();
    for (const std::string& entry : entries) {
        if (list) list->AddString(entry);
    }
    // Example: three reaches give three entries, index 0 and an enabled list; one reach gives
    // index 0 and a disabled list, since there is nothing to choose; none gives -1, which
    // SetCurSel takes as no selection.
    ReachIndex = entries.empty() ? -1 : 0;
    if (list) {
        list->SetCurSel(ReachIndex);
        list->EnableWindow(entries.size() > 1);
    }
}

void CHECRASConvertDlg::OnBrowseOutputFile()
{
    if (!UpdateData(TRUE)) return;
    BrowseSaveFile(AfxGetMainWnd(), nullptr, ModelFileFilter, ModelFileExtension, OutputPath);
    UpdateData(FALSE);
}

void CHECRASConvertDlg::OnClickedMetric()
{
    ChooseUnits(MetricChoice);
}

void CHECRASConvertDlg::OnClickedImperial()
{
    ChooseUnits(ImperialChoice);
}

void CHECRASConvertDlg::ChooseUnits(int choice)
{
    // What was typed is taken first and shown again, so it survives; a field that does not
    // parse stays as typed (after its message), and only the unit texts change.
    const bool taken = UpdateData(TRUE) != FALSE;
    UnitChoice = choice;
    LengthUnit = Units[choice].length;
    DischargeUnit = Units[choice].discharge;
    // After a good pull, one push shows the new labels with the kept fields. After a failed pull,
    // a full push would overwrite the typed text with the old member values, so only the two
    // labels are set directly.
    if (taken) {
        UpdateData(FALSE);
        return;
    }
    if (CWnd* length = GetDlgItem(IDC_HECRAS_LENGTH_UNIT)) length->SetWindowText(LengthUnit);
    if (CWnd* discharge = GetDlgItem(IDC_HECRAS_DISCHARGE_UNIT)) discharge->SetWindowText(DischargeUnit);
}

void CHECRASConvertDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    if (GeometryPath.empty()) {
        AfxMessageBox(NoGeometryText);
        return;
    }
    if (OutputPath.empty()) {
        AfxMessageBox(NoOutputText);
        return;
    }
    // Written as a negated comparison, so a NaN depth is refused along with 0 and negatives.
    if (!(InitialDepth > 0)) {
        AfxMessageBox(DepthText);
        // Focus goes to the depth field so it can be retyped at once; the path messages move no
        // focus.
        if (CWnd* field = GetDlgItem(IDC_HECRAS_DEPTH)) field->SetFocus();
        return;
    }
    // EndDialog is called directly, since the fields were already pulled and checked above.
    EndDialog(IDOK);
}

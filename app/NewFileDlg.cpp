/*
 * Backs the dialog that collects a new channel's shape and its file path: DoDataExchange moves the
 * ten numbers and the path between the controls and Shape and Path. Browse reads the fields, lets
 * the user pick a save path, then shows the fields again. Create reads the fields, then checks the
 * path, the discretization and the values in that order. A failed check maps its result code to a
 * message and a control to focus, and the dialog stays open.
 */
#include "app/NewFileDlg.h"

#include "app/BrowseFile.h"
#include "platform/Application.h"
#include "platform/DataExchange.h"
#include "resources/NewFileDialog.h"
#include "resources/ResourceIds.h"

namespace {

// Why Create keeps the dialog open.
struct Refusal
{
    // Matched against the result of CheckNewChannelDiscretization or CheckNewChannelValues.
    int code;
    int field;  // the control that gets the focus
    const char* text;
};
constexpr const char* NoPathText = "Please select a name and location for the new Vasquil file.";
// Searched in order by OnOK; a result code not listed here goes on to the out-of-range handling.
constexpr Refusal ShapeRefusals[] = {
    {NewChannelTooFewNodes, IDC_NEW_NODE_COUNT, "The number of nodes must be 2 or more."},
    {NewChannelSpacingNotPositive, IDC_NEW_SPACING, "The discretization must be greater than 0 km."},
    {NewChannelUnevenStations, IDC_NEW_SPACING,
     "The discretization must be a whole number of metres (a multiple of 0.001 km): the model file keeps "
     "stations in km to three decimals."},
};

// The fields of the shape's values: their controls and how a message names them (the labels,
// in Windows-1252).
struct ShapeField {
    NewChannelField field;
    int id;
    const char* name;
};
// OnOK picks the entry whose field equals the refusal's Field; name labels the message unless the
// refusal supplies its own text.
constexpr ShapeField ShapeFields[] = {
    {NewBottomWidth, IDC_NEW_BOTTOM_WIDTH, "Bottom Width (m)"},
    {NewBankHeight, IDC_NEW_BANK_HEIGHT, "Bank Height, above channel bottom (m)"},
    {NewSideSlope, IDC_NEW_SIDE_SLOPE, "Side Slope (H/V)"},
    {NewInflowInvert, IDC_NEW_INFLOW_INVERT, "Invert Elevation at Inflow (m)"},
    {NewOutflowInvert, IDC_NEW_OUTFLOW_INVERT, "Invert Elevation at Outflow (m)"},
    {NewRoughness, IDC_NEW_ROUGHNESS, "Manning's Roughness"},
    {NewSpacing, IDC_NEW_SPACING, "Discretization (km)"},
    {NewNodeCount, IDC_NEW_NODE_COUNT, "Number of Nodes"},
    {NewInflowDischarge, IDC_NEW_INFLOW_DISCHARGE, "Inflow Discharge (cms)"},
    {NewOutflowStage, IDC_NEW_OUTFLOW_STAGE, "Outflow Water Surface Elevation (m)"},
};

}  // namespace

const CRuntimeClass CNewFileDlg::Runtime{"CNewFileDlg", &CDialog::Runtime, nullptr};

CNewFileDlg::CNewFileDlg(CWnd* parent) : CDialog(IDD_NEW_FILE, parent)
{
    RegisterNewFileDialog();
    MapCommand(IDC_NEW_BROWSE, &CNewFileDlg::OnBrowseFile);
}

void CNewFileDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NEW_BOTTOM_WIDTH, Shape.BottomWidth);
    DDX_Text(pDX, IDC_NEW_BANK_HEIGHT, Shape.BankHeight);
    DDX_Text(pDX, IDC_NEW_SIDE_SLOPE, Shape.SideSlope);
    DDX_Text(pDX, IDC_NEW_INFLOW_INVERT, Shape.InflowInvert);
    DDX_Text(pDX, IDC_NEW_OUTFLOW_INVERT, Shape.OutflowInvert);
    DDX_Text(pDX, IDC_NEW_ROUGHNESS, Shape.Roughness);
    DDX_Text(pDX, IDC_NEW_SPACING, Shape.Spacing);
    DDX_Text(pDX, IDC_NEW_NODE_COUNT, Shape.NodeCount);
    DDX_Text(pDX, IDC_NEW_INFLOW_DISCHARGE, Shape.InflowDischarge);
    DDX_Text(pDX, IDC_NEW_OUTFLOW_STAGE, Shape.OutflowStage);
    DDX_Text(pDX, IDC_NEW_PATH, Path);
}

void CNewFileDlg::OnBrowseFile()
{
    // When a field does not parse, no save dialog opens and Path keeps its value.
    if (!UpdateData(TRUE)) return;
    BrowseSaveFile(AfxGetMainWnd(), nullptr, ModelFileFilter, ModelFileExtension, Path);
    // Writes the chosen path, and the other fields as they were read, back to the controls.
    UpdateData(FALSE);
}

void CNewFileDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    if (Path.empty()) {
        AfxMessageBox(NoPathText);
        return;
    }
    // The shape's values are judged (each node built and read back) once, and only of a shape
    // they can be judged of.
    int check = CheckNewChannelDiscretization(Shape);
    // Filled only when the discretization check passes; its members are read only in the
    // out-of-range branch.
    NewChannelRefusal refusal;
    if (check == NewChannelOk) {
        refusal = CheckNewChannelValues(Shape);
        check = refusal.Result;
    }
    // For example, a node count of 1 gives NewChannelTooFewNodes: its message shows, the
    // node-count edit gets the focus, and the dialog stays open.
    for (const Refusal& r : ShapeRefusals) {
        if (r.code == check) {
            AfxMessageBox(r.text);
            if (CWnd* field = GetDlgItem(r.field)) field->SetFocus();
            return;
        }
    }
    // A value whose file the model reader would refuse: nothing is written.
    if (check == NewChannelOutOfRange) {
        // There is no break, so every entry naming the refused field shows a message; each field
        // appears once in the table.
        for (const ShapeField& f : ShapeFields) {
            if (f.field != refusal.Field) continue;
            AfxMessageBox(
                VQXEditRanges::Refusal(refusal.Range, refusal.Value, "", refusal.Made ? refusal.Made : f.name),
                MB_OK | MB_ICONEXCLAMATION);
            if (CWnd* field = GetDlgItem(f.id)) field->SetFocus();
        }
        return;
    }
    // Any other failing code keeps the dialog open without a message.
    if (check != NewChannelOk) return;
    // Reached only when every check passed.
    EndDialog(IDOK);
}

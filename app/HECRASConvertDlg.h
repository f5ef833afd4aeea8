// The HEC-RAS Geometry File Converter dialog: the geometry file, the reach of it to convert and
// its system of units, the initial depth and discharge of the model, and the name of the model
// file to write.
#pragma once

#include "platform/Dialog.h"

#include <filesystem>
#include <string>

class CHECRASConvertDlg : public CDialog
{
public:
    static const CRuntimeClass Runtime;
    const CRuntimeClass* GetRuntimeClass() const override { return &Runtime; }

    explicit CHECRASConvertDlg(CWnd* parent = nullptr);

    // Both paths, the reach chosen in the list, the unit choice as a radio group, both unit
    // texts, the depth and the discharge.
    void DoDataExchange(CDataExchange* pDX) override;
    // The list of reaches empty and disabled until a geometry file is chosen.
    BOOL OnInitDialog() override;
    // Browse... of the geometry file (an open dialog) and of the model file (a save dialog):
    // the fields from the controls, the file dialog, then the fields shown again with the chosen
    // path. Nothing happens while a field does not parse. A geometry file chosen fills the list
    // of reaches with the file's reaches and their counts of cross sections, the first chosen;
    // the list can be changed only when it holds more than one (a file that cannot be read
    // leaves it empty, and Convert says why).
    void OnBrowseGeometryFile();
    void OnBrowseOutputFile();
    // The radio buttons: the unit choice and the unit texts ("m" and "cms", or "ft" and "cfs"),
    // the typed fields kept.
    void OnClickedMetric();
    void OnClickedImperial();
    // Convert: ends with IDOK once the fields parse, both files are chosen and the depth is
    // above 0; otherwise says why (the geometry file first) and stays open.
    void OnOK() override;

    std::filesystem::path GeometryPath;
    std::filesystem::path OutputPath;
    std::string LengthUnit = "m";
    std::string DischargeUnit = "cms";
    double InitialDepth = 0.0;
    double InitialDischarge = 0.0;
    int UnitChoice = 1;  // 0 imperial, 1 metric
    // The position of the reach chosen in the list of the geometry file's reaches, which is in
    // file order (VQXHECRASDataLib::ReachListEntries) and so tells apart two reaches of one
    // name; -1 (no list, the file could not be read) for the file's first reach.
    int ReachIndex = -1;

private:
    void ChooseUnits(int choice);
    // Fills the list of reaches from the geometry file.
    void ListReaches();
};

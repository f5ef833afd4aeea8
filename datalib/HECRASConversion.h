// The whole conversion of a HEC-RAS geometry file into a model file, as the program's command
// and the batch runner make it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "datalib/HECRASData.h"

namespace VQXHECRASDataLib {

struct VQXConversionRequest {
    std::filesystem::path GeometryPath;
    std::filesystem::path ModelPath;
    int UnitSystem = 1;  // of the geometry file: 1 metric, 0 imperial
    double InitialDepth = 0.0;
    double InitialDischarge = 0.0;
    std::string Reach;   // "RIVER,REACH"; empty for the file's first reach
    // The reach by its position in ListHECRASReaches' list (two reaches may share a name);
    // -1 to choose by Reach.
    int ReachPosition = -1;
    VQXStartDate StartDate{};
    // Called once the model's path is held for the conversion, before the geometry file is read
    // (a test stops the conversion there); may be empty.
    std::function<void()> WhenHeld;
};

// Lists the reaches of the geometry file in file order, each with its count of cross sections,
// for a choice of the reach to convert. Returns the failure when the file cannot be read;
// reaches then holds nothing.
VQXConversionResult ListHECRASReaches(const std::filesystem::path& geometry, std::vector<VQXHECRASReach>& reaches);

// Checks the request's depth and discharge as ConvertHECRASGeometry does (VQXHECRASDataSet::
// CheckSettings under the request's unit system): the depth above 0, both in the model
// reader's ranges.
VQXConversionResult CheckConversionSettings(const VQXConversionRequest& request);

// Asked after the file was read when it holds several reaches, with the data set that tells
// which one is converted; false cancels the conversion.
using VQXGoOnQuestion = std::function<bool(const VQXHECRASDataSet&)>;

// Converts the geometry file of request into its model file: a data set with the request's
// unit system (1000 length units per station unit when metric, 5280 when imperial), depth,
// discharge and reach, and 100 property-table levels; the file parsed, the nodes prepared, the
// model written. The model's path is held from the check of the paths, before the file is
// read, until the model is in place (OutputHold, as runs hold their outputs), so a second
// conversion or a run on it at the same time is refused (ConversionTargetInUse, naming the
// path). Returns the result with the
// notes of what was converted, or the first failure (ConversionCancelled when goOn said no);
// nothing is written then, and whatever stood at the model's path is as it was. A model path
// that names the geometry file is refused.
VQXConversionResult ConvertHECRASGeometry(const VQXConversionRequest& request, const VQXGoOnQuestion& goOn = {});

}  // namespace VQXHECRASDataLib

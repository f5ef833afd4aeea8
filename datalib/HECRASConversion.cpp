#include "datalib/HECRASConversion.h"

#include <utility>
#include <vector>

#include "datalib/HECRASMessages.h"
#include "engine/OutputTargets.h"
#include "engine/Units.h"

namespace VQXHECRASDataLib {

namespace {

constexpr int ConversionLevels = 100;

}  // namespace

namespace {

// A data set with the request's settings.
void Configure(VQXHECRASDataSet& data, const VQXConversionRequest& request)
{
    data.UnitSystem = request.UnitSystem == ImperialUnits ? ImperialUnits : MetricUnits;
    data.DistanceFactor = UnitFactorsOf(data.UnitSystem).Distance;
    data.InitialDepth = request.InitialDepth;
    data.InitialDischarge = request.InitialDischarge;
    data.PropertyLevels = ConversionLevels;
    data.ReachChoice = request.Reach;
    data.ReachPosition = request.ReachPosition;
}

}  // namespace

VQXConversionResult ListHECRASReaches(const std::filesystem::path& geometry, std::vector<VQXHECRASReach>& reaches)
{
    VQXHECRASDataSet data;
    VQXConversionResult listed = VQXHECRASConverter(data).ListReaches(geometry);
    reaches = listed.Ok() ? std::move(data.Reaches) : std::vector<VQXHECRASReach>{};
    return listed;
}

VQXConversionResult CheckConversionSettings(const VQXConversionRequest& request)
{
    VQXHECRASDataSet data;
    Configure(data, request);
    return data.CheckSettings();
}

VQXConversionResult ConvertHECRASGeometry(const VQXConversionRequest& request, const VQXGoOnQuestion& goOn)
{
    VQXHECRASDataSet data;
    Configure(data, request);
    if (VQXConversionResult check = data.CheckSettings(); !check.Ok())
        return check;

    // The model must not replace the file it is made from, and is the conversion's alone from
    // before the geometry is read until the model is in place: a second conversion or a run on
    // it meanwhile is refused, however long the reading takes.
    const std::vector<OutputTarget> targets = {{"geometry file", request.GeometryPath, TargetRead},
                                               {"model file", request.ModelPath}};
    if (std::string message; CheckOutputTargets(targets, &message) != TargetOk)
        return ConversionFailure(ConversionTargetRefused, message.c_str());
    OutputHold hold;
    std::string held;
    if (const int taken = hold.Take(targets, &held); taken != TargetOk)
        return ConversionFailure(taken == TargetInUse ? ConversionTargetInUse : ConversionCannotWrite, held.c_str());
    if (request.WhenHeld) request.WhenHeld();
    VQXHECRASConverter converter(data);
    if (VQXConversionResult parsed = converter.ParseGeometry(request.GeometryPath); !parsed.Ok()) return parsed;
    if (data.Reaches.size() > 1 && goOn && !goOn(data))
        return ConversionFailure(ConversionCancelled);
    if (VQXConversionResult prepared = data.PrepareNodes(); !prepared.Ok())
        return prepared;
    VQXConversionResult written = data.WriteConvertedModel(request.ModelPath, request.StartDate);
    if (written.Ok())
        written.Notes = data.ConversionNotes();
    return written;
}

}  // namespace VQXHECRASDataLib

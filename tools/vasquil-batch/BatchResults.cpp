/*
 * Wraps a model state and a results writer for one batch run: Configure builds both and sets the
 * file names and schedules, then the run loop drives the writer through Start, AfterStep or
 * AfterPass, and WritePeaks. Targets, Start, OutputDue, AfterStep, AfterPass and WritePeaks return
 * empty or false while Writer is null, so without Configure they do nothing. Every write path
 * refreshes the state from the engine first, and failures come back as text from Describe, where
 * empty means success.
 */
#include "tools/vasquil-batch/BatchResults.h"

#include <filesystem>
#include <system_error>

#include "engine/EngineData.h"
#include "engine/Units.h"
#include "engine/WaterQualityFile.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

// The writer's FailureText, when set, wins over the general text of the code; ResultsOk gives an
// empty text, so callers only test for emptiness.
std::string BatchResults::Describe(int result, const std::string& what) const
{
    if (result == ResultsOk)
        return {};
    if (!Writer->FailureText.empty())
        return Writer->FailureText;
    switch (result) {
    case ResultsCannotOpen: return "cannot create or open the " + what;
    case ResultsModelNotWritten: return "the model writer could not write the " + what;
    case ResultsNameTaken: return "every name for the " + what + " is taken by the state of another time";
    default: return "error writing the " + what;
    }
}

void BatchResults::Configure(const std::string& modelPath, const std::string& folder, double everyHours,
                             double stateEveryHours, const std::string& waterQualityPath)
{
    ModelPath = modelPath;
    Folder = folder;
    WaterQualityPath = waterQualityPath;
    // Order matters: the state is built on the model and the writer on both; members are declared
    // Model, State, Writer, so they are destroyed in reverse and the model outlives its users.
    Model = std::make_unique<VQXDisplayLib::VQXDisplayModel>();
    State = std::make_unique<ModelState>(Model.get());
    State->BuildDisplayModel();
    Writer = std::make_unique<ResultsWriter>(Model.get(), State.get());
    ResultsWriter& w = *Writer;

    // Files are named after the model's stem: model 'river.vqx' with folder 'out' gives 'out/river
    // time series.csv'.
    const std::string stem = fs::path(modelPath).stem().string();
    const auto inFolder = [&](const char* name) { return (fs::path(folder) / (stem + name)).string(); };
    const bool thermal = State->FileType == FileTypeThermalIce;
    w.SeriesEnabled = w.SnapshotEnabled = w.PeakEnabled = 1;
    w.IceFrontEnabled = thermal;
    // Any interval not above 0, the command line's default of 0 included, turns state files off.
    w.StateFileEnabled = stateEveryHours > 0;
    w.SeriesPath = inFolder(" time series.csv");
    w.SnapshotPath = inFolder(" snapshot.csv");
    w.PeakPath = inFolder(" peak stage and discharge.csv");
    w.IceFrontPath = thermal ? inFolder(" ice front.csv") : std::string();
    w.StateFolder = folder;

    // Stage, discharge, depth, velocity and water-surface width; the ice values of the model's
    // file type besides.
    int columns[SnapshotColumnCount] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};
    // Static ice adds columns 5 and 8, dynamic ice adds 2 as well, thermal ice turns on every
    // column; other types keep only the base columns.
    switch (State->FileType) {
    case FileTypeStaticIce: columns[5] = columns[8] = 1; break;
    case FileTypeDynamicIce: columns[2] = columns[5] = columns[8] = 1; break;
    case FileTypeThermalIce:
        for (int& c : columns)
            c = 1;
        break;
    default: break;
    }
    // Series and snapshot share this selection; only the series then gains the water-quality
    // column.
    for (int c = 0; c < SnapshotColumnCount; ++c)
        w.SeriesColumns[c] = w.SnapshotColumns[c] = columns[c];
    // The six values of the water-quality type: nutrients, or heavy metals and xenobiotics.
    if (!waterQualityPath.empty())
        w.SeriesColumns[g_ModelControl.WQFileType == WQNutrients ? NutrientColumn : MetalColumn] = 1;

    // The output options: every step, or the interval in hours.
    const bool everyStep = !(everyHours > 0);
    w.SeriesEveryStep = w.SnapshotEveryStep = w.IceFrontEveryStep = everyStep;
    State->SeriesInterval = State->SnapshotInterval = everyStep ? 0.0 : everyHours;
    State->IceFrontInterval = thermal && !everyStep ? everyHours : 0.0;
    State->StateFileInterval = stateEveryHours > 0 ? stateEveryHours : 0.0;
    // The engine holds its interval in seconds; dividing by SecondsPerHour puts it in hours like
    // the others.
    State->DatabaseInterval = g_ModelControl.DatabaseInterval / SecondsPerHour;
    State->PushRunSettings();
}

std::vector<OutputTarget> BatchResults::Targets() const
{
    if (!Writer)
        return {};
    std::vector<OutputTarget> targets = Writer->Targets(ModelPath);
    // The folder itself, which the writer names only when it holds state files.
    if (!Writer->StateFileEnabled)
        targets.push_back({"results folder", fs::path(Folder), TargetFolder});
    return targets;
}

std::string BatchResults::CreateFolder() const
{
    // The error_code overload reports instead of throwing, and the is_directory test also refuses
    // a path that is still no folder when no error was set.
    std::error_code error;
    fs::create_directories(fs::path(Folder), error);
    if (error || !fs::is_directory(fs::path(Folder)))
        return "cannot use the results folder '" + Folder + "'" + (error ? ": " + error.message() : "");
    return {};
}

std::string BatchResults::Start()
{
    if (!Writer)
        return {};
    ResultsWriter& w = *Writer;
    const bool thermal = State->FileType == FileTypeThermalIce;
    // Set before the first write, so a failure in WriteHeaders already counts as started and
    // WritePeaks will still try the peak file.
    HasStarted = true;
    if (const int r = w.WriteHeaders(ModelPath, WaterQualityPath); r != ResultsOk)
        return Describe(r, "result files in '" + Folder + "'");
    // The first rows at the present time, as a run started after the output options changed.
    if (const int r = w.AppendTimeSeriesRow(); r != ResultsOk)
        return Describe(r, "time-series file '" + w.SeriesPath + "'");
    if (thermal)
        if (const int r = w.AppendIceFrontRow(); r != ResultsOk)
            return Describe(r, "ice-front file '" + w.IceFrontPath + "'");
    return {};
}

void BatchResults::Refresh()
{
    State->RefreshNodeResults();
    State->RefreshJunctionLinks();
    State->PullRunSettings();
}

namespace {

// The step's output flags of a writer: snapshot, series, ice front, state file.
struct DueOutputs {
    bool Snapshot, Series, IceFront, StateFile;
};

// Series and snapshot are due on the engine's flag or every step; the ice front and state file
// also need their files enabled, so a non-thermal model never writes an ice-front row.
DueOutputs DueOf(const ResultsWriter& w, const ModelControl& mc)
{
    return {mc.SnapshotDue || w.SnapshotEveryStep, mc.SeriesDue || w.SeriesEveryStep,
            w.IceFrontEnabled && (mc.IceFrontDue || w.IceFrontEveryStep), w.StateFileEnabled && mc.StateFileDue};
}

}  // namespace

bool BatchResults::OutputDue(bool lastStep) const
{
    if (!Writer)
        return false;
    const DueOutputs due = DueOf(*Writer, g_ModelControl);
    // The last step is always due because AfterStep writes the peak file then.
    return lastStep || due.Snapshot || due.Series || due.IceFront || due.StateFile;
}

std::string BatchResults::AfterStep(bool lastStep)
{
    if (!Writer)
        return {};
    Refresh();
    ResultsWriter& w = *Writer;
    const DueOutputs due = DueOf(w, g_ModelControl);
    // Fixed order: snapshot, series, ice front, state file, then peaks on the last step; the first
    // failure returns and leaves the later outputs of the step unwritten.
    if (due.Snapshot)
        if (const int r = w.AppendSnapshot(1); r != ResultsOk)
            return Describe(r, "snapshot file '" + w.SnapshotPath + "'");
    if (due.Series)
        if (const int r = w.AppendTimeSeriesRow(); r != ResultsOk)
            return Describe(r, "time-series file '" + w.SeriesPath + "'");
    if (due.IceFront)
        if (const int r = w.AppendIceFrontRow(); r != ResultsOk)
            return Describe(r, "ice-front file '" + w.IceFrontPath + "'");
    if (due.StateFile)
        if (const int r = w.WriteStateFile(ModelPath); r != ResultsOk)
            return Describe(r, "state file at " + std::to_string(State->ModelTime) + " h");
    if (lastStep) return PutPeaks();
    return {};
}

std::string BatchResults::AfterPass()
{
    if (!Writer)
        return {};
    Refresh();
    if (const int r = Writer->AppendSnapshot(0); r != ResultsOk)
        return Describe(r, "snapshot file '" + Writer->SnapshotPath + "'");
    return {};
}

std::string BatchResults::WritePeaks()
{
    // Nothing before Start, and nothing after a failed peak write, so a failure already reported
    // is not reported twice.
    if (!Writer || !HasStarted || PeaksFailed) return {};
    Refresh();
    return PutPeaks();
}

std::string BatchResults::PutPeaks()
{
    if (const int r = Writer->WritePeakFile(ModelPath); r != ResultsOk) {
        PeaksFailed = true;
        return Describe(r, "peak file '" + Writer->PeakPath + "'");
    }
    return {};
}

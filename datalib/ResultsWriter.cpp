/*
 * Writes a run's results: the time-series, snapshot, ice-front and peak text files, model state
 * files, and the per-node histories kept in memory. WriteHeaders starts each enabled text file
 * over again. The per-step Append methods then build a whole line or table in memory and add it to
 * the end of the file, but only when NumberLine found every value finite. Whole files go through a
 * temporary file, while appends open the target directly. Each failure returns a Results code and
 * leaves its text in FailureText. StateFileTimes, cleared by WriteHeaders, records the model time
 * each state-file path holds, so WriteStateFile adds decimals to a name rather than overwrite
 * another time's file.
 */
#include "datalib/ResultsWriter.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include "datalib/ModelState.h"
#include "datalib/TextFormat.h"
#include "datalib/Vocabulary.h"
#include "engine/Calendar.h"
#include "engine/EngineData.h"
#include "engine/ModelFiles.h"
#include "engine/OutputTargets.h"
#include "engine/ResultsDatabase.h"
#include "engine/Units.h"

using namespace VQXDisplayLib;
using VQXTextFormat::AppendFixed;
using VQXTextFormat::AppendInt;

namespace {

namespace fs = std::filesystem;

// The bytes are read as UTF-8 through a char8_t string, so a non-ASCII name is not taken in the
// narrow locale encoding.
fs::path PathOf(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Appends value as the default stream notation writes it: six significant digits.
void AppendGeneral(std::string& text, double value)
{
    char buffer[64];
    // Six significant digits in general notation, as in these examples: 12.5 gives "12.5" and
    // 1234567 gives "1.23457e+06". If the conversion fails, nothing is appended.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    if (result.ec == std::errc())
        text.append(buffer, result.ptr);
}

// Writes text and closes the file; on a failure *error is the system's reason (the first one).
int WriteStream(std::FILE* file, const std::string& text, int* error)
{
    *error = 0;
    // Each step runs even after an earlier one fails, so the file is closed in every case; only
    // the first errno is kept in *error.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (!written) *error = errno;
    const bool flushed = std::fflush(file) == 0;
    if (!flushed && *error == 0) *error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!closed && *error == 0) *error = errno;
    return written && flushed && closed ? ResultsOk : ResultsWriteError;
}

// "cannot write the <what> '<path>'", with the system's reason when there is one.
std::string CannotWrite(const std::string& what, const std::string& path, int error)
{
    // For example, ("peak file", "p.csv", 0) gives "cannot write the peak file 'p.csv'" with no
    // reason appended.
    return "cannot write the " + what + " '" + path + "'" +
           (error != 0 ? ": " + std::string(std::strerror(error)) : "");
}

// The writer's code of an output target's failure.
int ResultOfTarget(int code)
{
    // Any target code other than these three is reported as ResultsCannotOpen.
    switch (code) {
    case TargetOk: return ResultsOk;
    case TargetNotRegular: return ResultsNotRegular;
    case TargetCannotWrite: return ResultsWriteError;
    default: return ResultsCannotOpen;
    }
}

// Appends text to the end of a numbers line, or notes that a value is no finite number (the
// line is then never written).
struct NumberLine {
    // Refers to the caller's string, so values are appended in place; a non-finite value stops the
    // text from being written, not from being built.
    std::string& text;
    bool finite = true;
    void Fixed(double value, int decimals)
    {
        // Once false, the flag stays false for the rest of the line; the value is still appended
        // so the layout of the text does not depend on it.
        finite = finite && std::isfinite(value);
        AppendFixed(text, value, decimals);
    }
};

}  // namespace

// Replaces the file with text: written beside it first and renamed over it, so a failure
// leaves the previous file whole and no temporary file behind.
int ResultsWriter::ReplaceFile(const std::string& what, const std::string& path, const std::string& text)
{
    // An empty path fails at once, and FailureText keeps whatever the caller left in it.
    if (path.empty())
        return ResultsCannotOpen;
    const fs::path target = PathOf(path);
    fs::path temporary;
    // FailureText is handed to CreateTemporaryFor and is not set here when it fails.
    std::FILE* file = CreateTemporaryFor(target, &temporary, what, &FailureText);
    if (file == nullptr)
        return ResultsCannotOpen;
    // WriteStream has already closed the file, so all that is left to do is remove the temporary
    // before reporting the system's reason.
    if (int error = 0; WriteStream(file, text, &error) != ResultsOk) {
        RemoveTemporary(temporary);
        FailureText = CannotWrite(what, path, error);
        return ResultsWriteError;
    }
    // The outcome of putting the temporary in place decides the result; ResultOfTarget maps it to
    // the writer's codes.
    return ResultOfTarget(ReplaceWithTemporary(temporary, target, what, &FailureText));
}

// Names the file and the model time that got no output. For example, peak file 'p.csv' at model
// time 12.5 gives "the peak file 'p.csv' gets nothing of model time 12.5 h: a value is no finite
// number". Nothing is written in this case.
int ResultsWriter::NotFinite(const std::string& what, const std::string& path)
{
    FailureText = "the " + what + " '" + path + "' gets nothing of model time ";
    AppendGeneral(FailureText, State != nullptr ? State->ModelTime : 0.0);
    FailureText += " h: a value is no finite number";
    return ResultsNotFinite;
}

int ResultsWriter::AppendFile(const std::string& what, const std::string& path, const std::string& text)
{
    if (path.empty())
        return ResultsCannotOpen;
    // Opens the existing file for appending, so there is no temporary and no rename on this path.
    std::FILE* file = OpenForAppend(PathOf(path), what, &FailureText);
    if (file == nullptr)
        return CheckOutputTarget(PathOf(path), what, nullptr) == TargetNotRegular ? ResultsNotRegular
                                                                                  : ResultsCannotOpen;
    // The stream is closed by WriteStream whether or not it succeeds.
    if (int error = 0; WriteStream(file, text, &error) != ResultsOk) {
        FailureText = CannotWrite(what, path, error);
        return ResultsWriteError;
    }
    return ResultsOk;
}

namespace {

// The date is formatted into a buffer of DateTextCapacity bytes, and the text FormatCalendarDate
// returns is what gets appended.
void AppendModelDate(std::string& text, const int date[6])
{
    char buffer[DateTextCapacity];
    text += FormatCalendarDate(date, buffer, sizeof buffer);
}

// Only nodes whose HydroCode is 0 get time-series columns and histories; the snapshot table and
// the peak file list every node.
bool IsOutputNode(const VQXDisplayNode& node) { return node.HydroCode == 0; }

// The metric and imperial title of one column; UnitSystem selects between them. Each title ends
// with the comma that closes its cell, so titles are simply concatenated.
struct Title {
    const char* Metric;
    const char* Imperial;
};

// Titles of the first 16 series columns.
constexpr Title SeriesTitles[SnapshotColumnCount] = {
    {"Stage (m),", "Stage (ft),"},
    {"Discharge (cms),", "Discharge (cfs),"},
    {"Ice Velocity (m/s),", "Ice Velocity (ft/s),"},
    {"Water Temperature (\xB0" "C),", "Water Temperature (\xB0" "C),"},
    {"Frazil Concentration (%),", "Frazil Concentration (%),"},
    {"Ice Concentration (%),", "Ice Concentration (%),"},
    {"Anchor Ice Thickness (m),", "Anchor Ice Thickness (ft),"},
    {"Frazil Slush Thickness (m),", "Frazil Slush Thickness (ft),"},
    {"Solid Ice Thickness (m),", "Solid Ice Thickness (ft),"},
    {"Border Ice Fraction,", "Border Ice Fraction,"},
    {"Border Ice Width (m),", "Border Ice Width (ft),"},
    {"Air Temperature (\xB0" "C),", "Air Temperature (\xB0" "C),"},
    {"Maximum Border Ice Thickness (m),", "Maximum Border Ice Thickness (ft),"},
    {"Water Depth (m),", "Water Depth (ft),"},
    {"Water Velocity (m/s),", "Water Velocity (ft/s),"},
    {"Water Surface Width (m),", "Water Surface Width (ft),"},
};

// Titles of the snapshot columns (the first two and the third differ from the series titles).
constexpr Title SnapshotTitles[SnapshotColumnCount] = {
    {"Hinitial (m),", "Stage (ft),"},
    {"Qinitial (cms),", "Discharge (cfs),"},
    {"Ice Velocity(m/s),", "Ice Velocity (ft/s),"},
    SeriesTitles[3], SeriesTitles[4], SeriesTitles[5], SeriesTitles[6], SeriesTitles[7], SeriesTitles[8],
    SeriesTitles[9], SeriesTitles[10], SeriesTitles[11], SeriesTitles[12], SeriesTitles[13], SeriesTitles[14],
    SeriesTitles[15],
};

// The values of the first 16 series columns of a node.
double ColumnValue(const VQXDisplayNode& n, int column)
{
    // Returns the node value for a column number. The index order matches the title tables, and
    // any other index gives 0.0. Column 1 is the node's FluxDischarge, not its Discharge.
    switch (column) {
    case 0: return n.Stage;
    case 1: return n.FluxDischarge;
    case 2: return n.IceVelocity;
    case 3: return n.WaterTemperature;
    case 4: return n.FrazilPercent;
    case 5: return n.IceConcentrationPercent;
    case 6: return n.AnchorIceThickness;
    case 7: return n.SlushThickness;
    case 8: return n.SolidIceThickness;
    case 9: return n.BorderIceFraction;
    case 10: return n.BorderIceWidth;
    case 11: return n.AirTemperature;
    case 12: return n.MaxBorderIceThickness;
    case 13: return n.Depth;
    case 14: return n.Velocity;
    case 15: return n.Width;
    default: return 0.0;
    }
}

// Writes the date as month/day/year with no zero padding, followed by a blank line.
void AppendDateLine(std::string& text, const int fixed[3])
{
    int month = fixed[0], day = fixed[1], year = fixed[2];
    // When all three fields are zero, the computer's local date at the moment of writing is used
    // instead.
    if (month == 0 && day == 0 && year == 0) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
#ifdef _WIN32
        localtime_s(&local, &now);
#else
        localtime_r(&now, &local);
#endif
        // tm_mon counts from 0 and tm_year counts from 1900.
        month = local.tm_mon + 1;
        day = local.tm_mday;
        year = local.tm_year + 1900;
    }
    text += "Date: ";
    AppendInt(text, month);
    text += "/";
    AppendInt(text, day);
    text += "/";
    AppendInt(text, year);
    text += "\n\n";
}

}  // namespace

// Both pointers are only stored here; each method checks them for null before using them.
ResultsWriter::ResultsWriter(VQXDisplayModel* displayModel, ModelState* state) : DisplayModel(displayModel), State(state)
{
}

// Maps a choice number to hours between outputs. For example, 1 gives one minute (1/60 h), 2 gives
// five minutes, and 9 gives 168 h. Any other choice gives 0.
double ResultsWriter::OutputIntervalHours(int choice)
{
    switch (choice) {
    case 1: return 1.0 / 60.0;
    case 2: return 1.0 / 12.0;
    case 3: return 0.25;
    case 4: return 0.5;
    case 5: return 1.0;
    case 6: return 6.0;
    case 7: return 12.0;
    case 8: return 24.0;
    case 9: return 168.0;
    default: return 0.0;
    }
}

// Starts every file whose flag is exactly 1. A failure of one file does not stop the files after
// it from being written.
int ResultsWriter::WriteHeaders(const std::string& modelPath, const std::string& waterQualityPath)
{
    FailureText.clear();
    if (DisplayModel == nullptr || State == nullptr)
        return ResultsCannotOpen;
    // A nonzero UnitSystem is metric.
    const bool metric = DisplayModel->UnitSystem != 0;
    // The first failure is returned, with its text: later files overwrite FailureText.
    int result = ResultsOk;
    std::string firstFailure;
    const auto keep = [&](int r) {
        if (result == ResultsOk && r != ResultsOk) {
            result = r;
            firstFailure = FailureText;
        }
    };
    // Forgetting the times means a state file of an earlier run with the same name is overwritten
    // instead of being counted as taken.
    StateFileTimes.clear();

    if (SeriesEnabled == 1) {
        std::string text = "Time Series Output File\n\n";
        text += "Time Series output file:\t" + SeriesPath + "\n";
        text += "Vasquil input file:   " + modelPath + "\n";
        // The water-quality path line appears only when metal or nutrient columns are chosen.
        if (SeriesColumns[MetalColumn] || SeriesColumns[NutrientColumn])
            text += "WQ input file:   " + waterQualityPath + "\n";
        AppendDateLine(text, HeaderDate);
        // The headings of all output nodes go on one line. In the metric case each block is "x = 5
        // km ,Node # = 3,Time (hrs),Datetime,<titles>," with an extra comma for an empty cell.
        // This lines up with each data row's two leading empty cells, its time, its date, its
        // values and its trailing empty cell.
        for (VQXDisplayNode* n = DisplayModel->FirstNode(); n != nullptr; n = DisplayModel->NextNode()) {
            if (!IsOutputNode(*n))
                continue;
            text += "x = ";
            AppendGeneral(text, n->Station);
            if (metric) {
                text += " km ,Node # = ";
                AppendInt(text, n->Number);
            } else {
                text += " mile ,RS = ";
                AppendGeneral(text, n->RiverStation);
            }
            text += ",Time (hrs),Datetime,";
            for (int c = 0; c < SnapshotColumnCount; ++c)
                if (SeriesColumns[c])
                    text += metric ? SeriesTitles[c].Metric : SeriesTitles[c].Imperial;
            // Metal columns are vocabulary entries 6 to 11 and nutrient columns entries 0 to 5,
            // the same order in which AppendTimeSeriesRow writes WQValues.
            if (SeriesColumns[MetalColumn])
                for (int k = 6; k < 12; ++k)
                    text += std::string(VQXVocabulary::WaterQuality[k].Label) + ",";
            if (SeriesColumns[NutrientColumn])
                for (int k = 0; k < 6; ++k)
                    text += std::string(VQXVocabulary::WaterQuality[k].Label) + ",";
            text += ",";
        }
        text += "\n";
        keep(ReplaceFile("time-series file", SeriesPath, text));
    }

    if (SnapshotEnabled == 1) {
        std::string text = "Snapshot file\n";
        text += "Snapshot output file:\t" + SnapshotPath + "\n";
        text += "Vasquil source file:   " + modelPath + "\n";
        AppendDateLine(text, HeaderDate);
        text += "Initial Conditions\n";
        // If the initial-conditions table has a non-finite value, the snapshot file is not
        // replaced; its NotFinite result and text are kept as the failure.
        if (const int table = WriteSnapshotTable(text); table != ResultsOk) {
            keep(table);
        } else {
            text += "\n\n";
            keep(ReplaceFile("snapshot file", SnapshotPath, text));
        }
    }

    if (IceFrontEnabled == 1) {
        std::string text = "Ice Front Location File\n";
        text += "Ice Front Location file:\t" + IceFrontPath + "\n";
        text += "Vasquil source file:   " + modelPath + "\n";
        AppendDateLine(text, HeaderDate);
        text += "Time (hrs),DateTime,";
        // Each bridging event takes three cells: its number, its HEC-RAS station and its location.
        // An ice-front row fills them with an empty cell, then FrontStation, then FrontLocation.
        for (VQXBridgingEvent* e = DisplayModel->FirstEvent(); e != nullptr; e = DisplayModel->NextEvent()) {
            text += "Bridging Event #";
            AppendInt(text, e->Number);
            text += metric ? ", Location (HEC-RAS RS), Location (km)," : ", Location (HEC-RAS RS), Location (mi),";
        }
        text += "\n";
        keep(ReplaceFile("ice-front file", IceFrontPath, text));
    }

    if (PeakEnabled == 1) {
        // The peaks start afresh at the present state, and the file holds them from the start:
        // a run that fails before its end leaves a whole peak file, never an empty one.
        ResetPeaks();
        keep(WritePeakFile(modelPath));
    }
    // Restores the first failure's text, because later ReplaceFile calls overwrite FailureText.
    FailureText = firstFailure;
    return result;
}

// Builds one line covering all output nodes, with ten decimals per value. The line is appended
// only if every value is finite; otherwise the file is left untouched.
int ResultsWriter::AppendTimeSeriesRow()
{
    FailureText.clear();
    if (DisplayModel == nullptr || State == nullptr)
        return ResultsCannotOpen;
    std::string text;
    NumberLine line{text};
    for (VQXDisplayNode* n = DisplayModel->FirstNode(); n != nullptr; n = DisplayModel->NextNode()) {
        if (!IsOutputNode(*n))
            continue;
        text += ",,";
        // Model time is repeated in each node's block, so every block is complete on its own.
        line.Fixed(State->ModelTime, 10);
        text += ",";
        AppendModelDate(text, State->CurrentDate);
        text += ",";
        for (int c = 0; c < SnapshotColumnCount; ++c) {
            if (!SeriesColumns[c])
                continue;
            line.Fixed(ColumnValue(*n, c), 10);
            text += ",";
        }
        if (SeriesColumns[MetalColumn])
            for (int k = 6; k < 12; ++k) {
                line.Fixed(n->WQValues[k], 10);
                text += ",";
            }
        if (SeriesColumns[NutrientColumn])
            for (int k = 0; k < 6; ++k) {
                line.Fixed(n->WQValues[k], 10);
                text += ",";
            }
        text += ",";
    }
    text += "\n";
    if (!line.finite)
        return NotFinite("time-series file", SeriesPath);
    return AppendFile("time-series file", SeriesPath, text);
}

// Appends a heading and one row per node, covering every node, with six decimals per value. On a
// non-finite value the rows are already in text; callers then drop the text without writing it.
int ResultsWriter::WriteSnapshotTable(std::string& text)
{
    FailureText.clear();
    if (DisplayModel == nullptr)
        return ResultsCannotOpen;
    NumberLine line{text};
    const bool metric = DisplayModel->UnitSystem != 0;
    text += metric ? "x (km),HEC-RAS RS = ,Bed (m)," : "x (mi),HEC-RAS RS = ,Bed (ft),";
    for (int c = 0; c < SnapshotColumnCount; ++c)
        if (SnapshotColumns[c])
            text += metric ? SnapshotTitles[c].Metric : SnapshotTitles[c].Imperial;
    text += "\n";
    for (VQXDisplayNode* n = DisplayModel->FirstNode(); n != nullptr; n = DisplayModel->NextNode()) {
        line.Fixed(n->Station, 6);
        text += ",";
        line.Fixed(n->RiverStation, 6);
        text += ",";
        line.Fixed(n->Invert, 6);
        text += ",";
        for (int c = 0; c < SnapshotColumnCount; ++c) {
            if (!SnapshotColumns[c])
                continue;
            line.Fixed(ColumnValue(*n, c), 6);
            text += ",";
        }
        text += "\n";
    }
    return line.finite ? ResultsOk : NotFinite("snapshot file", SnapshotPath);
}

// A transient snapshot is headed by model time in hours; a steady one is headed by the steady
// iteration count. A non-finite model time stops the snapshot before the table is built.
int ResultsWriter::AppendSnapshot(int transient)
{
    FailureText.clear();
    if (DisplayModel == nullptr || State == nullptr)
        return ResultsCannotOpen;
    std::string text;
    NumberLine line{text};
    if (transient) {
        text += "Model time:  ";
        line.Fixed(State->ModelTime, 6);
    } else {
        text += "Model time step:  ";
        AppendInt(text, State->SteadyIteration);
    }
    text += "\n";
    if (!line.finite)
        return NotFinite("snapshot file", SnapshotPath);
    if (const int table = WriteSnapshotTable(text); table != ResultsOk)
        return table;
    text += "\n\n";
    return AppendFile("snapshot file", SnapshotPath, text);
}

int ResultsWriter::AppendIceFrontRow()
{
    FailureText.clear();
    if (DisplayModel == nullptr || State == nullptr)
        return ResultsCannotOpen;
    // No row is written until the ice front has started, and that case counts as success.
    if (!State->IceFrontStarted)
        return ResultsOk;
    std::string text;
    NumberLine line{text};
    line.Fixed(State->ModelTime, 6);
    text += ",";
    AppendModelDate(text, State->CurrentDate);
    text += ",";
    for (VQXBridgingEvent* e = DisplayModel->FirstEvent(); e != nullptr; e = DisplayModel->NextEvent()) {
        text += ",";
        line.Fixed(e->FrontStation, 6);
        text += ",";
        line.Fixed(e->FrontLocation, 6);
        text += ",";
    }
    text += "\n";
    if (!line.finite)
        return NotFinite("ice-front file", IceFrontPath);
    return AppendFile("ice-front file", IceFrontPath, text);
}

// Sets the peaks of display nodes and engine nodes to the present state and time. The two lists
// are walked side by side: every display node is reset, but an engine node only while one remains
// and fewer than mc.NodeCount have been reset. Display times are in hours; engine times are in
// seconds.
void ResultsWriter::ResetPeaks()
{
    if (DisplayModel == nullptr || State == nullptr)
        return;
    const ModelControl& mc = g_ModelControl;
    const double time = State->ModelTime;
    // Values the display shows unchanged from the engine go back as the engine's own values.
    const auto same = [](double a, double b) { return a == b || std::fabs(a - b) <= 1e-9 * std::fmax(std::fabs(a), std::fabs(b)); };
    // When the display hours match the engine's seconds divided by SecondsPerHour, the engine's
    // own seconds are reused exactly instead of a converted value.
    const double seconds = same(time, mc.ModelTime / SecondsPerHour) ? mc.ModelTime : ModelState::HoursToSeconds(time);
    VQXDisplayNode* d = DisplayModel->FirstNode();
    int count = 0;
    for (NodeRecord* n = g_Nodes; d != nullptr; d = DisplayModel->NextNode()) {
        d->PeakStageTime = time;
        d->PeakDischargeTime = time;
        d->PeakStage = d->Stage;
        d->PeakDischarge = d->Discharge;
        if (n != nullptr && count < mc.NodeCount) {
            n->PeakStage = same(d->Stage, ModelState::LengthToDisplay(n->Stage)) ? n->Stage
                                                                                  : ModelState::LengthToEngine(d->Stage);
            n->PeakFluxDischarge = same(d->Discharge, ModelState::DischargeToDisplay(n->Discharge))
                                       ? n->Discharge
                                       : ModelState::DischargeToEngine(d->Discharge);
            n->PeakStageTime = seconds;
            n->PeakFluxTime = seconds;
            n = n->Next;
            ++count;
        }
    }
}

// Rewrites the whole peak file with the present peaks of every node, five values per row with
// three decimals each.
int ResultsWriter::WritePeakFile(const std::string& modelPath)
{
    FailureText.clear();
    if (DisplayModel == nullptr)
        return ResultsCannotOpen;
    const bool metric = DisplayModel->UnitSystem != 0;
    std::string text = "Peak Stage and Discharge file\n\n";
    text += "Vasquil source file:   " + modelPath + "\n";
    text += metric ? "x (km),Peak Stage (m),at Time (h),Peak Discharge (cms),at Time (h)\n"
                   : "x (mi),Peak Stage (ft),at Time (h),Peak Discharge (cfs),at Time (h)\n";
    NumberLine line{text};
    for (VQXDisplayNode* n = DisplayModel->FirstNode(); n != nullptr; n = DisplayModel->NextNode()) {
        const double values[5] = {n->Station, n->PeakStage, n->PeakStageTime, n->PeakDischarge, n->PeakDischargeTime};
        for (int k = 0; k < 5; ++k) {
            if (k > 0)
                text += ",";
            line.Fixed(values[k], 3);
        }
        text += "\n";
    }
    if (!line.finite)
        return NotFinite("peak file", PeakPath);
    return ReplaceFile("peak file", PeakPath, text);
}

namespace {

// Takes a copy of the node's present values at the given time; SolarRadiation is always 0 and all
// twelve water-quality values are copied.
VQXTimeSeriesEntry HistoryEntry(const VQXDisplayNode& n, double time)
{
    VQXTimeSeriesEntry e;
    e.Time = time;
    e.Discharge = n.Discharge;
    e.FluxDischarge = n.FluxDischarge;
    e.Stage = n.Stage;
    e.Velocity = n.Velocity;
    e.SolidIceThickness = n.SolidIceThickness;
    e.IceVelocity = n.IceVelocity;
    e.IceConcentration = n.IceConcentrationPercent;
    e.WaterTemperature = n.WaterTemperature;
    e.FrazilConcentration = n.FrazilPercent;
    e.AnchorIceThickness = n.AnchorIceThickness;
    e.SlushThickness = n.SlushThickness;
    e.BorderIceFraction = n.BorderIceFraction;
    e.BorderIceWidth = n.BorderIceWidth;
    e.AirTemperature = n.AirTemperature;
    e.Depth = n.Depth;
    e.SolarRadiation = 0.0;
    for (int k = 0; k < 12; ++k)
        e.WQValues[k] = n.WQValues[k];
    return e;
}

}  // namespace

// Empties the history of each output node, then records the present state as its first entry.
void ResultsWriter::RestartHistories()
{
    if (DisplayModel == nullptr)
        return;
    for (VQXDisplayNode* n = DisplayModel->FirstNode(); n != nullptr; n = DisplayModel->NextNode())
        if (IsOutputNode(*n))
            n->History.Release();
    AppendHistories();
}

void ResultsWriter::AppendHistories()
{
    if (DisplayModel == nullptr || State == nullptr)
        return;
    // The history keeps its newest 100,000 entries itself.
    for (VQXDisplayNode* n = DisplayModel->FirstNode(); n != nullptr; n = DisplayModel->NextNode())
        if (IsOutputNode(*n))
            n->History.Append(HistoryEntry(*n, State->ModelTime));
}

// Builds the state-file name from the model's stem and the model time. For example, "river.vqX" at
// 12.5 h with 2 decimals gives "river - 12.50 hrs.vqX" in StateFolder.
std::filesystem::path ResultsWriter::StateFilePath(const std::string& modelPath, int decimals) const
{
    std::string name = PathOf(modelPath).stem().string();
    name += " - ";
    AppendFixed(name, State != nullptr ? State->ModelTime : 0.0, decimals);
    name += " hrs.vqX";
    return PathOf(StateFolder) / fs::path(name);
}

// Finds the fewest decimals, from 2 up to MostStateFileDecimals, whose last place is no larger
// than the spacing. For example, 0.25 h keeps 2 decimals. 0.001 h moves the place from 0.01 to
// 0.001, where the allowance stops the loop, giving 3. A spacing of 0 or less, or one that is not
// finite, gives 2.
int ResultsWriter::DecimalsApart(double spacing)
{
    // A spacing that differs from a place by rounding alone (0.001 h as a double) is that
    // place: its times are whole multiples of the place and lie nowhere near a half of one.
    constexpr double RoundingAllowance = 1e-9;
    int decimals = 2;
    double place = 0.01;  // h, the last place of the name's hours
    if (!(spacing > 0) || !std::isfinite(spacing)) return decimals;
    while (place > spacing * (1 + RoundingAllowance) && decimals < MostStateFileDecimals) {
        ++decimals;
        place /= 10;
    }
    return decimals;
}

int ResultsWriter::StateFileDecimals() const
{
    if (State == nullptr) return DecimalsApart(0);
    // When a file is written every step, the largest time step sets the spacing of the names;
    // otherwise the state-file interval does.
    return DecimalsApart(StateFileEveryStep ? State->MaxDeltaT : State->StateFileInterval);
}

// Lists the enabled outputs so they can be checked before a run. The database may contribute
// several targets, and the state folder is listed as a folder together with the model's stem.
std::vector<OutputTarget> ResultsWriter::Targets(const std::string& modelPath) const
{
    std::vector<OutputTarget> targets;
    if (SeriesEnabled == 1)
        targets.push_back({"time-series file", PathOf(SeriesPath)});
    if (SnapshotEnabled == 1)
        targets.push_back({"snapshot file", PathOf(SnapshotPath)});
    if (PeakEnabled == 1)
        targets.push_back({"peak file", PathOf(PeakPath)});
    if (IceFrontEnabled == 1)
        targets.push_back({"ice-front file", PathOf(IceFrontPath)});
    if (DatabaseEnabled == 1)
        for (OutputTarget& t : ResultsDatabaseTargets(DatabasePath))
            targets.push_back(std::move(t));
    if (StateFileEnabled == 1)
        targets.push_back({"state-file folder", PathOf(StateFolder), TargetFolder, PathOf(modelPath).stem().string()});
    return targets;
}

int ResultsWriter::WriteStateFile(const std::string& modelPath)
{
    FailureText.clear();
    if (State == nullptr)
        return ResultsCannotOpen;
    const double time = State->ModelTime;
    fs::path path;
    // Tries names from the usual number of decimals upward and takes the first one that is free or
    // already holds this same time. For example, if 1.004 h took "1.00", then 1.001 h skips "1.00"
    // and takes "1.001".
    for (int decimals = StateFileDecimals(); decimals <= MostStateFileDecimals && path.empty(); ++decimals) {
        fs::path candidate = StateFilePath(modelPath, decimals);
        const auto it = StateFileTimes.find(candidate);
        if (it == StateFileTimes.end() || it->second == time)
            path = candidate;
    }
    // Every name up to the most decimals allowed holds another time; in this case FailureText
    // stays empty.
    if (path.empty())
        return ResultsNameTaken;

    const std::string what = "state file";
    // Any refusal of the target is reported as ResultsNotRegular.
    if (CheckOutputTarget(path, what, &FailureText) != TargetOk)
        return ResultsNotRegular;
    fs::path temporary;
    std::FILE* file = CreateTemporaryFor(path, &temporary, what, &FailureText);
    if (file == nullptr)
        return ResultsCannotOpen;
    // The model writer closes the stream itself, reports write and close failures and refuses
    // a value that is no finite number; a failure of the system leaves its reason in errno.
    errno = 0;
    // errno is cleared first, so a nonzero value after a failure comes from this write.
    if (WriteModelFile(file) != 0) {
        const int error = errno;
        RemoveTemporary(temporary);
        // The system's reason, or the writer's own line (a value the reader would refuse).
        const std::string reason = error != 0 ? std::strerror(error) : LastWriteFailure();
        FailureText = "the model writer could not write the " + what + " '" + path.string() + "'" +
                      (reason.empty() ? "" : ": " + reason);
        return ResultsModelNotWritten;
    }
    if (const int replaced = ReplaceWithTemporary(temporary, path, what, &FailureText); replaced != TargetOk)
        return ResultOfTarget(replaced);
    // The time is recorded only after the file is in place, so a failed write never claims the
    // name.
    StateFileTimes[path] = time;
    return ResultsOk;
}

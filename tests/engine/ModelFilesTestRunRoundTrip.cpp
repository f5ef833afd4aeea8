// What a run leaves, the writer saves and the reader opens again: every example and every test
// model after steady passes and after a short transient run, and the examples with water
// quality after a water-quality run (the model and its water-quality file both).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ModelFilesTestSupport.h"
#include "engine/EngineData.h"
#include "engine/ModelFiles.h"
#include "engine/SteadyRun.h"
#include "engine/TimeStepping.h"
#include "engine/Units.h"
#include "engine/WaterQuality.h"
#include "engine/WaterQualityFile.h"

using namespace modelfiles_test;

namespace {

std::string ExamplePath(const std::string& name)
{
    return std::string(VASQUIL_SOURCE_DIR) + "/examples/" + name;
}

// Every model the project ships: the examples and the test models of every file type.
std::vector<std::string> AllModels()
{
    std::vector<std::string> paths;
    for (const char* name :
         {"sample-river.vqx", "sample-network.vqx", "sample-jam.vqx", "sample-dynamic-ice.vqx", "sample-thermal.vqx"})
        paths.push_back(ExamplePath(name));
    for (const auto& entry : std::filesystem::directory_iterator(VASQUIL_TEST_DATA))
        if (entry.path().extension() == ".vqx") paths.push_back(entry.path().string());
    return paths;
}

// The present engine data written and read again: the writer accepts and the reader takes it.
void ExpectSavedStateReads(const std::string& what)
{
    int code = -2;
    std::string text;
    {
        QuietStdout quiet;
        text = WriteText(&code);
    }
    ASSERT_EQ(code, WriteOk) << what << ": " << LastWriteFailure();
    EXPECT_EQ(ReadTextQuietly(text), ReadOk) << what << ": " << ModelReaderRefusal();
}

// Up to `steps` transient steps within `hours`; a step that cannot be made ends the run there,
// with the state of the last accepted step.
void RunTransient(int steps, double hours, int (*step)())
{
    ModelControl& mc = g_ModelControl;
    mc.FinalTime = mc.ModelTime + hours * SecondsPerHour;
    QuietStdout quiet;
    for (int k = 0; k < steps && mc.ModelTime < mc.FinalTime; ++k)
        if (step() != StepMade) break;
}

class RunRoundTrip : public ModelFileTest
{
};

TEST_F(RunRoundTrip, EveryModelAfterSteadyPassesAndAShortTransientSavesAndOpensAgain)
{
    for (const std::string& path : AllModels()) {
        SCOPED_TRACE(path);
        const std::string original = ReadBytes(path);
        for (int passes : {1, 3, 20}) {
            ASSERT_EQ(ReadTextQuietly(original), ReadOk) << ModelReaderRefusal();
            {
                QuietStdout quiet;
                g_ModelControl.SteadyIteration = 0;
                for (int p = 0; p < passes; ++p)
                    if (RunSteadyPass() == SteadyPassNotMade) break;
            }
            ExpectSavedStateReads(std::to_string(passes) + " steady passes");
        }
        for (double hours : {0.01, 1.0, 6.0}) {
            ASSERT_EQ(ReadTextQuietly(original), ReadOk) << ModelReaderRefusal();
            RunTransient(400, hours, TransientStep);
            ExpectSavedStateReads("a transient run of " + std::to_string(hours) + " h");
        }
    }
    ReadTextQuietly("");
}

TEST_F(RunRoundTrip, WaterQualityRunsSaveBothFilesAndOpenAgain)
{
    struct Pair {
        std::string model, waterQuality;
    };
    const Pair pairs[] = {
        {ExamplePath("sample-river.vqx"), ExamplePath("sample-river.nu")},
        {ExamplePath("sample-network.vqx"), ExamplePath("sample-network.hm")},
        {ExamplePath("sample-network.vqx"), FixturePath("sample-network.xe")},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.waterQuality);
        ASSERT_EQ(ReadTextQuietly(ReadBytes(pair.model)), ReadOk) << ModelReaderRefusal();
        {
            QuietStdout quiet;
            ASSERT_EQ(LoadWQFile(pair.waterQuality), WQReadOk) << WQReaderRefusal();
        }
        RunTransient(200, 6.0, RunWaterQualityStep);

        int code = -2;
        std::string model, waterQuality;
        {
            QuietStdout quiet;
            model = WriteText(&code);
            ASSERT_EQ(code, WriteOk) << LastWriteFailure();
            char* data = nullptr;
            size_t size = 0;
            FILE* f = open_memstream(&data, &size);
            ASSERT_EQ(WriteWQFile(f), WriteOk) << LastWriteFailure();
            waterQuality.assign(data ? data : "", size);
            std::free(data);
        }
        ASSERT_EQ(ReadTextQuietly(model), ReadOk) << ModelReaderRefusal();
        QuietStdout quiet;
        EXPECT_EQ(ReadWQFile(StreamOver(waterQuality)), WQReadOk) << WQReaderRefusal();
    }
    ReadTextQuietly("");
}

}  // namespace

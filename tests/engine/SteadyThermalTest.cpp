// Steady passes of a thermal-ice model: the verdict weighs the thermal ice's first update as
// well as the hydrodynamics'. The thermal sample under the air of its time 0 settles, and once
// judged steady its water temperatures no longer move; under a cold spell its flow settles
// while the water goes on cooling, and the state is not steady, for the thermal ice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "ModelFilesTestSupport.h"
#include "engine/EngineData.h"
#include "engine/SteadyRun.h"

using namespace modelfiles_test;

namespace {

// The thermal sample; with `cold`, both atmospheric zones start at -25 C in place of 3 and 2 C.
std::string ThermalSample(bool cold)
{
    std::string text = ReadBytes(std::string(VASQUIL_SOURCE_DIR) + "/examples/sample-thermal.vqx");
    if (!cold) return text;
    for (const char* row : {"\n\t0\t3\t80 \n", "\n\t0\t2\t70 \n"}) {
        const std::size_t at = text.find(row);
        if (at == std::string::npos) return {};
        std::string colder = row;
        colder.replace(colder.find('\t', 2) + 1, 1, "-25");
        text.replace(at, std::string(row).size(), colder);
    }
    return text;
}

std::vector<double> WaterTemperatures()
{
    std::vector<double> t;
    for (const NodeRecord* n = g_Nodes; n; n = n->Next) t.push_back(n->WaterTemp);
    return t;
}

double LargestDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    double largest = 0;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) largest = std::max(largest, std::fabs(a[k] - b[k]));
    return largest;
}

// Passes as a steady run makes them from the model read.
void StartPasses()
{
    ModelControl& mc = g_ModelControl;
    mc.SteadyIteration = 0;
    if (mc.DeltaT > mc.MaxDeltaT) mc.DeltaT = mc.MaxDeltaT;
    for (EquationSystem& system : g_EquationSystems) system.StructureBuilt = 0;
}

class SteadyThermal : public ModelFileTest
{
};

TEST_F(SteadyThermal, ACoolingRiverIsNotSteadyWhileItsFlowIs)
{
    const std::string text = ThermalSample(true);
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(ReadTextQuietly(text), 0);
    ASSERT_EQ(g_ModelControl.ThermalIceOn, 1);
    StartPasses();
    for (int pass = 0; pass < 20; ++pass) ASSERT_EQ(RunSteadyPass(), SteadyPassConverged) << pass;
    const std::vector<double> after20 = WaterTemperatures();

    // The flow alone has settled; the thermal ice has not.
    const SteadyPassRecord& last = LastSteadyPass();
    const double judged = std::max(g_ModelControl.MaxDeltaT, SteadyReferenceTime) / last.Step;
    EXPECT_LT(last.Hydro.Change * judged, g_EquationSystems[HydrodynamicSystem].Tolerance);
    EXPECT_EQ(last.Thermal.Solved, 1);
    EXPECT_FALSE(IsSteadyState());
    EXPECT_TRUE(std::regex_match(DescribeUnsteadyState(),
                                 std::regex("the first Newton update of the thermal ice in the last pass, at a time "
                                            "step of 600 s, changed the solution by [0-9.]+E-[0-9]+, a rate that "
                                            "makes [0-9.]+E-[0-9]+ in 3600 s, above the model's transient thermal "
                                            "ice tolerance of 1e-05 \\(the change was largest at node [0-9]+\\)")))
        << DescribeUnsteadyState();

    // The water still cools.
    for (int pass = 0; pass < 40; ++pass) RunSteadyPass();
    EXPECT_GT(LargestDifference(after20, WaterTemperatures()), 0.1);
}

TEST_F(SteadyThermal, ASettledRiverIsSteadyAndStaysAsItIs)
{
    ASSERT_EQ(ReadTextQuietly(ThermalSample(false)), 0);
    StartPasses();
    int pass = 0;
    while (pass < 300 && (RunSteadyPass(), !IsSteadyState())) ++pass;
    ASSERT_LT(pass, 300) << DescribeUnsteadyState();
    EXPECT_EQ(LastSteadyPass().Thermal.Solved, 1);
    const std::vector<double> steady = WaterTemperatures();
    for (int more = 0; more < 40; ++more) RunSteadyPass();
    EXPECT_LT(LargestDifference(steady, WaterTemperatures()), 1e-3);
}

}  // namespace

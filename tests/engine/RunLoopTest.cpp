// The transient step and the steady pass driving the hydrodynamic solve: a rectangular
// channel started away from uniform flow settles at Manning's normal depth, with the output
// times of the run landed on exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "engine/EngineData.h"
#include "engine/ModelSetup.h"
#include "engine/SteadyRun.h"
#include "engine/TimeStepping.h"
#include "ModelBuilder.h"
#include "ModelFixtures.h"

namespace {

constexpr double Discharge = 20, Width = 10, Manning = 0.03, Slope = 0.001;

// Manning's normal depth of the rectangle, by bisection.
double NormalDepth()
{
    double lo = 1e-6, hi = 100;
    for (int i = 0; i < 200; ++i) {
        const double y = 0.5 * (lo + hi);
        const double a = Width * y;
        const double q = a * std::pow(a / (Width + 2 * y), 2.0 / 3.0) * std::sqrt(Slope) / Manning;
        (q < Discharge ? lo : hi) = y;
    }
    return 0.5 * (lo + hi);
}

// 41 nodes 100 m apart, 30% too deep with half the discharge; inflow upstream, the normal
// stage downstream.
void BuildChannel(double normalDepth)
{
    testmodel::BuildChain(41, 100.0, [&](NodeRecord& node, int i) {
        node.RectWidth = Width;
        node.ManningN = Manning;
        node.Invert = Slope * (40 - i) * 100.0;
        node.HydroUnknowns[0] = Width * 1.3 * normalDepth;
        node.HydroUnknowns[1] = 0.5 * Discharge;
    });
    testmodel::SetBoundaries({{0, -1, testmodel::Constant(0, 1, 0, Discharge)},
                              {40, 1, testmodel::Constant(1, 0, normalDepth, 0)}});
    g_ModelControl.Formulation = 1;
    g_ModelControl.MaxDeltaT = 300;
    g_ModelControl.DeltaT = 36;
}

// The largest relative departure of a node's depth from the normal depth.
double Departure(double normalDepth)
{
    double largest = 0;
    for (const NodeRecord& n : g_NodeBlock)
        largest = std::max(largest, std::fabs(n.Stage - n.Invert - normalDepth) / normalDepth);
    return largest;
}

void ExpectNormalFlow(double normalDepth)
{
    for (const NodeRecord& n : g_NodeBlock) {
        EXPECT_NEAR(n.Stage - n.Invert, normalDepth, 0.002 * normalDepth) << n.Index;
        EXPECT_NEAR(n.Discharge, Discharge, 1e-4 * Discharge) << n.Index;
    }
}

class RunLoop : public testmodel::ModelTest<> {};

TEST_F(RunLoop, TransientStepsSettleAtNormalDepthOnTheOutputTimes)
{
    const double yn = NormalDepth();
    BuildChannel(yn);
    ModelControl& mc = g_ModelControl;
    g_EquationSystems[HydrodynamicSystem].Theta = 1.0;
    mc.DatabaseInterval = 3600;
    mc.SeriesInterval = 1000;  // not a divisor of the hour: the two schedules interleave
    ASSERT_EQ(testmodel::StartRun(), 0);

    int hours = 0, series = 0, accepted = 0;
    while (mc.ModelTime < 48 * 3600.0) {
        const double before = mc.ModelTime;
        ASSERT_EQ(TransientStep(), 0);
        if (mc.ModelTime == before) continue;
        ++accepted;
        ASSERT_GT(mc.ModelTime, before);
        ASSERT_LE(mc.DeltaT, mc.MaxDeltaT);
        ASSERT_EQ(mc.DatabaseDue, std::fmod(mc.ModelTime, 3600) == 0 ? 1 : 0) << mc.ModelTime;
        ASSERT_EQ(mc.SeriesDue, std::fmod(mc.ModelTime, 1000) == 0 ? 1 : 0) << mc.ModelTime;
        hours += mc.DatabaseDue;
        series += mc.SeriesDue;
    }
    EXPECT_EQ(mc.ModelTime, 48 * 3600.0);
    EXPECT_EQ(hours, 48);
    EXPECT_EQ(series, 172);
    EXPECT_GT(accepted, 48 * 3600 / 300);
    ExpectNormalFlow(yn);
}

TEST_F(RunLoop, SteadyPassesSettleAtNormalDepth)
{
    const double yn = NormalDepth();
    BuildChannel(yn);
    ASSERT_EQ(testmodel::StartRun(), 0);
    ModelControl& mc = g_ModelControl;
    mc.ModelTime = 7200;
    int converged = 0;
    for (int pass = 0; pass < 2000; ++pass) converged += RunSteadyPass() == 1;
    EXPECT_EQ(mc.ModelTime, 7200);
    EXPECT_EQ(mc.SteadyIteration, 2000);
    EXPECT_GT(converged, 1000);
    EXPECT_EQ(mc.DeltaT, 300);
    ExpectNormalFlow(yn);
}

// The steady verdict against the distance from normal flow, measured on its own: a state 30%
// too deep is not steady after a pass at the full step, nor after a pass at a step so short
// that its change lies below the tolerance; every state judged steady is normal flow, and the
// passes reach one.
TEST_F(RunLoop, TheSteadyVerdictHoldsOnlyAtNormalFlow)
{
    const double yn = NormalDepth();
    const auto departure = [yn] { return Departure(yn); };
    ModelControl& mc = g_ModelControl;

    // A pass of a millisecond: the change is small, the state still far from steady.
    // (The discharge and the outlet's stage are those of the boundaries, which a first update
    // would set whatever its step.)
    BuildChannel(yn);
    for (NodeRecord& n : g_NodeBlock) n.HydroUnknowns[1] = Discharge;
    g_NodeBlock.back().HydroUnknowns[0] = Width * yn;
    ASSERT_EQ(testmodel::StartRun(), 0);
    const double tolerance = g_EquationSystems[HydrodynamicSystem].Tolerance;
    ASSERT_EQ(tolerance, 1e-5);
    mc.DeltaT = 0.001;
    ASSERT_EQ(RunSteadyPass(), SteadyPassConverged);
    EXPECT_EQ(LastSteadyPass().Step, 0.001);
    EXPECT_LT(LastSteadyPass().Hydro.Change, tolerance);
    EXPECT_GT(departure(), 0.2);
    EXPECT_FALSE(IsSteadyState());
    EXPECT_EQ(DescribeUnsteadyState().rfind("the first Newton update of the hydrodynamics in the last pass, at a time "
                                            "step of 0.001 s, changed the solution by ",
                                            0),
              0u)
        << DescribeUnsteadyState();

    // Passes from the start at the full step.
    BuildChannel(yn);
    ASSERT_EQ(testmodel::StartRun(), 0);
    mc.DeltaT = mc.MaxDeltaT;
    ASSERT_EQ(RunSteadyPass(), SteadyPassConverged);
    EXPECT_FALSE(IsSteadyState());
    EXPECT_GT(LastSteadyPass().Hydro.Change, tolerance);
    int firstSteady = 0;
    for (int pass = 2; pass <= 2000; ++pass) {
        RunSteadyPass();
        if (!IsSteadyState()) continue;
        if (firstSteady == 0) firstSteady = pass;
        ASSERT_LT(departure(), 0.002) << "pass " << pass;
        EXPECT_EQ(DescribeUnsteadyState(), "");
    }
    EXPECT_GT(firstSteady, 1);
    EXPECT_TRUE(IsSteadyState());
    ExpectNormalFlow(yn);
}

// A pass's change is judged as a rate over at least an hour, whatever the maximum step: with a
// maximum step of a millisecond, passes from a state 30% too deep leave it far from normal flow
// and not steady, while the same passes from normal flow find it steady. There, where a pass's
// update is rounding alone, a tolerance of 1e-14 is met as well.
TEST_F(RunLoop, ShortMaximumStepsAndTinyTolerancesJudgeTheStateItself)
{
    const double yn = NormalDepth();
    ModelControl& mc = g_ModelControl;
    EquationSystem& hydro = g_EquationSystems[HydrodynamicSystem];

    BuildChannel(yn);
    ASSERT_EQ(testmodel::StartRun(), 0);
    mc.MaxDeltaT = mc.DeltaT = 0.001;
    for (int pass = 1; pass <= 5; ++pass) ASSERT_EQ(RunSteadyPass(), SteadyPassConverged) << pass;
    EXPECT_GT(Departure(yn), 0.2);
    EXPECT_FALSE(IsSteadyState());
    EXPECT_TRUE(std::regex_match(DescribeUnsteadyState(),
                                 std::regex("the first Newton update of the hydrodynamics in the last pass, at a time "
                                            "step of 0.001 s, changed the solution by [0-9.]+E-[0-9]+, a rate that "
                                            "makes [0-9.]+E[-+][0-9]+ in 3600 s, above the model's transient "
                                            "hydrodynamic tolerance of 1e-05 \\(the change was largest at node "
                                            "[0-9]+\\)")))
        << DescribeUnsteadyState();

    // Normal flow, reached by passes at the model's step.
    BuildChannel(yn);
    ASSERT_EQ(testmodel::StartRun(), 0);
    int pass = 0;
    while (pass < 2000 && (RunSteadyPass(), !IsSteadyState())) ++pass;
    ASSERT_LT(pass, 2000);
    ASSERT_LT(Departure(yn), 0.002);
    for (int more = 0; more < 50; ++more) RunSteadyPass();
    struct Case {
        const char* name;
        double maxStep;  // s
        double tolerance;
    };
    const Case cases[] = {{"a millisecond", 0.001, 1e-5}, {"the model's step, tolerance 1e-14", 300, 1e-14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mc.MaxDeltaT = mc.DeltaT = c.maxStep;
        hydro.Tolerance = c.tolerance;
        for (int k = 0; k < 5; ++k) {
            ASSERT_EQ(RunSteadyPass(), SteadyPassConverged);
            EXPECT_TRUE(IsSteadyState()) << DescribeUnsteadyState();
        }
        ExpectNormalFlow(yn);
    }
}

}  // namespace

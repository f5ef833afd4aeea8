// Steady runs: pseudo-time passes at theta 1 with the steady tolerances.
#include "engine/SteadyRun.h"

#include <cmath>
#include <cstdio>

#include "engine/EngineData.h"
#include "engine/FiniteElements.h"
#include "engine/Hydraulics.h"
#include "engine/Hydrodynamics.h"
#include "engine/JamStability.h"
#include "engine/ThermalIce.h"
#include "engine/TimeStepping.h"

namespace {

// Why a state is not steady: how the last pass ended, and where its change was largest.
constexpr const char* NoPassText = "no steady pass was made";
constexpr const char* FloorText =
    "%s, as the passes did not converge; the first update of the last one changed the solution by %.4E%s";
constexpr const char* RejectedText =
    "the last pass, at a time step of %g s, did not converge; its first update changed the solution by %.4E%s";
constexpr const char* ChangedAtMaximumText =
    "the last pass, at the maximum time step of %g s, changed the solution by %.4E, above the hydrodynamic "
    "tolerance of %g%s";
constexpr const char* ChangedText =
    "the last pass, at a time step of %g s, changed the solution by %.4E, which makes %.4E over the maximum time "
    "step of %g s, above the hydrodynamic tolerance of %g%s";
constexpr const char* LargestAtText = " (the change was largest at node %d)";

SteadyPassRecord s_LastPass;

bool CanStep()
{
    const double dt = g_ModelControl.DeltaT;
    return dt > 0 && std::isfinite(dt);
}

// The pseudo-time step of a pass: the hydrodynamics and, with `thermal`, the thermal ice at
// theta 1. Returns as RunSteadyPass.
int SteadyStep(bool thermal)
{
    ModelControl& mc = g_ModelControl;
    EquationSystem& hydroSystem = g_EquationSystems[HydrodynamicSystem];
    EquationSystem& thermalSystem = g_EquationSystems[ThermalIceSystem];
    const double hydroTheta = hydroSystem.Theta;
    const double thermalTheta = thermalSystem.Theta;
    double tolerances[EquationSystemCount];
    for (int k = 0; k < EquationSystemCount; ++k) {
        tolerances[k] = g_EquationSystems[k].Tolerance;
        g_EquationSystems[k].Tolerance = g_EquationSystems[k].SteadyTolerance;
    }
    const double modelTime = mc.ModelTime;

    mc.SteadyIteration += 1;
    s_LastPass = SteadyPassRecord{};
    s_LastPass.Step = mc.DeltaT;
    hydroSystem.Theta = 1.0;
    if (thermal) thermalSystem.Theta = 1.0;
    mc.ModelTime = 0;
    mc.StepStartTime = 0;
    int r = SteadyPassNotMade;
    if (SaveStepStart()) {
        r = NewtonConverged;
        ShiftTimeLevel();
        if (mc.HydrodynamicsOn == 1) {
            r = SolveHydrodynamicsStep();
            s_LastPass.Change = hydroSystem.FirstNorm;
            const int largest = hydroSystem.FirstLargestIndex;
            if (largest >= 0 && static_cast<size_t>(largest) < g_NodeIndex.size() && g_NodeIndex[largest])
                s_LastPass.LargestChangeNode = g_NodeIndex[largest]->Number;
        }
        if (thermal && mc.ThermalIceOn == 1 && r == NewtonConverged) r = SolveThermalIceStep();
        if (r == NewtonConverged) {
            mc.DeltaT *= StepGrowthFactor;
            if (mc.DeltaT > mc.MaxDeltaT) mc.DeltaT = mc.MaxDeltaT;
        } else {
            // Not converged: the pass is repeated with half the step; not assembled: reported.
            ReturnToStepStart(0);
            if (r == NewtonNotConverged) {
                mc.DeltaT *= 0.5;
                if (mc.DeltaT < TimeStepFloor()) r = SteadyPassCannotProgress;
            } else {
                r = SteadyPassNotMade;
            }
        }
    }
    s_LastPass.Result = r;

    mc.ModelTime = modelTime;
    hydroSystem.Theta = hydroTheta;
    thermalSystem.Theta = thermalTheta;
    for (int k = 0; k < EquationSystemCount; ++k) g_EquationSystems[k].Tolerance = tolerances[k];
    return r;
}

}  // namespace

int RunSteadyPass()
{
    if (!CanStep()) return SteadyPassNotMade;
    const int r = SteadyStep(true);
    for (NodeRecord* n : g_NodeIndex) UpdateNodeIceElevations(n);
    return r;
}

bool SolveSteadyPassJam(JamPassReport* report)
{
    if (report) *report = JamPassReport{};
    if (!CanStep()) return false;
    double change = 0;
    const int solved = SolveIceJamStability(&change);
    if (report) {
        report->Solved = solved;
        report->LargestThicknessChange = change;
    }
    for (NodeRecord* n : g_NodeIndex) UpdateNodeIceElevations(n);
    return true;
}

int RunSteadyPassFlow()
{
    if (!CanStep()) return SteadyPassNotMade;
    const int r = SteadyStep(false);
    ComputeSurfaceSlopes();
    for (NodeRecord* n : g_NodeIndex) UpdateNodeIceElevations(n);
    return r;
}

int RunSteadyJamPass(JamPassReport* report)
{
    if (!SolveSteadyPassJam(report)) return SteadyPassNotMade;
    return RunSteadyPassFlow();
}

const SteadyPassRecord& LastSteadyPass()
{
    return s_LastPass;
}

namespace {

// The change of the last pass in proportion to the maximum step over its own.
double ChangeOverMaximumStep(const SteadyPassRecord& pass)
{
    const double maximum = g_ModelControl.MaxDeltaT;
    return pass.Step < maximum ? pass.Change * (maximum / pass.Step) : pass.Change;
}

}  // namespace

bool IsSteadyState()
{
    const SteadyPassRecord& pass = s_LastPass;
    return pass.Result == SteadyPassConverged &&
           ChangeOverMaximumStep(pass) < g_EquationSystems[HydrodynamicSystem].Tolerance;
}

std::string DescribeUnsteadyState()
{
    if (IsSteadyState()) return {};
    const SteadyPassRecord& pass = s_LastPass;
    const ModelControl& mc = g_ModelControl;
    const double tolerance = g_EquationSystems[HydrodynamicSystem].Tolerance;
    char where[64] = "";
    if (pass.LargestChangeNode > 0) std::snprintf(where, sizeof where, LargestAtText, pass.LargestChangeNode);
    char text[512];
    if (pass.Result == SteadyPassConverged && pass.Step < mc.MaxDeltaT) {
        std::snprintf(text, sizeof text, ChangedText, pass.Step, pass.Change, ChangeOverMaximumStep(pass), mc.MaxDeltaT,
                      tolerance, where);
    } else if (pass.Result == SteadyPassConverged) {
        std::snprintf(text, sizeof text, ChangedAtMaximumText, pass.Step, pass.Change, tolerance, where);
    } else if (pass.Result == SteadyPassRejected) {
        std::snprintf(text, sizeof text, RejectedText, pass.Step, pass.Change, where);
    } else if (pass.Result == SteadyPassCannotProgress) {
        std::snprintf(text, sizeof text, FloorText, DescribeStepBelowFloor().c_str(), pass.Change, where);
    } else {
        return NoPassText;
    }
    return text;
}

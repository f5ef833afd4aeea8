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

// Why a state is not steady: how the last pass ended, which system or the jam still changed,
// and where.
constexpr const char* NoPassText = "no steady pass was made";
constexpr const char* FloorText =
    "%s, as the passes did not converge; the first Newton update of the %s in the last one changed the solution by "
    "%.4E%s";
constexpr const char* RejectedText =
    "the last pass, at a time step of %g s, did not converge; the first Newton update of its %s changed the solution "
    "by %.4E%s";
constexpr const char* ChangedAtReferenceText =
    "the first Newton update of the %s in the last pass, at the maximum time step of %g s, changed the solution by "
    "%.4E, above the model's transient %s tolerance of %g%s";
constexpr const char* ChangedText =
    "the first Newton update of the %s in the last pass, at a time step of %g s, changed the solution by %.4E, a "
    "rate that makes %.4E in %g s, above the model's transient %s tolerance of %g%s";
constexpr const char* LargestAtText = " (the change was largest at node %d)";
constexpr const char* JamNotSolvedText =
    "the last pass did not solve the ice jam (it is solved from the second pass on, once the discharge at the node "
    "of the largest change moves by less than %g m3/s in a pass)";
constexpr const char* JamChangedText =
    "the ice jam solved in the last pass changed a node's thickness by %.4E m, not less than the %g m of a steady "
    "jam";

// The equation systems a steady pass solves, as the verdict and its messages name them.
struct SteadySystem {
    SteadyUpdate SteadyPassRecord::*update;
    int system;
    const char* name;       // in "the first Newton update of the ..."
    const char* tolerance;  // in "the model's transient ... tolerance"
};
constexpr SteadySystem SteadySystems[] = {
    {&SteadyPassRecord::Hydro, HydrodynamicSystem, "hydrodynamics", "hydrodynamic"},
    {&SteadyPassRecord::Thermal, ThermalIceSystem, "thermal ice", "thermal ice"},
};

SteadyPassRecord s_LastPass;

// The jam half of the pass under way, until its flow half takes it into the pass record.
struct JamHalf {
    bool made = false;
    JamPassReport report;
};
JamHalf s_JamHalf;

// The first update of a system the pass solved, as its Newton iterations kept it.
void RecordUpdate(int system, SteadyUpdate& update)
{
    const EquationSystem& es = g_EquationSystems[system];
    update.Solved = 1;
    update.Change = es.FirstNorm;
    const int largest = es.FirstLargestIndex;
    if (largest >= 0 && static_cast<size_t>(largest) < g_NodeIndex.size() && g_NodeIndex[largest])
        update.LargestChangeNode = g_NodeIndex[largest]->Number;
}

bool CanStep()
{
    const double dt = g_ModelControl.DeltaT;
    return dt > 0 && std::isfinite(dt);
}

// The pseudo-time step of a pass: the hydrodynamics and, with `thermal`, the thermal ice at
// theta 1; with `jam`, the flow half of a jam pass, whose record takes the jam half's report.
// Returns as RunSteadyPass.
int SteadyStep(bool thermal, bool jam)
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
    if (jam && s_JamHalf.made) {
        s_LastPass.JamHalf = 1;
        s_LastPass.Jam = s_JamHalf.report;
    }
    s_JamHalf = JamHalf{};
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
            RecordUpdate(HydrodynamicSystem, s_LastPass.Hydro);
        }
        if (thermal && mc.ThermalIceOn == 1 && r == NewtonConverged) {
            r = SolveThermalIceStep();
            RecordUpdate(ThermalIceSystem, s_LastPass.Thermal);
        }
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
    const int r = SteadyStep(true, false);
    for (NodeRecord* n : g_NodeIndex) UpdateNodeIceElevations(n);
    return r;
}

bool SolveSteadyPassJam(JamPassReport* report)
{
    if (report) *report = JamPassReport{};
    if (!CanStep()) return false;
    double change = 0;
    const int solved = SolveIceJamStability(&change);
    s_JamHalf.made = true;
    s_JamHalf.report.Solved = solved;
    s_JamHalf.report.LargestThicknessChange = change;
    if (report) *report = s_JamHalf.report;
    for (NodeRecord* n : g_NodeIndex) UpdateNodeIceElevations(n);
    return true;
}

int RunSteadyPassFlow()
{
    if (!CanStep()) return SteadyPassNotMade;
    const int r = SteadyStep(false, true);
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

// The time over which a pass's rate of change is judged, s.
double JudgedTime()
{
    return std::fmax(g_ModelControl.MaxDeltaT, SteadyReferenceTime);
}

// A system's first update taken over the judged time.
double ChangeOverJudgedTime(const SteadyPassRecord& pass, const SteadyUpdate& update)
{
    return update.Change * (JudgedTime() / pass.Step);
}

// The rounding floor taken over the judged time as a pass's update is, at most as a step of
// MinimumTimeStep takes it over SteadyReferenceTime.
double RoundingOverJudgedTime(const SteadyPassRecord& pass)
{
    return SteadyRoundingFloor * std::fmin(JudgedTime() / pass.Step, SteadyReferenceTime / MinimumTimeStep);
}

// Whether a system the pass solved still changes the state (see IsSteadyState).
bool StillChanges(const SteadyPassRecord& pass, const SteadySystem& system)
{
    const SteadyUpdate& update = pass.*system.update;
    if (!update.Solved) return false;
    const double bound = std::fmax(g_EquationSystems[system.system].Tolerance, RoundingOverJudgedTime(pass));
    return !(ChangeOverJudgedTime(pass, update) < bound);
}

bool JamStillChanges(const SteadyPassRecord& pass)
{
    return pass.JamHalf && !(pass.Jam.Solved && pass.Jam.LargestThicknessChange < SteadyJamChange);
}

std::string LargestAt(const SteadyUpdate& update)
{
    char where[64] = "";
    if (update.LargestChangeNode > 0) std::snprintf(where, sizeof where, LargestAtText, update.LargestChangeNode);
    return where;
}

}  // namespace

bool IsSteadyState()
{
    const SteadyPassRecord& pass = s_LastPass;
    if (pass.Result != SteadyPassConverged || JamStillChanges(pass)) return false;
    for (const SteadySystem& system : SteadySystems)
        if (StillChanges(pass, system)) return false;
    return true;
}

std::string DescribeUnsteadyState()
{
    if (IsSteadyState()) return {};
    const SteadyPassRecord& pass = s_LastPass;
    char text[640];
    if (pass.Result == SteadyPassRejected || pass.Result == SteadyPassCannotProgress) {
        // The system that did not converge: the last one the pass solved.
        const SteadySystem* failed = &SteadySystems[0];
        for (const SteadySystem& system : SteadySystems)
            if ((pass.*system.update).Solved) failed = &system;
        const SteadyUpdate& update = pass.*failed->update;
        if (pass.Result == SteadyPassRejected)
            std::snprintf(text, sizeof text, RejectedText, pass.Step, failed->name, update.Change,
                          LargestAt(update).c_str());
        else
            std::snprintf(text, sizeof text, FloorText, DescribeStepBelowFloor().c_str(), failed->name, update.Change,
                          LargestAt(update).c_str());
        return text;
    }
    if (pass.Result != SteadyPassConverged) return NoPassText;
    if (pass.JamHalf && !pass.Jam.Solved) {
        std::snprintf(text, sizeof text, JamNotSolvedText, g_ModelControl.MaxDischargeChangeJSE);
        return text;
    }
    for (const SteadySystem& system : SteadySystems) {
        if (!StillChanges(pass, system)) continue;
        const SteadyUpdate& update = pass.*system.update;
        const double tolerance = g_EquationSystems[system.system].Tolerance;
        if (pass.Step == JudgedTime())
            std::snprintf(text, sizeof text, ChangedAtReferenceText, system.name, pass.Step, update.Change,
                          system.tolerance, tolerance, LargestAt(update).c_str());
        else
            std::snprintf(text, sizeof text, ChangedText, system.name, pass.Step, update.Change,
                          ChangeOverJudgedTime(pass, update), JudgedTime(), system.tolerance, tolerance,
                          LargestAt(update).c_str());
        return text;
    }
    std::snprintf(text, sizeof text, JamChangedText, pass.Jam.LargestThicknessChange, SteadyJamChange);
    return text;
}

// Steady runs: pseudo-time passes towards a steady state.
#pragma once

#include <string>

// Results of RunSteadyPass and RunSteadyJamPass (the first two are those of the Newton drivers).
enum SteadyPassResult {
    SteadyPassRejected = 0,
    SteadyPassConverged = 1,
    SteadyPassNotMade = -1,
    SteadyPassCannotProgress = 2,
};

// One steady pass: a pseudo-time step at model time 0 with theta 1 and the steady tolerances
// of every equation system, after which the model time, the thetas and the tolerances are
// back as they were. Returns SteadyPassConverged when the pass converged (DeltaT grown by half,
// capped at MaxDeltaT), SteadyPassRejected when it was rejected (DeltaT halved, the state before
// the pass restored), SteadyPassCannotProgress when it was rejected and the halved DeltaT lies
// below TimeStepFloor() (the state before the pass restored: the passes are to end, as halving
// on would only crawl towards steps at which the equations no longer move the state), and
// SteadyPassNotMade when no pass can be made: DeltaT is not a positive finite number, or an
// equation system could not be assembled (the state before the pass restored). Every pass made
// is kept as LastSteadyPass.
int RunSteadyPass();

// What the ice-jam half of a steady pass did.
struct JamPassReport {
    int Solved = 0;                     // 1 when the jam was solved in the pass
    double LargestThicknessChange = 0;  // m, largest change of a jammed node's thickness
};

// One steady pass of a static-ice model with the ice-jam stability solution, in its two
// halves: SolveSteadyPassJam, then RunSteadyPassFlow. Returns as RunSteadyPass; with
// SteadyPassNotMade for a DeltaT that is not a positive finite number nothing was done.
// `report`, when given, says what the jam did.
int RunSteadyJamPass(JamPassReport* report);
// The first half of a jam pass, which a run hands over on its own: the jam (which acts only
// once the discharge has settled) and the ice-layer elevations of its new thickness, which the
// views draw and the flow's step does not read. Returns false, having done nothing, when DeltaT
// is not a positive finite number. `report`, when given, says what the jam did.
bool SolveSteadyPassJam(JamPassReport* report);
// The second half of a jam pass: a pseudo-time step of the hydrodynamics alone at model time
// 0, theta 1 and the steady tolerances (DeltaT grows by half when the hydrodynamics are off or
// converged), then the water-surface slopes and the ice-layer elevations. Returns as
// RunSteadyPass.
int RunSteadyPassFlow();

// What the last steady pass did to the hydrodynamic state.
struct SteadyPassRecord {
    int Result = SteadyPassNotMade;  // as the pass returned; SteadyPassNotMade before a pass
    double Step = 0;                 // s, the pseudo-time step it ran at
    // The relative size of its first Newton update (the sizes of LastNorm): the change it made
    // to the state the previous pass left, or tried to make when it did not converge. 0 with
    // the hydrodynamics off.
    double Change = 0;
    int LargestChangeNode = 0;  // number of the node whose area or discharge changed most; 0 when none
};
const SteadyPassRecord& LastSteadyPass();

// Whether the passes have left a steady state: the last pass converged, and its change, taken
// in proportion to MaxDeltaT over the step it ran at, is below the hydrodynamic Tolerance. A
// pass moves the state by about its step times the rate at which the state still changes, so
// the proportion is the change a pass at the maximum step would make: a state that a pass at
// the full step leaves as it was (to the tolerance) is steady, while a pass at a step that
// collapsed moves even a state far from steady by next to nothing.
bool IsSteadyState();
// Why the state the passes left is not steady, as a clause for a message ("the last pass, at
// the maximum time step of 3600 s, changed the solution by 5.2000E-03, above the hydrodynamic
// tolerance of 1e-05 (the change was largest at node 91)"); empty when it is steady.
std::string DescribeUnsteadyState();

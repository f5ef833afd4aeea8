// Steady runs: pseudo-time passes towards a steady state.
#pragma once

#include <string>

#include "engine/Units.h"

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

// What the first Newton update of one equation system did in a steady pass.
struct SteadyUpdate {
    int Solved = 0;  // 1 when the pass solved the system
    // The relative size of its first Newton update (the sizes of LastNorm): the change it made
    // to the state the previous pass left, or tried to make when it did not converge.
    double Change = 0;
    int LargestChangeNode = 0;  // number of the node of its largest increment; 0 when none
};

// What the last steady pass did.
struct SteadyPassRecord {
    int Result = SteadyPassNotMade;  // as the pass returned; SteadyPassNotMade before a pass
    double Step = 0;                 // s, the pseudo-time step it ran at
    SteadyUpdate Hydro;              // the hydrodynamics (not solved when off)
    SteadyUpdate Thermal;            // the thermal ice (solved when on, after converged hydrodynamics)
    int JamHalf = 0;                 // 1 when the pass began with the ice-jam half
    JamPassReport Jam;               // what that half did
};
const SteadyPassRecord& LastSteadyPass();

// The steady verdict judges the rate at which a pass still changes the state: a pass moves the
// state by about its step times that rate, so its first update over its step is the rate
// (relative, per second). The rate is judged over the maximum step, but never over less than
// SteadyReferenceTime: river flows change over hours, and a state that would change by more
// than the tolerance within an hour is not steady, however short a step the model allows (over
// a maximum step of a millisecond alone, any state would pass). Refusing the verdict to models
// with short maximum steps instead would fail a laboratory-scale model that has settled; judging
// its short step's update over an hour only multiplies the rounding noise of that update by
// SteadyReferenceTime / step, which stays below a tolerance of 1e-5 down to the smallest
// maximum step (4e-14 x 3.6e6 at a millisecond).
inline constexpr double SteadyReferenceTime = SecondsPerHour;  // s
// The first update of a state that no longer changes is rounding noise (some 100 times the
// double precision, 3e-14 to 7e-14 on the example models): an update below this floor is no
// change, whatever the tolerance (one of 1e-14 could otherwise never be met). Taken over the
// judged time as the update is, the floor stands for 1e-12 x judged time / step, but for no more
// than a step of MinimumTimeStep makes of it over SteadyReferenceTime (3.6e-6): it never passes
// a state that a tolerance of 1e-5 would not.
inline constexpr double SteadyRoundingFloor = 1e-12;
// With the ice jam solved, the largest change of a jammed node's thickness in a steady pass, m.
// The damped jam steps a share d (IceThicknessDamping) of the way to its solution each pass and
// so still lies about change x (1 - d) / d from it: below a tenth of a millimetre a pass keeps
// the jam within a millimetre of its solution for damping factors down to 0.1, and the water
// level under it moves by less (it floats, s < 1) - below what a stage is known or reported to.
inline constexpr double SteadyJamChange = 1e-4;  // m

// Whether the passes have left a steady state: the last pass converged; every equation system
// it solved changed the state at a rate that over max(MaxDeltaT, SteadyReferenceTime) stays
// below the system's own (transient) Tolerance or the rounding floor taken over that time; and, when
// the pass began with the ice-jam half, that half solved the jam and changed no jammed node's
// thickness by SteadyJamChange or more.
bool IsSteadyState();
// Why the state the passes left is not steady, as a clause for a message ("the first Newton
// update of the hydrodynamics in the last pass, at the maximum time step of 3600 s, changed the
// solution by 5.2000E-03, above the model's transient hydrodynamic tolerance of 1e-05 (the
// change was largest at node 91)"); empty when it is steady.
std::string DescribeUnsteadyState();

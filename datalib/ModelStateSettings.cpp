// The model state: run, global and water-quality settings between the display and the engine.
#include "datalib/ModelState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "datalib/ModelStateRecords.h"
#include "datalib/TextFormat.h"
#include "engine/ModelHeader.h"
#include "engine/ModelSetup.h"
#include "engine/Units.h"

using namespace VQXDisplayLib;
using namespace ModelStateRecords;

// Chooses the additional system from FileType alone. A dynamic-ice file gets DynamicIceSystem;
// every other file gets ThermalIceSystem, but only a thermal-ice file marks it as present.
// AdditionalOn copies the matching ice switch, so DynamicIceOn and ThermalIceOn must already hold
// their values when this runs.
void ModelState::UpdateSolutionCaption()
{
    const char* caption;
    if (FileType == FileTypeDynamicIce) {
        HasAdditionalSystem = 1;
        AdditionalSystem = DynamicIceSystem;
        AdditionalOn = DynamicIceOn;
        caption = "Dynamic Ice Process Solution";
    } else {
        // AdditionalSystem stays ThermalIceSystem even for an open-water file, so callers that
        // test IsAdditionalSystem still see the thermal system while HasAdditionalSystem is 0.
        AdditionalSystem = ThermalIceSystem;
        if (FileType == FileTypeThermalIce) {
            HasAdditionalSystem = 1;
            AdditionalOn = ThermalIceOn;
            // The caption follows the engine's unknowns per node: 1 gives the Tw caption, 2 the Tw
            // and Cf caption, and 3 or more the all-equations caption.
            const int unknowns = g_EquationSystems[ThermalIceSystem].UnknownsPerNode;
            caption = unknowns < 2    ? "Thermal Processes Solution (Tw Equation)"
                      : unknowns == 2 ? "Thermal Processes Solution (Tw and Cf Eqns)"
                                      : "Thermal Processes Solution (All Equations)";
        } else {
            HasAdditionalSystem = 0;
            AdditionalOn = 0;
            caption = "Ice Process Solution";
        }
    }
    VQXTextFormat::CopyToBuffer(SolutionCaption, caption);
}

// Writes the run settings into g_ModelControl. Each time and interval goes through PutTime, which
// keeps an engine value that the display still shows in hours.
void ModelState::PushRunSettings()
{
    ModelControl& mc = g_ModelControl;
    PutTime(mc.ModelTime, ModelTime);
    PutTime(mc.FinalTime, FinalTime);
    PutTime(mc.DeltaT, DeltaT);
    PutTime(mc.MaxDeltaT, MaxDeltaT);
    PutTime(mc.SeriesInterval, SeriesInterval);
    PutTime(mc.SnapshotInterval, SnapshotInterval);
    PutTime(mc.IceFrontInterval, IceFrontInterval);
    PutTime(mc.StateFileInterval, StateFileInterval);
    PutTime(mc.DatabaseInterval, DatabaseInterval);

    // The one additional switch is routed to the ice system of the file type, and the other ice
    // switch is cleared. This push therefore never sets both engine ice switches, and an
    // open-water file sets neither.
    if (FileType == FileTypeDynamicIce) {
        DynamicIceOn = AdditionalOn != 0;
        ThermalIceOn = 0;
    } else if (FileType == FileTypeThermalIce) {
        ThermalIceOn = AdditionalOn != 0;
        DynamicIceOn = 0;
    } else {
        DynamicIceOn = 0;
        ThermalIceOn = 0;
    }
    mc.HydrodynamicsOn = HydrodynamicsOn;
    mc.DynamicIceOn = DynamicIceOn;
    mc.ThermalIceOn = ThermalIceOn;
    mc.WaterQualityOn = WaterQualityOn;

    PushSystem(g_EquationSystems[HydrodynamicSystem],
               {&HydroNorm, &HydroTolerance, &HydroSteadyTolerance, &HydroIterations, &HydroMaxIterations, &HydroTheta});
    mc.SteadyIteration = SteadyIteration;
    // The additional system's values are pushed only when AdditionalSystem names one.
    if (IsAdditionalSystem(AdditionalSystem))
        PushSystem(g_EquationSystems[AdditionalSystem],
                   {&AddNorm, &AddTolerance, &AddSteadyTolerance, &AddIterations, &AddMaxIterations, &AddTheta});
    PushSystem(g_EquationSystems[WaterQualitySystem],
               {&WQNorm, &WQTolerance, &WQSteadyTolerance, &WQIterations, &WQMaxIterations, &WQTheta});

    // The clock is computed again from the display's StartDate and ModelTime, so the engine
    // receives a CurrentDate that matches the pushed start. For example, a start at midnight with
    // ModelTime 1.5 h gives 01:30:00 that day.
    std::copy(std::begin(StartDate), std::end(StartDate), mc.StartDate);
    UpdateModelClock();
    std::copy(std::begin(CurrentDate), std::end(CurrentDate), mc.CurrentDate);
}

void ModelState::PullRunSettings()
{
    const ModelControl& mc = g_ModelControl;
    // Engine times are in seconds, so 5400 s becomes 1.5 h. MaxDeltaT and the output intervals are
    // not pulled here.
    ModelTime = mc.ModelTime / SecondsPerHour;
    FinalTime = mc.FinalTime / SecondsPerHour;
    DeltaT = mc.DeltaT / SecondsPerHour;
    std::copy(std::begin(mc.StartDate), std::end(mc.StartDate), StartDate);
    std::copy(std::begin(mc.CurrentDate), std::end(mc.CurrentDate), CurrentDate);
    SeriesDue = mc.SeriesDue;
    SnapshotDue = mc.SnapshotDue;
    IceFrontDue = mc.IceFrontDue;
    StateFileDue = mc.StateFileDue;
    DatabaseDue = mc.DatabaseDue;
    IceFrontStarted = mc.IceFrontStarted;

    // Engine and display events are paired by position. The loop stops at the end of either list
    // or after BridgingEventCount pairs, and it copies only each front's location (converted to km
    // or mi) and its station.
    if (DisplayModel != nullptr) {
        int count = 0;
        VQXBridgingEvent* d = DisplayModel->FirstEvent();
        for (const BridgingEventRecord* e = g_BridgingEvents; e != nullptr && d != nullptr && count < mc.BridgingEventCount;
             e = e->Next, d = DisplayModel->NextEvent(), ++count) {
            d->FrontLocation = StationToDisplay(e->FrontLocation);
            d->FrontStation = e->FrontStation;
        }
    }

    // The switches are reduced to 0 or 1 before UpdateSolutionCaption reads them into
    // AdditionalOn. That call also sets AdditionalSystem, which the pulls below depend on, so it
    // must come first.
    HydrodynamicsOn = mc.HydrodynamicsOn > 0;
    DynamicIceOn = mc.DynamicIceOn > 0;
    ThermalIceOn = mc.ThermalIceOn > 0;
    WaterQualityOn = mc.WaterQualityOn > 0;
    UpdateSolutionCaption();

    PullSystem(g_EquationSystems[HydrodynamicSystem],
               {&HydroNorm, &HydroTolerance, &HydroSteadyTolerance, &HydroIterations, &HydroMaxIterations, &HydroTheta});
    if (IsAdditionalSystem(AdditionalSystem))
        PullSystem(g_EquationSystems[AdditionalSystem],
                   {&AddNorm, &AddTolerance, &AddSteadyTolerance, &AddIterations, &AddMaxIterations, &AddTheta});
    PullSystem(g_EquationSystems[WaterQualitySystem],
               {&WQNorm, &WQTolerance, &WQSteadyTolerance, &WQIterations, &WQMaxIterations, &WQTheta});
    SteadyIteration = mc.SteadyIteration;
}

void ModelState::PullGlobalSettings()
{
    const ModelControl& mc = g_ModelControl;
    UnitSystem = mc.UnitSystem;
    ZoneCount = mc.AtmosphericZoneCount;
    EventCount = mc.BridgingEventCount;
    HydroUpwinding = g_EquationSystems[HydrodynamicSystem].Upwinding;
    HydroUpwindingUpdating = g_EquationSystems[HydrodynamicSystem].UpwindingUpdating;
    if (IsAdditionalSystem(AdditionalSystem)) {
        AddUpwinding = g_EquationSystems[AdditionalSystem].Upwinding;
        AddUpwindingUpdating = g_EquationSystems[AdditionalSystem].UpwindingUpdating;
    }
#define VASQUIL_PULL_SETTING(type, name) name = mc.name;
    VASQUIL_GLOBAL_SETTINGS(VASQUIL_PULL_SETTING)
#undef VASQUIL_PULL_SETTING
}

// The unit factors are set first. The zone and event counts are then clamped, and each engine
// count is set before its resize, because the resizes expect the engine counts already in place.
// The control values come next, then the ice density derived from them. InitialiseModel runs last,
// on the completed settings.
void ModelState::PushGlobalSettings()
{
    ModelControl& mc = g_ModelControl;
    mc.UnitSystem = UnitSystem;
    const UnitFactors factors = UnitFactorsOf(UnitSystem);
    mc.DistanceFactor = factors.Distance;
    mc.LengthFactor = factors.Length;
    g_EquationSystems[HydrodynamicSystem].Upwinding = HydroUpwinding;
    g_EquationSystems[HydrodynamicSystem].UpwindingUpdating = HydroUpwindingUpdating;
    if (IsAdditionalSystem(AdditionalSystem)) {
        g_EquationSystems[AdditionalSystem].Upwinding = AddUpwinding;
        g_EquationSystems[AdditionalSystem].UpwindingUpdating = AddUpwindingUpdating;
    }

    // Clamping writes back into ZoneCount: a negative count becomes 0 and one above
    // MaxAtmosphericZones becomes MaxAtmosphericZones. A resize runs only when the count actually
    // changes.
    ZoneCount = std::clamp(ZoneCount, 0, MaxAtmosphericZones);
    if (ZoneCount != mc.AtmosphericZoneCount) {
        mc.AtmosphericZoneCount = ZoneCount;
        ResizeAtmosphericZones();
    }
    EventCount = std::clamp(EventCount, 0, MaxBridgingEvents);
    if (EventCount != mc.BridgingEventCount) {
        mc.BridgingEventCount = EventCount;
        ResizeBridgingEvents();
    }

#define VASQUIL_PUSH_SETTING(type, name) mc.name = name;
    VASQUIL_GLOBAL_SETTINGS(VASQUIL_PUSH_SETTING)
#undef VASQUIL_PUSH_SETTING
    mc.IceDensity = IceDensityOf(mc);
    InitialiseModel();
}

void ModelState::PullWaterQualitySettings()
{
    const ModelControl& mc = g_ModelControl;
    WQType = mc.WQFileType;
#define VASQUIL_PULL_WQ(type, name) WQCoefficients.name = mc.name;
    VASQUIL_WQ_COEFFICIENTS(VASQUIL_PULL_WQ)
#undef VASQUIL_PULL_WQ
}

// The water-quality type and every coefficient are copied unchanged, with no unit conversion. The
// engine's model is then initialised again.
void ModelState::PushWaterQualitySettings()
{
    ModelControl& mc = g_ModelControl;
    mc.WQFileType = WQType;
#define VASQUIL_PUSH_WQ(type, name) mc.name = WQCoefficients.name;
    VASQUIL_WQ_COEFFICIENTS(VASQUIL_PUSH_WQ)
#undef VASQUIL_PUSH_WQ
    InitialiseModel();
}

// The model state against engine records filled here: unit conversions, the display model it
// builds, unedited and edited write-backs, settings round trips, zones and bridging events,
// the model clock and the time titles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "datalib/ModelState.h"
#include "EngineModelFixture.h"
#include "EngineSnapshot.h"

using namespace VQXDisplayLib;

namespace {

// Owns a display model and a ModelState bound to it, and builds the display model from whatever
// engine globals the last testmodel::Build left, so Build must run before each Loaded is made.
// Model is declared before State, so it is constructed first and its pointer is valid when State
// is made. Members are destroyed in reverse order, so State goes before the model it points at.
struct Loaded {
    std::unique_ptr<VQXDisplayModel> Model = std::make_unique<VQXDisplayModel>();
    std::unique_ptr<ModelState> State = std::make_unique<ModelState>(Model.get());
    Loaded() { State->BuildDisplayModel(); }
};

// Reaches the display node through two static_casts, first to the geometry library's node type and
// then down to the display type. Nothing checks the index or the object's real type, so callers
// pass an index below NodeList.Count.
VQXDisplayNode* NodeAt(VQXDisplayModel& m, int i) { return static_cast<VQXDisplayNode*>(static_cast<VQXGeometryDataLib::VQXNode*>(m.NodeList.At(i))); }
// Same two-step cast as NodeAt, for boundary elements; the index must be below BoundaryList.Count.
VQXDisplayBoundaryElement* BoundaryAt(VQXDisplayModel& m, int i)
{
    return static_cast<VQXDisplayBoundaryElement*>(static_cast<VQXGeometryDataLib::VQXBoundaryElement*>(m.BoundaryList.At(i)));
}

}  // namespace

// Each case builds file type 0 in the given unit system, sets the first node's engine chainage and
// discharge, and checks what the display node shows. For units 0, 1609.344 becomes a station of
// 1.0 and 1.0 becomes 35.3146667. For units 1, the station is the chainage divided by 1000 and the
// discharge is kept. The third case runs the cfs factor backwards: 0.3048^3 = 0.028316846592 shows
// as exactly 1 cfs.
TEST(ModelStateUnits, ConversionsBothSystems)
{
    // One row per unit case: the unit code, the two engine values written into node 0, and the two
    // values the display node must show.
    struct Case {
        int units;
        double chainage, discharge;
        double station, shownDischarge;
    };
    // Independent figures: 1 mile is 1609.344 m exactly; 1 m3/s is 1 / 0.3048^3 = 35.3146667 cfs.
    const Case cases[] = {
        {0, 1609.344, 1.0, 1.0, 35.31466672148859},
        {1, 1609.344, 1.0, 1.609344, 1.0},
        {0, 0.0, 0.028316846592, 0.0, 1.0},
    };
    // SCOPED_TRACE tags any failure with the case's unit code, because the three cases share the
    // same assertions.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        // Build resets every engine global. The two writes that follow must come after it and
        // before Loaded, so the display build reads the case's values rather than the fixture's.
        testmodel::Build(0, c.units);
        g_NodeBlock[0].Chainage = c.chainage;
        g_NodeBlock[0].Discharge = c.discharge;
        // Constructed inside the loop, so each case gets a fresh model and state that see only
        // that case's engine records.
        Loaded l;
        const VQXDisplayNode* n = NodeAt(*l.Model, 0);
        EXPECT_NEAR(n->Station, c.station, 1e-12);
        EXPECT_NEAR(n->Discharge, c.shownDischarge, 1e-10);
        // The display model takes its unit code from the engine, so 0 and 1 pass straight through.
        EXPECT_EQ(l.Model->UnitSystem, c.units);
    }

    // File type 3 in units 0 fills the thermal and water-quality fields. Lengths are divided by
    // 0.3048, times are shown in hours, and the temperature and water-quality values pass through
    // unscaled.
    testmodel::Build(3, 0);
    Loaded l;
    const VQXDisplayNode* n = NodeAt(*l.Model, 0);
    EXPECT_NEAR(n->Stage, 101.23 / 0.3048, 1e-10);                 // feet
    EXPECT_NEAR(n->Velocity, 0.61 / 0.3048, 1e-12);                // ft/s
    EXPECT_DOUBLE_EQ(n->IceConcentrationPercent, 25.0);           // percent
    EXPECT_DOUBLE_EQ(n->FrazilPercent, 1.25);
    EXPECT_DOUBLE_EQ(n->WaterTemperature, 0.013);                  // as is
    EXPECT_DOUBLE_EQ(n->PeakStageTime, 0.5);                       // hours
    EXPECT_DOUBLE_EQ(n->PeakDischargeTime, 1.5);
    EXPECT_NEAR(n->BorderIceWidth, 4.0 / 0.3048, 1e-12);
    EXPECT_DOUBLE_EQ(n->IceRoughness, 0.027);                      // the effective ice n
    EXPECT_DOUBLE_EQ(n->WQValues[0], 1.5);
    EXPECT_DOUBLE_EQ(n->WQValues[6], 0.25);
    // A finished build leaves RefreshFlag at 1.
    EXPECT_EQ(l.State->RefreshFlag, 1);
}

// Shows that the display lists mirror the engine's chains in order: four nodes numbered 10 to 13,
// three interior elements joining neighbours, three boundary elements and the reach numbers 1 and
// 2.
TEST(ModelStateBuild, ListsFollowTheEngineChains)
{
    testmodel::Build(3, 0);
    Loaded l;
    VQXDisplayModel& m = *l.Model;
    ASSERT_EQ(m.NodeList.Count, 4);
    ASSERT_EQ(m.InteriorList.Count, 3);
    ASSERT_EQ(m.BoundaryList.Count, 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(NodeAt(m, i)->Number, 10 + i);
    // Interior element 1 is tied to display nodes 1 and 2 as the same objects the node list holds,
    // so pointer equality checks the link, not just the node numbers.
    auto* e = static_cast<VQXDisplayInteriorElement*>(static_cast<VQXGeometryDataLib::VQXInteriorElement*>(m.InteriorList.At(1)));
    EXPECT_EQ(e->NodeOne(), NodeAt(m, 1));
    EXPECT_EQ(e->NodeTwo(), NodeAt(m, 2));
    EXPECT_EQ(m.ReachNumbers, (std::vector<int>{1, 2}));

    // Kinds and series: the inflow in hours and cfs with its thermal columns, the stage series
    // in feet, and an empty series for the element that has no table.
    EXPECT_EQ(BoundaryAt(m, 0)->Kind, 0);
    // A boundary element that carries a stage series has Kind 2, while the inflow element has Kind
    // 0.
    EXPECT_EQ(BoundaryAt(m, 1)->Kind, 2);
    const VQXTimeSeries& inflow = BoundaryAt(m, 0)->FlowSeries;
    ASSERT_EQ(inflow.size(), 3u);
    // Engine times are in seconds: 7237 s shows as 7237 / 3600, about 2.0103 h.
    EXPECT_DOUBLE_EQ(inflow[2].Time, 7237.0 / 3600.0);
    // 2.7 m3/s divided by 0.3048^3 gives about 95.35 cfs.
    EXPECT_NEAR(inflow[1].Discharge, 2.7 / std::pow(0.3048, 3), 1e-10);
    EXPECT_DOUBLE_EQ(inflow[1].FrazilConcentration, 0.6);
    EXPECT_DOUBLE_EQ(inflow[1].IceConcentration, 35.0);
    // Ice thickness is a length, so it is divided by 0.3048 like the stages.
    EXPECT_NEAR(inflow[1].SolidIceThickness, 0.22 / 0.3048, 1e-12);
    EXPECT_NEAR(BoundaryAt(m, 1)->FlowSeries[1].Stage, 100.91 / 0.3048, 1e-10);
    // An element without an engine table gets an empty series rather than a default one.
    EXPECT_TRUE(BoundaryAt(m, 2)->FlowSeries.empty());

    // The cross section in feet, with its own property table.
    const VQXDisplayNode* s = NodeAt(m, 1);
    // Only node 1 has an engine section table. Its six points and bank stations come across in
    // feet, along with all 12 property rows; node 0 keeps a null section.
    ASSERT_NE(s->CrossSection, nullptr);
    EXPECT_EQ(s->CrossSection->Points.size(), 6u);
    EXPECT_NEAR(s->CrossSection->Points[2].Elevation, 98.3 / 0.3048, 1e-10);
    EXPECT_NEAR(s->CrossSection->RightBankStation, 21.7 / 0.3048, 1e-10);
    EXPECT_EQ(s->CrossSection->PropertyRows.size(), 12u);
    EXPECT_EQ(NodeAt(m, 0)->CrossSection, nullptr);

    // Zone series in hours; the event's front in miles and its river station as is.
    ASSERT_EQ(m.ZoneList.Count, 1);
    // The zone's series times are already in hours, with 8760 as the last row, and air temperature
    // is not converted.
    const VQXAtmosphericZone* z = m.FirstZone();
    ASSERT_EQ(z->Series.size(), 2u);
    EXPECT_DOUBLE_EQ(z->Series[1].Time, 8760.0);
    EXPECT_DOUBLE_EQ(z->Series[0].AirTemperature, -12.5);
    // Node 2 points at the very zone object in the zone list, so the node-to-zone link is rebuilt
    // on the display side.
    EXPECT_EQ(NodeAt(m, 2)->Zone, z);
    ASSERT_EQ(m.EventList.Count, 1);
    const VQXBridgingEvent* ev = m.FirstEvent();
    // The engine holds 1609.344 m and 3218.688 m, which show as 1.0 and 2.0 miles. The bridging
    // time shows in hours.
    EXPECT_NEAR(ev->FrontLocation, 1.0, 1e-12);
    EXPECT_NEAR(ev->BridgingLocation, 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(ev->BridgingTime, 10.0);
    EXPECT_DOUBLE_EQ(ev->FrontStation, 12.5);

    // Right after a load, FileType and FileTypeAsOpened both carry the engine's file type.
    EXPECT_EQ(l.State->FileType, 3);
    EXPECT_EQ(l.State->FileTypeAsOpened, 3);
    // The engine's 90 s maximum step shows as 0.025 h, and model time shows as 2.0 h.
    EXPECT_DOUBLE_EQ(l.State->MaxDeltaT, 90.0 / 3600.0);
    EXPECT_DOUBLE_EQ(l.State->ModelTime, 2.0);
}

// In both unit systems the event's front station passes through unscaled, unlike its front and
// bridging locations.
TEST(ModelStateBuild, FrontStationIsUnchangedInBothSystems)
{
    for (int units : {0, 1}) {
        testmodel::Build(3, units);
        Loaded l;
        EXPECT_DOUBLE_EQ(l.Model->FirstEvent()->FrontStation, 12.5);
    }
}

// Wires one junction record by pointer into the engine node and element blocks, then hangs it on
// g_Junctions before Loaded, so the build creates a display link for it.
TEST(ModelStateBuild, JunctionLinksFollowTheCurrentArrangement)
{
    testmodel::Build(0, 1);
    ModelControl& mc = g_ModelControl;
    // Both the active count and the block count are set to 1, and the block is sized to match.
    mc.JunctionCount = mc.JunctionBlockCount = 1;
    // The block is resized before a reference to its element is taken; a later resize could move
    // the element and leave j and g_Junctions dangling.
    g_JunctionBlock.resize(1);
    JunctionRecord& j = g_JunctionBlock[0];
    j.Number = 5;
    j.NodeA = &g_NodeBlock[1];
    j.NodeB = &g_NodeBlock[0];
    j.NodeC = &g_NodeBlock[2];
    j.ElementAB = &g_ElementBlock[0];
    j.ElementAC = &g_ElementBlock[1];
    g_Junctions = &j;
    Loaded l;
    // The junction record's NodeD and ElementAD are left unset here, and the link shows them as
    // null. ElementAC points at engine element block 1, which carries number 2.
    VQXJunctionLink* link = l.Model->FirstJunction();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Number, 5);
    EXPECT_EQ(link->NodeA, NodeAt(*l.Model, 1));
    EXPECT_EQ(link->NodeD, nullptr);
    EXPECT_EQ(link->ElementAD, nullptr);
    EXPECT_EQ(link->ElementAC->Number, 2);

    // The engine swaps the arrangement; the refresh follows it.
    std::swap(j.NodeB, j.NodeC);
    std::swap(j.ElementAB, j.ElementAC);
    l.State->RefreshJunctionLinks();
    EXPECT_EQ(link->NodeB, NodeAt(*l.Model, 2));
    EXPECT_EQ(link->ElementAB->Number, 2);
    EXPECT_EQ(link->ElementAC->Number, 1);
}

// Writing back objects nobody edited must not move one engine byte, in either system of units
// and every file type: the write-backs compare in display units with a relative tolerance.
TEST(ModelStateWriteBack, UneditedObjectsLeaveTheEngineUnchanged)
{
    // Runs the full write-back over 4 file types and both unit systems, eight builds in all.
    for (int fileType = 0; fileType <= 3; ++fileType)
        for (int units : {0, 1}) {
            SCOPED_TRACE("file type " + std::to_string(fileType) + " units " + std::to_string(units));
            testmodel::Build(fileType, units);
            Loaded l;
            // Setting WQLoaded makes the boundary water-quality write-back run its conversion
            // path, not just return.
            l.State->WQLoaded = 1;
            // The snapshot is taken after the load and before any write, so ExpectUnchanged blames
            // only the write-backs.
            const testmodel::EngineSnapshot before = testmodel::EngineSnapshot::Take();
            // FirstNode and NextNode walk a cursor kept in the model, so nothing else may iterate
            // the node list inside this loop.
            for (VQXDisplayNode* n = l.Model->FirstNode(); n != nullptr; n = l.Model->NextNode())
                EXPECT_EQ(l.State->WriteNodeToEngine(n), ModelStateOk);
            for (int i = 0; i < l.Model->NodeList.Count; ++i) {
                if (NodeAt(*l.Model, i)->CrossSection) {
                    // Only nodes that have a section are written. The second argument is null
                    // here, as in every call in these tests.
                    EXPECT_EQ(l.State->WriteCrossSectionToEngine(NodeAt(*l.Model, i), nullptr), ModelStateOk);
                }
            }
            for (int i = 0; i < l.Model->BoundaryList.Count; ++i) {
                EXPECT_EQ(l.State->WriteBoundarySeriesToEngine(BoundaryAt(*l.Model, i)), ModelStateOk);
                EXPECT_EQ(l.State->WriteBoundaryWaterQualityToEngine(BoundaryAt(*l.Model, i)), ModelStateOk);
            }
            for (VQXAtmosphericZone* z = l.Model->FirstZone(); z != nullptr; z = l.Model->NextZone())
                EXPECT_EQ(l.State->WriteZoneSeriesToEngine(z), ModelStateOk);
            before.ExpectUnchanged();
        }
}

// Edits arrive in display units (feet, cfs, miles). The node writes must convert them and
// recompute the engine's derived fields from the new stage.
TEST(ModelStateWriteBack, NodeEditsReachTheEngine)
{
    testmodel::Build(0, 0);
    Loaded l;
    VQXDisplayNode* section = NodeAt(*l.Model, 1);
    VQXDisplayNode* rect = NodeAt(*l.Model, 2);
    section->Stage = 330.0;   // ft
    section->Discharge = 50.0; // cfs
    rect->Stage = 325.0;
    rect->Width = 80.0;
    rect->Station = 2.5;      // mi
    ASSERT_EQ(l.State->WriteNodeToEngine(section), ModelStateOk);
    ASSERT_EQ(l.State->WriteNodeToEngine(rect), ModelStateOk);

    const NodeRecord& s = g_NodeBlock[1];
    // 330 ft becomes 100.584 m, and 50 cfs becomes about 1.4158 m3/s.
    EXPECT_NEAR(s.Stage, 330.0 * 0.3048, 1e-12);
    EXPECT_NEAR(s.Discharge, 50.0 * std::pow(0.3048, 3), 1e-12);
    // The hydrodynamic unknowns mirror the edited record: slot 1 holds the discharge and slot 0
    // the area.
    EXPECT_EQ(s.HydroUnknowns[1], s.Discharge);
    const CrossSectionTable& t = *s.CrossSection;
    // The expected area is interpolated from the node's own stage-to-area columns at the converted
    // stage. The exact equalities that follow show the write-back uses this same interpolation.
    const double area = InterpolateTable(t.Column(StageLevel), t.Column(TotalArea), s.Stage, t.LevelCount);
    EXPECT_GT(area, 0.0);
    EXPECT_EQ(s.GrossArea, area);
    EXPECT_EQ(s.HydroUnknowns[0], area);

    const NodeRecord& r = g_NodeBlock[2];
    // 80 ft becomes 24.384 m, and 2.5 miles becomes 4023.36 m of chainage.
    EXPECT_NEAR(r.RectWidth, 80.0 * 0.3048, 1e-12);
    EXPECT_NEAR(r.Chainage, 2.5 * 1609.344, 1e-9);
    // A rectangular node has no table, so its area is the depth above the invert times the width.
    EXPECT_NEAR(r.GrossArea, (r.Stage - r.Invert) * r.RectWidth, 1e-9);
}

// The write-back looks nodes up by Number. A node whose number is absent from the engine returns
// ModelStateNotInEngine from both write calls and leaves every engine byte as it was.
TEST(ModelStateWriteBack, NodeNotInTheEngineChangesNothing)
{
    testmodel::Build(3, 1);
    Loaded l;
    const testmodel::EngineSnapshot before = testmodel::EngineSnapshot::Take();
    VQXDisplayNode stranger;
    stranger.Number = 999;
    stranger.Stage = 50;
    EXPECT_EQ(l.State->WriteNodeToEngine(&stranger), ModelStateNotInEngine);
    EXPECT_EQ(l.State->WriteCrossSectionToEngine(&stranger, nullptr), ModelStateNotInEngine);
    before.ExpectUnchanged();
}

// Units 1, so widths are given in metres. The borders cover 20 of 23.7 m, a fraction of about
// 0.844, so they are scaled down to 0.7 while keeping their 12:8 ratio: 16.59 m in all, split as
// 9.954 m and 6.636 m.
TEST(ModelStateWriteBack, ThermalBordersAreLimitedAndEnergyFollowsTheTemperature)
{
    testmodel::Build(3, 1);
    Loaded l;
    VQXDisplayNode* d = NodeAt(*l.Model, 0);
    d->LeftBorderWidth = 12.0;
    d->RightBorderWidth = 8.0;   // 20 of 23.7 m: above the 0.7 limit
    d->WaterTemperature = 2.0;
    d->FrazilPercent = 0.0;
    ASSERT_EQ(l.State->WriteNodeToEngine(d), ModelStateOk);
    const NodeRecord& n = g_NodeBlock[0];
    EXPECT_DOUBLE_EQ(n.BorderFraction, 0.7);
    EXPECT_NEAR(n.BorderWidthLeft + n.BorderWidthRight, 0.7 * 23.7, 1e-12);
    EXPECT_NEAR(n.BorderWidthLeft / n.BorderWidthRight, 1.5, 1e-12);
    // The covered width is what the borders leave: 0.3 x 23.7 = 7.11 m.
    EXPECT_NEAR(n.IceCoveredWidth, 0.3 * 23.7, 1e-12);
    EXPECT_NEAR(n.SolidIceArea, 0.25 * 0.37 * 0.3 * 23.7, 1e-12);
    // Water at 2 degC without frazil: c(T) T with c = 0.076 T^2 - 3.31 T + 4217.6.
    EXPECT_NEAR(n.ThermalEnergy, (0.076 * 4 - 6.62 + 4217.6) * 2.0, 1e-9);
    // Thermal unknown slots 0 and 5 copy the recomputed energy and solid-ice area, so the solver
    // starts from the edited state.
    EXPECT_EQ(n.ThermalUnknowns[0], n.ThermalEnergy);
    EXPECT_EQ(n.ThermalUnknowns[5], n.SolidIceArea);
}

// Two rows plus ten added ones make 12 roughness rows, one too many. The write is refused as a
// whole before anything reaches the engine, which the snapshot confirms.
TEST(ModelStateWriteBack, SectionBeyondTheEngineCapacityIsRefused)
{
    testmodel::Build(0, 1);
    Loaded l;
    const testmodel::EngineSnapshot before = testmodel::EngineSnapshot::Take();
    VQXDisplayNode* d = NodeAt(*l.Model, 1);
    for (int i = 0; i < 10; ++i)
        d->CrossSection->AddRoughnessRow(99 + i, 0.03, 0.05, 0.05);  // 12 rows
    EXPECT_EQ(l.State->WriteCrossSectionToEngine(d, nullptr), ModelStateOverCapacity);
    before.ExpectUnchanged();
}

// Lowering point 3 to 96.5 makes it the new bed. The rebuilt engine table starts its stage levels
// there, and the display's invert is read back from it.
TEST(ModelStateWriteBack, EditedSectionRebuildsTheEngineTable)
{
    testmodel::Build(0, 1);
    Loaded l;
    VQXDisplayNode* d = NodeAt(*l.Model, 1);
    d->CrossSection->Points[3].Elevation = 96.5;  // deepen the thalweg
    ASSERT_NE(d->Invert, 96.5);
    ASSERT_EQ(l.State->WriteCrossSectionToEngine(d, nullptr), ModelStateOk);
    EXPECT_DOUBLE_EQ(d->Invert, 96.5);  // the display's bed follows the engine's table
    const NodeRecord& n = g_NodeBlock[1];
    EXPECT_DOUBLE_EQ(n.CrossSection->Points[3].Elevation, 96.5);
    EXPECT_DOUBLE_EQ(n.Invert, 96.5);
    EXPECT_DOUBLE_EQ(n.CrossSection->Column(StageLevel)[0], 96.5);

    // A rectangular node given a section code gets the default section and a table.
    VQXDisplayNode* r = NodeAt(*l.Model, 2);
    // The display takes a positive code of 8, while the engine stores -8 with eight levels and
    // gets a default section table built for it.
    r->ApplySectionCode(8);
    ASSERT_EQ(l.State->WriteNodeToEngine(r), ModelStateOk);
    ASSERT_NE(g_NodeBlock[2].CrossSection, nullptr);
    EXPECT_EQ(g_NodeBlock[2].SectionCode, -8);
    EXPECT_EQ(g_NodeBlock[2].CrossSection->LevelCount, 8);

    // And back to rectangular: the table goes.
    r->ApplySectionCode(0);
    ASSERT_EQ(l.State->WriteNodeToEngine(r), ModelStateOk);
    EXPECT_EQ(g_NodeBlock[2].CrossSection, nullptr);
    EXPECT_EQ(g_NodeBlock[2].SectionCode, 0);
}

// A section edit that changes the level count moves that node's rows; the tables of the nodes
// about it, built beside it, keep every byte, and the edited table is the one a build from its
// inputs gives.
TEST(ModelStateWriteBack, SectionWithOtherLevelsRebuildsItsTableAlone)
{
    // Nodes 0 and 2 first get eight-level tables, so the edited node has built neighbours whose
    // bytes the snapshot can watch.
    testmodel::Build(0, 1);
    Loaded l;
    for (int i : {0, 2}) {
        NodeAt(*l.Model, i)->ApplySectionCode(8);
        ASSERT_EQ(l.State->WriteNodeToEngine(NodeAt(*l.Model, i)), ModelStateOk);
    }
    const testmodel::EngineSnapshot before = testmodel::EngineSnapshot::Take();
    VQXDisplayNode* d = NodeAt(*l.Model, 1);
    // The address of node 1's property storage is kept only for comparison, to show the -40 case
    // moved the rows to new storage.
    const double* rows = g_NodeBlock[1].CrossSection->Properties.data();
    // The section codes cover a large, a small and a middle level count. LevelCount must equal the
    // negated code, for example 40 levels for -40.
    for (int code : {-40, -3, -12}) {
        SCOPED_TRACE("section code " + std::to_string(code));
        d->SectionCode = code;
        ASSERT_EQ(l.State->WriteCrossSectionToEngine(d, nullptr), ModelStateOk);
        const CrossSectionTable& t = *g_NodeBlock[1].CrossSection;
        if (code == -40) {
            EXPECT_NE(t.Properties.data(), rows);
        }
        // The reference table copies only the inputs (points, banks and the roughness and
        // sinuosity rows) and is built with the same code, so exact equality shows the write-back
        // builds from those inputs alone.
        CrossSectionTable fresh;
        fresh.Points = t.Points;
        fresh.PointCount = t.PointCount;
        fresh.LeftBankStation = t.LeftBankStation;
        fresh.RightBankStation = t.RightBankStation;
        fresh.RoughnessRowCount = t.RoughnessRowCount;
        std::memcpy(fresh.RoughnessRows, t.RoughnessRows, sizeof fresh.RoughnessRows);
        fresh.SinuosityRowCount = t.SinuosityRowCount;
        std::memcpy(fresh.SinuosityRows, t.SinuosityRows, sizeof fresh.SinuosityRows);
        BuildCrossSectionTable(&fresh, code);
        EXPECT_EQ(t.LevelCount, -code);
        EXPECT_EQ(t.Properties, fresh.Properties);
        EXPECT_EQ(t.SinuosityAreaSums, fresh.SinuosityAreaSums);
        // The neighbours' properties and sinuosity sums must stay byte-equal to the snapshot after
        // every code.
        for (int i : {0, 2}) {
            EXPECT_EQ(g_NodeBlock[i].CrossSection->Properties, before.Sections[i].Properties) << "node " << i;
            EXPECT_EQ(g_NodeBlock[i].CrossSection->SinuosityAreaSums, before.Sections[i].SinuosityAreaSums);
        }
    }
}

TEST(ModelStateWriteBack, SeriesWithoutAnEngineTable)
{
    // File type 0, units 1, where boundary element 2 has neither a flow nor a water-quality table.
    testmodel::Build(0, 1);
    Loaded l;
    l.State->WQLoaded = 1;
    // Reloading the series after WQLoaded is set fills the water-quality series from the engine.
    // Here every one comes back empty.
    l.State->RefreshBoundarySeries();  // no element has a water-quality table
    VQXDisplayBoundaryElement* plain = BoundaryAt(*l.Model, 2);
    EXPECT_TRUE(plain->FlowSeries.empty());
    EXPECT_TRUE(plain->WQSeries.empty());

    // Empty series: nothing to keep, no table made.
    EXPECT_EQ(l.State->WriteBoundarySeriesToEngine(plain), ModelStateOk);
    EXPECT_EQ(l.State->WriteBoundaryWaterQualityToEngine(plain), ModelStateOk);
    // Writing empty series creates no engine table, so both pointers stay null.
    EXPECT_EQ(g_BoundaryElementBlock[2].Hydrograph, nullptr);
    EXPECT_EQ(g_BoundaryElementBlock[2].WQHydrograph, nullptr);

    // A series given to it gets a table of its own.
    AppendFlowEntry(plain->FlowSeries, 0.0, 5.0, 0.0);
    AppendFlowEntry(plain->FlowSeries, 2.5, 7.0, 0.0);
    // The water-quality series copies the flow rows and changes one value, which lands in column 1
    // of row 1 of the new table.
    plain->WQSeries = plain->FlowSeries;
    plain->WQSeries[1].WQValues[0] = 8.5;
    ASSERT_EQ(l.State->WriteBoundarySeriesToEngine(plain), ModelStateOk);
    ASSERT_EQ(l.State->WriteBoundaryWaterQualityToEngine(plain), ModelStateOk);
    const BoundaryHydrograph* h = g_BoundaryElementBlock[2].Hydrograph;
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->RowCount, 2);
    EXPECT_EQ(h->Columns[0][1], 9000.0);
    EXPECT_EQ(h->Columns[2][1], 7.0);
    const WQBoundaryHydrograph* w = g_BoundaryElementBlock[2].WQHydrograph;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Columns[1][1], 8.5);

    // Too many entries are refused whole.
    plain->FlowSeries.resize(MaxSeriesEntries + 1);
    EXPECT_EQ(l.State->WriteBoundarySeriesToEngine(plain), ModelStateOverCapacity);
    EXPECT_EQ(h->RowCount, 2);
}

TEST(ModelStateWriteBack, SeriesEditsConvertToEngineUnits)
{
    // File type 3 in units 0: the edited row 1 must be converted back, and an extra row is
    // appended by copying row 2 and moving it to 10 h.
    testmodel::Build(3, 0);
    Loaded l;
    VQXDisplayBoundaryElement* up = BoundaryAt(*l.Model, 0);
    up->FlowSeries[1].Discharge = 100.0;            // cfs
    up->FlowSeries[1].IceConcentration = 50.0;      // %
    up->FlowSeries.push_back(up->FlowSeries[2]);
    up->FlowSeries[3].Time = 10.0;
    ASSERT_EQ(l.State->WriteBoundarySeriesToEngine(up), ModelStateOk);
    const BoundaryHydrograph& h = *g_BoundaryElementBlock[0].Hydrograph;
    EXPECT_EQ(h.RowCount, 4);
    // 100 cfs becomes about 2.8317 m3/s, and 50 % becomes 0.5 in column 6.
    EXPECT_NEAR(h.Columns[2][1], 100.0 * std::pow(0.3048, 3), 1e-12);
    EXPECT_DOUBLE_EQ(h.Columns[6][1], 0.5);
    // The appended row's 10 h becomes 36000 s.
    EXPECT_EQ(h.Columns[0][3], 36000.0);
    EXPECT_EQ(h.Columns[0][2], 7237.0);  // unedited rows keep their exact values
}

// Sets every run, global and water-quality setting on s and pushes the three groups into the
// engine. A second ModelState on another model then pulls them back, and each field must match
// exactly.
TEST(ModelStateSettings, PushThenPullIsTheIdentity)
{
    testmodel::Build(3, 1);
    Loaded l;
    ModelState& s = *l.State;
    s.ModelTime = 2.75;
    s.FinalTime = 48.125;
    s.DeltaT = 0.01;
    s.MaxDeltaT = 0.02;
    s.HydroNorm = 1e-4; s.HydroTolerance = 2e-6; s.HydroSteadyTolerance = 0.003;
    s.HydroIterations = 3; s.HydroMaxIterations = 17; s.HydroTheta = 0.65;
    s.AddNorm = 5e-3; s.AddTolerance = 4e-5; s.AddSteadyTolerance = 0.02;
    s.AddIterations = 2; s.AddMaxIterations = 11; s.AddTheta = 0.8;
    s.WQNorm = 6e-3; s.WQTolerance = 7e-6; s.WQSteadyTolerance = 0.04;
    s.WQIterations = 4; s.WQMaxIterations = 13; s.WQTheta = 0.55;
    s.SteadyIteration = 9;
    s.HydrodynamicsOn = 1; s.AdditionalOn = 1; s.WaterQualityOn = 1;
    // The start date holds six ints: year, month, day, hour, minute and second.
    const int start[6] = {2021, 12, 31, 23, 15, 7};
    std::memcpy(s.StartDate, start, sizeof start);
    s.PushRunSettings();

    s.HydroUpwinding = 0.33; s.HydroUpwindingUpdating = 1; s.AddUpwinding = 0.44; s.AddUpwindingUpdating = 1;
    s.Formulation = 2; s.ResistanceModel = 1; s.WaterTemperature = 3.5;
    s.FrazilNusselt = 6.5; s.MaxJamIterations = 40; s.BorderIceVelocityMode = 1; s.MaxDischargeChangeJSE = 0.3;
    // The specific gravity of 0.92 is pushed as an engine ice density of 920.
    s.IceSpecificGravity = 0.92;
    s.PushGlobalSettings();

    s.WQType = 2;
    s.WQCoefficients.Koc = 1234.5; s.WQCoefficients.Bacid = 1; s.WQCoefficients.Uwind = 3.25;
    s.PushWaterQualitySettings();

    VQXDisplayModel otherModel;
    // FileType is set before the pulls, so t reads the groups the way a file type 3 model would.
    ModelState t(&otherModel);
    t.FileType = 3;
    t.PullRunSettings();
    t.PullGlobalSettings();
    t.PullWaterQualitySettings();
// The macro compares one field and appends its name to the failure message. The two X-macro lists
// take a two-argument macro that discards the type and checks each named field.
#define EXPECT_SAME(field) EXPECT_EQ(t.field, s.field) << #field;
    EXPECT_SAME(ModelTime) EXPECT_SAME(FinalTime) EXPECT_SAME(DeltaT)
    EXPECT_SAME(HydroNorm) EXPECT_SAME(HydroTolerance) EXPECT_SAME(HydroSteadyTolerance)
    EXPECT_SAME(HydroIterations) EXPECT_SAME(HydroMaxIterations) EXPECT_SAME(HydroTheta)
    EXPECT_SAME(AddNorm) EXPECT_SAME(AddTolerance) EXPECT_SAME(AddSteadyTolerance)
    EXPECT_SAME(AddIterations) EXPECT_SAME(AddMaxIterations) EXPECT_SAME(AddTheta)
    EXPECT_SAME(WQNorm) EXPECT_SAME(WQTolerance) EXPECT_SAME(WQSteadyTolerance)
    EXPECT_SAME(WQIterations) EXPECT_SAME(WQMaxIterations) EXPECT_SAME(WQTheta)
    EXPECT_SAME(SteadyIteration) EXPECT_SAME(HydrodynamicsOn) EXPECT_SAME(ThermalIceOn) EXPECT_SAME(DynamicIceOn)
    EXPECT_SAME(WaterQualityOn) EXPECT_SAME(AdditionalOn)
    EXPECT_SAME(UnitSystem) EXPECT_SAME(Formulation) EXPECT_SAME(ResistanceModel) EXPECT_SAME(WaterTemperature)
    EXPECT_SAME(ZoneCount) EXPECT_SAME(EventCount)
    EXPECT_SAME(HydroUpwinding) EXPECT_SAME(HydroUpwindingUpdating) EXPECT_SAME(AddUpwinding) EXPECT_SAME(AddUpwindingUpdating)
#define EXPECT_SAME_SETTING(type, name) EXPECT_SAME(name)
    VASQUIL_GLOBAL_SETTINGS(EXPECT_SAME_SETTING)
#define EXPECT_SAME_WQ(type, name) EXPECT_EQ(t.WQCoefficients.name, s.WQCoefficients.name) << #name;
    VASQUIL_WQ_COEFFICIENTS(EXPECT_SAME_WQ)
    EXPECT_SAME(WQType)
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(t.StartDate[i], s.StartDate[i]);
        EXPECT_EQ(t.CurrentDate[i], s.CurrentDate[i]);
    }
    // The pull also rebuilds the caption from the file type and the engine's equation setup.
    EXPECT_STREQ(t.SolutionCaption, "Thermal Processes Solution (All Equations)");
    EXPECT_DOUBLE_EQ(g_ModelControl.IceDensity, 920.0);
    // 2.75 h after 2021-12-31 23:15:07.
    const int expected[6] = {2022, 1, 1, 2, 0, 7};
    // The push advanced the engine's current date: 2.75 h after 23:15:07 on 31 December crosses
    // the year to 02:00:07.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g_ModelControl.CurrentDate[i], expected[i]);
}

// Times set straight in the engine must survive a push that converts hours back to seconds. 7 s
// read as 7 / 3600 h would not return exactly 7 s if multiplied back.
TEST(ModelStateSettings, UnpushedHoursLeaveTheEngineSecondsExact)
{
    testmodel::Build(0, 1);
    g_ModelControl.ModelTime = 7.0;  // 7 s: 7 / 3600 x 3600 is not 7 in doubles
    g_ModelControl.DeltaT = 36.7;
    Loaded l;
    l.State->PushRunSettings();
    EXPECT_EQ(g_ModelControl.ModelTime, 7.0);
    EXPECT_EQ(g_ModelControl.DeltaT, 36.7);
    // Output intervals of whole seconds stay whole.
    l.State->SeriesInterval = 1.0 / 60.0;
    l.State->SnapshotInterval = 1.0 / 12.0;
    l.State->PushRunSettings();
    EXPECT_EQ(g_ModelControl.SeriesInterval, 60.0);
    EXPECT_EQ(g_ModelControl.SnapshotInterval, 300.0);
}

// The caption and the flags for the additional system depend on the file type and, for file type
// 3, on the unknowns per node of the thermal ice system.
TEST(ModelStateSettings, SolutionCaptionByFileType)
{
    testmodel::Build(0, 1);
    Loaded l;
    ModelState& s = *l.State;
    struct Case { int fileType, unknowns; const char* caption; int has, system; };
    // File types 0 and 1 report no additional system, though AdditionalSystem still reads 2. File
    // type 2 reports system 1. File type 3 picks its caption from 1, 2 or 6 unknowns.
    const Case cases[] = {
        {0, 6, "Ice Process Solution", 0, 2},
        {1, 6, "Ice Process Solution", 0, 2},
        {2, 6, "Dynamic Ice Process Solution", 1, 1},
        {3, 1, "Thermal Processes Solution (Tw Equation)", 1, 2},
        {3, 2, "Thermal Processes Solution (Tw and Cf Eqns)", 1, 2},
        {3, 6, "Thermal Processes Solution (All Equations)", 1, 2},
    };
    for (const Case& c : cases) {
        s.FileType = c.fileType;
        g_EquationSystems[ThermalIceSystem].UnknownsPerNode = c.unknowns;
        s.UpdateSolutionCaption();
        EXPECT_STREQ(s.SolutionCaption, c.caption);
        EXPECT_EQ(s.HasAdditionalSystem, c.has);
        EXPECT_EQ(s.AdditionalSystem, c.system);
    }
}

// Raising ZoneCount from 0 to 2 and pushing creates display zones numbered 1 and 2, each with a
// two-row series from 0 to 8760 h and 10.0 air temperature in the last row. It also creates a
// matching engine chain.
TEST(ModelStateZones, ResizeAppendsAndRemovesZones)
{
    testmodel::Build(0, 1);
    Loaded l;
    ModelState& s = *l.State;
    ASSERT_EQ(s.ZoneCount, 0);
    s.ZoneCount = 2;
    s.PushGlobalSettings();
    ASSERT_EQ(l.Model->ZoneList.Count, 2);
    int number = 1;
    for (VQXAtmosphericZone* z = l.Model->FirstZone(); z != nullptr; z = l.Model->NextZone(), ++number) {
        EXPECT_EQ(z->Number, number);
        ASSERT_EQ(z->Series.size(), 2u);
        EXPECT_EQ(z->Series[0].Time, 0.0);
        EXPECT_EQ(z->Series[1].Time, 8760.0);
        EXPECT_EQ(z->Series[1].AirTemperature, 10.0);
    }
    ASSERT_NE(g_AtmosphericZones, nullptr);
    EXPECT_EQ(g_ModelControl.AtmosphericZoneCount, 2);
    EXPECT_EQ(g_AtmosphericZones->Number, 1);
    ASSERT_NE(g_AtmosphericZones->Next, nullptr);
    EXPECT_EQ(g_AtmosphericZones->Next->Number, 2);
    EXPECT_EQ(g_AtmosphericZones->Next->Next, nullptr);
    EXPECT_EQ(g_AtmosphericZones->Next->RowCount, 2);
    // The engine chain stores its times in seconds: 8760 h is 31536000 s.
    EXPECT_EQ(g_AtmosphericZones->Next->Time[1], 8760.0 * 3600.0);
    EXPECT_EQ(g_NodeBlock[0].Zone, g_AtmosphericZones);  // zone number 1 is linked

    // Nodes of zone 2 lose their link when zone 2 goes, on both sides.
    g_NodeBlock[3].ZoneNumber = 2;
    LinkNodesToZones();
    l.State->RefreshNodeResults();
    l.Model->AttachNodeZones();
    ASSERT_NE(NodeAt(*l.Model, 3)->Zone, nullptr);
    // Dropping to one zone removes zone 2 and clears node 3's link on both the engine and the
    // display side.
    s.ZoneCount = 1;
    s.PushGlobalSettings();
    EXPECT_EQ(l.Model->ZoneList.Count, 1);
    EXPECT_EQ(g_AtmosphericZones->Next, nullptr);
    EXPECT_EQ(g_NodeBlock[3].Zone, nullptr);
    EXPECT_EQ(NodeAt(*l.Model, 3)->Zone, nullptr);
}

// The cases run over and under the limits: 25 zones and 150 events become 20 and 100, negative
// counts become 0, and 3 and 2 are kept. The clamped value is written back to the state, the
// engine counts, the display lists and the engine's event chain.
TEST(ModelStateZones, CountsAreClampedToTheCapacities)
{
    struct Case { int zones, events, shownZones, shownEvents; };
    const Case cases[] = {{25, 150, 20, 100}, {-4, -1, 0, 0}, {3, 2, 3, 2}};
    for (int fileType : {0, 3})  // without and with zone and event blocks in the engine
    for (const Case& c : cases) {
        SCOPED_TRACE(fileType);
        testmodel::Build(fileType, 1);
        Loaded l;
        l.State->ZoneCount = c.zones;
        l.State->EventCount = c.events;
        l.State->PushGlobalSettings();
        EXPECT_EQ(l.State->ZoneCount, c.shownZones);
        EXPECT_EQ(l.State->EventCount, c.shownEvents);
        EXPECT_EQ(g_ModelControl.AtmosphericZoneCount, c.shownZones);
        EXPECT_EQ(g_ModelControl.BridgingEventCount, c.shownEvents);
        EXPECT_EQ(l.Model->ZoneList.Count, c.shownZones);
        EXPECT_EQ(l.Model->EventList.Count, c.shownEvents);
        int chained = 0;
        // Counts the events by walking the chain's Next pointers, so an unlinked or extra record
        // would show up even when the count fields agree.
        for (const BridgingEventRecord* e = g_BridgingEvents; e != nullptr; e = e->Next)
            ++chained;
        EXPECT_EQ(chained, c.shownEvents);
    }
}

// Pushing an EventCount of 3 over one loaded event appends events. The third starts at model time
// 2 h plus 10 h, which is 12 h on the display and 43200 s in the engine.
TEST(ModelStateEvents, NewEventsStartTenHoursAhead)
{
    testmodel::Build(3, 0);
    Loaded l;  // one event from the engine, model time 2 h
    l.State->EventCount = 3;
    l.State->PushGlobalSettings();
    ASSERT_EQ(l.Model->EventList.Count, 3);
    const auto* third = static_cast<VQXBridgingEvent*>(l.Model->EventList.At(2));
    EXPECT_EQ(third->Number, 3);
    EXPECT_DOUBLE_EQ(third->BridgingTime, 12.0);
    EXPECT_EQ(g_BridgingEventBlock[2].BridgingTime, 12.0 * 3600.0);
    EXPECT_EQ(g_BridgingEventBlock[2].Number, 3);
    // The event read from the engine keeps its exact locations.
    EXPECT_EQ(g_BridgingEventBlock[0].FrontLocation, 1609.344);
    EXPECT_EQ(g_BridgingEventBlock[0].BridgingLocation, 3218.688);
}

// Each case sets a start date and a signed number of hours. UpdateModelClock must give the date
// and time those hours reach, rounded to whole seconds.
TEST(ModelStateClock, CalendarCases)
{
    struct Case {
        int start[6];
        double hours;
        int expected[6];
    };
    // Half a second leaves the date unchanged, while one minute crosses into 29 February 2020.
    // 2100 has no leap day and 2000 has one. Negative hours go back: -4000 s from midnight is
    // 22:53:20 the day before.
    const Case cases[] = {
        {{2020, 2, 28, 23, 59, 30}, 0.5 / 3600.0, {2020, 2, 28, 23, 59, 30}},
        {{2020, 2, 28, 23, 59, 30}, 1.0 / 60.0, {2020, 2, 29, 0, 0, 30}},
        {{2100, 2, 28, 0, 0, 0}, 24.0, {2100, 3, 1, 0, 0, 0}},
        {{2000, 2, 28, 0, 0, 0}, 24.0, {2000, 2, 29, 0, 0, 0}},
        {{2019, 12, 31, 23, 0, 0}, 1.0, {2020, 1, 1, 0, 0, 0}},
        {{2021, 4, 30, 12, 0, 0}, 12.0, {2021, 5, 1, 0, 0, 0}},
        // 0.1 h is 360 s, though 0.1 x 3600 in doubles lies just below or above it.
        {{2021, 1, 1, 0, 0, 0}, 0.1, {2021, 1, 1, 0, 6, 0}},
        {{2021, 1, 1, 0, 0, 0}, 7.0 / 3600.0, {2021, 1, 1, 0, 0, 7}},
        // 400 years of hours: 146097 days.
        {{2000, 1, 1, 0, 0, 0}, 146097.0 * 24.0, {2400, 1, 1, 0, 0, 0}},
        // Before the start: back across midnight, a leap day and a year.
        {{2023, 4, 12, 0, 0, 0}, -4000.0 / 3600.0, {2023, 4, 11, 22, 53, 20}},
        {{2024, 3, 1, 0, 30, 0}, -1.0, {2024, 2, 29, 23, 30, 0}},
        {{2024, 1, 1, 0, 0, 0}, 1.0 / 3600.0 - 24.0, {2023, 12, 31, 0, 0, 1}},
    };
    // One state is reused for all cases. Each case overwrites both StartDate and ModelTime before
    // updating, so nothing carries over.
    VQXDisplayModel model;
    ModelState s(&model);
    for (const Case& c : cases) {
        std::memcpy(s.StartDate, c.start, sizeof c.start);
        s.ModelTime = c.hours;
        s.UpdateModelClock();
        // The message names the start year, the hours and the field index, so a failure points at
        // one part of the date.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(s.CurrentDate[i], c.expected[i]) << c.start[0] << " + " << c.hours << " h, field " << i;
    }
    // Every whole second of a day, written as hours, comes back as that second.
    for (int second = 0; second < 86400; ++second)
        ASSERT_EQ(ModelState::WholeSeconds(second / 3600.0), second);
}

// The four-argument subtitle is "|title|", then an optional time and six trailing spaces. Flags
// (1,0) and (1,1) give elapsed hh:mm:ss with hours past 24, (0,1) gives the current date, and
// (0,0) gives no time at all.
TEST(ModelStateClock, SubtitleAndClockText)
{
    VQXDisplayModel model;
    ModelState s(&model);
    s.ModelTime = 25.5;
    s.FormatChartSubtitle("A", 1, 0);
    EXPECT_STREQ(s.Subtitle, "|A|25:30:00      ");
    s.ModelTime = 1.0 / 60.0;
    s.FormatChartSubtitle("Reach", 1, 1);
    EXPECT_STREQ(s.Subtitle, "|Reach|00:01:00      ");
    const int date[6] = {2020, 3, 1, 7, 5, 9};
    std::memcpy(s.CurrentDate, date, sizeof date);
    s.FormatChartSubtitle("B", 0, 1);
    EXPECT_STREQ(s.Subtitle, "|B|2020-03-01 07:05:09      ");
    s.FormatChartSubtitle("C", 0, 0);
    EXPECT_STREQ(s.Subtitle, "|C|");
    // The clock text shows the current date with both (0,1) and (0,0), and elapsed time only when
    // the first flag is 1.
    s.FormatClockText(0, 1);
    EXPECT_STREQ(s.ClockText, "2020-03-01 07:05:09      ");
    s.FormatClockText(0, 0);
    EXPECT_STREQ(s.ClockText, "2020-03-01 07:05:09      ");
    // The elapsed hours are not limited to two digits, so 100 h 59 min 59 s shows as 100:59:59.
    s.ModelTime = 100.0 + 59.0 / 60.0 + 59.0 / 3600.0;
    s.FormatClockText(1, 0);
    EXPECT_STREQ(s.ClockText, "100:59:59      ");
    // Before time 0: the sign, then the parts of the time's size.
    s.ModelTime = -4000.0 / 3600.0;
    s.FormatClockText(1, 0);
    EXPECT_STREQ(s.ClockText, "-01:06:40      ");
    s.FormatChartSubtitle("D", 1, 0);
    EXPECT_STREQ(s.Subtitle, "|D|-01:06:40      ");
    // A long title is cut to the buffer.
    const std::string longTitle(150, 'x');
    // A 150-character title gives a subtitle cut to 99 characters.
    s.FormatChartSubtitle(longTitle.c_str(), 0, 0);
    EXPECT_EQ(std::strlen(s.Subtitle), 99u);
}

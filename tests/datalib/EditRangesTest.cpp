// The check of an edited value against the readers' ranges: the message that refuses a value
// in the units the user typed it in, and the new channel's values, whose every accepted shape
// the model reader reads back.
#include "datalib/EditRanges.h"
#include "datalib/NewChannelModel.h"
#include "engine/EngineData.h"
#include "engine/FileText.h"
#include "engine/ModelFiles.h"

#include "../TestFolder.h"
#include "../engine/ModelFilesTestSupport.h"
#include "EngineModelFixture.h"
#include "EngineSnapshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

namespace {

using namespace VQXEditRanges;

// The engine's units for the length of a test.
class Units
{
public:
    // Saves the whole control block before changing it, then sets the units: any nonzero system
    // gets a distance factor of 1000 and a length factor of 1.0, and system 0 gets 5280 and
    // 0.3048. The table below pairs system 1 with km and system 0 with mi and ft.
    explicit Units(int system) : saved_(g_ModelControl)
    {
        g_ModelControl.UnitSystem = system;
        g_ModelControl.DistanceFactor = system != 0 ? 1000.0 : 5280.0;
        g_ModelControl.LengthFactor = system != 0 ? 1.0 : 0.3048;
    }
    // Puts back the whole saved block, not only the three fields set, so that each loop iteration
    // and each test leaves the global units as it found them.
    ~Units() { g_ModelControl = saved_; }

private:
    // A copy of g_ModelControl taken in the initializer list, before the constructor body
    // overwrites the units.
    ModelControl saved_;
};

// Every bound a message states, typed back, is taken: the bounds are rounded toward the inside.
TEST(EditRangesTest, ARefusalNamesTheRowTheFieldAndTheRangeInTheUnitsTyped)
{
    // displayToFile is the factor handed to CheckModelValue with the typed value; the percent
    // fields pass PercentToFraction, and the other fields pass 1.
    struct Case {
        int units;
        Quantity quantity;
        double displayToFile;
        double value;
        const char* row;
        const char* field;
        const char* message;  // "" when taken
    };
    // The bounds are worked from the units in force. Station in miles: 1e6 km is 1e9 m, divided by
    // 1609.344 that is 621371.19224, stated inward as 621371.1922, which is then taken back. WSE
    // in feet: 1e9 / 0.3048 is 3280839895.01, stated as 3280839895. NaN gets the range message,
    // while infinity gets the not-finite message instead.
    const Case cases[] = {
        {1, AsStation, 1, 1e12, "Node 12", "Station (km)",
         "Node 12, Station (km): 1000000000000 is out of range.\nThe value must lie between -1000000 and 1000000."},
        {1, AsStation, 1, 1e6, "Node 12", "Station (km)", ""},
        {0, AsStation, 1, 621372, "Node 12", "Station (mi)",
         "Node 12, Station (mi): 621372 is out of range.\nThe value must lie between -621371.1922 and 621371.1922."},
        {0, AsStation, 1, 621371.1922, "Node 12", "Station (mi)", ""},
        {0, AsLength, 1, -3.3e9, "Row 2", "WSE (ft)",
         "Row 2, WSE (ft): -3300000000 is out of range.\nThe value must lie between -3280839895 and 3280839895."},
        {1, AsConcentration, PercentToFraction, 100.2, "Node 3", "Ice Concentration (%)",
         "Node 3, Ice Concentration (%): 100.2 is out of range.\nThe value must lie between -0.1 and 100.1."},
        {1, AsConcentration, PercentToFraction, 100.1, "Node 3", "Ice Concentration (%)", ""},
        {1, AsFrazilConcentration, PercentToFraction, 99.95, "Node 3", "Frazil Concentration (%)",
         "Node 3, Frazil Concentration (%): 99.95 is out of range.\nThe value must lie between -100 and 99.9."},
        {0, AsFrazilConcentration, PercentToFraction, 99.9, "Node 3", "Frazil Concentration (%)", ""},
        {0, AsFrazilConcentration, PercentToFraction, -100, "Node 3", "Frazil Concentration (%)", ""},
        {1, AsHours, 1, 3e9, "", "Time (hours)",
         "Time (hours): 3000000000 is out of range.\nThe value must lie between -2777777777 and 2777777777."},
        {0, AsDischarge, 1, 4e10, "Row 1", "Discharge (cfs)",
         "Row 1, Discharge (cfs): 40000000000 is out of range.\nThe value must lie between -35314666720 and "
         "35314666720."},
        {1, AsFraction, 1, 1.5, "", "Water Albedo",
         "Water Albedo: 1.5 is out of range.\nThe value must lie between 0 and 1."},
        {1, AsTemperature, 1, -300, "Row 4",
         "Air Temperature (\xB0"
         "C)",
         "Row 4, Air Temperature (\xB0"
         "C): -300 is out of range.\nThe value must lie between -273.15 and 1000."},
        {1, AsNumber, 1, std::numeric_limits<double>::infinity(), "Node 1", "HEC-RAS RS",
         "Node 1, HEC-RAS RS: inf is not a finite number."},
        {1, AsRoughness, 1, std::numeric_limits<double>::quiet_NaN(), "Node 1", "Bed Roughness",
         "Node 1, Bed Roughness: nan is out of range.\nThe value must lie between -100 and 100."},
    };
    // Each case builds its own Units, so a case's unit system lasts only for that iteration; the
    // trace labels a failure with the row and field.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.field);
        Units units(c.units);
        // An empty string means the value is accepted; otherwise the whole message must match,
        // including its row prefix, which is left out when the row is empty.
        EXPECT_EQ(CheckModelValue(c.quantity, c.value, c.displayToFile, c.row, c.field), c.message);
    }

    // Ranges with one bound, and the rules the reader keeps beyond its table.
    EditRange slope = RangeIn(AsNumber, 1.0);
    // Only Low is set here, and the expected message names that lower bound alone ("at least 0").
    slope.Low = 0.0;
    EXPECT_EQ(Refusal(slope, -1, "", "Side Slope (H/V)"),
              "Side Slope (H/V): -1 is out of range.\nThe value must be at least 0.");
    // AboveRange leaves the bound itself out: 0 is refused and 1e-300 is taken. Given AsFraction,
    // the upper bound 1 stays, and the message names both bounds.
    const EditRange gravity = AboveRange(AsNumber, 0);
    EXPECT_EQ(Refusal(gravity, 0, "", "Specific Gravity of Ice"),
              "Specific Gravity of Ice: 0 is out of range.\nThe value must be above 0.");
    EXPECT_EQ(Refusal(gravity, 1e-300, "", "Specific Gravity of Ice"), "");
    EXPECT_EQ(Refusal(AboveRange(AsFraction, 0), 1.5, "", "Fraction"),
              "Fraction: 1.5 is out of range.\nThe value must be above 0 and at most 1.");
    // Feet stay in force to the end of the test. The width bounds shown, multiplied by 0.3048,
    // come to about 0.001 m and 1e6 m.
    Units feet(0);
    const EditRange width = NarrowedRange(AsLength, NarrowestWidth, WidestWidth);
    EXPECT_EQ(Refusal(width, 0, "Node 1", "Bws (ft)"),
              "Node 1, Bws (ft): 0 is out of range.\nThe value must lie between 0.003280839896 and 3280839.895.");
    // The lower bound, typed back exactly as the message states it, is taken, which shows that the
    // rounding goes inward.
    EXPECT_EQ(Refusal(width, 0.003280839896, "Node 1", "Bws (ft)"), "");
    EXPECT_EQ(Refusal(WQRange(WQFlag), 2, "", "bacid"),
              "bacid: 2 is out of range.\nThe value must lie between 0 and 1.");
    // 2777777777 hours is the largest whole number taken; the integer after it is refused,
    // matching the Time (hours) bound in the table.
    EXPECT_EQ(Refusal(WQRange(WQSeriesTime), 2777777777, "Row 2", "Time (hours)"), "");
    EXPECT_NE(Refusal(WQRange(WQSeriesTime), 2777777778, "Row 2", "Time (hours)"), "");
}

// A shape of the New command: refused with the value to change, or written and read back by
// the model reader. The refusals come before any byte is written.
TEST(EditRangesTest, EveryNewChannelTheCheckTakesIsReadBack)
{
    // made is checked against refusal.Made being non-null, that is, when the refused number is
    // built from several inputs such as a width and a bank height.
    struct Case {
        const char* name;
        NewChannelShape shape;
        int result;
        NewChannelField field;
        bool made;  // the refused number is made of several values
    };
    // Each shape starts from the NewChannelShape defaults with three nodes; the lambda then
    // changes only the fields under test.
    const auto shape = [](auto change) {
        NewChannelShape s;
        s.NodeCount = 3;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"defaults", shape([](NewChannelShape&) {}), NewChannelOk, NewBottomWidth, false},
        {"a triangle", shape([](NewChannelShape& s) { s.BottomWidth = 0; }), NewChannelOk, NewBottomWidth, false},
        {"no width at all", shape([](NewChannelShape& s) { s.BottomWidth = s.SideSlope = 0; }), NewChannelOk,
         NewBottomWidth, false},
        {"no banks", shape([](NewChannelShape& s) { s.BankHeight = 0; }), NewChannelOk, NewBottomWidth, false},
        {"the last station at the end of the range", shape([](NewChannelShape& s) { s.Spacing = 5e5; }), NewChannelOk,
         NewBottomWidth, false},
        {"the largest n and discharge", shape([](NewChannelShape& s) { s.Roughness = 100, s.InflowDischarge = 1e9; }),
         NewChannelOk, NewBottomWidth, false},
        {"a negative width", shape([](NewChannelShape& s) { s.BottomWidth = -10; }), NewChannelOutOfRange,
         NewBottomWidth, false},
        {"a negative bank height", shape([](NewChannelShape& s) { s.BankHeight = -1; }), NewChannelOutOfRange,
         NewBankHeight, false},
        {"a negative side slope", shape([](NewChannelShape& s) { s.SideSlope = -0.5; }), NewChannelOutOfRange,
         NewSideSlope, false},
        {"an invert beyond the lengths", shape([](NewChannelShape& s) { s.OutflowInvert = -2e9; }),
         NewChannelOutOfRange, NewOutflowInvert, false},
        {"an n beyond the roughness values", shape([](NewChannelShape& s) { s.Roughness = 150; }), NewChannelOutOfRange,
         NewRoughness, false},
        {"a discharge beyond the range", shape([](NewChannelShape& s) { s.InflowDischarge = -2e9; }),
         NewChannelOutOfRange, NewInflowDischarge, false},
        {"a water surface beyond the lengths", shape([](NewChannelShape& s) { s.OutflowStage = 1.5e9; }),
         NewChannelOutOfRange, NewOutflowStage, false},
        {"a river longer than the stations", shape([](NewChannelShape& s) { s.Spacing = 6e5; }), NewChannelOutOfRange,
         NewSpacing, true},
        {"banks wider than the lengths", shape([](NewChannelShape& s) { s.BottomWidth = 9e8, s.BankHeight = 1e8; }),
         NewChannelOutOfRange, NewBankHeight, true},
        {"a bank top beyond the lengths", shape([](NewChannelShape& s) { s.InflowInvert = 1e9 - 1; }),
         NewChannelOutOfRange, NewBankHeight, true},
        {"numbers beyond a double", shape([](NewChannelShape& s) { s.BottomWidth = s.SideSlope = 1e308; }),
         NewChannelOutOfRange, NewBottomWidth, false},
        // What three decimals keep: stations to the metre, n from 0.001.
        {"a spacing of a metre and the smallest n",
         shape([](NewChannelShape& s) { s.Spacing = 0.001, s.Roughness = 0.0005; }), NewChannelOk, NewBottomWidth,
         false},
        {"a spacing below a metre", shape([](NewChannelShape& s) { s.Spacing = 0.0004; }), NewChannelUnevenStations,
         NewSpacing, false},
        {"a spacing of no whole metre", shape([](NewChannelShape& s) { s.Spacing = 0.0015; }), NewChannelUnevenStations,
         NewSpacing, false},
        {"an n written as 0", shape([](NewChannelShape& s) { s.Roughness = 0.0004; }), NewChannelOutOfRange,
         NewRoughness, false},
        {"a height of roughness", shape([](NewChannelShape& s) { s.Roughness = -0.05; }), NewChannelOutOfRange,
         NewRoughness, false},
        // The state the reader derives from a node as written.
        {"a wetted perimeter beyond the lengths",
         shape([](NewChannelShape& s) { s.BottomWidth = 1e9, s.SideSlope = 0; }), NewChannelOutOfRange, NewBottomWidth,
         true},
    };
    // Each case writes its own numbered file in this folder, so an empty file left by one refusal
    // cannot be mistaken for another case's file.
    const std::filesystem::path folder = FreshTestFolder("edit-ranges-new");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three paths must agree on each shape: the value check, the whole-shape check and the
        // writer.
        const NewChannelRefusal refusal = CheckNewChannelValues(c.shape);
        EXPECT_EQ(refusal.Result, c.result);
        EXPECT_EQ(CheckNewChannelShape(c.shape), c.result);
        const std::filesystem::path file = folder / ("new" + std::to_string(++n) + ".vqx");
        std::FILE* stream = std::fopen(file.string().c_str(), "wb");
        ASSERT_NE(stream, nullptr);
        // The writer gets the same shape and a fixed start date, and must return the same result
        // the checks gave.
        EXPECT_EQ(WriteNewChannelModel(stream, c.shape, {2024, 5, 6, 7, 8, 9}), c.result);
        std::fclose(stream);
        // For a refusal, Field names the input the user must change, and an out-of-range refusal's
        // Range and Value must reproduce a message. A file size of 0 shows that nothing was
        // written before the refusal.
        if (c.result != NewChannelOk) {
            EXPECT_EQ(refusal.Field, c.field);
            EXPECT_EQ(refusal.Made != nullptr, c.made);
            if (c.result == NewChannelOutOfRange) {
                EXPECT_NE(Refusal(refusal.Range, refusal.Value, "", "field"), "");
            }
            EXPECT_EQ(std::filesystem::file_size(file), 0u);
            continue;
        }
        // An accepted shape must load through the model reader; LastRefusal supplies the reader's
        // reason if it does not.
        EXPECT_EQ(modelfiles_test::LoadModelFileQuietly(file), ReadOk) << LastRefusal();
    }
}

// The count and spacing of the nodes are judged before any node is built: fewer than two nodes
// or a spacing not above 0 are refused by that check, and by the whole check and the writer with
// the same result; values out of range are left to CheckNewChannelValues.
TEST(EditRangesTest, TheDiscretizationCheckJudgesTheNodesAndTheirSpacingOnly)
{
    struct Case {
        const char* name;
        int nodes;
        double spacing;
        int result;
    };
    // A node count below two is reported ahead of the spacing, as the one-node, no-spacing case
    // shows. A NaN spacing counts as not positive, because it fails any comparison with 0.
    const Case cases[] = {
        {"one node", 1, 0.1, NewChannelTooFewNodes},
        {"no node", 0, 0.1, NewChannelTooFewNodes},
        {"one node and no spacing", 1, 0.0, NewChannelTooFewNodes},
        {"no spacing", 3, 0.0, NewChannelSpacingNotPositive},
        {"a negative spacing", 3, -0.1, NewChannelSpacingNotPositive},
        {"a spacing that is no number", 3, std::numeric_limits<double>::quiet_NaN(), NewChannelSpacingNotPositive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewChannelShape shape;
        shape.NodeCount = c.nodes;
        shape.Spacing = c.spacing;
        EXPECT_EQ(CheckNewChannelDiscretization(shape), c.result);
        EXPECT_EQ(CheckNewChannelShape(shape), c.result);
        // A null stream is passed and the refusal code is still expected back, since these shapes
        // are refused before anything would be written.
        EXPECT_EQ(WriteNewChannelModel(nullptr, shape, {2024, 5, 6, 7, 8, 9}), c.result);
    }
    // A negative width passes the node and spacing check but fails the whole check, which points
    // at the bottom width.
    NewChannelShape wide;
    wide.NodeCount = 3;
    wide.BottomWidth = -10;
    EXPECT_EQ(CheckNewChannelDiscretization(wide), NewChannelOk);
    EXPECT_EQ(CheckNewChannelShape(wide), NewChannelOutOfRange);
    EXPECT_EQ(CheckNewChannelValues(wide).Field, NewBottomWidth);
}

// The check of a new channel reads its nodes back under a new model's settings with the model
// that is open held aside: that model comes back as it was, whatever its type and units.
TEST(EditRangesTest, TheCheckOfANewChannelLeavesTheOpenModelAsItWas)
{
    // Opens a model so that there is state to disturb; the checks below run while it is in place.
    testmodel::Build(FileTypeThermalIce, 0);
    // Kept by value so that the fields can be compared one by one below, which leaves struct
    // padding out of the comparison.
    const ModelControl control = g_ModelControl;
    // Captures the engine's data before the checks; ExpectUnchanged compares against it
    // afterwards.
    const testmodel::EngineSnapshot before = testmodel::EngineSnapshot::Take();
    NewChannelShape shape;
    shape.NodeCount = 5;
    EXPECT_EQ(CheckNewChannelValues(shape).Result, NewChannelOk);
    // The refusal path must also give the model back: this shape gets as far as reading back nodes
    // before its wetted perimeter is refused.
    shape.BottomWidth = 1e9, shape.SideSlope = 0;
    EXPECT_EQ(CheckNewChannelValues(shape).Result, NewChannelOutOfRange);
    before.ExpectUnchanged();
    // The control block (its padding aside) as the model had it.
    EXPECT_EQ(g_ModelControl.FileType, control.FileType);
    EXPECT_EQ(g_ModelControl.UnitSystem, control.UnitSystem);
    EXPECT_EQ(g_ModelControl.LengthFactor, control.LengthFactor);
    EXPECT_EQ(g_ModelControl.DistanceFactor, control.DistanceFactor);
    EXPECT_EQ(g_ModelControl.NodeCount, control.NodeCount);
    EXPECT_EQ(g_ModelControl.WaterTemperature, control.WaterTemperature);
    EXPECT_EQ(g_ModelControl.MinWaterDepth, control.MinWaterDepth);
    EXPECT_EQ(g_ModelControl.IceSpecificGravity, control.IceSpecificGravity);
    // The node index must again hold exactly as many entries as the open model has nodes.
    ASSERT_EQ(g_NodeIndex.size(), std::size_t(control.NodeCount));
    // g_Nodes must point back at the start of the model's own block, not at storage used while
    // checking.
    EXPECT_EQ(g_Nodes, &g_NodeBlock[0]);
}

}  // namespace

// A seeded property run of the writer: the engine data of valid models, changed at random as
// the editors and runs change them (node columns, cross sections, header settings, series,
// zones, bridging events, branch lengths), then written. Whenever the writer accepts, the
// reader must load what it wrote; when it refuses, nothing reaches the stream.
// VASQUIL_WRITER_PROPERTY_ITERATIONS and VASQUIL_WRITER_PROPERTY_SEED change the run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ModelFilesTestSupport.h"
#include "engine/EngineData.h"
#include "engine/Hydraulics.h"
#include "engine/ModelColumns.h"
#include "engine/ModelFiles.h"
#include "engine/ModelHeader.h"
#include "engine/ModelRanges.h"

using namespace modelfiles_test;

namespace {

int EnvironmentInt(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

class Changes
{
public:
    explicit Changes(unsigned seed) : random_(seed) {}

    // A value of any size and sign, now and then 0 or one at or just beyond the edge of the
    // quantity's range in file units.
    double Value(Quantity q)
    {
        const int pick = Int(0, 19);
        const QuantityRange& range = RangeOf(q);
        const double factor = UnitFactor(q);
        if (pick == 0) return 0.0;
        if (pick == 1 && q != AsNumber) return range.low / factor;
        if (pick == 2 && q != AsNumber) return range.high / factor;
        if (pick == 3 && q != AsNumber) return std::nextafter(range.high / factor, HUGE_VAL);
        if (pick == 4 && q != AsNumber) return std::nextafter(range.low / factor, -HUGE_VAL);
        const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-6, 20)(random_));
        return Int(0, 3) == 0 ? -magnitude : magnitude;
    }
    // A small change of a value: what an edit in the last digits or a run's round-off does.
    double Nudge(double v) { return v * (1 + std::uniform_real_distribution<double>(-1e-3, 1e-3)(random_)); }
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    template <class T> T& Pick(std::vector<T>& items)
    {
        return items[static_cast<size_t>(Int(0, static_cast<int>(items.size()) - 1))];
    }

private:
    std::mt19937_64 random_;
};

// Real header settings of the loaded model's file type, with their quantities.
std::vector<std::pair<double*, Quantity>> HeaderSettings()
{
    std::vector<std::pair<double*, Quantity>> rows;
    const int type = g_ModelControl.FileType;
#define VASQUIL_TEST_ROW(A, kind, owner, name, key, quantity, unit, value, style, rule)                                \
    VASQUIL_TEST_ADD_##kind(VASQUIL_HEADER_OWNER_##owner.name, quantity)
#define VASQUIL_TEST_ADD_Real(field, quantity) rows.emplace_back(&(field), quantity);
#define VASQUIL_TEST_ADD_Int(field, quantity)
    VASQUIL_HYDRO_HEADER(VASQUIL_TEST_ROW, _)
    if (HasWaterTemperatureBlock(type)) {
        VASQUIL_WATER_TEMPERATURE_HEADER(VASQUIL_TEST_ROW, _)
    }
    if (HasIceBlock(type)) {
        VASQUIL_ICE_HEADER(VASQUIL_TEST_ROW, _)
    }
    if (type == FileTypeStaticIce) {
        VASQUIL_STATIC_ICE_HEADER(VASQUIL_TEST_ROW, _)
    }
    if (type == FileTypeDynamicIce) {
        VASQUIL_DYNAMIC_ICE_HEADER(VASQUIL_TEST_ROW, _)
    }
    if (type == FileTypeThermalIce) {
        VASQUIL_THERMAL_ICE_HEADER(VASQUIL_TEST_ROW, _)
    }
#undef VASQUIL_TEST_ROW
#undef VASQUIL_TEST_ADD_Real
#undef VASQUIL_TEST_ADD_Int
    rows.emplace_back(&g_ModelControl.DeltaT, AsNumber);
    rows.emplace_back(&g_ModelControl.MaxDeltaT, AsNumber);
    rows.emplace_back(&g_ModelControl.ModelTime, AsNumber);
    return rows;
}

// Makes one change to the engine data and says which.
std::string ChangeOnce(Changes& c)
{
    const ModelControl& mc = g_ModelControl;
    NodeRecord* node = g_NodeIndex[static_cast<size_t>(c.Int(0, mc.NodeCount - 1))];
    const std::string at = " of node " + std::to_string(node->Number);
    switch (c.Int(0, 9)) {
    case 0:
    case 1: {  // a column of a node row
        const NodeRowColumns columns = NodeColumnsOf(mc.FileType);
        std::vector<const NodeColumn*> all;
        for (const std::span<const NodeColumn> part : {columns.common, columns.ofFileType})
            for (const NodeColumn& column : part) all.push_back(&column);
        const NodeColumn& column = *c.Pick(all);
        if (column.form == IntegerColumn) {
            node->*column.integer = c.Int(-3, 12);
        } else {
            double& field =
                column.sectionReal && node->SectionCode != 0 ? node->*column.sectionReal : node->*column.real;
            field = c.Int(0, 1) ? c.Nudge(field) : c.Value(column.quantity) * UnitFactor(column.quantity);
        }
        return std::string(column.name) + at;
    }
    case 2: {  // a cross section, its table rebuilt as the editors rebuild it
        CrossSectionTable* cs = node->CrossSection;
        if (!cs || cs->Points.empty()) return "nothing";
        const size_t k = static_cast<size_t>(c.Int(0, static_cast<int>(cs->Points.size()) - 1));
        std::string what;
        switch (c.Int(0, 5)) {
        case 0:
            cs->Points[k].Station = c.Int(0, 1) ? c.Nudge(cs->Points[k].Station) : c.Value(AsLength);
            what = "station";
            break;
        case 1:
            cs->Points[k].Elevation = c.Value(AsLength);
            what = "elevation";
            break;
        case 2:
            cs->LeftBankStation = c.Int(0, 1) ? cs->Points[k].Station : c.Value(AsLength);
            what = "left bank";
            break;
        case 3:
            cs->RightBankStation = c.Nudge(cs->RightBankStation);
            what = "right bank";
            break;
        case 4:
            cs->RoughnessRows[c.Int(1, 3)][0] = c.Value(AsRoughness);
            what = "roughness";
            break;
        default:
            cs->SinuosityRows[1][0] = c.Value(AsSinuosity);
            what = "sinuosity";
            break;
        }
        // Only a section that the editors keep (stations in order, banks on points) is rebuilt.
        bool ordered = true, left = false, right = false;
        for (size_t p = 0; p < cs->Points.size(); ++p) {
            ordered = ordered && (p == 0 || cs->Points[p].Station >= cs->Points[p - 1].Station);
            left = left || cs->Points[p].Station == cs->LeftBankStation;
            right = right || cs->Points[p].Station == cs->RightBankStation;
        }
        if (ordered && left && right) BuildCrossSectionTable(cs, node->SectionCode);
        return what + at;
    }
    case 3:
    case 4: {  // a header setting
        std::vector<std::pair<double*, Quantity>> rows = HeaderSettings();
        auto& [field, quantity] = c.Pick(rows);
        *field = c.Int(0, 1) ? c.Nudge(*field) : c.Value(quantity);
        return "a header setting";
    }
    case 5: {  // a boundary series
        std::vector<BoundaryElementRecord*> withSeries;
        for (BoundaryElementRecord* b = g_BoundaryElements; b; b = b->Next)
            if (b->Hydrograph && b->Hydrograph->RowCount > 0) withSeries.push_back(b);
        if (withSeries.empty()) return "nothing";
        BoundaryHydrograph* h = c.Pick(withSeries)->Hydrograph;
        const int r = c.Int(0, h->RowCount - 1);
        const int column = c.Int(0, 8);
        static constexpr Quantity Quantities[9] = {AsHours,         AsLength,      AsDischarge,
                                                   AsVelocity,      AsTemperature, AsConcentration,
                                                   AsConcentration, AsLength,      AsLength};
        double& v = h->Columns[static_cast<size_t>(column)][static_cast<size_t>(r)];
        v = c.Int(0, 1) ? c.Nudge(v) : c.Value(Quantities[column]) * UnitFactor(Quantities[column]);
        return "series row " + std::to_string(r + 1);
    }
    case 6: {  // an atmospheric zone
        if (mc.AtmosphericZoneCount < 1) return "nothing";
        AtmosphericZoneRecord& z = g_AtmosphericZoneBlock[static_cast<size_t>(c.Int(0, mc.AtmosphericZoneCount - 1))];
        if (z.RowCount < 1) return "nothing";
        const size_t r = static_cast<size_t>(c.Int(0, z.RowCount - 1));
        switch (c.Int(0, 2)) {
        case 0: z.Time[r] = c.Int(0, 1) ? c.Nudge(z.Time[r]) : c.Value(AsHours) * 3600; break;
        case 1: z.AirTemperature[r] = c.Value(AsTemperature); break;
        default: z.SolarRadiation[r] = c.Value(AsRadiation); break;
        }
        return "zone " + std::to_string(z.Number);
    }
    case 7: {  // a bridging event
        if (mc.BridgingEventCount < 1) return "nothing";
        BridgingEventRecord& e = g_BridgingEventBlock[static_cast<size_t>(c.Int(0, mc.BridgingEventCount - 1))];
        e.BridgingLocation = c.Value(AsStation) * UnitFactor(AsStation);
        e.FrontLocation = c.Nudge(e.BridgingLocation);
        return "bridging event " + std::to_string(e.Number);
    }
    case 8: {  // a junction branch's given length
        if (!g_Junctions) return "nothing";
        ElementRecord* e = g_Junctions->ReadElements[c.Int(0, 2)];
        if (!e) return "nothing";
        e->GivenLength = c.Int(0, 2) == 0 ? 0.0 : c.Value(AsLength) * UnitFactor(AsLength);
        return "branch length";
    }
    default: {  // a node's place along the river, as near its neighbour's as an edit may put it
        if (!node->Next) return "nothing";
        node->Chainage = c.Int(0, 1) ? node->Next->Chainage : c.Nudge(node->Next->Chainage);
        return "chainage" + at;
    }
    }
}

TEST(WriterProperty, WhatTheWriterAcceptsTheReaderLoads)
{
    const int iterations = EnvironmentInt("VASQUIL_WRITER_PROPERTY_ITERATIONS", 300);
    const unsigned seed = static_cast<unsigned>(EnvironmentInt("VASQUIL_WRITER_PROPERTY_SEED", 20261213));
    int accepted = 0, refused = 0;
    for (const char* fixture : AllFixtures) {
        const std::string original = Fixture(fixture);
        Changes changes(seed + static_cast<unsigned>(std::string(fixture).size() * 7919 + fixture[2]));
        for (int k = 0; k < iterations; ++k) {
            ASSERT_EQ(ReadTextQuietly(original), 0) << fixture;
            std::string what;
            const int count = changes.Int(1, 3);
            for (int n = 0; n < count; ++n) what += (n ? ", " : "") + ChangeOnce(changes);
            int code = -2;
            std::string text;
            {
                QuietStdout quiet;
                text = WriteText(&code);
            }
            if (code != WriteOk) {
                ++refused;
                EXPECT_TRUE(text.empty()) << fixture << " after " << what;
                EXPECT_NE(std::string(LastWriteFailure()), "") << fixture << " after " << what;
                continue;
            }
            ++accepted;
            const int read = ReadTextQuietly(text);
            ASSERT_EQ(read, ReadOk) << fixture << " after " << what
                                    << ": the writer accepted, the reader refused: " << ModelReaderRefusal();
        }
    }
    // Both sides of the property were tried.
    EXPECT_GT(accepted, iterations);
    EXPECT_GT(refused, iterations);
    ReadTextQuietly("");
}

}  // namespace

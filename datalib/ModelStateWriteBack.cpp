// The model state: edits of the display model written back into the engine records.
#include "datalib/ModelState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "datalib/ModelStateRecords.h"
#include "engine/DynamicIce.h"
#include "engine/Hydraulics.h"
#include "engine/IceFront.h"
#include "engine/ThermalIce.h"
#include "engine/Units.h"
#include "engine/WaterQuality.h"
#include "engine/WaterQualityFile.h"

using namespace VQXDisplayLib;
using namespace ModelStateRecords;

// Finds the engine node by number and index and copies the edited display node into it, converting
// display units to engine units. The cross section goes first, then position, hydraulics, the ice
// fields of the model's file type, water quality and the ice layers. The Put helpers' results
// serve as change flags, so derived values are recomputed only from what actually changed. The
// display node can be changed too: its invert follows a new section, and a dynamic cover is shown
// as the model keeps it.
int ModelState::WriteNodeToEngine(VQXDisplayNode* d)
{
    if (d == nullptr)
        return ModelStateNotInEngine;
    NodeRecord* n = EngineNodeByNumber(d->Number, d->Index);
    if (n == nullptr)
        return ModelStateNotInEngine;
    const ModelControl& mc = g_ModelControl;

    bool sectionChanged = false;
    // The section is written first: when it is refused, the node is left untouched and the error
    // is returned, and when it is accepted the stage lookup below already uses the new table.
    if (d->SectionCode != n->SectionCode) {
        const int result = WriteCrossSectionToEngine(d, n);
        if (result != ModelStateOk)
            return result;
        sectionChanged = true;
    }
    n->RiverStation = d->RiverStation;

    PutInt(n->Reach, d->Reach);
    PutLength(n->Easting, d->Easting);
    PutLength(n->Northing, d->Northing);
    PutStation(n->Chainage, d->Station);
    PutInt(n->HydroCode, d->HydroCode);
    PutPlain(n->ManningN, d->BedRoughness);
    // The water-surface width the ice lies on changes with a rectangle's width and with the
    // stage of a section, as a read of the node gives it.
    bool widthChanged = false;
    if (d->SectionCode == 0) {
        // A rectangular node shows its water-surface width, which is its channel width; a node
        // that has just become rectangular takes the width shown as its channel width.
        if (sectionChanged || !Same(d->Width, Len(n->TopWidth))) {
            // The smallest flow area is the width times the model's least water depth; for
            // example, a width of 10 m and a depth of 0.01 m give 0.1 m².
            n->RectWidth = n->TopWidth = LengthToEngine(d->Width);
            n->MinFlowArea = n->RectWidth * mc.MinWaterDepth;
            widthChanged = true;
        }
        PutLength(n->Invert, d->Invert);
    }

    // The comparison is made in display units, so a stage shown unchanged does not rewrite the
    // engine value or its derived area.
    const bool stageChanged = !Same(d->Stage, Len(n->Stage));
    if (stageChanged) {
        n->Stage = LengthToEngine(d->Stage);
        double area;
        // A section with levels turns the stage into an area through its stage-to-area columns,
        // then turns that area into a width through the area-to-width columns. A rectangle's area
        // is depth times width: stage 102, invert 100 and width 10 give 20 m².
        if (HasSection(*n) && n->CrossSection->LevelCount > 0) {
            const CrossSectionTable& t = *n->CrossSection;
            area = InterpolateTable(t.Column(StageLevel), t.Column(TotalArea), n->Stage, t.LevelCount);
            n->TopWidth = InterpolateTable(t.Column(TotalArea), t.Column(ChannelWidth), area, t.LevelCount);
            widthChanged = true;
        } else {
            area = (n->Stage - n->Invert) * n->RectWidth;
        }
        n->GrossArea = area;
        // The first two hydrodynamic unknowns are the area and the discharge, so both are kept in
        // step with the fields the solver starts from.
        n->HydroUnknowns[0] = area;
    }
    if (!Same(d->Discharge, DischargeToDisplay(n->Discharge))) {
        n->Discharge = DischargeToEngine(d->Discharge);
        n->HydroUnknowns[1] = n->Discharge;
    }

    bool layers = false;

    // Static ice keeps its solid area as thickness × concentration × covered width; for example,
    // 0.5 m × 0.8 × 20 m gives 8 m². The area is recomputed only when one of the first two
    // changed.
    if (mc.FileType == FileTypeStaticIce) {
        const bool concentration = PutPercent(n->IceConcentration, d->IceConcentrationPercent);
        bool thickness = false;
        if (!Same(d->SolidIceThickness, Len(n->IceThickness))) {
            n->IceThickness = LengthToEngine(d->SolidIceThickness);
            thickness = true;
        }
        if (!Same(d->IceRoughness, n->IceManningN))
            n->IceRoughness = d->IceRoughness;
        n->IceRoughnessMode = d->IceRoughnessMode;
        if (concentration || thickness)
            n->SolidIceArea = n->IceThickness * n->IceConcentration * n->IceCoveredWidth;
        n->JamFlag = d->JamFlag;
        layers = thickness;
    } else if (mc.FileType == FileTypeDynamicIce) {
        // A dynamic ice cover is kept as the unknowns of its equations, its area and velocity;
        // its concentration and thickness are what the area gives over the ice width, as the
        // model's initialisation derives them after a read.
        bool cover = widthChanged;
        if (PutLength(n->IceVelocity, d->IceVelocity)) {
            n->IceUnknowns[1] = n->IceVelocity;
            cover = true;
        }
        // Concentration is compared in percent because the engine keeps it as a fraction and the
        // display shows it times 100.
        const bool concentration = !Same(d->IceConcentrationPercent, n->IceConcentration * 100.0);
        const bool thickness = !Same(d->SolidIceThickness, Len(n->IceThickness));
        if (concentration || thickness) {
            // When either value changed, the unknown area is rebuilt from both displayed values,
            // so an edit to one still uses the current value of the other.
            n->IceUnknowns[0] =
                DynamicIceAreaOf(n, d->IceConcentrationPercent / 100.0, LengthToEngine(d->SolidIceThickness));
            cover = true;
        }
        if (!Same(d->IceRoughness, n->IceManningN)) n->IceRoughness = d->IceRoughness;
        n->IceRoughnessMode = d->IceRoughnessMode;
        if (cover) {
            // The node's concentration and thickness are derived again from the unknowns; then
            // they are copied back so the display matches what a read would show.
            UpdateNodeIceState(n);
            // The node shows the cover the model keeps (and a read of the saved model gives).
            d->IceConcentrationPercent = n->IceConcentration * 100.0;
            d->SolidIceThickness = Len(n->IceThickness);
        }
        layers = cover;
    } else if (mc.FileType == FileTypeThermalIce) {
        // Each flag records one edited value; the flags below decide which areas, energies and
        // unknowns are derived again.
        bool changed = false;
        const bool thickness = PutLength(n->IceThickness, d->SolidIceThickness);
        if (!Same(d->IceRoughness, n->IceManningN)) {
            n->IceRoughness = d->IceRoughness;
            changed = true;
        }
        changed |= PutInt(n->IceRoughnessMode, d->IceRoughnessMode);
        const bool temperature = PutPlain(n->WaterTemp, d->WaterTemperature);
        const bool frazil = PutPercent(n->FrazilConcentration, d->FrazilPercent);
        const bool concentration = PutPercent(n->IceConcentration, d->IceConcentrationPercent);
        const bool anchor = PutLength(n->AnchorIceThickness, d->AnchorIceThickness);
        changed |= anchor;
        const bool slush = PutLength(n->SlushThickness, d->SlushThickness);
        bool borders = PutLength(n->BorderWidthLeft, d->LeftBorderWidth);
        borders = PutLength(n->BorderWidthRight, d->RightBorderWidth) || borders;
        // The covered width is the water-surface width less its border-ice fraction; for example,
        // a width of 50 m and a fraction of 0.2 leave 40 m.
        const double w = n->TopWidth;
        borders = borders || widthChanged;
        if (borders) {
            SetBorderIceFraction(n, w);
            n->IceCoveredWidth = (1.0 - n->BorderFraction) * w;
        }
        // Derived areas follow only the values they are made of, so an unedited node keeps
        // the areas it was read or solved with.
        if (slush || concentration || borders)
            n->SlushArea = n->SlushThickness * n->IceConcentration * n->IceCoveredWidth;
        if (thickness || concentration || borders)
            n->SolidIceArea = n->IceConcentration * n->IceThickness * n->IceCoveredWidth;
        // Anchor ice is kept as its area, over the perimeter of the bed under the water and the
        // solid anchor ice (the gross area less the floating ice), as the model file keeps it.
        if (anchor) {
            // Floating ice counts the border ice, the slush less its pores, and the solid ice; it
            // is clamped at zero before it is scaled by specific gravity and taken from the gross
            // area to get the wetted area.
            const double floating = std::max(0.0, n->BorderIceArea + (1.0 - mc.FrazilSlushPorosity) * n->SlushArea +
                                                      n->SolidIceArea);
            n->WettedPerimeter = ComputeBedPerimeterUnder(n, n->GrossArea - mc.IceSpecificGravity * floating);
            // The anchor area is thickness × wetted bed perimeter × the bed fraction it covers.
            n->AnchorIceArea = n->AnchorIceThickness * n->WettedPerimeter * mc.AnchorIceBedFraction;
        }
        if (temperature || frazil)
            n->ThermalEnergy = ComputeNodeThermalEnergy(n->WaterTemp, n->FrazilConcentration);
        // The thicknesses the areas give, as a read of the node derives them (the slush under
        // the cover and the border ice keep their areas over a changed width).
        layers = thickness || anchor || slush || borders;
        if (layers)
            ComputeIceThicknessesFromAreas(n);
        // A zone number below 1 clears the zone; a number with no engine zone changes the number
        // but keeps the previous zone pointer.
        if (d->ZoneNumber != n->ZoneNumber) {
            n->ZoneNumber = d->ZoneNumber;
            if (n->ZoneNumber < 1)
                n->Zone = nullptr;
            else if (AtmosphericZoneRecord* z = EngineZoneByNumber(n->ZoneNumber); z != nullptr)
                n->Zone = z;
            changed = true;
        }
        changed |= PutPlain(n->Hwa, d->Hwa);
        changed |= PutPlain(n->Jwa, d->Jwa);
        changed |= PutPlain(n->Kwa, d->Kwa);
        changed |= PutPlain(n->Hia, d->Hia);
        changed |= PutPlain(n->FroudeMax, d->MaxFroude);
        // The thermal unknowns are refreshed from the fields just written; index 2 is not set
        // here.
        if (changed || thickness || temperature || frazil || concentration || slush || borders) {
            n->ThermalUnknowns[0] = n->ThermalEnergy;
            n->ThermalUnknowns[1] = n->FrazilConcentration;
            n->ThermalUnknowns[3] = n->IceConcentration;
            n->ThermalUnknowns[4] = n->SlushArea;
            n->ThermalUnknowns[5] = n->SolidIceArea;
        }
    }

    // Nutrient models take display values 0–5; heavy-metal and xenobiotic models take display
    // values 6–11 into their own array.
    if (WQLoaded) {
        if (WQType == WQNutrients)
            for (int k = 0; k < 6; ++k)
                PutPlain(n->WQValues[k], d->WQValues[k]);
        else if (WQType == WQHeavyMetals || WQType == WQXenobiotics)
            for (int k = 0; k < 6; ++k)
                PutPlain(n->MetalValues[k], d->WQValues[k + 6]);
    }

    // The ice layers follow the thicknesses and the stage they are made of, as they do when the
    // node is read and the model initialised.
    if (mc.FileType != FileTypeOpenWater && (layers || stageChanged)) {
        // For every ice file type, the layers are rebuilt after a change in thickness or stage,
        // and the ice elevations follow the new layers.
        ComputeIceLayersFromThicknesses(n);
        UpdateNodeIceElevations(n);
    }
    return ModelStateOk;
}

// Walks the linked event list, but no further than the count in the model control, and updates the
// first event whose number matches. Stations go to engine units and the time from hours to seconds
// (2 h becomes 7200 s).
int ModelState::WriteBridgingEventToEngine(const VQXBridgingEvent* d)
{
    if (d == nullptr)
        return ModelStateNotInEngine;
    int count = 0;
    for (BridgingEventRecord* e = g_BridgingEvents; e != nullptr && count < g_ModelControl.BridgingEventCount;
         e = e->Next, ++count) {
        if (e->Number != d->Number)
            continue;
        e->BridgingLocation = StationToEngine(d->BridgingLocation);
        e->FrontLocation = StationToEngine(d->FrontLocation);
        e->BridgingTime = HoursToSeconds(d->BridgingTime);
        return ModelStateOk;
    }
    return ModelStateNotInEngine;
}

// Writes only Manning's n, leaving every derived hydraulic value as it was.
int ModelState::WriteBedRoughnessToEngine(VQXDisplayNode* d)
{
    NodeRecord* n = d != nullptr ? EngineNodeByNumber(d->Number, d->Index) : nullptr;
    if (n == nullptr)
        return ModelStateNotInEngine;
    PutPlain(n->ManningN, d->BedRoughness);
    return ModelStateOk;
}

// Replaces a node's section table with the display's section, or removes it when the display has
// none. When no node is passed, it is looked up from the display node.
int ModelState::WriteCrossSectionToEngine(VQXDisplayNode* d, NodeRecord* n)
{
    if (d == nullptr)
        return ModelStateNotInEngine;
    if (n == nullptr)
        n = EngineNodeByNumber(d->Number, d->Index);
    if (n == nullptr)
        return ModelStateNotInEngine;

    const VQXCrossSection* cs = d->CrossSection.get();
    if (cs == nullptr) {
        n->SectionCode = d->SectionCode;
        delete n->CrossSection;
        n->CrossSection = nullptr;
        return ModelStateOk;
    }
    // The engine's table has fixed room; a section beyond it is refused whole.
    const int levels = d->SectionCode < 0 ? -d->SectionCode : d->SectionCode;
    const int points = static_cast<int>(cs->Points.size());
    const int roughness = static_cast<int>(cs->RoughnessRows.size());
    const int sinuosity = static_cast<int>(cs->SinuosityRows.size());
    // Capacity is checked before the minimum sizes, and both checks come before any field is
    // touched, so a refused section leaves the node's code and table as they were.
    if (points > MaxSectionPoints || roughness > MaxRoughnessRows || sinuosity > MaxSinuosityRows ||
        levels > MaxSectionLevels)
        return ModelStateOverCapacity;
    if (points < 2 || roughness < 1 || sinuosity < 1 || levels < 2)
        return ModelStateInvalidSection;

    CrossSectionTable* t = n->CrossSection;
    // An existing table is reused; a new one is allocated without throwing, and a failed
    // allocation is reported instead.
    if (t == nullptr) {
        t = new (std::nothrow) CrossSectionTable();
        if (t == nullptr)
            return ModelStateNoMemory;
        n->CrossSection = t;
    }
    n->SectionCode = d->SectionCode;
    t->PointCount = points;
    PutLength(t->LeftBankStation, cs->LeftBankStation);
    PutLength(t->RightBankStation, cs->RightBankStation);
    t->Points.resize(static_cast<std::size_t>(points), SectionPoint{0.0, 0.0});
    for (int i = 0; i < points; ++i) {
        SectionPoint& p = t->Points[static_cast<std::size_t>(i)];
        PutLength(p.Station, cs->Points[static_cast<std::size_t>(i)].Station);
        PutLength(p.Elevation, cs->Points[static_cast<std::size_t>(i)].Elevation);
    }
    t->RoughnessRowCount = roughness;
    // Rows past the new count are zeroed so that rows from a longer earlier table do not remain.
    // The columns are elevation, then channel, left and right n.
    for (int i = 0; i < MaxRoughnessRows; ++i) {
        if (i >= roughness) {
            for (auto& column : t->RoughnessRows)
                column[i] = 0.0;
            continue;
        }
        const auto& r = cs->RoughnessRows[static_cast<std::size_t>(i)];
        PutLength(t->RoughnessRows[0][i], r.Elevation);
        t->RoughnessRows[1][i] = r.ChannelN;
        t->RoughnessRows[2][i] = r.LeftN;
        t->RoughnessRows[3][i] = r.RightN;
    }
    t->SinuosityRowCount = sinuosity;
    for (int i = 0; i < MaxSinuosityRows; ++i) {
        if (i >= sinuosity) {
            t->SinuosityRows[0][i] = t->SinuosityRows[1][i] = 0.0;
            continue;
        }
        const auto& r = cs->SinuosityRows[static_cast<std::size_t>(i)];
        PutLength(t->SinuosityRows[0][i], r.Elevation);
        t->SinuosityRows[1][i] = r.Sinuosity;
    }
    // Building the table fills its lowest elevation, which becomes the node's invert before the
    // minimum flow area is computed from it.
    BuildCrossSectionTable(t, n->SectionCode);
    n->Invert = t->LowestElevation;
    n->MinFlowArea = ComputeMinimumFlowArea(n);
    // The display's bed follows the new table, as a read of the node gives it.
    d->Invert = Len(n->Invert);
    return ModelStateOk;
}

// Copies the display's flow series into the boundary element's hydrograph. SizeBoundaryTable sizes
// the table and can return no table together with a status, which is then passed back.
int ModelState::WriteBoundarySeriesToEngine(VQXDisplayBoundaryElement* d)
{
    if (d == nullptr)
        return ModelStateNotInEngine;
    BoundaryElementRecord* b = EngineBoundaryByNumber(d->Number);
    if (b == nullptr)
        return ModelStateNotInEngine;
    const VQXTimeSeries& series = d->FlowSeries;
    // An element without a table (both codes 0) gets one only when there is something to keep.
    int status = ModelStateOk;
    BoundaryHydrograph* table = SizeBoundaryTable(b, &BoundaryElementRecord::Hydrograph, series.size(), &status);
    if (table == nullptr)
        return status;
    BoundaryHydrograph& h = *table;
    // The loop runs over the table's row count as sized, not over the series length.
    const int rows = h.RowCount;
    // Kinds 0 and 1 are inflows: they write discharge, and in thermal-ice files also ice velocity,
    // temperature, frazil, concentration and thicknesses into columns 3–8. Other kinds write
    // discharge and stage (column 1).
    const bool inflow = d->Kind == 0 || d->Kind == 1;
    for (int i = 0; i < rows; ++i) {
        const std::size_t r = static_cast<std::size_t>(i);
        const VQXTimeSeriesEntry& e = series[r];
        PutTime(h.Columns[0][r], e.Time);
        PutDischarge(h.Columns[2][r], e.Discharge);
        if (inflow) {
            if (FileType == FileTypeThermalIce) {
                PutLength(h.Columns[3][r], e.IceVelocity);
                PutPlain(h.Columns[4][r], e.WaterTemperature);
                PutPercent(h.Columns[5][r], e.FrazilConcentration);
                PutPercent(h.Columns[6][r], e.IceConcentration);
                PutLength(h.Columns[7][r], e.SlushThickness);
                PutLength(h.Columns[8][r], e.SolidIceThickness);
            }
        } else {
            PutLength(h.Columns[1][r], e.Stage);
        }
    }
    // Resets the table's cursor after the rows change, so a later lookup does not start from a
    // stale row.
    ResetCursorOutside(h);
    return ModelStateOk;
}

int ModelState::WriteZoneSeriesToEngine(VQXAtmosphericZone* zone)
{
    if (zone == nullptr)
        return ModelStateNotInEngine;
    AtmosphericZoneRecord* z = EngineZoneByNumber(zone->Number);
    if (z == nullptr)
        return ModelStateNotInEngine;
    // A series longer than the engine allows is refused before any column is resized, so the zone
    // keeps its old series.
    if (zone->Series.size() > static_cast<std::size_t>(MaxSeriesEntries))
        return ModelStateOverCapacity;
    const int rows = static_cast<int>(zone->Series.size());
    ResizeColumn(z->Time, rows);
    ResizeColumn(z->AirTemperature, rows);
    ResizeColumn(z->SolarRadiation, rows);
    z->RowCount = rows;
    for (int i = 0; i < rows; ++i) {
        const std::size_t r = static_cast<std::size_t>(i);
        PutTime(z->Time[r], zone->Series[r].Time);
        PutPlain(z->AirTemperature[r], zone->Series[r].AirTemperature);
        PutPlain(z->SolarRadiation[r], zone->Series[r].SolarRadiation);
    }
    return ModelStateOk;
}

// Only inflow elements (kinds 0 and 1) carry water quality; others and a null element return
// success and write nothing.
int ModelState::WriteBoundaryWaterQualityToEngine(VQXDisplayBoundaryElement* d)
{
    if (d == nullptr || (d->Kind != 0 && d->Kind != 1))
        return ModelStateOk;
    BoundaryElementRecord* b = EngineBoundaryByNumber(d->Number);
    if (b == nullptr)
        return ModelStateNotInEngine;
    const VQXTimeSeries& series = d->WQSeries;
    int status = ModelStateOk;
    WQBoundaryHydrograph* table = SizeBoundaryTable(b, &BoundaryElementRecord::WQHydrograph, series.size(), &status);
    if (table == nullptr)
        return status;
    WQBoundaryHydrograph& h = *table;
    const int rows = h.RowCount;
    // The layout for the loaded water-quality type gives where its values begin in the display
    // entry and in the table, and how many there are.
    const WQSeriesLayout layout = WQSeriesLayoutOf(WQType);
    for (int i = 0; i < rows; ++i) {
        const std::size_t r = static_cast<std::size_t>(i);
        PutTime(h.Columns[0][r], series[r].Time);
        for (int k = 0; k < layout.Count; ++k)
            PutPlain(h.Columns[static_cast<std::size_t>(layout.FirstColumn + k)][r],
                     series[r].WQValues[layout.FirstValue + k]);
    }
    ResetCursorOutside(h);
    return ModelStateOk;
}

// The ranges of what a model file may hold: for every kind of number the model reader reads,
// its conversion into engine units and the range of the converted value. The reader refuses a
// number outside its range; every path that writes a model (a run's save, the editors of the
// user interface, a new model, the geometry converter) checks against the same table, so that
// what the program writes, it reads back.
#pragma once

// What a number of a model file measures. The ranges lie far beyond any river (the longest is
// some 7,000 km long, the largest carries about 200,000 m3/s, Manning's n stays below 0.2) and
// keep the squares and products of the engine finite; a roughness value below 0 is a roughness
// height (m), above 0 Manning's n.
enum Quantity {
    AsNumber,         // read unchanged, any finite value
    AsLength,         // x L: coordinates, elevations, stages, widths, thicknesses
    AsStation,        // x D x L: stations along the river
    AsArea,           // x L^2
    AsDischarge,      // x L^3
    AsVelocity,       // x L
    AsHours,          // x SecondsPerHour: times of series and events
    AsRoughness,      // unchanged
    AsTemperature,    // unchanged, degrees C
    AsSinuosity,      // unchanged
    AsFraction,       // unchanged: porosities, albedos, fractions of a width
    AsConcentration,  // unchanged: frazil and ice concentrations
    AsIceArea,        // x L^2: the areas of the ice of a node
    AsRadiation,      // unchanged, W/m2: solar radiation
    AsCoefficient,    // unchanged: heat-exchange coefficients and the like
    // Unchanged: the frazil concentration of a node. Its transport equation is not bounded, and
    // a run's state undershoots below 0 beside a front of frazil by as much as the concentrations
    // around it (a model file keeps that state as it is); at 1 the water temperature has no value.
    AsFrazilConcentration,
    QuantityCount
};

struct QuantityRange {
    const char* name;
    double low, high;   // engine units
    const char* unit;   // of the engine units, with a leading blank ("" for none)
};

// The range of quantity q in engine units.
const QuantityRange& RangeOf(Quantity q);

// The factor that turns a file value of quantity q into engine units under the model's units
// (g_ModelControl's LengthFactor and DistanceFactor).
double UnitFactor(Quantity q);
// The same under given units: lengthFactor metres per length unit of the file (1 or
// MetresPerFoot), distanceFactor length units per station unit (1000 or 5280).
double UnitFactor(Quantity q, double lengthFactor, double distanceFactor);

// True when v (engine units) lies in the range, its ends included; false for a NaN.
inline bool Holds(const QuantityRange& range, double v)
{
    return v >= range.low && v <= range.high;
}

// The lines before the header's blocks, as the model reader takes them and the writers write
// them. A file type is one of FileTypeOpenWater to FileTypeThermalIce (engine/EngineData.h).
bool IsKnownFileType(int fileType);
// A time step, s, is above 0 (false for a NaN).
bool IsSoundTimeStep(double deltaT);
// The largest time step, s, is at least MinimumTimeStep (engine/TimeStepping.h; false for a NaN).
bool IsSoundMaxTimeStep(double maxDeltaT);
// True when a start date (year, month, day, hour, minute, second) has a month of 1 to 12, a day
// of 1 to 31, an hour of 0 to 23 and a minute and a second of 0 to 59; any year.
bool IsStartDateInRange(const int date[6]);

// A rectangular node's width, m: every area, depth and velocity divides by it.
inline constexpr double NarrowestWidth = 1e-3;
inline constexpr double WidestWidth = 1e6;

// The ice roughness modes of a node run from 0 to this.
inline constexpr int LastIceRoughnessMode = 3;

// The checks of a node row. An ice roughness mode runs from 0 to LastIceRoughnessMode.
bool IsIceRoughnessMode(int mode);
// A section code gives more levels than MaxSectionLevels (engine/EngineData.h) either way.
bool HasTooManyLevels(int sectionCode);
// A section code of 1 or -1 gives a table of one level, fewer than two.
bool HasTooFewLevels(int sectionCode);
// A rectangular node's width, m, from NarrowestWidth to WidestWidth (false for a NaN).
bool IsRectWidthInRange(double width);

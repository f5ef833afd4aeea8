// Conversion constants shared by the engine, the data libraries and the user interface.
#pragma once

// Seconds in an hour: the engine keeps times in seconds, files and the user interface in hours.
inline constexpr double SecondsPerHour = 3600.0;

// Metres per foot: the length factor of an imperial model (a metric one has 1).
inline constexpr double MetresPerFoot = 0.3048;

// Length units per station unit: stations are in kilometres in a metric model and in miles in
// an imperial one (the distance factor of the model's units).
inline constexpr double MetresPerKilometre = 1000.0;
inline constexpr double FeetPerMile = 5280.0;

// How the model header stores the system of units: 0 imperial, any other value metric.
inline constexpr int ImperialUnits = 0;
inline constexpr int MetricUnits = 1;

// The factors of a system of units: metres per length unit, and length units per station unit.
struct UnitFactors {
    double Length;
    double Distance;
};

// The factors of the model header's system of units.
inline constexpr UnitFactors UnitFactorsOf(int unitSystem)
{
    if (unitSystem == ImperialUnits) return {MetresPerFoot, FeetPerMile};
    return {1.0, MetresPerKilometre};
}

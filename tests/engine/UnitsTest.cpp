/*
 * Checks the factors UnitFactorsOf returns for each unit system: 0 gives feet and miles, and 1 or
 * any other value gives metres and kilometres.
 */
#include <gtest/gtest.h>

#include "engine/Units.h"

TEST(UnitFactors, ImperialModelsAreInFeetWithStationsInMiles)
{
    const UnitFactors f = UnitFactorsOf(ImperialUnits);
    EXPECT_EQ(ImperialUnits, 0);
    EXPECT_EQ(f.Length, 0.3048);
    EXPECT_EQ(f.Distance, 5280.0);
    // A station of one mile is 1609.344 m.
    EXPECT_DOUBLE_EQ(f.Distance * f.Length, 1609.344);
}

TEST(UnitFactors, EveryOtherSystemIsMetricWithStationsInKilometres)
{
    EXPECT_EQ(MetricUnits, 1);
    // Values outside both named systems fall back to metric.
    for (const int system : {MetricUnits, 2, -1, 99}) {
        const UnitFactors f = UnitFactorsOf(system);
        EXPECT_EQ(f.Length, 1.0) << system;
        EXPECT_EQ(f.Distance, 1000.0) << system;
    }
}

// The columns of a node row of a model file.
#include "engine/ModelColumns.h"

namespace {

constexpr NodeColumn Int(const char* name, int NodeRecord::*field)
{
    return {name, IntegerColumn, AsNumber, field, nullptr, nullptr};
}

constexpr NodeColumn Real(const char* name, Quantity quantity, double NodeRecord::*field,
                          double NodeRecord::*sectionField = nullptr)
{
    return {name, RealColumn, quantity, nullptr, field, sectionField};
}

constexpr NodeColumn Fixed(const char* name, Quantity quantity, double NodeRecord::*field)
{
    return {name, FixedColumn, quantity, nullptr, field, nullptr};
}

constexpr NodeColumn CommonColumns[] = {
    Int("Node #", &NodeRecord::Number),
    Real("HECRAS RS", AsNumber, &NodeRecord::RiverStation),
    Int("section code", &NodeRecord::SectionCode),
    Int("reach #", &NodeRecord::Reach),
    Fixed("easting", AsLength, &NodeRecord::Easting),
    Fixed("northing", AsLength, &NodeRecord::Northing),
    Real("x", AsStation, &NodeRecord::Chainage),
    Real("invert", AsLength, &NodeRecord::Invert),
    Real("nRect", AsRoughness, &NodeRecord::ManningN),
    Real("Bws", AsLength, &NodeRecord::RectWidth, &NodeRecord::TopWidth),
    Int("hydro code", &NodeRecord::HydroCode),
    Real("WSE", AsLength, &NodeRecord::Stage),
    Real("Q", AsDischarge, &NodeRecord::Discharge),
};

constexpr NodeColumn StaticIceColumns[] = {
    Real("Cice", AsConcentration, &NodeRecord::IceConcentration),
    Real("tIce", AsLength, &NodeRecord::IceThickness),
    Real("iceroughness", AsRoughness, &NodeRecord::IceRoughness),
    Int("iceroughness mode", &NodeRecord::IceRoughnessMode),
    Int("jam flag", &NodeRecord::JamFlag),
};

constexpr NodeColumn DynamicIceColumns[] = {
    Real("UIce", AsVelocity, &NodeRecord::IceVelocity),
    Real("Cice", AsConcentration, &NodeRecord::IceConcentration),
    Real("ASolid", AsIceArea, &NodeRecord::SolidIceArea),
    Real("iceroughness", AsRoughness, &NodeRecord::IceRoughness),
    Int("iceroughness mode", &NodeRecord::IceRoughnessMode),
};

constexpr NodeColumn ThermalIceColumns[] = {
    Real("Uice", AsVelocity, &NodeRecord::IceVelocity),
    Real("Tw", AsTemperature, &NodeRecord::WaterTemp),
    Real("Cfrazil", AsFrazilConcentration, &NodeRecord::FrazilConcentration),
    Real("AAnchor", AsIceArea, &NodeRecord::AnchorIceArea),
    Real("Cice", AsConcentration, &NodeRecord::IceConcentration),
    Real("ASlush", AsIceArea, &NodeRecord::SlushArea),
    Real("AUnderSlush", AsIceArea, &NodeRecord::UnderSlushArea),
    Real("ASolid", AsIceArea, &NodeRecord::SolidIceArea),
    Real("BborderLDB", AsLength, &NodeRecord::BorderWidthLeft),
    Real("BborderRDB", AsLength, &NodeRecord::BorderWidthRight),
    Real("ABorder", AsIceArea, &NodeRecord::BorderIceArea),
    Real("iceroughness", AsRoughness, &NodeRecord::IceRoughness),
    Int("iceroughness mode", &NodeRecord::IceRoughnessMode),
    Int("zonenumber", &NodeRecord::ZoneNumber),
    Real("hwa", AsCoefficient, &NodeRecord::Hwa),
    Real("jwa", AsCoefficient, &NodeRecord::Jwa),
    Real("kwa", AsCoefficient, &NodeRecord::Kwa),
    Real("Froudemax", AsCoefficient, &NodeRecord::FroudeMax),
    Real("hia", AsCoefficient, &NodeRecord::Hia),
};

}  // namespace

NodeRowColumns NodeColumnsOf(int fileType)
{
    switch (fileType) {
    case FileTypeStaticIce: return {CommonColumns, StaticIceColumns};
    case FileTypeDynamicIce: return {CommonColumns, DynamicIceColumns};
    case FileTypeThermalIce: return {CommonColumns, ThermalIceColumns};
    default: return {CommonColumns, {}};
    }
}

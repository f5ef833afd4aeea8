// The numbers of a water-quality file, their fields and their quantities.
#include "engine/WaterQualityColumns.h"

#include <iterator>

namespace {

// The four header settings in the order the reader reads them. Each entry sets exactly one of its
// two member pointers: the reader reads a real with Real() and a whole number with Integer(), and
// the writer writes the integer one with KeyInt. Only the tolerance uses WQTolerance, so it must
// be above 0; the other settings may be any finite number.
constexpr WQSettingLine SettingLines[WQSettingCount] = {
    {" WQ Upwinding Coefficient", &EquationSystem::Upwinding, nullptr, WQAnyNumber},
    {" WQ Upwinding Updating", nullptr, &EquationSystem::UpwindingUpdating, WQAnyNumber},
    {" WQ Theta", &EquationSystem::Theta, nullptr, WQAnyNumber},
    {" WQ Tolerance", &EquationSystem::Tolerance, nullptr, WQTolerance},
};

// Builds a line for a real coefficient. The flag pointer is null and the quantity is WQAnyNumber.
// The writer puts label, separator, value and end in that order, so the separator and end change
// only the text around the value.
constexpr WQCoefficientLine Real(const char* label, double ModelControl::*field, const char* separator = " = ",
                                 const char* end = "\n")
{
    return {label, field, nullptr, separator, end, WQAnyNumber};
}

// Builds a line for the acid or base flag. The real pointer is null, so the reader reads an
// integer and the writer puts an Int. WQFlag holds the value to 0 or 1 both when reading and when
// writing.
constexpr WQCoefficientLine Flag(const char* label, int ModelControl::*field)
{
    return {label, nullptr, field, " =   ", "\n", WQFlag};
}

using MC = ModelControl;
// The separator for most metal and xenobiotic lines, one space wider than the default. It alters
// only the text written between the label and the value.
constexpr const char* Wide = " =  ";

// Nutrient coefficient lines in file order. The reader fills the fields in this sequence, so
// moving an entry moves which number lands in which field.
constexpr WQCoefficientLine NutrientLines[] = {
    Real(" Temperature : latitude(phi_latitude)", &MC::PhiLatitude),
    Real(" Temperature : Maximum absorbed solar radiation(Emax)", &MC::Emax),
    Real(" Temperature : Displacement of solar radiation max from noon(ftd)", &MC::Ftd),
    Real(" Temperature : Emitted heat radiation(Eaf)", &MC::Eaf),
    Real(" Oxygen Processes : Reaeration temperature coefficient(Theta_rear)", &MC::ThetaRear),
    Real(" Oxygen Processes : Respiration of animals and plants(Rresp)", &MC::Rresp),
    Real(" Oxygen Processes : Respiration temperature coefficient(Theta_resp)", &MC::ThetaResp),
    Real(" Oxygen Processes : Max oxygen production by photosynthesis(Pmax)", &MC::Pmax),
    Real(" Oxygen Processes : Production / respiration equation order(pm'two')", &MC::PmTwo),
    Real(" Degradation : first order decay rate at twenty deg C(KBOD)", &MC::KBOD),
    Real(" Degradation : Temperature coefficient for decay rate(Theta_BOD)", &MC::ThetaBOD),
    Real(" Degradation : Half saturation oxygen concentration(Ks)", &MC::Ks),
    Real(" Oxygen Processes : Reaeration constant(a'one')", &MC::AOne),
    Real(" Oxygen Processes : Reaeration exponent flow velocity(e'one')", &MC::EOne),
    Real(" Oxygen Processes : Reaeration exponent water depth(e'two')", &MC::ETwo),
    Real(" Oxygen Processes : Reaeration exponent river slope(e'three')", &MC::EThree),
    Real(" Sediment processes : Sediment oxygen demand(KSOD)", &MC::KSOD),
    Real(" Sediment processes : Temperature coefficient SOD(Theta_SOD)", &MC::ThetaSOD),
    Real(" Sediment processes : Resuspension of organic matter(Ksus)", &MC::Ksus),
    Real(" Sediment processes : sedimentation rate for organic matter(Ksed)", &MC::Ksed),
    Real(" Sediment processes : Critical flow velocity(Ucrit)", &MC::Ucrit),
    Real(" Nitrogen Content : Ratio of ammonia released at BOD decay(YBOD)", &MC::YBOD),
    Real(" Nitrogen Content : Uptake of ammonia in plants(Un)", &MC::Un),
    Real(" Nitrogen Content : Uptake of ammonia in bacteria(Ub)", &MC::Ub),
    Real(" Nitrification : Reaction order one = first order process two = half order process(n'one')", &MC::NOne),
    Real(" Nitrification : Ammonia decay rate at twenty deg Celcius(Knit)", &MC::Knit),
    Real(" Nitrification : Temperature coefficient for nitrification(Theta_nit)", &MC::ThetaNit),
    Real(" Denitrification : Oxygen demand by nitrification(Ynit)", &MC::Ynit),
    Real(" Denitrification : Half saturation constant(Ksden)", &MC::Ksden),
    Real(" Denitrification : Reaction order one = first order process two = half order process(n'two')", &MC::NTwo),
    Real(" Denitrification : Denitrification rate conversion of nitrate into free nitrogen(Kden)", &MC::Kden),
    Real(" Denitrification : Temperature coefficient for denitrification(Theta_den)", &MC::ThetaDen),
    Real(" Phosphorus content : Ratio of phosphorus released at BOD decay(Yp)", &MC::Yp),
    Real(" Phosphorus content : Uptake of P in plants(Up)", &MC::Up),
    Real(" Phosphorus exchange with bed : Resuspension of particulate phosphorus(KPres)", &MC::KPres),
    Real(" Phosphorus exchange with bed : Deposition of particulate phosphorus(KPdep)", &MC::KPdep),
    Real(" Phosphorus exchange with bed : Critical velocity of flow(UPcrit)", &MC::UPcrit),
    Real(" Phosphorus processes : Decay constant for particulate phosphorus(Krel)", &MC::Krel),
    Real(" Phosphorus processes : Temperature coefficient for decay(Theta_rel)", &MC::ThetaRel),
    Real(" Phosphorus processes : Formation constant for particulate phosphorus(Kads)", &MC::Kads),
    Real(" Phosphorus processes : Temperature coefficient for formation(Theta_ads)", &MC::ThetaAds),
};

// The 15 metal coefficient lines. They are the whole list for heavy metals and the first part for
// xenobiotics.
constexpr WQCoefficientLine MetalLines[] = {
    Real(" Organic carbon partitioning coefficient (Koc)", &MC::Koc),
    Real(" Desorption rate in water (kw)", &MC::Kw),
    Real(" Desorption rate in sediment (ks)", &MC::KsSediment),
    Real(" Fraction of organic carbon in suspended solids SS (focw)", &MC::Focw),
    Real(" Fraction of organic carbon in sediment (focs)", &MC::Focs),
    Real(" Thickness of water film (dzf)", &MC::Dzf),
    Real(" Ratio between thickness of diffusion layer in sediment and sediment thickness (fdzds)", &MC::Fdzds),
    Real(" Factor for diffusion due to bioturbation etc (fbiot)", &MC::Fbiot),
    Real(" Moleweight of heavy metal (mw)", &MC::Mw),
    Real(" Density of dry sediment (rho_ds)", &MC::RhoDs, Wide),
    Real(" Porosity of sediment (ps)", &MC::Ps),
    Real(" Settling velocity of SS (Ws)", &MC::Ws, Wide),
    Real(" Resuspension rate (Rs)", &MC::Rs, Wide),
    Real(" Particle production rate (Rp)", &MC::Rp, Wide),
    Real(" Critical current velocity for sediment resuspension (Ucrit)", &MC::Ucrit, Wide),
};

// The 19 xenobiotic lines, which come after the metal lines. The RG line ends with "\n\n", leaving
// a blank line before the pH lines. Theta_B uses a two-space separator without "=".
constexpr WQCoefficientLine XenobioticLines[] = {
    Real(" Biodecay rate water max(kbw)", &MC::Kbw, Wide),
    Real(" Biodecay rate sediment max(kbs)", &MC::Kbs, Wide),
    Real(" Half saturation constant biodecay water(Khsw)", &MC::Khsw, Wide),
    Real(" Half saturation constant biodecay sediment(Khss)", &MC::Khss, Wide),
    Real(" Arrhenius temperature coefficient for biodegradation(Theta_B)", &MC::ThetaB, "  "),
    Real(" Light attenuation water column(alpha_L)", &MC::AlphaL, Wide),
    Real(" Photolysis rate at surface(kpho)", &MC::Kpho, Wide),
    Real(" Henry's constant (KH)", &MC::KH, Wide),
    Flag(" Is the compound an acid[zero or one](bacid)", &MC::Bacid),
    Flag(" Is the compound a base[zero or one](bbase)", &MC::Bbase),
    Real(" Dissociation constant acid(pka)", &MC::Pka, Wide),
    Real(" Dissociation constant base(pkb)", &MC::Pkb, Wide),
    Real(" Hydrolysis constant acid(khac)", &MC::Khac, Wide),
    Real(" Hydrolysis constant neutral(khne)", &MC::Khne, Wide),
    Real(" Hydrolysis constant alkaline(khal)", &MC::Khal, Wide),
    Real(" Universal gas constant(RG)", &MC::RG, Wide, "\n\n"),
    Real(" pH water(pHw)", &MC::PHw, Wide),
    Real(" pH sediment(pHs)", &MC::PHs, Wide),
    Real(" Wind velocity(Uwind)", &MC::Uwind, Wide),
};

// Dissolved oxygen, ammonia, nitrate, BOD, ortho- and particulate phosphorus.
constexpr WQValueColumn NutrientValues[] = {
    {"DO", WQAnyNumber},  {"NH3", WQAnyNumber}, {"NO3", WQAnyNumber},
    {"BOD", WQAnyNumber}, {"OP", WQAnyNumber},  {"PP", WQAnyNumber},
};
// Dissolved and adsorbed in the water, suspended solids, dissolved and adsorbed in the bed, bed
// sediment mass.
constexpr WQValueColumn MetalValues[] = {
    {"Cdw", WQAnyNumber}, {"Caw", WQAnyNumber}, {"Css", WQAnyNumber},
    {"Cds", WQAnyNumber}, {"Cas", WQAnyNumber}, {"Ms", WQAnyNumber},
};

// Each entry gives its index into WQBoundaryHydrograph::Columns. The time must stay at column 0:
// the writer takes Columns[0] as the times whose order it checks. The time's WQSeriesTime quantity
// makes the reader multiply by SecondsPerHour and the writer divide by it.
constexpr WQSeriesColumn NutrientSeries[] = {
    {"time", 0, WQSeriesTime},
    {"DO", WQNutrientSeriesColumn, WQAnyNumber},
    {"NH3", WQNutrientSeriesColumn + 1, WQAnyNumber},
    {"NO3", WQNutrientSeriesColumn + 2, WQAnyNumber},
    {"BOD", WQNutrientSeriesColumn + 3, WQAnyNumber},
    {"OP", WQNutrientSeriesColumn + 4, WQAnyNumber},
    {"PP", WQNutrientSeriesColumn + 5, WQAnyNumber},
};
// Keeps the table in step with the nutrient value count, so the reader's loop over these columns
// covers every column it allocated.
static_assert(std::size(NutrientSeries) == 1 + WQNutrientSeriesValues, "the time and every nutrient");
// Heavy metals and xenobiotics carry only three series values after the time: dissolved, adsorbed
// and suspended concentrations in the water.
constexpr WQSeriesColumn MetalSeries[] = {
    {"time", 0, WQSeriesTime},
    {"Cdw", WQMetalSeriesColumn, WQAnyNumber},
    {"Caw", WQMetalSeriesColumn + 1, WQAnyNumber},
    {"Css", WQMetalSeriesColumn + 2, WQAnyNumber},
};
static_assert(std::size(MetalSeries) == 1 + WQMetalSeriesValues, "the time and every water-column value");

}  // namespace

// The fixed extent lets the reader size its values array with WQSettingCount and index settings[i]
// directly.
std::span<const WQSettingLine, WQSettingCount> WQSettingLines()
{
    return SettingLines;
}

// Collects up to two spans into parts. For type 2 the result has count 2: MetalLines (15) then
// XenobioticLines (19), so 34 lines. For type 0 or 1 it has count 1. Any other type leaves count
// 0, which both the reader and the writer treat as a bad file type.
WQCoefficientLines WQCoefficientLinesOf(int type)
{
    WQCoefficientLines lines;
    switch (type) {
    case WQNutrients: lines.parts[lines.count++] = NutrientLines; break;
    case WQHeavyMetals: lines.parts[lines.count++] = MetalLines; break;
    case WQXenobiotics:
        lines.parts[lines.count++] = MetalLines;
        lines.parts[lines.count++] = XenobioticLines;
        break;
    // An unknown type adds no part, so count stays 0.
    default: break;
    }
    return lines;
}

// Takes the text inside the last parentheses, but only when the label ends with ')'. Otherwise the
// whole label is returned.
std::string_view WQCoefficientSymbol(const WQCoefficientLine& line)
{
    const std::string_view label(line.label);
    const size_t open = label.rfind('(');
    if (open == std::string_view::npos || label.back() != ')') return label;
    // Skips the '(' and drops the ')': for " Moleweight of heavy metal (mw)", open points at '('
    // and the length is size - open - 2, giving "mw". The label " Is the compound an acid[zero or
    // one](bacid)" gives "bacid".
    return label.substr(open + 1, label.size() - open - 2);
}

// Any type other than WQNutrients, including an invalid one, gets the metal columns. Both tables
// hold six entries, matching the six values of a node row.
std::span<const WQValueColumn, 6> WQNodeColumnsOf(int type)
{
    // Any type other than WQNutrients gets the metal columns. The caller's span has a fixed extent
    // of 6.
    return type == WQNutrients ? std::span<const WQValueColumn, 6>(NutrientValues)
                               : std::span<const WQValueColumn, 6>(MetalValues);
}

// The span has seven columns for nutrients and four otherwise. The reader and the writer walk it
// once per series row.
std::span<const WQSeriesColumn> WQSeriesColumnsOf(int type)
{
    // Every other type, valid or not, falls through to the metal series.
    if (type == WQNutrients) return NutrientSeries;
    return MetalSeries;
}

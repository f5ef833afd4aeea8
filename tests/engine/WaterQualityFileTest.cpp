// Water-quality files: the three types read by position into the engine and written back,
// refused input, and the all-or-nothing load.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ModelFileMutation.h"
#include "ModelFilesTestSupport.h"
#include "engine/EngineData.h"
#include "engine/ModelSetup.h"
#include "engine/WaterQuality.h"
#include "engine/WaterQualityFile.h"

using namespace modelfiles_test;

namespace {

// Five rectangular nodes numbered 10 to 50 and four boundary elements: an inflow, a lateral
// inflow, one with both codes 0 and a stage hydrograph downstream.
const char* const RiverText = R"( File Type = 0
 Delta t (s) = 60
 Max Delta t (s) = 600
 Model Time (s) = 0
 Simulation Start DateTime (YYYY MM DD HH MM SS) = 2024 06 21 00 00 00
 Number of Nodes = 5
 Number of Elements = 4
 Number of  Boundary Elements = 4
 Number of Junctions = 0
 System of units = 1
 Hydrodynamics Upwinding Coefficient = 0.25
 Hydrodynamics Upwinding Updating = 0
 Hydrodynamics Theta = 0.6
 Hydrodynamics Tolerance = 1e-05
 Hydrodynamics Formulation = 0
 Hydrodynamics Alpha = 0.5
 Water Temperature (deg C) = 12
	10	4	0	1	0	0	0	10	0.03	20	0	12	30
	20	3	0	1	0	100	0.1	9.95	0.03	20	1	11.95	30
	30	2	0	1	0	200	0.2	9.9	0.03	20	1	11.9	31
	40	1	0	1	0	300	0.3	9.85	0.03	20	1	11.85	31
	50	0	0	1	0	400	0.4	9.8	0.03	20	0	11.8	31
	1	10	20	0	0	0	0	0
	2	20	30	0	0	0	0	0
	3	30	40	0	0	0	0	0
	4	40	50	0	0	0	0	0
	1	10	-1	0	1	2	0	30	100	30
	2	20	-1	0	99	2	0	1	100	1
	3	30	-1	0	0
	4	50	1	1	0	2	0	11.8	100	11.8
)";

using MC = ModelControl;

// The coefficients of each type in file order, as the format lists them.
const std::vector<double MC::*> NutrientFields = {
    &MC::PhiLatitude, &MC::Emax,     &MC::Ftd,   &MC::Eaf,    &MC::ThetaRear, &MC::Rresp,    &MC::ThetaResp,
    &MC::Pmax,        &MC::PmTwo,    &MC::KBOD,  &MC::ThetaBOD, &MC::Ks,      &MC::AOne,     &MC::EOne,
    &MC::ETwo,        &MC::EThree,   &MC::KSOD,  &MC::ThetaSOD, &MC::Ksus,    &MC::Ksed,     &MC::Ucrit,
    &MC::YBOD,        &MC::Un,       &MC::Ub,    &MC::NOne,   &MC::Knit,      &MC::ThetaNit, &MC::Ynit,
    &MC::Ksden,       &MC::NTwo,     &MC::Kden,  &MC::ThetaDen, &MC::Yp,      &MC::Up,       &MC::KPres,
    &MC::KPdep,       &MC::UPcrit,   &MC::Krel,  &MC::ThetaRel, &MC::Kads,    &MC::ThetaAds};
// Fifteen heavy-metal coefficients in file order. A xenobiotic file reads these first and then
// XenobioticFields, so type 2 has 15 + 19 = 34 positions. Ucrit is in this list and in
// NutrientFields because both types read it into the same member.
const std::vector<double MC::*> MetalFields = {&MC::Koc, &MC::Kw,    &MC::KsSediment, &MC::Focw, &MC::Focs,
                                               &MC::Dzf, &MC::Fdzds, &MC::Fbiot,      &MC::Mw,   &MC::RhoDs,
                                               &MC::Ps,  &MC::Ws,    &MC::Rs,         &MC::Rp,   &MC::Ucrit};
// Xenobiotic values after the metal ones; null marks the acid and the base flag.
const std::vector<double MC::*> XenobioticFields = {
    &MC::Kbw,  &MC::Kbs,  &MC::Khsw, &MC::Khss, &MC::ThetaB, &MC::AlphaL, &MC::Kpho, &MC::KH,  nullptr, nullptr,
    &MC::Pka,  &MC::Pkb,  &MC::Khac, &MC::Khne, &MC::Khal,   &MC::RG,     &MC::PHw,  &MC::PHs, &MC::Uwind};

// A water-quality file as lists of number tokens; labels carry no meaning to the reader, so the
// text gets a few words without digits between the sections only.
struct WQParts {
    // The type the checks compare against. Text writes header[0] instead, so a case that changes
    // only header[0] makes the file disagree with this field, as the file-type refusal cases do.
    int type = 0;
    // Seven tokens: type, node count, boundary count, upwinding, upwinding updating, theta and
    // tolerance. ExpectReadAsGiven checks positions 3 to 6, and a case that sets the counts to 999
    // and 0 still loads.
    std::vector<std::string> header;
    // One token per coefficient, in the order of the field lists; Text puts each on its own line.
    std::vector<std::string> coefficients;
    // Each row is a node number followed by six values.
    std::vector<std::vector<std::string>> nodes;
    // Each row is element number, node, position, stage code and discharge code. An inflow row
    // adds a row count and rows of a time in hours followed by its concentrations.
    std::vector<std::vector<std::string>> boundaries;

    // lineEnd is appended to every line, labels included, so "\r\n" yields a file with CR LF
    // throughout.
    std::string Text(const char* lineEnd = "\n") const
    {
        std::string t;
        // Each token is preceded by a tab, and the row ends with a space before the line end. The
        // writer's rows have the same shape, e.g. "\t10\t1.001 ... \t1.501 \n".
        const auto row = [&](const std::vector<std::string>& tokens) {
            for (const std::string& token : tokens) t += "\t" + token;
            t += std::string(" ") + lineEnd;
        };
        t += std::string(" WQ settings") + lineEnd;
        row(header);
        t += std::string(" coefficients") + lineEnd;
        // Only the number after " value = " carries digits, so the reader must skip the label text
        // before each coefficient.
        for (const std::string& c : coefficients) t += " value = " + c + lineEnd;
        t += std::string(" Node Information") + lineEnd;
        for (const auto& n : nodes) row(n);
        t += std::string(" Boundary Element Information") + lineEnd;
        for (const auto& b : boundaries) row(b);
        return t;
    }
};

// %.17g keeps enough significant digits for strtod to return the same double, so Value(Number(x))
// equals x for finite x. The exact EXPECT_EQ comparisons rely on this.
std::string Number(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// Any type other than 0 or 1 takes the 34 of the xenobiotic block: the 15 metal coefficients
// followed by 19 xenobiotic entries, the two flags included.
int CoefficientCount(int type)
{
    return type == 0 ? 41 : type == 1 ? 15 : 34;
}

// Distinct values everywhere, so that a value read into the wrong place shows.
WQParts Parts(int type)
{
    WQParts p;
    p.type = type;
    // The counts 5 and 4 match RiverText. Upwinding 0.3, updating 1, theta 0.6 and tolerance 2e-05
    // all lie inside what the reader accepts.
    p.header = {std::to_string(type), "5", "4", "0.3", "1", "0.6", "2e-05"};
    // Coefficient i is 1.5 * i + 0.125, e.g. index 8 is 12.125 and index 40 is 60.125. For type 2,
    // indices 23 and 24 are the acid and base flags. They get 1 and 0 because the reader refuses
    // any other flag.
    for (int i = 0; i < CoefficientCount(type); ++i)
        p.coefficients.push_back(type == 2 && (i == 23 || i == 24) ? (i == 23 ? "1" : "0") : Number(1.5 * i + 0.125));
    // Rows are numbered 10 to 50 in RiverText's order. Value k of the n-th node is n + 0.1k +
    // 0.001, so node 10 holds 1.001, 1.101, ... 1.501.
    for (int n = 1; n <= 5; ++n) {
        std::vector<std::string> row = {std::to_string(10 * n)};
        for (int k = 0; k < 6; ++k) row.push_back(Number(n + 0.1 * k + 0.001));
        p.nodes.push_back(row);
    }
    // A nutrient series row carries six concentrations; a metal or xenobiotic row carries three.
    const int values = type == 0 ? 6 : 3;
    // Appends a row count of 2 and rows at 0 h and 1.5 h. Concentration k at h hours is base + h +
    // 0.01k, so base 7 gives 7, 7.01, ... and then 8.5, 8.51, ...
    const auto series = [&](std::vector<std::string> row, double base) {
        row.push_back("2");
        for (double hours : {0.0, 1.5}) {
            row.push_back(Number(hours));
            for (int k = 0; k < values; ++k) row.push_back(Number(base + hours + 0.01 * k));
        }
        return row;
    };
    // Matches RiverText's four boundary elements. Element 1 (node 10, discharge code 1) and
    // element 2 (node 20, code 99) get series. Element 3 has codes 0 and 0 and nothing more.
    // Element 4 (node 50) has position 1 and stage code 1, and its trailing 7 is a row count. The
    // reader range-checks that count but stores no rows for it, so RowCount stays 0 and is written
    // back as 0.
    p.boundaries = {series({"1", "10", "-1", "0", "1"}, 7), series({"2", "20", "-1", "0", "99"}, 3),
                    {"3", "30", "-1", "0", "0"}, {"4", "50", "1", "1", "0", "7"}};
    return p;
}

// Expected values come from the same text the reader parses. A token that is not a number gives 0,
// as strtod does.
double Value(const std::string& token)
{
    return std::strtod(token.c_str(), nullptr);
}

FILE* WQStreamOver(const std::string& text)
{
    return StreamOver(text);
}

// Standard output is suppressed during the read. The reason for a refusal is fetched afterwards
// with WQReaderRefusal.
int ReadWQText(const std::string& text)
{
    QuietStdout quiet;
    return ReadWQFile(WQStreamOver(text));
}

// Captures what WriteWQFile sends to an open_memstream buffer and returns the writer's code
// through code when one is given.
std::string WriteWQText(int* code = nullptr)
{
    char* data = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    int result = 0;
    {
        QuietStdout quiet;
        result = WriteWQFile(f);
    }
    if (code) *code = result;
    // A null buffer gives an empty string. The buffer from open_memstream belongs to the caller,
    // so it is freed here.
    std::string text(data ? data : "", size);
    std::free(data);
    return text;
}

// What the engine holds of water quality beyond the node records: settings, coefficients and
// series (doubles as hex floats, so equal text means equal bits).
std::string WaterQualitySnapshot()
{
    std::string s;
    const auto real = [&](double v) {
        char b[64];
        std::snprintf(b, sizeof b, "%a ", v);
        s += b;
    };
    const ModelControl& mc = g_ModelControl;
    s += "type " + std::to_string(mc.WQFileType) + " on " + std::to_string(mc.WaterQualityOn) + "\n";
    // All three lists are walked whatever the type, so a coefficient left over from another type
    // still changes the snapshot. Null entries are the integer flags, which are added on the next
    // line.
    for (const auto* fields : {&NutrientFields, &MetalFields, &XenobioticFields})
        for (double MC::*f : *fields)
            if (f) real(mc.*f);
    s += " flags " + std::to_string(mc.Bacid) + std::to_string(mc.Bbase) + "\n";
    const EquationSystem& wq = g_EquationSystems[WaterQualitySystem];
    real(wq.Upwinding);
    real(wq.Theta);
    real(wq.Tolerance);
    s += std::to_string(wq.UpwindingUpdating) + "\n";
    // One entry per boundary element in list order, so a series that appears, disappears or
    // changes its row count shows.
    for (const BoundaryElementRecord* b = g_BoundaryElements; b; b = b->Next) {
        if (!b->WQHydrograph) {
            s += "no series\n";
            continue;
        }
        s += "series " + std::to_string(b->WQHydrograph->RowCount) + "\n";
        // Every stored entry of every column is written, not just RowCount rows, so leftover
        // storage also differs.
        for (const auto& column : b->WQHydrograph->Columns)
            for (double v : column) real(v);
        s += "\n";
    }
    return s;
}

// Every test starts with RiverText loaded and keeps snapshots of that model-only state. Refusal
// checks compare against them to show that a failed load left exactly this state.
class WQFileTest : public ModelFileTest {
protected:
    void SetUp() override
    {
        ModelFileTest::SetUp();
        ASSERT_EQ(ReadTextQuietly(RiverText), 0);
        modelOnly_ = EngineSnapshot();
        modelOnlyWQ_ = WaterQualitySnapshot();
    }
    void TearDown() override
    {
        // Water-quality state is released before the base teardown releases the model.
        ReleaseWaterQuality();
        ModelFileTest::TearDown();
    }

    // The engine holds the model as it was read and no water-quality state at all.
    void ExpectNoWaterQuality() const
    {
        EXPECT_EQ(EngineSnapshot(), modelOnly_);
        EXPECT_EQ(WaterQualitySnapshot(), modelOnlyWQ_);
        EXPECT_EQ(g_ModelControl.WaterQualityOn, 0);
    }

    // Taken once in SetUp. Reloading RiverText later in a test does not refresh them.
    std::string modelOnly_, modelOnlyWQ_;
};

// Every number of the parts is where the format puts it.
void ExpectReadAsGiven(const WQParts& p)
{
    const ModelControl& mc = g_ModelControl;
    const EquationSystem& wq = g_EquationSystems[WaterQualitySystem];
    EXPECT_EQ(mc.WQFileType, p.type);
    EXPECT_EQ(mc.WaterQualityOn, 1);
    // Header positions 3 to 6. Positions 1 and 2, the counts, have no stored counterpart checked
    // here.
    EXPECT_EQ(wq.Upwinding, Value(p.header[3]));
    EXPECT_EQ(wq.UpwindingUpdating, static_cast<int>(Value(p.header[4])));
    EXPECT_EQ(wq.Theta, Value(p.header[5]));
    EXPECT_EQ(wq.Tolerance, Value(p.header[6]));

    // A xenobiotic file starts with the metal coefficients, so its expected list is MetalFields
    // followed by XenobioticFields.
    std::vector<double MC::*> fields = p.type == 0 ? NutrientFields : MetalFields;
    if (p.type == 2) fields.insert(fields.end(), XenobioticFields.begin(), XenobioticFields.end());
    ASSERT_EQ(fields.size(), p.coefficients.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        // Null entries are the acid and base flags, which are ints and are checked below.
        if (!fields[i]) continue;
        EXPECT_EQ(mc.*fields[i], Value(p.coefficients[i])) << "coefficient " << i;
    }
    if (p.type == 2) {
        // Index 23 is 15 metal coefficients plus the ninth xenobiotic entry, and index 24 is the
        // tenth.
        EXPECT_EQ(mc.Bacid, static_cast<int>(Value(p.coefficients[23])));
        EXPECT_EQ(mc.Bbase, static_cast<int>(Value(p.coefficients[24])));
    }

    int row = 0;
    for (const NodeRecord* n = g_Nodes; n; n = n->Next, ++row) {
        // Nutrient values belong in WQValues and the other types' values in MetalValues. The array
        // of the other kind must stay 0, while the previous level and both WQUnknowns arrays hold
        // the file's value.
        const double* values = p.type == 0 ? n->WQValues : n->MetalValues;
        const double* previous = p.type == 0 ? n->PreviousWQValues : n->PreviousMetalValues;
        const double* other = p.type == 0 ? n->MetalValues : n->WQValues;
        for (int k = 0; k < 6; ++k) {
            const double v = Value(p.nodes[row][k + 1]);
            EXPECT_EQ(values[k], v);
            EXPECT_EQ(previous[k], v);
            EXPECT_EQ(n->WQUnknowns[k], v);
            EXPECT_EQ(n->PreviousWQUnknowns[k], v);
            EXPECT_EQ(other[k], 0.0);
        }
    }

    int index = 0;
    // Nutrient concentrations fill columns 1 to 6 and the other types fill columns 7 to 9; column
    // 0 is the time.
    const int first = p.type == 0 ? 1 : 7;
    const int values = p.type == 0 ? 6 : 3;
    for (const BoundaryElementRecord* b = g_BoundaryElements; b; b = b->Next, ++index) {
        const std::vector<std::string>& tokens = p.boundaries[index];
        const WQBoundaryHydrograph* h = b->WQHydrograph;
        // A boundary whose stage and discharge codes are both 0 gets no series object at all.
        if (b->StageCode == 0 && b->DischargeCode == 0) {
            EXPECT_EQ(h, nullptr);
            continue;
        }
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->Node, b->Node());
        // Only a discharge boundary (stage code 0 with discharge code 1 or 99) keeps its rows.
        // Others, such as element 4, have a series of 0 rows.
        const bool inflow = b->StageCode == 0 && (b->DischargeCode == 1 || b->DischargeCode == 99);
        const int rows = inflow ? static_cast<int>(Value(tokens[5])) : 0;
        ASSERT_EQ(h->RowCount, rows);
        for (int r = 0; r < rows; ++r) {
            // Six tokens lead a row: element, node, position, two codes and the row count. Each
            // series row then takes values + 1 tokens. For example, nutrient row 2 of element 1
            // starts at token 6 + 7 = 13.
            const size_t at = 6 + static_cast<size_t>(r) * (values + 1);
            // Times are read in hours and stored in seconds, so 1.5 h becomes 5400 s.
            EXPECT_EQ(h->Columns[0][r], Value(tokens[at]) * 3600);
            for (int c = 1; c < WQBoundaryHydrographColumns; ++c) {
                const bool carried = c >= first && c < first + values;
                // Columns outside the type's range must stay 0.
                EXPECT_EQ(h->Columns[c][r], carried ? Value(tokens[at + 1 + c - first]) : 0.0) << c;
            }
        }
    }
}

TEST_F(WQFileTest, EachTypeReadsByPositionAndWritesBackTheSameFile)
{
    for (int type : {WQNutrients, WQHeavyMetals, WQXenobiotics}) {
        SCOPED_TRACE(type);
        const WQParts parts = Parts(type);
        // The cycle is read, write, read, write. Equal bytes from the two writes show that the
        // written text reads back to the same state.
        ASSERT_EQ(ReadWQText(parts.Text()), 0) << WQReaderRefusal();
        ExpectReadAsGiven(parts);

        int code = -2;
        const std::string written = WriteWQText(&code);
        ASSERT_EQ(code, 0);
        // The writer emits LF only, whatever line ends it was given.
        EXPECT_EQ(written.find('\r'), std::string::npos);
        ASSERT_EQ(ReadWQText(written), 0) << WQReaderRefusal();
        EXPECT_EQ(WriteWQText(), written);

        // CR LF line ends read the same.
        ASSERT_EQ(ReadWQText(parts.Text("\r\n")), 0);
        EXPECT_EQ(WriteWQText(), written);

        // A comma-decimal locale changes no value read and no byte written.
        CommaLocale locale;
        // Runs only when a comma-decimal locale could be made active here.
        if (locale.Active()) {
            ASSERT_EQ(ReadWQText(written), 0);
            code = -2;
            EXPECT_EQ(WriteWQText(&code), written);
            EXPECT_EQ(code, 0);
        }
    }
}

// A heavy-metal or xenobiotic file whose mole weight, dry sediment density or porosity is not
// above 0 cannot be run (the kinetics divide by them), but it reads and writes back like any.
TEST_F(WQFileTest, FilesThatCannotBeRunStillReadAndWriteBack)
{
    // Indices count within the metal block, which also opens a xenobiotic file, so 8, 9 and 10
    // name the same fields for both types.
    const struct {
        int type;
        size_t coefficient;   // Mw 8, RhoDs 9, Ps 10
        const char* value;
        const char* name;
    } cases[] = {
        {WQHeavyMetals, 8, "0", "Mw"},    {WQHeavyMetals, 9, "-250", "RhoDs"}, {WQHeavyMetals, 10, "0", "Ps"},
        {WQXenobiotics, 8, "-1", "Mw"},   {WQXenobiotics, 10, "0", "Ps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WQParts parts = Parts(c.type);
        parts.coefficients[c.coefficient] = c.value;
        ASSERT_EQ(ReadWQText(parts.Text()), 0) << WQReaderRefusal();
        ExpectReadAsGiven(parts);
        // Starting at 1 shows that FindUnrunnableWQCoefficient stored the offending value, which
        // may itself be 0.
        double value = 1;
        EXPECT_STREQ(FindUnrunnableWQCoefficient(&value), c.name);
        EXPECT_EQ(value, Value(c.value));
        int code = -2;
        const std::string written = WriteWQText(&code);
        ASSERT_EQ(code, 0);
        ASSERT_EQ(ReadWQText(written), 0) << WQReaderRefusal();
        EXPECT_EQ(WriteWQText(), written);
    }
}

TEST_F(WQFileTest, WrittenLinesCarryTheFormatsLabelsAndBytes)
{
    struct Case {
        int type;
        // These are fragments to be found anywhere in the output, not whole lines. Element 4's
        // row, for instance, is written with row count 0 although Parts gives 7.
        std::vector<std::string> lines;
    } cases[] = {
        {WQNutrients,
         {" WQ File Type = 0\n\n Number of WQ Nodes = 5\n Number of WQ Boundary Elements = 4\n\n",
          "WQ Upwinding Coefficient = 0.3\n WQ Upwinding Updating = 1\n WQ Theta = 0.6\n WQ Tolerance = 2e-05\n\n",
          " Temperature : latitude(phi_latitude) = 0.125\n",
          " Oxygen Processes : Production / respiration equation order(pm'two') = 12.125\n",
          " Phosphorus processes : Temperature coefficient for formation(Theta_ads) = 60.125\n",
          "\n \tNode #\tDO (mg/L)\tAmmonia (mg/L)\tNitrate (mg/L)\tBOD (mg/L)\tOP (mg/L)\tPP (mg/L)\n\n",
          "\t10\t1.001\t1.101\t1.201\t1.301\t1.401\t1.501 \n",
          "\n \tBoundary Element Information \n\n \tBoundary Element #\tNode #\tBoundary condition codes\n\n",
          "\t1\t10\t-1\t0\t1\t2 \n\t0\t7\t7.01\t7.02\t7.03\t7.04\t7.05 \n\t1.5\t8.5\t8.51\t8.52\t8.53\t8.54\t8.55 \n \n \n",
          "\t3\t30\t-1\t0\t0 \n", "\t4\t50\t1\t1\t0\t0 \n \n \n"}},
        {WQHeavyMetals,
         {" Density of dry sediment (rho_ds) =  13.625\n",
          " Critical current velocity for sediment resuspension (Ucrit) =  21.125\n",
          "\n \tNode #\tCds (mg/L)\tCaw (mg/L)\tCss (mg/L)\tCds (g/m\xB2)\tCas (g/m\xB2)\tMs (g/m\xB2)\n\n",
          "\t2\t20\t-1\t0\t99\t2 \n\t0\t3\t3.01\t3.02 \n"}},
        {WQXenobiotics,
         {" Arrhenius temperature coefficient for biodegradation(Theta_B)  28.625\n",
          " Is the compound an acid[zero or one](bacid) =   1\n",
          " Is the compound a base[zero or one](bbase) =   0\n",
          " Universal gas constant(RG) =  45.125\n\n pH water(pHw) =  46.625\n",
          " Wind velocity(Uwind) =  49.625\n\n \tNode Information \n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(ReadWQText(Parts(c.type).Text()), 0) << WQReaderRefusal();
        const std::string written = WriteWQText();
        for (const std::string& line : c.lines) EXPECT_NE(written.find(line), std::string::npos) << line;
    }
}

TEST_F(WQFileTest, LoadCasesAndRefusals)
{
    struct Case {
        const char* name;
        int type;
        // Applied to a fresh Parts of the case's type before it is read.
        std::function<void(WQParts&)> change;
        // Reader code expected. 0 means the load succeeds and check runs.
        int code;
        const char* message;   // part of the refusal's line
        // Null for refusals, whose state is compared against the model-only snapshots instead.
        std::function<void()> check;
    };
    // Cuts element 1's row to its five leading tokens and appends only a row count, with no rows
    // after it. A count of 0 is a valid file, while -1 and 100001 are refused from the count
    // alone.
    const auto inflowRows = [](int rows) {
        return [rows](WQParts& p) {
            p.boundaries[0].resize(5);
            p.boundaries[0].push_back(std::to_string(rows));
        };
    };
    // "positions compare as whole numbers": -1.7 is accepted against the model's position -1.
    // "fewer node rows": with node row 5 missing, the reader takes the leading 1 of the first
    // boundary row as the fifth node number, which is why the message names node 1. "infinite in
    // seconds": 1e308 h times 3600 overflows, so the time range (±1e13 s) refuses it.
    const Case cases[] = {
        {"heavy metals with a boundary of codes 0 and 0", WQHeavyMetals, [](WQParts&) {}, 0, "",
         [] { EXPECT_EQ(g_BoundaryElementBlock[2].WQHydrograph, nullptr); }},
        {"theta 2 is stored as 1", WQNutrients, [](WQParts& p) { p.header[5] = "2"; }, 0, "",
         [] { EXPECT_EQ(g_EquationSystems[WaterQualitySystem].Theta, 1.0); }},
        {"theta below 0 is stored as 0", WQNutrients, [](WQParts& p) { p.header[5] = "-0.5"; }, 0, "",
         [] { EXPECT_EQ(g_EquationSystems[WaterQualitySystem].Theta, 0.0); }},
        {"positions compare as whole numbers", WQNutrients, [](WQParts& p) { p.boundaries[0][2] = "-1.7"; }, 0, "",
         [] {}},
        {"an inflow series without rows", WQNutrients, inflowRows(0), 0, "",
         [] { EXPECT_EQ(g_BoundaryElementBlock[0].WQHydrograph->RowCount, 0); }},
        {"the header's counts are for people", WQNutrients,
         [](WQParts& p) {
             // The reader does not hold the file to these counts: 999 nodes and 0 boundary
             // elements against a model of 5 and 4 still load.
             p.header[1] = "999";
             p.header[2] = "0";
         },
         0, "", [] {}},
        {"second boundary row names another node", WQNutrients, [](WQParts& p) { p.boundaries[1][1] = "30"; }, 2,
         "WQ boundary row 2 gives node 30 where the model's boundary element 2 is at node 20", nullptr},
        {"another boundary element number", WQNutrients, [](WQParts& p) { p.boundaries[0][0] = "9"; }, 1,
         "WQ boundary row 1 gives boundary element 9 where the model has 1", nullptr},
        {"another position", WQHeavyMetals, [](WQParts& p) { p.boundaries[3][2] = "-1"; }, 3,
         "WQ boundary row 4 gives position -1 where the model's boundary element 4 has 1", nullptr},
        {"another stage code", WQNutrients, [](WQParts& p) { p.boundaries[3][3] = "2"; }, 4,
         "WQ boundary row 4 gives stage code 2 where the model's boundary element 4 has 1", nullptr},
        {"another discharge code", WQXenobiotics, [](WQParts& p) { p.boundaries[1][4] = "1"; }, 5,
         "WQ boundary row 2 gives discharge code 1 where the model's boundary element 2 has 99", nullptr},
        {"a node row numbered 0", WQNutrients, [](WQParts& p) { p.nodes[0][0] = "0"; }, 6,
         "WQ node row 1 gives node 0 where the model has node 10", nullptr},
        {"node rows out of order", WQHeavyMetals, [](WQParts& p) { std::swap(p.nodes[1][0], p.nodes[2][0]); }, 6,
         "WQ node row 2 gives node 30 where the model has node 20", nullptr},
        {"file ends in the node rows", WQNutrients,
         [](WQParts& p) {
             // Without node row 5 and any boundary rows, the text ends inside node row 5.
             p.nodes.pop_back();
             p.boundaries.clear();
         },
         7, "File ends early in the WQ node row 5", nullptr},
        {"file ends before the flags", WQXenobiotics,
         [](WQParts& p) {
             // Keeping 23 coefficients ends a xenobiotic file just before the acid flag at index
             // 23.
             p.coefficients.resize(23);
             p.nodes.clear();
             p.boundaries.clear();
         },
         7, "File ends early in the WQ header", nullptr},
        {"a value too large for a double", WQNutrients, [](WQParts& p) { p.nodes[3][4] = "1e400"; }, 9,
         "Number 1e400 out of range in the WQ node row 4", nullptr},
        {"a node number too large for an int", WQNutrients, [](WQParts& p) { p.nodes[2][0] = "3e10"; }, 10,
         "Integer 3e10 out of range in the WQ node row 3", nullptr},
        {"WQ File Type 3", WQNutrients, [](WQParts& p) { p.header[0] = "3"; }, 11, "WQ File Type 3 is not 0, 1 or 2",
         nullptr},
        {"negative WQ File Type", WQNutrients, [](WQParts& p) { p.header[0] = "-1"; }, 11,
         "WQ File Type -1 is not 0, 1 or 2", nullptr},
        {"acid flag 2", WQXenobiotics, [](WQParts& p) { p.coefficients[23] = "2"; }, 12,
         "The acid flag 2 is not 0 or 1", nullptr},
        {"base flag -1", WQXenobiotics, [](WQParts& p) { p.coefficients[24] = "-1"; }, 12,
         "The base flag -1 is not 0 or 1", nullptr},
        {"tolerance 0", WQNutrients, [](WQParts& p) { p.header[6] = "0"; }, 13, "WQ Tolerance 0 is not above 0",
         nullptr},
        {"negative tolerance", WQHeavyMetals, [](WQParts& p) { p.header[6] = "-1e-5"; }, 13,
         "WQ Tolerance -1e-05 is not above 0", nullptr},
        {"more rows than a series holds", WQNutrients, inflowRows(100001), 29,
         "The WQ series of boundary element 1 has 100001 rows: not between 0 and 100000", nullptr},
        {"a negative row count", WQNutrients, inflowRows(-1), 29,
         "The WQ series of boundary element 1 has -1 rows: not between 0 and 100000", nullptr},
        {"fewer node rows than the model has nodes", WQNutrients, [](WQParts& p) { p.nodes.pop_back(); }, 14,
         "The WQ file has 4 node rows and the model 5 nodes: WQ node row 5 gives node 1, the number of its first "
         "boundary row",
         nullptr},
        {"series times that are equal", WQNutrients, [](WQParts& p) { p.boundaries[0][13] = "0"; }, 41,
         "The times of the WQ series of boundary element 1 do not increase: row 1 is at 0 h and row 2 at 0 h", nullptr},
        {"series times reversed", WQHeavyMetals,
         [](WQParts& p) {
             // Element 2 is a metal series with a stride of 4 tokens, so row 1's time is token 6
             // and row 2's is token 10. These two lines make the times 1.5 h and then 0 h.
             p.boundaries[1][6] = "1.5";
             p.boundaries[1][10] = "0";
         },
         41, "The times of the WQ series of boundary element 2 do not increase: row 1 is at 1.5 h and row 2 at 0 h",
         nullptr},
        {"a series time that is infinite in seconds", WQNutrients, [](WQParts& p) { p.boundaries[0][13] = "1e308"; },
         37, "Number 1e308 in the WQ series of boundary element 1 is out of range (time from -1e13 to 1e13 s)",
         nullptr},
        {"a row count out of range where no rows are read", WQNutrients,
         [](WQParts& p) { p.boundaries[3][5] = "200000"; }, 29, "The WQ series of boundary element 4 has 200000 rows",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A load over an earlier one: a refusal leaves none of either behind.
        ASSERT_EQ(ReadWQText(Parts(WQXenobiotics).Text()), 0);
        WQParts parts = Parts(c.type);
        c.change(parts);
        const int code = ReadWQText(parts.Text());
        EXPECT_EQ(code, c.code) << WQReaderRefusal();
        if (c.code == 0) {
            EXPECT_EQ(g_ModelControl.WaterQualityOn, 1);
            EXPECT_STREQ(WQReaderRefusal(), "");
            if (c.check) c.check();
            continue;
        }
        // rfind at position 0 is a prefix test: the refusal line must start with the expected
        // message.
        EXPECT_EQ(std::string(WQReaderRefusal()).rfind(c.message, 0), 0u) << WQReaderRefusal();
        // The slopes of the earlier load's initialisation are model state, not water quality.
        for (NodeRecord& n : g_NodeBlock) n.SurfaceSlope = 0;
        ExpectNoWaterQuality();
    }
}

TEST_F(WQFileTest, FilesThatCannotBeReadLeaveNoWaterQuality)
{
    // The process id keeps concurrent test runs from sharing the folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("wq-files-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    struct Case {
        const char* name;
        std::filesystem::path path;
        int code;
        std::string message;
    } cases[] = {
        {"missing file", folder / "missing.nu", -1, "Unable to open that file"},
        {"a folder", folder, 35, folder.string() + " is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good load comes first, so the failed load must also clear water quality that was
        // already there.
        ASSERT_EQ(ReadWQText(Parts(WQNutrients).Text()), 0);
        int code = 0;
        {
            QuietStdout quiet;
            code = LoadWQFile(c.path);
        }
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(WQReaderRefusal(), c.message);
        for (NodeRecord& n : g_NodeBlock) n.SurfaceSlope = 0;
        ExpectNoWaterQuality();
    }

    // A file needs a model to belong to.
    const std::filesystem::path file = folder / "river.nu";
    {
        // These bytes are valid for RiverText, so the load below succeeds until the model is
        // released.
        FILE* f = std::fopen(file.c_str(), "wb");
        const std::string text = Parts(WQNutrients).Text();
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    {
        QuietStdout quiet;
        EXPECT_EQ(LoadWQFile(file), 0);
        // With the model released and defaults set, the same file is refused with code 34.
        ReleaseModel();
        SetModelDefaults();
        EXPECT_EQ(LoadWQFile(file), 34);
    }
    EXPECT_STREQ(WQReaderRefusal(), "No model is loaded to take the water-quality data");
    EXPECT_EQ(g_ModelControl.WaterQualityOn, 0);
    std::filesystem::remove_all(folder);
}

TEST_F(WQFileTest, TheWriterRefusesWhatItCannotWriteWhole)
{
    ASSERT_EQ(ReadWQText(Parts(WQNutrients).Text()), 0);
    const std::string good = WriteWQText();

    // A value that is not a finite number writes nothing.
    g_NodeBlock[2].WQValues[4] = std::nan("");
    int code = -2;
    // Code 1 comes with no bytes at all in the stream.
    EXPECT_EQ(WriteWQText(&code), "");
    EXPECT_EQ(code, 1);
    g_NodeBlock[2].WQValues[4] = 1;
    // Column 3, row 2 of element 2's series: an infinite concentration is refused the same way.
    g_BoundaryElementBlock[1].WQHydrograph->Columns[3][1] = HUGE_VAL;
    EXPECT_EQ(WriteWQText(&code), "");
    EXPECT_EQ(code, 1);
    // Reloading the earlier output undoes both changes.
    ASSERT_EQ(ReadWQText(good), 0);

    // A write error is reported.
    if (FILE* full = std::fopen("/dev/full", "wb")) {
        QuietStdout quiet;
        EXPECT_EQ(WriteWQFile(full), 3);
    }

    // An inflow without a series yet writes no rows and reads back as a series without rows.
    delete g_BoundaryElementBlock[0].WQHydrograph;
    g_BoundaryElementBlock[0].WQHydrograph = nullptr;
    const std::string text = WriteWQText(&code);
    ASSERT_EQ(code, 0);
    // Element 1's row ends with row count 0 and the two blank separator lines, and element 2's row
    // follows.
    EXPECT_NE(text.find("\t1\t10\t-1\t0\t1\t0 \n \n \n\t2\t20"), std::string::npos);
    ASSERT_EQ(ReadWQText(text), 0);
    ASSERT_NE(g_BoundaryElementBlock[0].WQHydrograph, nullptr);
    EXPECT_EQ(g_BoundaryElementBlock[0].WQHydrograph->RowCount, 0);
    EXPECT_EQ(WriteWQText(), text);
}

// States the water-quality reader would refuse: the writer refuses each with one line that
// names the record, the field and the range; a save leaves the file at its path as it was and
// nothing beside it, and a stream gets nothing.
TEST_F(WQFileTest, TheWriterRefusesWhatTheReaderWouldRefuse)
{
    struct Case {
        const char* name;
        int type;
        std::function<void()> change;
        int code;
        const char* line;
    };
    const auto inflowSeries = [] { return g_BoundaryElementBlock[0].WQHydrograph; };  // node 10, rows at 0 and 1.5 h
    const auto lateralSeries = [] { return g_BoundaryElementBlock[1].WQHydrograph; };
    // Values that are not finite give WriteNotFinite, and values outside the reader's ranges give
    // WriteRefused. Each line ends in ": water-quality file not written".
    const Case cases[] = {
        {"a node value that is no number", WQNutrients, [] { g_NodeBlock[2].WQValues[3] = std::nan(""); },
         WriteNotFinite,
         "Number nan (BOD) in the WQ node row of node 30 is out of range (number from -1.79769e+308 to "
         "1.79769e+308): water-quality file not written"},
        {"an infinite bed sediment mass", WQHeavyMetals, [] { g_NodeBlock[4].MetalValues[5] = HUGE_VAL; },
         WriteNotFinite,
         "Number inf (Ms) in the WQ node row of node 50 is out of range (number from -1.79769e+308 to "
         "1.79769e+308): water-quality file not written"},
        {"a concentration of a series that is no number", WQXenobiotics,
         [&] { inflowSeries()->Columns[8][1] = -HUGE_VAL; }, WriteNotFinite,
         "Number -inf (Caw of row 2) in the WQ series of boundary element 1 is out of range (number from "
         "-1.79769e+308 to 1.79769e+308): water-quality file not written"},
        {"a coefficient that is no number", WQXenobiotics, [] { g_ModelControl.Kpho = std::nan(""); }, WriteNotFinite,
         "Number nan (kpho) in the WQ header is out of range (number from -1.79769e+308 to 1.79769e+308): "
         "water-quality file not written"},
        {"a theta that is no number", WQNutrients, [] { g_EquationSystems[WaterQualitySystem].Theta = std::nan(""); },
         WriteNotFinite,
         "Number nan (WQ Theta) in the WQ header is out of range (number from -1.79769e+308 to 1.79769e+308): "
         "water-quality file not written"},
        {"tolerance 0", WQNutrients, [] { g_EquationSystems[WaterQualitySystem].Tolerance = 0; }, WriteRefused,
         "WQ Tolerance 0 is not above 0: water-quality file not written"},
        {"a negative tolerance", WQHeavyMetals, [] { g_EquationSystems[WaterQualitySystem].Tolerance = -1e-6; },
         WriteRefused, "WQ Tolerance -1e-06 is not above 0: water-quality file not written"},
        {"acid flag 2", WQXenobiotics, [] { g_ModelControl.Bacid = 2; }, WriteRefused,
         "Number 2 (bacid) in the WQ header is out of range (flag from 0 to 1): water-quality file not written"},
        {"base flag -1", WQXenobiotics, [] { g_ModelControl.Bbase = -1; }, WriteRefused,
         "Number -1 (bbase) in the WQ header is out of range (flag from 0 to 1): water-quality file not written"},
        {"WQ File Type 3", WQNutrients, [] { g_ModelControl.WQFileType = 3; }, WriteRefused,
         "WQ File Type 3 is not 0, 1 or 2: water-quality file not written"},
        {"a series time that its written digits carry beyond 1e13 s", WQNutrients,
         [&] { inflowSeries()->Columns[0][1] = 1e13; }, WriteRefused,
         "Number 2777777777.78 (time of row 2) in the WQ series of boundary element 1 is out of range (time from "
         "-1e+13 to 1e+13 s): water-quality file not written"},
        {"series times that their written digits make equal", WQHeavyMetals,
         [&] {
             // The two times differ by one part in 1e14, so both are written as 1 h. The reader
             // would refuse them as not increasing, so the writer refuses them first.
             lateralSeries()->Columns[0][0] = 3600;
             lateralSeries()->Columns[0][1] = 3600 * (1 + 1e-14);
         },
         WriteRefused,
         "The times of the WQ series of boundary element 2 do not increase: row 1 is at 1 h and row 2 at 1 h: "
         "water-quality file not written"},
        {"series times reversed", WQNutrients, [&] { inflowSeries()->Columns[0][1] = -1800; }, WriteRefused,
         "The times of the WQ series of boundary element 1 do not increase: row 1 is at 0 h and row 2 at -0.5 h: "
         "water-quality file not written"},
        {"more rows than a series holds", WQNutrients, [&] { inflowSeries()->RowCount = MaxSeriesEntries + 1; },
         WriteRefused,
         "The WQ series of boundary element 1 has 100001 rows, not from 0 to 100000: water-quality file not written"},
        {"a negative row count", WQXenobiotics, [&] { lateralSeries()->RowCount = -1; }, WriteRefused,
         "The WQ series of boundary element 2 has -1 rows, not from 0 to 100000: water-quality file not written"},
        {"a position read back as another whole number", WQNutrients,
         [] { g_BoundaryElementBlock[3].Position = 0.99999999999999989; }, WriteRefused,
         "Position 0.99999999999999989 of boundary element 4 would be read back as 1, another whole number: "
         "water-quality file not written"},
    };
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("wq-refused-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path target = folder / "river.wq";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The model is reloaded per case because some changes, such as a boundary's Position,
        // alter model state.
        ASSERT_EQ(ReadTextQuietly(RiverText), 0);
        ASSERT_EQ(ReadWQText(Parts(c.type).Text()), 0) << WQReaderRefusal();
        c.change();
        {
            // Known bytes at the target show whether a refused save touched it.
            FILE* f = std::fopen(target.c_str(), "wb");
            std::fputs("previous contents", f);
            std::fclose(f);
        }
        int code = -2;
        {
            QuietStdout quiet;
            code = SaveWQFile(target);
        }
        EXPECT_EQ(code, c.code);
        EXPECT_STREQ(LastWriteFailure(), c.line);
        EXPECT_EQ(ReadBytes(target.string()), "previous contents");
        int files = 0;
        // Counts entries other than the target, so a temporary file left beside it fails the
        // check.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.path() != target;
        EXPECT_EQ(files, 0);
        // A stream write refuses with the same code and gets no bytes.
        EXPECT_EQ(WriteWQText(&code), "");
        EXPECT_EQ(code, c.code);
    }
    std::filesystem::remove_all(folder);
}

// The water-quality data of the example and test files with their models, perturbed at random
// (seeded): settings, coefficients, flags, node values, series times and concentrations, row
// counts, the type and the positions of boundary elements set near and beyond the ends of their
// ranges, to values that are no number, or to times that their written digits make equal or
// reverse. Whenever the writer accepts, the reader loads what it wrote; whenever it refuses, it
// writes nothing and its line tells why.
TEST_F(WQFileTest, PerturbedDataAreWrittenOnlyAsTheReaderLoadsThem)
{
    // The iteration count can be raised through this environment variable; an unset or empty one
    // keeps 300.
    const char* const given = std::getenv("VASQUIL_WQ_PROPERTY_ITERATIONS");
    const int iterations = given && *given ? std::atoi(given) : 300;
    const std::string examples = std::string(VASQUIL_SOURCE_DIR) + "/examples/";
    const struct {
        std::string model, waterQuality;
    } pairs[] = {
        {examples + "sample-river.vqx", examples + "sample-river.nu"},
        {examples + "sample-network.vqx", examples + "sample-network.hm"},
        {examples + "sample-network.vqx", FixturePath("sample-network.xe")},
        {FixturePath("steady-channel.vqx"), FixturePath("tracer.hm")},
        {FixturePath("steady-channel.vqx"), FixturePath("tracer.xe")},
    };
    constexpr double Largest = std::numeric_limits<double>::max();
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.waterQuality);
        const std::string modelText = ReadBytes(pair.model), waterQualityText = ReadBytes(pair.waterQuality);
        // Every pair uses the same seed, so a failure reproduces from the pair and the iteration.
        std::mt19937 random(20250611u);
        const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        // Candidates are zeros of both signs, subnormals, the largest doubles, infinities and NaN,
        // and a value 1e-13 relative from the current one that tests how many digits the writer
        // keeps.
        const auto number = [&](double now) {
            const double candidates[] = {0.0,      -0.0,  1e-320, -1e-320, 1.0,      -2.5,         now * (1 + 1e-13),
                                         -now,     1e300, -1e300, Largest, -Largest, std::nan(""), HUGE_VAL,
                                         -HUGE_VAL};
            return candidates[pick(std::size(candidates))];
        };
        // Candidates sit around the previous row's time (equal, barely above, one below), just
        // below the current time, and around the ±1e13 s limit. NaN, infinity and a whole number
        // of hours from 0 to 999 complete them.
        const auto time = [&](double before, double now) {
            const double candidates[] = {before,
                                         before * (1 + 1e-14) + 1e-300,
                                         before - 1,
                                         now * (1 - 1e-15),
                                         1e13,
                                         1e13 * (1 - 1e-13),
                                         1e13 * (1 + 1e-12),
                                         -1e13,
                                         -1e13 * (1 + 1e-12),
                                         std::nan(""),
                                         HUGE_VAL,
                                         3600.0 * pick(1000)};
            return candidates[pick(std::size(candidates))];
        };
        int accepted = 0, refused = 0;
        std::vector<std::string> failures;
        // Collection stops after ten failures so the report stays readable.
        for (int i = 0; i < iterations && failures.size() < 10; ++i) {
            // Both files are reloaded from their text, so changes never accumulate across
            // iterations.
            ASSERT_EQ(ReadTextQuietly(modelText), 0) << ModelReaderRefusal();
            ASSERT_EQ(ReadWQText(waterQualityText), 0) << WQReaderRefusal();
            ModelControl& mc = g_ModelControl;
            EquationSystem& wq = g_EquationSystems[WaterQualitySystem];
            std::vector<BoundaryElementRecord*> series;
            // Only series that have rows can be targets, so case 6 always has a row to index.
            for (BoundaryElementRecord& b : g_BoundaryElementBlock)
                if (b.WQHydrograph && b.WQHydrograph->RowCount > 0) series.push_back(&b);
            std::string done;
            // One to three changes per iteration.
            for (int change = 1 + pick(3); change > 0; --change) {
                // Read before each change, so once case 4 has changed WQFileType, later changes
                // follow the new type.
                const int type = mc.WQFileType;
                // Cases 6 and 7 need a series; without one only 0 to 5 are drawn.
                switch (pick(series.empty() ? 6 : 8)) {
                case 0: {
                    const WQSettingLine& line = WQSettingLines()[static_cast<size_t>(pick(WQSettingCount))];
                    if (line.real) wq.*line.real = number(wq.*line.real);
                    else wq.*line.integer = pick(5) - 2;
                    done += std::string(line.key).substr(1) + "; ";
                    break;
                }
                case 1: {
                    const WQCoefficientLines lines = WQCoefficientLinesOf(type);
                    // A type with no coefficient lines, such as one set by case 4, skips this
                    // change.
                    if (lines.count == 0) break;
                    const auto part = lines.parts[pick(lines.count)];
                    const WQCoefficientLine& line = part[static_cast<size_t>(pick(static_cast<int>(part.size())))];
                    if (line.real) mc.*line.real = number(mc.*line.real);
                    else mc.*line.flag = pick(4) - 1;
                    done += std::string(WQCoefficientSymbol(line)) + "; ";
                    break;
                }
                case 2:
                case 3: {
                    NodeRecord& n = g_NodeBlock[static_cast<size_t>(pick(mc.NodeCount))];
                    // The same arrays the reader fills for this type.
                    double& v = (type == WQNutrients ? n.WQValues : n.MetalValues)[pick(6)];
                    v = number(v);
                    done += "node " + std::to_string(n.Number) + "; ";
                    break;
                }
                case 4:
                    // Gives -1 to 3, so two of the five picks are neither 0, 1 nor 2.
                    mc.WQFileType = pick(5) - 1;
                    done += "type; ";
                    break;
                case 5: {
                    BoundaryElementRecord& b =
                        g_BoundaryElementBlock[static_cast<size_t>(pick(mc.BoundaryElementCount))];
                    // Fractions near and beyond ±1, including 0.99999999999999989, which the
                    // writer refuses in the case above.
                    const double positions[] = {0.99999999999999989, -0.99999999999999989, 1.5, -1.0000000000001};
                    b.Position = positions[pick(4)];
                    done += "position; ";
                    break;
                }
                case 6: {
                    WQBoundaryHydrograph& h =
                        *series[static_cast<size_t>(pick(static_cast<int>(series.size())))]->WQHydrograph;
                    // Indexing by stored rows keeps r in bounds even after an earlier change set
                    // RowCount to -1 or past the stored rows.
                    const int r = pick(static_cast<int>(h.Columns[0].size()));  // a row count changed before
                    // Xenobiotic series are listed with the metal columns, since both types fill
                    // the same three concentration columns.
                    const auto columns = WQSeriesColumnsOf(type == WQNutrients ? WQNutrients : WQHeavyMetals);
                    const WQSeriesColumn& c = columns[static_cast<size_t>(pick(static_cast<int>(columns.size())))];
                    double& v = h.Columns[c.column][r];
                    // Times change relative to the previous row, so neighbours become equal,
                    // reversed or nearly equal. The first row uses its own time as the earlier
                    // one.
                    v = c.quantity == WQSeriesTime ? time(r > 0 ? h.Columns[0][r - 1] : v, v) : number(v);
                    done += std::string("series ") + c.name + "; ";
                    break;
                }
                default: {
                    WQBoundaryHydrograph& h =
                        *series[static_cast<size_t>(pick(static_cast<int>(series.size())))]->WQHydrograph;
                    // -1 and MaxSeriesEntries + 1 lie just outside 0 to MaxSeriesEntries; the
                    // other three counts are in range.
                    const int counts[] = {-1, 0, h.RowCount - 1, h.RowCount + 1, MaxSeriesEntries + 1};
                    h.RowCount = counts[pick(5)];
                    done += "row count; ";
                    break;
                }
                }
            }
            int code = -2;
            const std::string written = WriteWQText(&code);
            if (code != WriteOk) {
                ++refused;
                // A refusal must leave the text empty, use one of the three refusal codes and set
                // a failure line.
                if (!written.empty() || (code != WriteNotFinite && code != WriteRefused && code != WriteIncomplete) ||
                    LastWriteFailure()[0] == '\0')
                    failures.push_back("iteration " + std::to_string(i) + " (" + done + "): refused with code " +
                                       std::to_string(code) + ", " + std::to_string(written.size()) + " bytes and '" +
                                       LastWriteFailure() + "'");
                continue;
            }
            ++accepted;
            // Every accepted write must load again.
            if (const int read = ReadWQText(written); read != WQReadOk)
                failures.push_back("iteration " + std::to_string(i) + " (" + done +
                                   "): the written file is refused: " + WQReaderRefusal() + "\n" + written);
        }
        for (const std::string& f : failures) ADD_FAILURE() << f;
        // Each outcome must happen on more than a tenth of the iterations, so the perturbations
        // reach both paths.
        EXPECT_GT(accepted, iterations / 10);
        EXPECT_GT(refused, iterations / 10);
    }
}

TEST_F(WQFileTest, SavingReplacesTheFileOnlyWithAWholeOne)
{
    ASSERT_EQ(ReadWQText(Parts(WQHeavyMetals).Text()), 0);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("wq-save-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path target = folder / "river.hm";
    {
        FILE* f = std::fopen(target.c_str(), "wb");
        std::fputs("previous contents", f);
        std::fclose(f);
    }
    const auto leftovers = [&] {
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.path() != target;
        return files;
    };

    // NaN in the first metal value of node 10 makes the save fail with code 1 and leave the old
    // bytes.
    g_NodeBlock[0].MetalValues[0] = std::nan("");
    int code = 0;
    {
        QuietStdout quiet;
        code = SaveWQFile(target);
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(ReadBytes(target.string()), "previous contents");
    EXPECT_EQ(leftovers(), 0);

    g_NodeBlock[0].MetalValues[0] = 2;
    {
        QuietStdout quiet;
        code = SaveWQFile(target);
    }
    EXPECT_EQ(code, 0);
    // A successful save holds exactly what a stream write produces.
    EXPECT_EQ(ReadBytes(target.string()), WriteWQText());
    EXPECT_EQ(leftovers(), 0);

    {
        QuietStdout quiet;
        // A path inside a folder that does not exist gives -1.
        EXPECT_EQ(SaveWQFile(folder / "no-such-folder" / "river.hm"), -1);
    }
    std::filesystem::remove_all(folder);
}

// Seeded mutants of the three types (bytes, tokens, ranges, lines out of order): each is read
// or refused with a listed code, a refusal leaves no water quality, and what is read writes a
// file that reads again.
TEST_F(WQFileTest, MutatedFilesAreReadOrRefusedCleanly)
{
    // The iteration count comes from this environment variable and defaults to 3000.
    const char* const given = std::getenv("VASQUIL_WQ_FUZZ_ITERATIONS");
    const int iterations = given && *given ? std::atoi(given) : 3000;
    // Codes a mutant may yield. Any other code is recorded as a failure.
    const std::set<int> codes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 29, 32, 34, 37, 41};
    const std::vector<std::string> seeds = {Parts(WQNutrients).Text(), Parts(WQHeavyMetals).Text(),
                                            Parts(WQXenobiotics).Text()};
    int read = 0, refused = 0;
    std::vector<std::string> failures;
    for (int i = 0; i < iterations && failures.size() < 10; ++i) {
        // A seed per iteration lets one failing iteration be rerun on its own.
        std::mt19937 random(20251211u * 1000003u + static_cast<unsigned>(i));
        const std::string text = Mutate(seeds[random() % seeds.size()], random);
        const auto check = [&]() -> std::string {
            const int code = ReadWQText(text);
            if (!codes.count(code)) return "unlisted code " + std::to_string(code);
            if (code != 0) {
                ++refused;
                // As in LoadCasesAndRefusals, slopes from the earlier initialisation are cleared
                // before the snapshots are compared.
                for (NodeRecord& n : g_NodeBlock) n.SurfaceSlope = 0;
                if (g_ModelControl.WaterQualityOn != 0 || EngineSnapshot() != modelOnly_ ||
                    WaterQualitySnapshot() != modelOnlyWQ_)
                    return "refused with code " + std::to_string(code) + " but water quality is left";
                return "";
            }
            ++read;
            int written = 0;
            const std::string saved = WriteWQText(&written);
            if (written != 0) return "";  // a value that cannot be written whole is refused by the writer
            if (const int again = ReadWQText(saved); again != 0)
                return "the written file is refused with code " + std::to_string(again) + ": " + WQReaderRefusal();
            return "";
        };
        if (const std::string what = check(); !what.empty())
            failures.push_back("iteration " + std::to_string(i) + ": " + what + "\n" + text);
    }
    for (const std::string& f : failures) ADD_FAILURE() << f;
    // At least 5% of the mutants must read and more than a quarter must be refused.
    EXPECT_GT(read, iterations / 20) << "mutations should leave some files readable";
    EXPECT_GT(refused, iterations / 4);
}

}  // namespace

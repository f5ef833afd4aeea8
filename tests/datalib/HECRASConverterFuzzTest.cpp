// A bounded, seeded mutation run of the HEC-RAS geometry conversion over the test geometry
// files: every mutated file is either refused with a reason, leaving nothing at the model's
// path and nothing beside it, or converted into a model file that the model reader loads. Run
// under the sanitizers it also shows no memory errors, no undefined behaviour and no leaks.
// VASQUIL_GEOMETRY_FUZZ_ITERATIONS and VASQUIL_FUZZ_SEED change the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../engine/ModelFileMutation.h"
#include "datalib/HECRASConversion.h"
#include "engine/EngineData.h"
#include "engine/ModelFiles.h"
#include "engine/ModelSetup.h"
#include "tests/TestFolder.h"

using namespace VQXHECRASDataLib;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int DefaultIterations = 20000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int DefaultIterations = 20000;
#else
constexpr int DefaultIterations = 3000;
#endif
#else
constexpr int DefaultIterations = 3000;
#endif

int EnvironmentInt(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Values at the edges of what is read and of what a model holds, and beyond them.
const char* const Extremes[] = {
    "0",        "-1",   "1",          "2",     "3",         "1000",      "1001",
    "1e9",      "-1e9", "1e10",       "3e9",   "2e9",       "9e8",       "1e19",
    "-1e19",    "4e18", "1e17",       "1e308", "-1e308",    "1e999",     "1e-999",
    "4.9e-324", "0.5",  "-0.5",       ".",     "-",         "nan",       "inf",
    "abc",      "",     "2147483648", "1e-7",  "3.28084e9", "999999999", "123456789012345678901234567890"};

std::string Extreme(std::mt19937& random)
{
    return Extremes[random() % std::size(Extremes)];
}

// The key lines of a geometry file, whose counts and numbers a mutation changes.
bool IsKeyLine(const std::string& line)
{
    for (const char* key : {"Type RM Length L Ch R =", "XS GIS Cut Line=", "#Sta/Elev=", "#Mann=", "Bank Sta="})
        if (line.rfind(key, 0) == 0) return true;
    return false;
}

// Mutations that know the layout: a fixed-width field, a count or a number of a key line
// replaced by an extreme value; lines dropped, repeated or swapped; the end cut off; and the
// byte and token mutations of the model files.
std::string MutateGeometry(std::string text, std::mt19937& random)
{
    const auto pick = [&](std::size_t n) { return n == 0 ? std::size_t{0} : static_cast<std::size_t>(random() % n); };
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits; ++e) {
        std::vector<std::string> lines = Lines(text);
        if (lines.empty()) break;
        switch (random() % 7) {
        case 0: {  // a field of a line of numbers, right-aligned in 8 or 16 characters
            std::vector<std::size_t> numberLines;
            for (std::size_t k = 0; k < lines.size(); ++k)
                if (!lines[k].empty() && lines[k].find('=') == std::string::npos) numberLines.push_back(k);
            if (numberLines.empty()) break;
            std::string& line = lines[numberLines[pick(numberLines.size())]];
            const std::size_t width = random() % 2 ? 8 : 16;
            const std::size_t at = pick(line.size() / width + 1) * width;
            std::string value = Extreme(random);
            if (value.size() < width) value.insert(0, width - value.size(), ' ');
            line.replace(std::min(at, line.size()), width, value);
            break;
        }
        case 1: {  // a number of a key line (a count, a river station, a reach length, a bank)
            std::vector<std::size_t> keys;
            for (std::size_t k = 0; k < lines.size(); ++k)
                if (IsKeyLine(lines[k])) keys.push_back(k);
            if (keys.empty()) break;
            std::string& line = lines[keys[pick(keys.size())]];
            const std::size_t equals = line.find('=');
            std::vector<std::size_t> starts = {equals + 1};
            for (std::size_t c = line.find(',', equals); c != std::string::npos; c = line.find(',', c + 1))
                starts.push_back(c + 1);
            const std::size_t from = starts[pick(starts.size())];
            const std::size_t to = std::min(line.find(',', from), line.size());
            line.replace(from, to - from, Extreme(random));
            break;
        }
        case 2:  // a line dropped
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(pick(lines.size())));
            break;
        case 3: {  // a line repeated
            const std::size_t k = pick(lines.size());
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pick(lines.size())), lines[k]);
            break;
        }
        case 4: {  // two neighbouring lines swapped
            if (lines.size() < 2) break;
            const std::size_t k = pick(lines.size() - 1);
            std::swap(lines[k], lines[k + 1]);
            break;
        }
        case 5:  // the end cut off
            text.resize(pick(text.size()));
            continue;
        default:  // bytes, tokens and ranges, as the model files are mutated
            text = modelfiles_test::Mutate(text, random);
            continue;
        }
        text = Joined(lines);
    }
    return text;
}

TEST(HECRASConversionFuzz, MutatedFilesAreConvertedIntoModelsThatLoadOrRefused)
{
    const int iterations = EnvironmentInt("VASQUIL_GEOMETRY_FUZZ_ITERATIONS", DefaultIterations);
    const unsigned seed = static_cast<unsigned>(EnvironmentInt("VASQUIL_FUZZ_SEED", 20240611));
    const std::filesystem::path data(VASQUIL_TEST_DATA);
    const std::vector<std::string> seeds = {
        ReadBytes(data / "hecras-two-sections.g01"), ReadBytes(data / "hecras-two-reaches.g01"),
        ReadBytes(std::filesystem::path(VASQUIL_SOURCE_DIR) / "examples" / "sample-geometry.g01")};
    for (const std::string& s : seeds) ASSERT_FALSE(s.empty());
    // The settings of one conversion in ten are drawn from these, some of them beyond what a
    // model holds.
    const double depths[] = {2, 0.001, 5e8, 3e9};
    const double discharges[] = {50, -5, 9e8, 1e12};
    const char* const reaches[] = {"", "", "", "Bow River,Lower", "Mill Brook,Upper"};

    // The folder stays if the run dies, and every failing mutant is kept in it, to reproduce. It
    // lies in memory where the machine offers that: every model converted is flushed to disk.
    std::filesystem::path folder = FreshTestFolder("vasquil-geometry-fuzz");
    if (const std::filesystem::path memory = "/dev/shm"; std::filesystem::is_directory(memory)) {
        std::filesystem::remove_all(folder);
        folder = memory / folder.filename();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    const std::filesystem::path geometry = folder / "mutant.g01";
    const std::filesystem::path model = folder / "mutant.vqx";
    std::fprintf(stderr, "fuzz: %d iterations, seed %u; the mutant being converted is %s\n", iterations, seed,
                 geometry.c_str());

    std::vector<std::string> failures;
    int converted = 0, refused = 0;
    for (int i = 0; i < iterations && failures.size() < 10; ++i) {
        std::mt19937 random(seed * 1000003u + static_cast<unsigned>(i));
        const std::string text = MutateGeometry(seeds[random() % seeds.size()], random);
        std::ofstream(geometry, std::ios::binary) << text;
        VQXConversionRequest request;
        request.GeometryPath = geometry;
        request.ModelPath = model;
        request.UnitSystem = static_cast<int>(random() % 2);
        const bool unusual = random() % 10 == 0;
        request.InitialDepth = unusual ? depths[random() % std::size(depths)] : depths[0];
        request.InitialDischarge = unusual ? discharges[random() % std::size(discharges)] : discharges[0];
        request.Reach = reaches[random() % std::size(reaches)];
        request.StartDate = {2024, 3, 4, 9, 15, 0};
        const auto check = [&]() -> std::string {
            const VQXConversionResult result = ConvertHECRASGeometry(request);
            std::size_t files = 0;
            for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
            if (!result.Ok()) {
                ++refused;
                if (result.Reason.empty()) return "refused with code " + std::to_string(result.Code) + " but no reason";
                if (files != 1) return "refused (" + result.Reason + ") but a file was left beside the geometry";
                return "";
            }
            ++converted;
            if (files != 2) return "converted, but the folder holds " + std::to_string(files) + " files";
            const int loaded = modelfiles_test::LoadModelFileQuietly(model);
            ReleaseModel();
            std::filesystem::remove(model);
            if (loaded != 0) return std::string("converted into a model the reader refuses: ") + ModelReaderRefusal();
            return "";
        };
        if (const std::string what = check(); !what.empty()) {
            const std::filesystem::path kept = folder / ("failed-" + std::to_string(i) + ".g01");
            std::filesystem::copy_file(geometry, kept, std::filesystem::copy_options::overwrite_existing);
            failures.push_back("iteration " + std::to_string(i) + " (kept as " + kept.string() + "): " + what);
            std::filesystem::remove(model);
        }
    }
    for (const std::string& f : failures) ADD_FAILURE() << f;
    std::fprintf(stderr, "fuzz: %d converted, %d refused\n", converted, refused);
    EXPECT_GT(converted, iterations / 20) << "mutations should leave some files convertible";
    EXPECT_GT(refused, iterations / 4);
    if (failures.empty()) std::filesystem::remove_all(folder);
}

}  // namespace

/*
 * Parses the convert command line into a conversion request, has the converter check its depth and
 * discharge, then runs the conversion and prints its notes. Arguments start at argv[2]; options
 * take '--name value' or '--name=value', and other words are gathered as files, of which exactly
 * two, geometry then model, are needed. Each command-line problem is one line on standard error
 * through Fail and gives 2, a failed conversion 1, success 0.
 */
#include "tools/vasquil-batch/ConvertCommand.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "datalib/HECRASConversion.h"
#include "datalib/NewChannelModel.h"
#include "tools/vasquil-batch/TestStop.h"

using VQXHECRASDataLib::CheckConversionSettings;
using VQXHECRASDataLib::ConvertHECRASGeometry;
using VQXHECRASDataLib::VQXConversionRequest;
using VQXHECRASDataLib::VQXConversionResult;
using VQXHECRASDataLib::VQXStartDate;

const char* const ConvertUsage =
    "\n"
    "usage: vasquil-batch convert GEOMETRY MODEL.vqx --depth D --discharge Q [--imperial]\n"
    "                        [--reach \"RIVER,REACH\"]\n"
    "\n"
    "  convert               write the cross sections of one reach of a HEC-RAS geometry file as\n"
    "                        an open-water model: a node per cross section, a discharge boundary\n"
    "                        of Q at the first node, a stage boundary at the last\n"
    "  --depth D             initial water depth above every node's thalweg (greater than 0)\n"
    "  --discharge Q         initial and boundary discharge\n"
    "  --imperial            the geometry file is in feet (stations in miles); metric otherwise\n"
    "  --reach \"RIVER,REACH\" the reach to convert (default: the file's first)\n";

namespace {

// The same exit codes as the run command.
constexpr int ConvertOk = 0;
constexpr int ConvertFailed = 1;
constexpr int ConvertBadCommandLine = 2;

void Fail(const std::string& text)
{
    std::fprintf(stderr, "vasquil-batch: %s\n", text.c_str());
}

// The whole text must parse to a finite number: "1.5" passes, while "1.5x", "", "+2", "inf" and
// "nan" are refused.
bool ParseNumber(std::string_view text, double& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Returns 0 with the request filled, or 2 after saying why the command line is not understood.
int ParseConvertLine(int argc, char** argv, VQXConversionRequest& request)
{
    std::vector<std::string> files;
    std::optional<double> depth;
    std::optional<double> discharge;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Words of fewer than two characters and words without a leading "--" are files, unless
        // they start with a single dash: "-d" is refused, a lone "-" is a file, and "--" becomes
        // an unknown option.
        if (arg.size() < 2 || arg.substr(0, 2) != "--") {
            if (!arg.empty() && arg[0] == '-' && arg != "-") {
                Fail("unknown option '" + std::string(arg) + "' (see vasquil-batch --help)");
                return ConvertBadCommandLine;
            }
            files.emplace_back(arg);
            continue;
        }
        std::string_view value;
        bool hasValue = false;
        // Split at the first '=', so "--reach=A,B=C" keeps "A,B=C" as the value.
        if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
            hasValue = true;
        }
        const std::string name(arg);
        if (arg == "--imperial") {
            if (hasValue) {
                Fail("option --imperial takes no value");
                return ConvertBadCommandLine;
            }
            // Allowed anywhere on the line, since the units are checked only after the whole line
            // is read.
            request.UnitSystem = 0;
            continue;
        }
        if (arg != "--depth" && arg != "--discharge" && arg != "--reach") {
            Fail("unknown option '" + name + "' (see vasquil-batch --help)");
            return ConvertBadCommandLine;
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                Fail("option " + name + " needs a value");
                return ConvertBadCommandLine;
            }
            // The next word is taken before any dash test, so "--discharge -5" reads -5 as the
            // value.
            value = argv[++i];
        }
        const std::string text(value);
        if (arg == "--reach") {
            // Only a comma is required here; the names themselves are not checked.
            if (text.find(',') == std::string::npos) {
                Fail("option --reach needs a river and a reach name as \"RIVER,REACH\", not '" + text + "'");
                return ConvertBadCommandLine;
            }
            request.Reach = text;
            continue;
        }
        // A repeated option keeps its last value; the discharge may be 0 or negative here, its
        // range being left to CheckConversionSettings.
        double number = 0;
        if (!ParseNumber(value, number)) {
            Fail("option " + name + " needs a number, not '" + text + "'");
            return ConvertBadCommandLine;
        }
        if (arg == "--depth") {
            if (!(number > 0)) {
                Fail("option --depth needs a depth greater than 0, not '" + text + "'");
                return ConvertBadCommandLine;
            }
            depth = number;
        } else {
            discharge = number;
        }
    }
    if (files.size() != 2) {
        Fail(files.size() < 2 ? "convert needs a geometry file and a model file (see vasquil-batch --help)"
                              : "unexpected argument '" + files[2] + "': convert takes one geometry file and one "
                                "model file");
        return ConvertBadCommandLine;
    }
    // When both are missing, --depth is reported.
    if (!depth || !discharge) {
        Fail(std::string("convert needs ") + (!depth ? "--depth" : "--discharge") + " (see vasquil-batch --help)");
        return ConvertBadCommandLine;
    }
    request.GeometryPath = files[0];
    request.ModelPath = files[1];
    request.InitialDepth = *depth;
    request.InitialDischarge = *discharge;
    // The depth and the discharge as the model may hold them, in the units chosen (which may
    // follow them on the line).
    const VQXConversionResult settings = CheckConversionSettings(request);
    // A discharge out of range is blamed on --discharge, every other failure code on --depth.
    if (!settings.Ok()) {
        const char* option =
            settings.Code == VQXHECRASDataLib::ConversionDischargeOutOfRange ? "--discharge" : "--depth";
        Fail("option " + std::string(option) + ": " + settings.Reason);
        return ConvertBadCommandLine;
    }
    return ConvertOk;
}

}  // namespace

int RunConvertCommand(int argc, char** argv)
{
    VQXConversionRequest request;
    if (const int parsed = ParseConvertLine(argc, argv, request); parsed != ConvertOk)
        return parsed;
    request.StartDate = LocalDateNow();
    // Null unless the test hook is set in the environment.
    request.WhenHeld = StopWhenHeldForTests();
    const VQXConversionResult result = ConvertHECRASGeometry(request);
    if (!result.Ok()) {
        Fail("the HEC-RAS geometry file '" + request.GeometryPath.string() + "' could not be converted: " +
             result.Reason);
        return ConvertFailed;
    }
    // Notes go to standard output only after a successful conversion.
    for (const std::string& note : result.Notes)
        std::printf("%s\n", note.c_str());
    return ConvertOk;
}

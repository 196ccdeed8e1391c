/*
 * Parses the snapshot command line into SnapshotOptions by building a table of option words, each
 * with a handler that checks its value and stores it, and handing the table to ReadOptions. The
 * local parsers check decimal, time and seed text for those handlers. Afterwards
 * ParseSnapshotOptions refuses a run that asks for nothing. For a preview without --size, it sets
 * the render size to four times the preview picture.
 */
#include "tools/tarnwood-snapshot/SnapshotOptions.h"

#include "app/OptionReader.h"
#include "tools/tarnwood-snapshot/PreviewPicture.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarnwood {

const char* const kSnapshotUsage =
    "usage: tarnwood-snapshot [--out FILE.png] [--preview FILE.bmp] [--window] [--settings FILE]\n"
    "                         [--time \"YYYY-MM-DD HH:MM:SS\"] [--ms N] [--seed N] [--size WxH]\n"
    "                         [--turn DEGREES] [--bob UNITS] [--world] [--time-frames K]\n"
    "       tarnwood-snapshot --help\n"
    "Renders the scene for N simulated milliseconds at 60 frames per second (default 5000)\n"
    "and writes the last frame as a PNG (--out) and/or shrunk to the 152x112 preview\n"
    "picture (--preview; rendered at 608x448 unless --size says otherwise).\n"
    "--turn holds the tree at that angle, --bob at that height (-10 to 10); --world\n"
    "leaves out the clock, the calendar and the frame rate.\n"
    "--time-frames draws K more frames after the still one, each shown and finished,\n"
    "and prints their mean, median and fastest time in milliseconds.\n"
    "--window keeps a window open instead, running in real time: R reloads the\n"
    "archives of the install directory (after a new bake), S saves the frame to the\n"
    "--out file, Escape or closing the window ends it (Linux build only).\n"
    "Needs a display (still pictures also render with SDL_VIDEODRIVER=offscreen);\n"
    "uses the archives of its install directory.\n";

namespace {

bool ParseDecimal(const std::string& text, double low, double high, double& value)
{
    // An empty string would pass the end check below, since strtod leaves end on its terminator,
    // and would read as 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // Refuses overflow, trailing text such as "12x", "inf" or "nan", and values outside [low,
    // high]; for the bob range, "-10" passes and "10.5" does not.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < low || v > high)
        return false;
    value = v;
    return true;
}

bool ParseTime(const std::string& text, std::tm& out)
{
    std::tm t{};
    int consumed = 0;
    // %n records how many characters were read, so anything after the seconds fails the length
    // check; %n is not counted among the 6 fields returned.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                    &t.tm_sec, &consumed)
            != 6
        || static_cast<std::size_t>(consumed) != text.size())
        return false;
    // Each field is checked on its own, so a day of 31 passes for any month; a seconds value of 60
    // is refused.
    if (t.tm_mon < 1 || t.tm_mon > 12 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 || t.tm_min > 59
        || t.tm_sec > 59 || t.tm_year < 1900)
        return false;
    // struct tm counts years from 1900 and months from 0, so month 12 becomes 11; tm_isdst -1
    // leaves daylight saving time for the conversion to work out.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    t.tm_isdst = -1;
    out = t;
    return true;
}

// A whole decimal number from 0 to 2^32 - 1, digits only.
bool ParseSeed(const std::string& text, unsigned long long& value)
{
    // Ten digits reach 4294967295 at most; longer text is refused before strtoull can overflow,
    // and a ten-digit value above 2^32 - 1 is refused next.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (v > 0xFFFFFFFFULL)
        return false;
    value = v;
    return true;
}

std::string BadValue(const std::string& name, const std::string& value)
{
    return "bad " + name + " " + value;
}

// A decimal number in [low, high]; a refusal reads "bad NAME VALUE" and then `hint`.
OptionWord DecimalOption(const char* name, double low, double high, const char* hint, std::optional<double>& field)
{
    // The handler is kept in the table after this call returns, so name, bounds and hint are
    // captured by value; the field is captured by reference so that the handler writes into the
    // options.
    return {{name}, OptionValue::Required, [=, &field](const std::string& value) {
                double number = 0.0;
                if (!ParseDecimal(value, low, high, number))
                    return Problem(BadValue(name, value) + hint);
                field = number;
                return Problem();
            }};
}

}

Result<SnapshotOptions> ParseSnapshotOptions(const std::vector<std::string>& args)
{
    SnapshotOptions options;
    bool sizeGiven = false;
    const auto text = [](std::string& field) {
        return [&field](const std::string& value) {
            field = value;
            return Problem();
        };
    };
    const auto window = [&options](const std::string&) {
        options.window = true;
        return Problem();
    };
    const auto world = [&options](const std::string&) {
        options.worldOnly = true;
        return Problem();
    };
    // ParseTime writes options.time only on success, so a refused --time leaves it as it was.
    const auto time = [&options](const std::string& value) {
        if (!ParseTime(value, options.time))
            return Problem("bad --time \"" + value + "\" (expected \"YYYY-MM-DD HH:MM:SS\")");
        options.haveTime = true;
        return Problem();
    };
    // Read here, not as a NumberOption: a long holds no 32-bit unsigned
    // value where it is 32 bits wide itself (Windows).
    const auto seed = [&options](const std::string& value) {
        unsigned long long number = 0;
        if (!ParseSeed(value, number))
            return Problem(BadValue("--seed", value));
        options.seed = static_cast<unsigned>(number);
        return Problem();
    };
    const auto size = [&options, &sizeGiven](const std::string& value) {
        // sizeGiven turns true on the first accepted --size and stays so; it later decides whether
        // a preview run keeps the default size.
        Problem refused = ReadSize(value, 8192, options.width, options.height);
        sizeGiven = sizeGiven || !refused;
        return refused;
    };
    const std::vector<OptionWord> table = {
        {{"--window"}, OptionValue::None, window},
        {{"--world"}, OptionValue::None, world},
        {{"--out"}, OptionValue::Required, text(options.out)},
        {{"--preview"}, OptionValue::Required, text(options.preview)},
        {{"--settings"}, OptionValue::Required, text(options.settingsPath)},
        {{"--time"}, OptionValue::Required, time},
        NumberOption("--ms", 0, 24L * 3600 * 1000, BadValue, [&options](long ms) { options.ms = ms; }),
        {{"--seed"}, OptionValue::Required, seed},
        NumberOption("--time-frames", 0, 1000000, BadValue, [&options](long count) { options.timedFrames = count; }),
        {{"--size"}, OptionValue::Required, size},
        DecimalOption("--turn", -3600.0, 3600.0, " (degrees)", options.pose.turnDegrees),
        DecimalOption("--bob", -10.0, 10.0, " (from -10 to 10)", options.pose.bobUnits),
    };
    OptionRules rules;
    rules.unknownTakesValue = true;
    rules.unknown = [](const std::string& name) { return "unknown option " + name; };
    // A last word that is no option at all is refused as unknown.
    rules.missingValue = [](const std::string& name) {
        // A trailing "--out" gives "missing value after --out", and a trailing "picture.png" gives
        // "unknown option picture.png".
        return (name.rfind("--", 0) == 0 ? "missing value after " : "unknown option ") + name;
    };
    if (Problem refused = ReadOptions(args, table, rules))
        return refused;
    // --window alone is enough; S asks for --out only when pressed.
    if (options.out.empty() && options.preview.empty() && !options.window)
        return Problem("nothing to do: give --out, --preview or --window");
    // Without --size, a preview run renders at four times the preview size, 608 x 448, so each
    // preview pixel averages a 4 x 4 block.
    if (!options.preview.empty() && !sizeGiven) {
        options.width = kPreviewPictureWidth * 4;
        options.height = kPreviewPictureHeight * 4;
    }
    return options;
}

}

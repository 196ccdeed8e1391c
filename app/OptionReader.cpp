/*
 * Reads a program's command line against a table of option rows, each naming its spellings,
 * whether it takes a value, and a callback that takes the value or refuses it. ReadOptions walks
 * the words once, left to right. It splits "--name=value" where the rules allow, looks the name
 * up, gathers the value from the same word or the next one, and hands it to the row's callback.
 * The first refusal from the rules' message functions or from a callback ends the walk.
 * NumberOption and ReadSize build on ParseNumber for numeric values.
 */
#include "app/OptionReader.h"

#include "app/NumberArgument.h"

#include <algorithm>
#include <optional>

namespace tarnwood {

namespace {

// Linear search over rows and their spellings; the first row listing `name` wins, and nullptr
// means no row knows it.
const OptionWord* FindOption(const std::vector<OptionWord>& table, const std::string& name)
{
    for (const OptionWord& option : table)
        if (std::find(option.names.begin(), option.names.end(), name) != option.names.end())
            return &option;
    return nullptr;
}

bool IsLongOptionWord(const std::string& name)
{
    // "--" alone has size 2 and so is not a long option word, which lets `leaveOtherWords` skip
    // it.
    return name.size() > 2 && name.rfind("--", 0) == 0;
}

}

Problem ReadOptions(const std::vector<std::string>& words, const std::vector<OptionWord>& table, const OptionRules& rules)
{
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string name = words[i];
        std::optional<std::string> attached;
        const std::string::size_type equals = name.find('=');
        // Only words starting with "--" are split, at the first '=': "--size=640x480" gives name
        // "--size" and attached "640x480", while "-s=1" stays whole.
        if (rules.valueAfterEquals && name.rfind("--", 0) == 0 && equals != std::string::npos) {
            attached = name.substr(equals + 1);
            name.resize(equals);
        }
        const bool hasNext = i + 1 < words.size();
        const OptionWord* option = FindOption(table, name);
        if (option == nullptr) {
            if (rules.leaveOtherWords && !IsLongOptionWord(name))
                continue;
            // An unknown last word with no attached value is reported as lacking its value;
            // otherwise it is reported as unknown, even when a next word exists.
            if (rules.unknownTakesValue && !attached && !hasNext)
                return Problem(rules.missingValue(name));
            return Problem(rules.unknown(name));
        }
        std::string value;
        switch (option->value) {
        case OptionValue::None:
            // Even an empty attached value, as in "--quiet=", counts as given and is refused.
            if (attached)
                return Problem(rules.valueNotTaken(name));
            break;
        case OptionValue::Ignored:
            break;
        case OptionValue::Required:
            if (attached) {
                value = *attached;
            } else if (hasNext) {
                // Consumes the next word whatever it looks like, so "--out --quiet" gives "--out"
                // the value "--quiet".
                value = words[++i];
            } else {
                return Problem(rules.missingValue(name));
            }
            break;
        }
        if (Problem refused = option->use(value))
            return refused;
    }
    return {};
}

OptionWord NumberOption(const std::string& name, long low, long high,
                        std::string (*refusal)(const std::string& name, const std::string& value),
                        std::function<void(long)> keep)
{
    // The lambda copies `name`, the bounds, `refusal` and `keep`, so the row outlives this call's
    // arguments.
    return {{name}, OptionValue::Required, [=](const std::string& value) {
                long number = 0;
                if (!ParseNumber(value, low, high, number))
                    return Problem(refusal(name, value));
                keep(number);
                return Problem();
            }};
}

bool AsksForHelp(const std::vector<std::string>& words)
{
    return std::any_of(words.begin(), words.end(), [](const std::string& w) { return w == "--help" || w == "-h"; });
}

Problem ReadSize(const std::string& value, long largest, int& width, int& height)
{
    long w = 0;
    long h = 0;
    const std::size_t x = value.find('x');
    // Splits at the first 'x': "640x480" gives 640 and 480, while "640" or "x480" is refused. Both
    // sides are parsed before either output is written.
    if (x == std::string::npos || !ParseNumber(value.substr(0, x), 16, largest, w)
        || !ParseNumber(value.substr(x + 1), 16, largest, h))
        return Problem("bad --size " + value + " (expected WxH)");
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return {};
}

}

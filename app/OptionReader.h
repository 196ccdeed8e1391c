#pragma once

#include "platform/Problem.h"

#include <functional>
#include <string>
#include <vector>

namespace tarnwood {

// Whether an option word is followed by a value.
enum class OptionValue {
    // A switch; "--name=value" is refused where values may follow '='.
    None,
    // A switch that disregards a value given after '='.
    Ignored,
    // The next word, or what follows '=' where that form is read.
    Required,
};

// One row of a program's option table: the spellings of one option, whether
// it takes a value, and what to do with it. `use` receives the value ("" for
// a switch); it returns one line, without a program prefix, when the value
// is refused, else no problem.
struct OptionWord {
    std::vector<std::string> names;
    OptionValue value = OptionValue::None;
    std::function<Problem(const std::string& value)> use;
};

// How a program's command line reads beyond its table, and how it words the
// three refusals common to every option. Each message function receives the
// word as written (the part before '=' where that form is read).
struct OptionRules {
    // "--name=value" gives an option its value in the same word.
    bool valueAfterEquals = false;
    // Words outside the table that do not begin with "--" (and "--" itself)
    // are left alone, for another reader of the same command line.
    bool leaveOtherWords = false;
    // A word outside the table takes the next word along before it is
    // refused, so that a last word is refused as lacking its value.
    bool unknownTakesValue = false;
    std::string (*unknown)(const std::string& name) = nullptr;
    std::string (*missingValue)(const std::string& name) = nullptr;
    // Needed only with `valueAfterEquals`.
    std::string (*valueNotTaken)(const std::string& name) = nullptr;
};

// Reads `words` (the command line after the program name) from left to
// right against `table`, calling each option's `use` in command-line order;
// an option given twice is used twice. Stops at the first refusal and
// returns it, one line.
Problem ReadOptions(const std::vector<std::string>& words, const std::vector<OptionWord>& table, const OptionRules& rules);

// The row of an option whose value is a whole decimal number in [low, high]
// (see ParseNumber), given to `keep`. A refused value sets the problem to
// `refusal(name, value)`.
OptionWord NumberOption(const std::string& name, long low, long high,
                        std::string (*refusal)(const std::string& name, const std::string& value),
                        std::function<void(long)> keep);

// Whether any word, wherever it stands, is "--help" or "-h": the tools show
// their usage for it before reading anything else.
bool AsksForHelp(const std::vector<std::string>& words);

// Reads the value of --size, WIDTHxHEIGHT in pixels, each side from 16 to
// `largest`. On a refusal leaves the sizes unchanged and returns "bad --size
// VALUE (expected WxH)".
Problem ReadSize(const std::string& value, long largest, int& width, int& height);

}

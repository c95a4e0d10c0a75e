#pragma once
// What every match of a regular expression must hold, read from the
// pattern's text before the engine sees it: a few fixed ASCII strings of
// which each match contains at least one, and whether a match can reach
// past the end of its line. A search skips, undecoded, the files that hold
// none of the strings, and hands the engine only the lines that do, so a
// pattern such as `\w+_probe\(` costs the engine the few lines that can
// match instead of every position of every file.
//
// The reading is conservative: any part of the syntax it does not follow
// (inline flags, back references, code points written as escapes, set
// syntax it cannot see the end of) leaves it knowing nothing, which keeps
// the search exactly as the engine alone would answer it.

#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

struct RegexLiterals {
    // Every match holds at least one of these; none when nothing is known.
    // ASCII only, lower-cased when read for a caseless match.
    std::vector<std::string> anyOf;
    // No match can hold a line terminator, so each lies within one line.
    bool withinLine = false;
    // A class of single characters that every match begins with,
    // repeated without bound (`\w+`, `[a-z_]*`), as the pattern writes it;
    // empty when the pattern begins otherwise or an alternative at its top
    // leads elsewhere. A match that starts just after one of the class's
    // characters could then have started at that character, so the engine,
    // which tries places from the left, only ever finds a match where a run
    // of the class begins or where its search begins.
    std::string leadingClass;
    // Whether each match begins with at least one of those characters.
    bool leadingRequired = false;

    bool operator==(const RegexLiterals&) const = default;
};

// `pattern` in the engine's syntax, as it will be compiled (multi-line, and
// caseless when `caseless`).
RegexLiterals regexLiterals(std::string_view pattern, bool caseless);

}  // namespace tolvan

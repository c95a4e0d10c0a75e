#pragma once
// Finds {{name}} placeholders in a text: "{{", spaces, a name of ASCII letters,
// digits and "_" (not starting with a digit), optionally ":" and a tag ("ident"
// in any case marks a table or column name), spaces, "}}". Knows nothing of
// SQL: placeholders in strings and comments are found too. Pure functions.

#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/text/TextRange.h"

namespace tolvan {

struct Placeholder {
    struct Match {
        std::string name;         // exactly as written
        bool identifier = false;  // tagged "ident"
        TextRange range;          // from the first "{" to the last "}"
        bool operator==(const Match&) const = default;
    };

    // Ranges in UTF-16 units of the text.
    static std::vector<Match> matches(std::u16string_view text);
    // The same scan over UTF-8; ranges are byte offsets of that text, which is
    // what a caller cutting a std::string needs. Every test is on ASCII, so both
    // scans find the same placeholders.
    static std::vector<Match> matches(std::string_view utf8Text);

    // Names without repeats, in order of first appearance (case counts).
    static std::vector<std::string> names(std::u16string_view text);
    static std::vector<std::string> names(std::string_view utf8Text);
};

}  // namespace tolvan

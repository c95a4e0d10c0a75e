#pragma once
// The line table of a text: where each line starts, how long it is, the
// longest line and the whole length, in UTF-16 units. Built in one pass and
// kept current after an edit by rescanning only the lines the edit touched.
// A plain value owned by its holder.

#include <cstdint>
#include <string_view>
#include <vector>

#include "TolvanCore/text/TextRange.h"

namespace tolvan {

struct LineLengths {
    std::vector<std::int64_t> starts{0};
    std::vector<std::int64_t> lengths{0};
    std::int64_t longest = 0;
    std::int64_t total = 0;
    bool built = false;

    LineLengths() = default;
    explicit LineLengths(std::u16string_view text);

    void rebuild(std::u16string_view text);
    void invalidate() { built = false; }
    // `text` is the text after the edit; `editedRange` holds the new characters;
    // `changeInLength` is new length minus old length of the edited stretch.
    void update(std::u16string_view text, TextRange editedRange, std::int64_t changeInLength);

    bool operator==(const LineLengths&) const = default;
};

}  // namespace tolvan

#pragma once
// A spot a window can go back or forward to: a card of the open workspace,
// optionally with the caret in it. A plain value, kept in memory only.

#include <cstdint>
#include <optional>
#include <string_view>

#include "TolvanCore/json/Uuid.h"

namespace tolvan {

struct Place {
    Uuid card;
    std::optional<std::int64_t> offset;  // caret offset in UTF-16 code units
    std::optional<std::int64_t> line;    // 0-based line of that offset

    // The 0-based line of a UTF-16 offset: the line feeds before it (a lone
    // carriage return does not end a line). Negative offsets count as 0.
    static std::int64_t lineIndex(std::int64_t offset, std::u16string_view text);
    // Whether the caret moved far enough (5 lines or more) to be worth recording.
    static bool isJump(std::int64_t fromLine, std::int64_t toLine);

    // On the same card, and close enough (either line unknown, or at most 2
    // lines apart) that a new place replaces the old one instead of adding one.
    bool isSameSpot(const Place& other) const;

    bool operator==(const Place&) const = default;
};

}  // namespace tolvan

/*
 * Finds the line of a caret offset and judges by line distance whether a move is a jump or stays
 * on one spot.
 */
#include "TolvanCore/workspace/Place.h"

#include <algorithm>

namespace tolvan {
namespace {

// |a - b| without overflow, for any two 64-bit line numbers.
std::uint64_t distance(std::int64_t a, std::int64_t b) {
    // Subtracting as unsigned avoids signed overflow: for the largest 64-bit value and -1 the
    // result is 2^63, which std::int64_t cannot hold.
    return a > b ? static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)
                 : static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
}

}  // namespace

std::int64_t Place::lineIndex(std::int64_t offset, std::u16string_view text) {
    // Offsets beyond the text are cut to its length, so they give the last line.
    const auto end =
        static_cast<std::size_t>(std::clamp<std::int64_t>(offset, 0, static_cast<std::int64_t>(text.size())));
    return std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), u'\n');
}

bool Place::isJump(std::int64_t fromLine, std::int64_t toLine) { return distance(fromLine, toLine) > 4; }

bool Place::isSameSpot(const Place& other) const {
    if (card != other.card) return false;
    if (!line || !other.line) return true;
    return distance(*line, *other.line) <= 2;
}

}  // namespace tolvan

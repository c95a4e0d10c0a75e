#pragma once
// Small readers shared by the parsers of git's output: decimal numbers as git
// writes them and pieces split at one separator. They work on bytes: git's
// own syntax is ASCII, and the paths between it pass through untouched,
// whatever their encoding. Pure; any thread.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvan::gitText {

// A whole decimal integer: an optional "+" or "-", then the digits 0-9 only,
// within the signed 64-bit range; anything else gives none.
std::optional<std::int64_t> decimal(std::string_view text);

// Calls `visit` with every piece of `text` split at `separator`, empty pieces
// left out.
template <class Visit>
void forEachPiece(std::string_view text, char separator, Visit&& visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) visit(text.substr(start, end - start));
        start = end + 1;
    }
}

// The pieces of `text` split at `separator`, empty pieces left out.
std::vector<std::string_view> pieces(std::string_view text, char separator);

// `text` without its first user-perceived character (one byte for ASCII).
std::string_view dropFirstCharacter(std::string_view text);

}  // namespace tolvan::gitText

#pragma once
// Small text rules shared by the task manifest readers. Pure; any thread.

#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

struct NumberedLine {
    int number = 0;  // from 1
    std::string text;
};

// CR LF becomes LF, then the text is split at every LF; a lone CR stays in
// its line and a text ending in LF has a last, empty line.
std::vector<NumberedLine> numberedLines(std::string_view text);

// Letters and number characters of any script (a combining mark goes with
// the letter before it).
bool isLetterOrNumber(char32_t c);

// Calls `visit` with each code point of `text` (U+FFFD for malformed bytes)
// and its byte offset; stops when `visit` answers false. Answers whether the
// walk reached the end.
template <class Visit>
bool forEachCodePoint(std::string_view text, Visit&& visit);

// The byte length of the code point at `offset`, and the code point.
std::pair<char32_t, std::size_t> codePointAt(std::string_view text, std::size_t offset);

template <class Visit>
bool forEachCodePoint(std::string_view text, Visit&& visit) {
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, length] = codePointAt(text, i);
        if (!visit(c, i)) return false;
        i += length;
    }
    return true;
}

}  // namespace tolvan

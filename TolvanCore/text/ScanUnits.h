#pragma once
// Character classes on single UTF-16 units shared by the scanners.

#include <cstring>
#include <string_view>

namespace tolvan::scan {

inline bool isLetter(char16_t u) { return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'); }
inline bool isDigit(char16_t u) { return u >= '0' && u <= '9'; }
inline bool isNameStart(char16_t u) { return isLetter(u) || u == '_' || u > 127; }
inline bool isNameUnit(char16_t u) { return isNameStart(u) || isDigit(u); }
inline bool isMarkupNameUnit(char16_t u) { return isNameUnit(u) || u == '-' || u == '.' || u == ':'; }
inline bool isHexDigit(char16_t u) { return isDigit(u) || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'); }

inline bool startsAt(std::u16string_view line, std::size_t i, std::u16string_view marker) {
    return marker.size() <= line.size() - i &&
           std::memcmp(line.data() + i, marker.data(), marker.size() * sizeof(char16_t)) == 0;
}

// Offset of the first occurrence of `marker` at or after `from`, or npos.
inline std::size_t findFrom(std::u16string_view line, std::size_t from, std::u16string_view marker) {
    if (from > line.size()) return std::u16string_view::npos;
    return line.find(marker, from);
}

// End of a quoted string whose opening quote lies before `from`: just past the
// closing quote, or the line end. A backslash skips the unit after it.
inline std::size_t quotedEnd(std::u16string_view line, std::size_t from, char16_t quote, bool& found) {
    const std::size_t n = line.size();
    std::size_t j = from;
    while (j < n) {
        const char16_t c = line[j];
        if (c == '\\') {
            j += 2;
        } else if (c == quote) {
            found = true;
            return j + 1;
        } else {
            ++j;
        }
    }
    found = false;
    return n;
}

}  // namespace tolvan::scan

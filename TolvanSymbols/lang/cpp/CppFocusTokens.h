#pragma once
// The bytes the scans of a large C++ file's first question read by: words,
// preprocessor lines and raw strings, the rest being C's (FocusBlanks.h).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

inline bool cppFocusWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_' || u >= 0x80;
}

inline bool cppFocusDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the word or number starting at `i`: a number goes on past a
// "." or digit separator that a word byte follows (`1'000`, `2.5f`).
inline std::size_t cppFocusWordEnd(std::string_view text, std::size_t i) {
    const std::size_t n = text.size();
    const bool number = cppFocusDigit(text[i]);
    while (i < n && (cppFocusWordByte(text[i]) ||
                     (number && (text[i] == '.' || text[i] == '\'') && i + 1 < n && cppFocusWordByte(text[i + 1]))))
        ++i;
    return i;
}

// Whether `word` right before a quote makes it a raw string's prefix.
inline bool cppFocusRawPrefix(std::string_view word) {
    return word == "R" || word == "LR" || word == "uR" || word == "UR" || word == "u8R";
}

// Past the raw string whose quote stands at `quote`:
// R"delimiter( ... )delimiter". None when it is not closed.
inline std::optional<std::size_t> cppFocusRawStringEnd(std::string_view text, std::size_t quote) {
    const std::size_t paren = text.find('(', quote + 1);
    if (paren == std::string_view::npos || paren - quote - 1 > 16) return std::nullopt;
    const std::string closing = ")" + std::string(text.substr(quote + 1, paren - quote - 1)) + "\"";
    const std::size_t end = text.find(closing, paren + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return end + closing.size();
}

// Whether the "#" at `i` opens its line (blanks only before it).
inline bool cppFocusLineStart(std::string_view text, std::size_t i) {
    while (i > 0) {
        const char c = text[i - 1];
        if (c == '\n') return true;
        if (c != ' ' && c != '\t') return false;
        --i;
    }
    return true;
}

// The end of the preprocessor line whose "#" stands at `i` (its line feed,
// or the text's end), past its continuations and comments; the directive's
// name in `name`. None when a block comment in it is not closed.
inline std::optional<std::size_t> cppFocusDirective(std::string_view text, std::size_t i, std::string_view& name) {
    const std::size_t n = text.size();
    std::size_t j = i + 1;
    while (j < n && (text[j] == ' ' || text[j] == '\t')) ++j;
    const std::size_t start = j;
    while (j < n && cppFocusWordByte(text[j])) ++j;
    name = text.substr(start, j - start);
    while (j < n && text[j] != '\n') {
        if (text[j] == '\\' && j + 1 < n && text[j + 1] == '\n') {
            j += 2;
        } else if (text[j] == '\\' && j + 2 < n && text[j + 1] == '\r' && text[j + 2] == '\n') {
            j += 3;
        } else if (text[j] == '/' && j + 1 < n && text[j + 1] == '*') {
            const std::size_t end = text.find("*/", j + 2);
            if (end == std::string_view::npos) return std::nullopt;
            j = end + 2;
        } else if (text[j] == '/' && j + 1 < n && text[j + 1] == '/') {
            // A line comment ends the directive, continuations and all.
            const std::size_t end = text.find('\n', j);
            return end == std::string_view::npos ? n : end;
        } else {
            ++j;
        }
    }
    return j;
}

}  // namespace tolvan

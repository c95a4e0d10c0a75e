/*
 * One template cuts UTF-8 and UTF-16 text alike and returns owned copies, so the lines may outlive
 * the argument. The search for the first non-empty line scans on its own and stops at its first
 * hit.
 */
#include "TolvanCore/text/TextLines.h"

namespace tolvan {

namespace {

template <class Char>
std::vector<std::basic_string<Char>> split(std::basic_string_view<Char> text) {
    std::vector<std::basic_string<Char>> lines;
    std::size_t from = 0;
    while (true) {
        const std::size_t lf = text.find(Char('\n'), from);
        const std::size_t end = lf == std::basic_string_view<Char>::npos ? text.size() : lf;
        std::basic_string_view<Char> piece = text.substr(from, end - from);
        // Drops one CR at most, and does so on the last piece too: "a\r" without a line feed gives
        // "a".
        if (!piece.empty() && piece.back() == Char('\r')) piece.remove_suffix(1);
        lines.emplace_back(piece);
        if (lf == std::basic_string_view<Char>::npos) break;
        from = lf + 1;
    }
    return lines;
}

}  // namespace

// In UTF-8 a LF byte is always the scalar U+000A, so splitting bytes is exact.
std::vector<std::string> textLines(std::string_view text) { return split(text); }
std::vector<std::u16string> textLines(std::u16string_view text) { return split(text); }

std::optional<std::string> firstNonEmptyLine(std::string_view text) {
    std::size_t start = 0;
    // After the last piece `start` becomes size + 1, which ends the loop. "\n\nab" tries starts 0
    // and 1, then returns "ab" from 2.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) return std::string(text.substr(start, end - start));
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace tolvan

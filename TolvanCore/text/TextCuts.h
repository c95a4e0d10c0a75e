#pragma once
// Small Unicode-aware cuts over UTF-8 text: trimming by a character class,
// splitting at line ends, and counting or cutting user-perceived characters
// (extended grapheme clusters). Pure functions; any thread.

#include <cstddef>
#include <string_view>
#include <vector>

namespace tolvan::TextCuts {

// Unicode Zs and the tab.
bool isBlank(char32_t c);
// Unicode Z categories, U+000A to U+000D and U+0085.
bool isWhiteSpaceOrLineEnd(char32_t c);
// LF, VT, FF, CR, NEL, LS, PS.
bool isLineEnd(char32_t c);

// `text` without the leading and trailing characters for which `trimmed` holds.
std::string_view trim(std::string_view text, bool (*trimmed)(char32_t));

// The pieces between line ends (CR LF counts as one), empty pieces included.
std::vector<std::string_view> splitLines(std::string_view text);

// Number of extended grapheme clusters.
std::size_t graphemeCount(std::string_view text);
// The longest prefix of at most `count` extended grapheme clusters.
std::string_view firstGraphemes(std::string_view text, std::size_t count);

}  // namespace tolvan::TextCuts

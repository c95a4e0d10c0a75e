#pragma once
// Small Unicode text rules shared by the records' pure functions: grapheme
// clusters, trimming by character class and splitting at line ends. All work
// on UTF-8; malformed bytes read as U+FFFD one byte at a time. Pure and
// thread-safe.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

// The user-perceived characters (extended grapheme clusters) of a text.
std::vector<std::string_view> graphemeClusters(std::string_view text);
// Number of extended grapheme clusters.
std::size_t graphemeCount(std::string_view text);
// The longest prefix of at most `count` extended grapheme clusters.
std::string_view firstGraphemes(std::string_view text, std::size_t count);
// The text itself when it has at most `maxBytes` UTF-8 bytes; else its longest
// prefix of whole characters (extended grapheme clusters) within that many
// bytes. A character is never split.
std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes);

// The first code point of a text, U+FFFD when it is malformed, 0 when empty.
char32_t firstCodePoint(std::string_view text);

// Blanks: general category Zs and the tab.
bool isBlank(char32_t c);
// Spaces and line ends: the Z categories (space, line and paragraph
// separators), U+000A to U+000D and U+0085. The tab is not one: an agent's
// text or a git upstream keeps a tab at its ends.
bool isSpaceOrLineEnd(char32_t c);
// White space and line ends: isSpaceOrLineEnd and the tab. For names a user
// types, where a name padded with a tab is padded all the same.
bool isWhitespaceOrLineEnd(char32_t c);
// LF, VT, FF, CR, NEL, LS and PS.
bool isLineEnd(char32_t c);

std::string_view trimBlanks(std::string_view text);
std::string_view trimSpacesAndLineEnds(std::string_view text);
std::string_view trimWhitespaceAndLineEnds(std::string_view text);

// Splits at LF, VT, FF, CR, CR LF (one break), NEL, LS and PS. Empty pieces
// are kept; a text ending in a line end gives an empty last piece.
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace tolvan

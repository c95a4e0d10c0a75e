#pragma once
// Small Unicode text rules shared by the records' pure functions: grapheme
// clusters, the two kinds of trimming and splitting at line ends. All work
// on UTF-8; malformed bytes read as U+FFFD. Pure and thread-safe.

#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

// The user-perceived characters (extended grapheme clusters) of a text.
std::vector<std::string_view> graphemeClusters(std::string_view text);

// The first code point of a text, U+FFFD when it is malformed, 0 when empty.
char32_t firstCodePoint(std::string_view text);

// Blanks: general category Zs and the tab.
bool isBlank(char32_t c);
// White space and line ends: the Z categories, the tab, U+000A to U+000D and
// U+0085. The tab is counted: a name or upstream padded with one is padded.
bool isWhitespaceOrLineEnd(char32_t c);

std::string_view trimBlanks(std::string_view text);
std::string_view trimWhitespaceAndLineEnds(std::string_view text);

// Splits at LF, VT, FF, CR, CR LF (one break), NEL, LS and PS. Empty pieces
// are kept; a text ending in a line end gives an empty last piece.
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace tolvan

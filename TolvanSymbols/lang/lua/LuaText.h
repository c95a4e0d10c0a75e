#pragma once
// Character classes of Lua annotation text, by Unicode properties, over UTF-8
// text: whitespace, letters and the characters a type name is made of.

#include <cstddef>
#include <string_view>

namespace tolvan::LuaText {

// The code point at byte `at`, and the byte after it; an invalid sequence
// reads as one replacement character of one byte.
char32_t next(std::string_view text, std::size_t at, std::size_t& after);

bool isBlank(char32_t c);
bool isLetter(char32_t c);
bool isDigit(char32_t c);
// Letters, digits, "_", "." and "-".
bool isNameChar(char32_t c);

// Without spaces and tabs at either end.
std::string_view trimSpaces(std::string_view text);
// Without leading whitespace.
std::string_view trimLeadingBlanks(std::string_view text);
// The longest run of name characters at the front.
std::string_view leadingName(std::string_view text);

}  // namespace tolvan::LuaText

#pragma once
// Conversions between UTF-8 and UTF-16 and the few Unicode questions the text
// tools ask of single units. Pure functions, any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvan {

// Ill-formed input becomes U+FFFD (one per maximal ill-formed subpart, as ICU
// substitutes); never throws.
std::u16string utf16FromUtf8(std::string_view text);
std::string utf8FromUtf16(std::u16string_view text);

// UTF-16 length of a prefix of UTF-8 text, and the reverse.
std::size_t utf16Offset(std::string_view utf8, std::size_t byteOffset);
std::size_t utf8Offset(std::u16string_view utf16, std::size_t unitOffset);

// Full Unicode case mapping (root locale); ASCII-only text takes a fast path.
std::u16string lowercased(std::u16string_view text);
std::string lowercased(std::string_view utf8);
std::string uppercased(std::string_view utf8);

// The code point starting at `index` (a surrogate pair counts as one).
char32_t codePointAt(std::u16string_view text, std::size_t index);

// General category Lu or Lt.
bool isUpperOrTitleCase(char32_t c);

// Unicode White_Space, and the horizontal part of it (no line breaks).
bool isWhiteSpace(char32_t c);
bool isHorizontalSpace(char32_t c);

}  // namespace tolvan

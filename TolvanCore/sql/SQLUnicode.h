#pragma once
// Conversions between the UTF-16 text of editors and the UTF-8 text of the
// box, for the SQL tools. Never fail: broken sequences become U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvan {

std::string toUtf8(std::u16string_view text);
std::u16string toUtf16(std::string_view text);
// Full Unicode lower-casing (root locale), with an ASCII fast path.
std::string lowerUtf8(std::u16string_view text);
std::string lowerUtf8(std::string_view text);
// UTF-16 length of a prefix of UTF-8 text, and the reverse.
std::size_t utf16Offset(std::string_view utf8, std::size_t byteOffset);
std::size_t utf8Offset(std::u16string_view utf16, std::size_t unitOffset);

}  // namespace tolvan

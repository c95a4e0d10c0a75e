#pragma once
// Byte-level helpers of source text: source is handled as bytes (UTF-8
// expected, never validated); text cut out of it is decoded with invalid
// sequences replaced by U+FFFD. Pure functions.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

// The bytes as valid UTF-8, each invalid sequence replaced by U+FFFD.
std::string repairedUtf8(std::string_view bytes);
// The bytes from `start` to `end` cut to the text's length, repaired; "" when
// the start is not before that end.
std::string cutText(std::string_view text, std::uint64_t start, std::uint64_t end);
// UTF-16 code units of the repaired text.
std::int64_t utf16Length(std::string_view bytes);
// Byte offset of the first byte of every line: 0, then one past each line feed.
std::vector<std::int64_t> lineStartsOf(std::string_view text);

}  // namespace tolvan

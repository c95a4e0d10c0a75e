#pragma once
// A request's text as an error message repeats it: whole while it is no
// longer than a long path, else its first characters and its length, so a
// megabyte sent is never sent back. The messages of the box that name a
// value a client sent (a path, a folder, a name, an id) name it through this.

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvan {

// Texts of up to this many bytes are repeated whole.
inline constexpr std::size_t kEchoedWholeBytes = 256;
// A longer one keeps its longest prefix of whole characters within this many.
inline constexpr std::size_t kEchoedPrefixBytes = 64;

// "src/main.c", or "aaaa…aaaa… (1048576 bytes)".
std::string echoed(std::string_view text);

}  // namespace tolvan

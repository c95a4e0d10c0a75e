#pragma once
// The text form in which every engine's binary values reach a grid: a
// backslash, "x" and two hex digits per byte ("\x00ff"; "\x" alone is the
// empty blob). Pure functions; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

// The bytes of a blob text (hex digits of either case); nothing when the
// text is not in that form (no "\x" prefix, an odd digit count, a non-digit).
std::optional<std::string> blobBytes(std::string_view text);

inline bool isBlobText(std::string_view text) { return blobBytes(text).has_value(); }

}  // namespace tolvan

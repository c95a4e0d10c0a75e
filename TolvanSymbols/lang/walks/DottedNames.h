#pragma once
// Dotted names ("a.b.C") as the language readers split and join them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::DottedNames {

// The non-empty parts between dots.
std::vector<std::string> splitDots(std::string_view text);
// parts[from, to) joined by `separator`.
std::string joined(const std::vector<std::string>& parts, std::string_view separator, std::size_t from = 0,
                   std::size_t to = std::string::npos);
bool startsUpper(std::string_view text);

}  // namespace tolvan::DottedNames

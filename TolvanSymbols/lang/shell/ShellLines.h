#pragma once
// Line patterns of shell scripts read where the syntax tree is not enough:
// the delimiter of a here-document that starts on a line, and the function
// names a line begins to define (for scripts the grammar cannot parse). Pure
// functions of one line without its line feed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::ShellLines {

std::optional<std::string> heredocDelimiter(std::string_view line);
std::vector<std::string> definedFunctions(std::string_view line);
// A letter, "_", "-", ".", ":" or "+" (the first code point of `text`).
bool isNameStart(std::string_view text);

}  // namespace tolvan::ShellLines

#pragma once
// Splits a text into its lines at line feeds; a CR before the LF is dropped.
// n line feeds give n + 1 lines, so a final line feed gives a last empty line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

std::vector<std::string> textLines(std::string_view text);
std::vector<std::u16string> textLines(std::u16string_view text);

// The first line that is not empty, split at line feeds only (a CR stays
// with its line); none when every line is empty. For one-line summaries of
// messages.
std::optional<std::string> firstNonEmptyLine(std::string_view text);

}  // namespace tolvan

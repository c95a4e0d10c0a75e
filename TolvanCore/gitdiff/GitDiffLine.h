#pragma once
// One line of a hunk with its numbers on the old and the new side. Plain value.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitDiffLine {
    // Read tolerantly from JSON: an unknown text is `Context`.
    enum class Kind { Context, Added, Removed };

    Kind kind = Kind::Context;
    std::string text;                     // without its marker "+", "-" or space
    std::optional<std::int64_t> oldLine;  // none for an added line
    std::optional<std::int64_t> newLine;  // none for a removed line
    bool noNewline = false;               // git marked no newline at the end of the file

    bool operator==(const GitDiffLine&) const = default;
};

void to_json(nlohmann::json& j, const GitDiffLine::Kind& v);
void from_json(const nlohmann::json& j, GitDiffLine::Kind& v);
void to_json(nlohmann::json& j, const GitDiffLine& v);
void from_json(const nlohmann::json& j, GitDiffLine& v);

}  // namespace tolvan

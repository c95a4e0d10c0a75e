#pragma once
// Why a folder is not searched. The kind is an open set of texts: a kind this
// program does not define is kept as written, so records of a newer box still
// read and write back unchanged.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct SearchSkipKind {
    static constexpr std::string_view kExcluded = "excluded";      // an excluded pattern of the scope
    static constexpr std::string_view kGitignored = "gitignored";  // git ignores it, scope does not search those
    static constexpr std::string_view kStandard = "standard";      // one of the default skipped folders
    static constexpr std::string_view kInside = "inside";          // inside a folder that is not searched
    // A folder that is a Git repository of its own: a walk never enters one,
    // it is searched only as a repository root of its own.
    static constexpr std::string_view kRepository = "repository";
    // An entry the box lists but cannot open (its name cannot travel in a
    // path, or the file system refuses it); the label says why.
    static constexpr std::string_view kUnopenable = "unopenable";

    std::string rawValue;
    bool operator==(const SearchSkipKind&) const = default;
};

struct SearchSkip {
    using Kind = SearchSkipKind;

    Kind kind;
    std::optional<std::string> pattern;  // the excluded pattern, or the default's pattern
    std::optional<std::string> label;    // for a default: the tool or ecosystem it belongs to

    // The text shown to a user, e.g. "Not searched: npm node_modules".
    std::string reason() const;

    bool operator==(const SearchSkip&) const = default;
};

void to_json(nlohmann::json& j, const SearchSkipKind& v);
void from_json(const nlohmann::json& j, SearchSkipKind& v);
void to_json(nlohmann::json& j, const SearchSkip& v);
void from_json(const nlohmann::json& j, SearchSkip& v);

}  // namespace tolvan

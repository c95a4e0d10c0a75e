#pragma once
// Which folders of a file root search reads: whether gitignored folders are
// searched, and the patterns of folders excluded or included. The scope that
// nobody changed has all three fields absent. Plain value; an absent list
// differs from an empty one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct SearchScope {
    // The message of the client-side "unsupported" error when a box has no
    // scope operations.
    static constexpr std::string_view kUnsupportedMessage =
        "this box cannot set what search reads yet, update tolvanbox on it";

    std::optional<bool> gitignored;  // true: gitignored folders are searched too
    std::optional<std::vector<std::string>> excluded;
    std::optional<std::vector<std::string>> included;  // an excluded pattern wins

    // A false flag and empty lists become absent fields, so the result can be
    // compared with the empty scope.
    static SearchScope make(bool gitignored, std::vector<std::string> excluded, std::vector<std::string> included);

    // Trimmed, trailing "/" and leading "./" removed; a leading "/" stays since
    // it anchors the pattern to the root. Empty means no pattern.
    static std::string normalizedPattern(std::string_view pattern);
    // The pattern naming exactly one folder: "/" and its root-relative path.
    static std::string anchoredPattern(std::string_view folder);

    std::vector<std::string> excludedPatterns() const { return excluded.value_or(std::vector<std::string>{}); }
    std::vector<std::string> includedPatterns() const { return included.value_or(std::vector<std::string>{}); }

    void exclude(std::string_view pattern);
    // Stops excluding the pattern and, when `listed`, lists it as included.
    void include(std::string_view pattern, bool listed);
    // Removes the text, as given, from both lists.
    void remove(std::string_view pattern);

    bool operator==(const SearchScope&) const = default;
};

void to_json(nlohmann::json& j, const SearchScope& v);
void from_json(const nlohmann::json& j, SearchScope& v);

}  // namespace tolvan

#pragma once
// One ignored file of the main checkout that a new worktree lacks, and the
// name rules that choose which such files are offered and which are ticked.
// Plain value; the rules are pure.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitIgnoredFile {
    std::string path;        // relative to the checkout root, "/" separated
    std::int64_t size = 0;   // bytes
    bool suggested = false;  // ticked in advance

    // Any top-level file but .DS_Store; inside a folder only the files that
    // isSuggested() names.
    static bool isOffered(std::string_view path);
    // Names that start with ".env", end with ".local" or hold ".local.": the
    // local settings a worktree needs.
    static bool isSuggested(std::string_view name);

    bool operator==(const GitIgnoredFile&) const = default;
};

void to_json(nlohmann::json& j, const GitIgnoredFile& v);
void from_json(const nlohmann::json& j, GitIgnoredFile& v);

}  // namespace tolvan

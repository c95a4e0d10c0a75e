#pragma once
// What a copy of ignored files into a worktree did: the paths copied and,
// with a reason each, the paths passed over. Plain value.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitCopyIgnoredResult {
    struct Skipped {
        std::string path;
        std::string reason;  // a sentence saying why

        bool operator==(const Skipped&) const = default;
    };

    std::vector<std::string> copied;
    std::vector<Skipped> skipped;

    bool operator==(const GitCopyIgnoredResult&) const = default;
};

void to_json(nlohmann::json& j, const GitCopyIgnoredResult::Skipped& v);
void from_json(const nlohmann::json& j, GitCopyIgnoredResult::Skipped& v);
void to_json(nlohmann::json& j, const GitCopyIgnoredResult& v);
void from_json(const nlohmann::json& j, GitCopyIgnoredResult& v);

}  // namespace tolvan

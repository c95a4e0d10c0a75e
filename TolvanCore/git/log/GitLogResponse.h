#pragma once
// The answer of a log read: the ref it was read from and its commits in
// git's order; each page also says how many commits the whole log holds
// (the first page when git could count them), so a reader can go to any
// place of it. Plain value.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/git/log/GitCommit.h"

namespace tolvan {

struct GitLogResponse {
    std::string ref;
    std::vector<GitCommit> commits;
    std::optional<std::int64_t> total;

    bool operator==(const GitLogResponse&) const = default;
};

void to_json(nlohmann::json& j, const GitLogResponse& v);
void from_json(const nlohmann::json& j, GitLogResponse& v);
// Its compact JSON text, as dumping to_json's value gives it, written directly.
void appendJsonText(std::string& out, const GitLogResponse& v);

}  // namespace tolvan

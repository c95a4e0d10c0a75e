#pragma once
// Which half of a diff summary a caller asks for; its wire text is also the
// value of the query item "only".

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class GitDiffPart { Files, Commits };

// Every case, in declaration order.
inline constexpr GitDiffPart kAllGitDiffParts[] = {GitDiffPart::Files, GitDiffPart::Commits};

// The case's wire text.
std::string_view wireName(GitDiffPart v);

void to_json(nlohmann::json& j, const GitDiffPart& v);
void from_json(const nlohmann::json& j, GitDiffPart& v);

}  // namespace tolvan

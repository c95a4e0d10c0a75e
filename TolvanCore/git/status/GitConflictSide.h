#pragma once
// Which side of a conflict to take.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class GitConflictSide { Ours, Theirs };

// Every case, in declaration order.
inline constexpr GitConflictSide kAllGitConflictSides[] = {GitConflictSide::Ours, GitConflictSide::Theirs};

// The case's wire text.
std::string_view wireName(GitConflictSide v);

void to_json(nlohmann::json& j, const GitConflictSide& v);
void from_json(const nlohmann::json& j, GitConflictSide& v);

}  // namespace tolvan

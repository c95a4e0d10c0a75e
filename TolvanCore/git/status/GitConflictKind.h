#pragma once
// How one path is in conflict, as git's status names it: both sides changed
// it, both added it, both deleted it, one side added it, or one side deleted
// what the other changed.

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class GitConflictKind { BothModified, BothAdded, BothDeleted, AddedByUs, AddedByThem, DeletedByUs, DeletedByThem };

// Every case, in declaration order.
inline constexpr GitConflictKind kAllGitConflictKinds[] = {GitConflictKind::BothModified, GitConflictKind::BothAdded,
                                                           GitConflictKind::BothDeleted,  GitConflictKind::AddedByUs,
                                                           GitConflictKind::AddedByThem,  GitConflictKind::DeletedByUs,
                                                           GitConflictKind::DeletedByThem};

// The case's wire text.
std::string_view wireName(GitConflictKind v);
// git's words for it: "both modified", "deleted by them", ...
std::string_view gitWords(GitConflictKind v);
// The kind of an unmerged entry's two letters ("UU", "UD", "AU", ...); none
// for any other text.
std::optional<GitConflictKind> conflictKindOf(std::string_view xy);
// Whether one side has no copy of the path (deleted by us or by them).
bool isDeletion(GitConflictKind v);

void to_json(nlohmann::json& j, const GitConflictKind& v);
// An unknown text reads as both modified.
void from_json(const nlohmann::json& j, GitConflictKind& v);
// Its JSON text (the quoted name), as dumping to_json's value gives it.
void appendJsonText(std::string& out, GitConflictKind v);

}  // namespace tolvan

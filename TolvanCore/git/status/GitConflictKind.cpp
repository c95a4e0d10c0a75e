/*
 * Translates a conflict kind between the enum, its JSON name and git's own letters and words. Two
 * tables hold the texts: one serves the JSON, the other the lookups by git's letters and for git's
 * words. A new kind needs a row in both.
 */
#include "TolvanCore/git/status/GitConflictKind.h"

#include <string>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<GitConflictKind> kGitConflictKindNames[] = {
    {GitConflictKind::BothModified, "bothModified"},   {GitConflictKind::BothAdded, "bothAdded"},
    {GitConflictKind::BothDeleted, "bothDeleted"},     {GitConflictKind::AddedByUs, "addedByUs"},
    {GitConflictKind::AddedByThem, "addedByThem"},     {GitConflictKind::DeletedByUs, "deletedByUs"},
    {GitConflictKind::DeletedByThem, "deletedByThem"},
};

// git's two letters and words for each kind, in declaration order.
struct KindRow {
    GitConflictKind kind;
    std::string_view letters;
    std::string_view words;
};

constexpr KindRow kKindRows[] = {
    {GitConflictKind::BothModified, "UU", "both modified"},    {GitConflictKind::BothAdded, "AA", "both added"},
    {GitConflictKind::BothDeleted, "DD", "both deleted"},      {GitConflictKind::AddedByUs, "AU", "added by us"},
    {GitConflictKind::AddedByThem, "UA", "added by them"},     {GitConflictKind::DeletedByUs, "DU", "deleted by us"},
    {GitConflictKind::DeletedByThem, "UD", "deleted by them"},
};

}  // namespace

std::string_view wireName(GitConflictKind v) { return enumToName(v, kGitConflictKindNames); }

std::string_view gitWords(GitConflictKind v) {
    // A linear scan is enough for seven rows.
    for (const KindRow& row : kKindRows)
        if (row.kind == v) return row.words;
    // Reached only by a value outside the enum, since each kind has a row; the text matches the
    // fallback used in decoding.
    return "both modified";
}

std::optional<GitConflictKind> conflictKindOf(std::string_view xy) {
    // The match is exact and the order of the letters counts: "AU" is added by us, "UA" added by
    // them, and "M" gives none.
    for (const KindRow& row : kKindRows)
        if (row.letters == xy) return row.kind;
    return std::nullopt;
}

// BothDeleted is left out, because there neither side has a copy to keep.
bool isDeletion(GitConflictKind v) { return v == GitConflictKind::DeletedByUs || v == GitConflictKind::DeletedByThem; }

void to_json(nlohmann::json& j, const GitConflictKind& v) { encodeEnum(j, v, kGitConflictKindNames); }
// A newer box may know kinds this build does not; they read as both modified.
void from_json(const nlohmann::json& j, GitConflictKind& v) {
    decodeTolerantEnum(j, v, kGitConflictKindNames, GitConflictKind::BothModified);
}

void appendJsonText(std::string& out, GitConflictKind v) {
    // The names in the table are plain letters, so they can be quoted without escaping.
    out.push_back('"');
    out.append(wireName(v));
    out.push_back('"');
}

}  // namespace tolvan

/*
 * Translates a diff line and its kind to and from JSON, the kind through its own pair of
 * functions.
 */
#include "TolvanCore/gitdiff/GitDiffLine.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Kind is nested in GitDiffLine, yet argument-dependent lookup still finds its JSON functions in
// the enclosing namespace.
constexpr EnumName<GitDiffLine::Kind> kGitDiffLineKindNames[] = {
    {GitDiffLine::Kind::Context, "context"},
    {GitDiffLine::Kind::Added, "added"},
    {GitDiffLine::Kind::Removed, "removed"},
};

constexpr auto kGitDiffLineFields = [](auto& v, auto& field) {
    field("kind", v.kind);
    field("text", v.text);
    field("oldLine", v.oldLine);
    field("newLine", v.newLine);
    field("noNewline", v.noNewline);
};

}  // namespace

// A kind that was read through the fallback is written back as "context"; the unknown text is not
// kept.
void to_json(nlohmann::json& j, const GitDiffLine::Kind& v) { encodeEnum(j, v, kGitDiffLineKindNames); }
void from_json(const nlohmann::json& j, GitDiffLine::Kind& v) {
    // An unknown kind from a newer box shows as an unchanged line.
    decodeTolerantEnum(j, v, kGitDiffLineKindNames, GitDiffLine::Kind::Context);
}

void to_json(nlohmann::json& j, const GitDiffLine& v) { encodeRecord(j, v, kGitDiffLineFields); }
void from_json(const nlohmann::json& j, GitDiffLine& v) { decodeRecord(j, v, kGitDiffLineFields, "GitDiffLine"); }

}  // namespace tolvan

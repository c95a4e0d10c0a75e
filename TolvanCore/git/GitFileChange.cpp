/*
 * Codes a changed file as JSON and maps git's status letters to the Status enum. One table of
 * status names feeds the JSON value, the hand-built JSON text and the tolerant reading, so the
 * three agree on each spelling.
 */
#include "TolvanCore/git/GitFileChange.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<GitFileChange::Status> kStatusNames[] = {
    {GitFileChange::Status::Added, "added"},     {GitFileChange::Status::Modified, "modified"},
    {GitFileChange::Status::Deleted, "deleted"}, {GitFileChange::Status::Renamed, "renamed"},
    {GitFileChange::Status::Copied, "copied"},   {GitFileChange::Status::TypeChanged, "typeChanged"},
};

constexpr auto kGitFileChangeFields = [](auto& v, auto& field) {
    field("path", v.path);
    field("oldPath", v.oldPath);
    field("status", v.status);
    field("additions", v.additions);
    field("deletions", v.deletions);
    // A plain bool has no empty state to stand for an absent key, unlike the optionals above,
    // hence the kDefaulted mark.
    field("untracked", v.untracked, kDefaulted);
};

}  // namespace

// Compares the whole text, so a rename or copy score must be cut off first: "R" gives Renamed, but
// "R100" gives none.
std::optional<GitFileChange::Status> GitFileChange::statusFromLetter(std::string_view letter) {
    if (letter == "A") return Status::Added;
    // U is git's letter for an unmerged file, for which Status has no value of its own.
    if (letter == "M" || letter == "U") return Status::Modified;
    if (letter == "D") return Status::Deleted;
    if (letter == "R") return Status::Renamed;
    if (letter == "C") return Status::Copied;
    if (letter == "T") return Status::TypeChanged;
    return std::nullopt;
}

void to_json(nlohmann::json& j, const GitFileChange::Status& v) { encodeEnum(j, v, kStatusNames); }
void appendJsonText(std::string& out, GitFileChange::Status v) {
    // The names need no escapes.
    out.push_back('"');
    // The name is appended raw, so a new one holding a quote or backslash would make the text
    // invalid JSON.
    out.append(enumToName(v, kStatusNames));
    out.push_back('"');
}

void from_json(const nlohmann::json& j, GitFileChange::Status& v) {
    // A newer box may know kinds of change this build does not; show them as modified.
    decodeTolerantEnum(j, v, kStatusNames, GitFileChange::Status::Modified);
}

void to_json(nlohmann::json& j, const GitFileChange& v) { encodeRecord(j, v, kGitFileChangeFields); }
void from_json(const nlohmann::json& j, GitFileChange& v) { decodeRecord(j, v, kGitFileChangeFields, "GitFileChange"); }

}  // namespace tolvan

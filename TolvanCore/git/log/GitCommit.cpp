/*
 * Builds a commit from the split fields of one log record and carries it to and from JSON. The
 * JSON value, the directly written text and the decoder share one field list, so a key changed
 * there changes in all three.
 */
#include "TolvanCore/git/log/GitCommit.h"

#include <algorithm>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/json/RecordText.h"

namespace tolvan {
namespace {

constexpr auto kGitCommitFields = [](auto& v, auto& field) {
    field("hash", v.hash);
    field("shortHash", v.shortHash);
    field("author", v.author);
    field("email", v.email);
    field("date", v.date);
    field("subject", v.subject);
    field("parents", v.parents);
};

}  // namespace

std::optional<GitCommit> GitCommit::fromLogFields(std::span<const std::string_view> fields) {
    if (fields.size() < 7) return std::nullopt;
    // The parents start as an empty list, not as none: a root commit keeps it, and the loop below
    // may dereference it.
    GitCommit commit{std::string(fields[0]), std::string(fields[1]), std::string(fields[2]),    std::string(fields[3]),
                     std::string(fields[4]), std::string(fields[5]), std::vector<std::string>{}};
    const std::string_view parents = fields[6];
    std::size_t start = 0;
    // For "a1 b2" the ends are 2 and 5, then start is 6 and the loop stops. Clamping the end
    // matters: npos + 1 would wrap to 0 and the loop would never finish. Empty pieces, as from an
    // empty text, are skipped.
    while (start <= parents.size()) {
        const std::size_t end = std::min(parents.find(' ', start), parents.size());
        if (end > start) commit.parents->emplace_back(parents.substr(start, end - start));
        start = end + 1;
    }
    return commit;
}

void to_json(nlohmann::json& j, const GitCommit& v) { encodeRecord(j, v, kGitCommitFields); }
void appendJsonText(std::string& out, const GitCommit& v) { appendRecordText(out, v, kGitCommitFields); }
void from_json(const nlohmann::json& j, GitCommit& v) { decodeRecord(j, v, kGitCommitFields, "GitCommit"); }

}  // namespace tolvan

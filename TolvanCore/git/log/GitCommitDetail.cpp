/*
 * Totals the line counts of a commit's files and carries the whole detail to and from JSON through
 * one field list. The totals are computed on each call and are not part of the JSON.
 */
#include "TolvanCore/git/log/GitCommitDetail.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitCommitDetailFields = [](auto& v, auto& field) {
    field("commit", v.commit);
    field("body", v.body);
    field("parents", v.parents);
    field("files", v.files);
};

}  // namespace

std::int64_t GitCommitDetail::additions() const {
    std::int64_t sum = 0;
    // Counts of 3, none and 2 give 5; a commit without files gives 0.
    for (const GitFileChange& file : files) sum += file.additions.value_or(0);
    return sum;
}

std::int64_t GitCommitDetail::deletions() const {
    std::int64_t sum = 0;
    for (const GitFileChange& file : files) sum += file.deletions.value_or(0);
    return sum;
}

void to_json(nlohmann::json& j, const GitCommitDetail& v) { encodeRecord(j, v, kGitCommitDetailFields); }
void from_json(const nlohmann::json& j, GitCommitDetail& v) {
    decodeRecord(j, v, kGitCommitDetailFields, "GitCommitDetail");
}

}  // namespace tolvan

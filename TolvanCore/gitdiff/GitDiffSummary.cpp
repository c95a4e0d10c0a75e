/*
 * Converts a diff summary to and from JSON and totals its line counts. The totals are computed
 * from `files` on each call and are not JSON fields, so they follow changes to the list.
 */
#include "TolvanCore/gitdiff/GitDiffSummary.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitDiffSummaryFields = [](auto& v, auto& field) {
    field("from", v.from);
    field("to", v.to);
    field("mergeBase", v.mergeBase);
    field("base", v.base);
    field("head", v.head);
    field("files", v.files);
    field("commits", v.commits);
};

}  // namespace

std::int64_t GitDiffSummary::additions() const {
    std::int64_t sum = 0;
    // Counts of 3, none and 4 give 7; an empty list gives 0.
    for (const GitFileChange& file : files) sum += file.additions.value_or(0);
    return sum;
}

std::int64_t GitDiffSummary::deletions() const {
    std::int64_t sum = 0;
    for (const GitFileChange& file : files) sum += file.deletions.value_or(0);
    return sum;
}

void to_json(nlohmann::json& j, const GitDiffSummary& v) { encodeRecord(j, v, kGitDiffSummaryFields); }
void from_json(const nlohmann::json& j, GitDiffSummary& v) {
    decodeRecord(j, v, kGitDiffSummaryFields, "GitDiffSummary");
}

}  // namespace tolvan

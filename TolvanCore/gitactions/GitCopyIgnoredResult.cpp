/*
 * Converts the outcome of a copy to and from JSON, with separate field lists for the result and
 * for its skipped entries.
 */
#include "TolvanCore/gitactions/GitCopyIgnoredResult.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kSkippedFields = [](auto& v, auto& field) {
    field("path", v.path);
    field("reason", v.reason);
};

constexpr auto kGitCopyIgnoredResultFields = [](auto& v, auto& field) {
    field("copied", v.copied);
    field("skipped", v.skipped);
};

}  // namespace

// The nested type needs its own pair of conversions because `skipped` holds objects with a path
// and a reason, whereas `copied` holds plain strings.
void to_json(nlohmann::json& j, const GitCopyIgnoredResult::Skipped& v) { encodeRecord(j, v, kSkippedFields); }
void from_json(const nlohmann::json& j, GitCopyIgnoredResult::Skipped& v) {
    decodeRecord(j, v, kSkippedFields, "GitCopyIgnoredResult.Skipped");
}

void to_json(nlohmann::json& j, const GitCopyIgnoredResult& v) { encodeRecord(j, v, kGitCopyIgnoredResultFields); }
void from_json(const nlohmann::json& j, GitCopyIgnoredResult& v) {
    decodeRecord(j, v, kGitCopyIgnoredResultFields, "GitCopyIgnoredResult");
}

}  // namespace tolvan

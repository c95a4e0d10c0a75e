/*
 * Converts a commit request to and from JSON; the message and both flags pass through without any
 * check on how they combine.
 */
#include "TolvanCore/gitactions/GitCommitRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitCommitRequestFields = [](auto& v, auto& field) {
    field("message", v.message);
    field("amend", v.amend);
    field("push", v.push);
};

}  // namespace

void to_json(nlohmann::json& j, const GitCommitRequest& v) { encodeRecord(j, v, kGitCommitRequestFields); }
void from_json(const nlohmann::json& j, GitCommitRequest& v) {
    decodeRecord(j, v, kGitCommitRequestFields, "GitCommitRequest");
}

}  // namespace tolvan

/*
 * Carries a stash request's message and untracked flag between the struct and JSON.
 */
#include "TolvanCore/gitactions/GitNewStashRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// The generic `v` lets one list serve a const record when encoding and a mutable one when
// decoding.
constexpr auto kGitNewStashRequestFields = [](auto& v, auto& field) {
    field("message", v.message);
    field("includeUntracked", v.includeUntracked);
};

}  // namespace

void to_json(nlohmann::json& j, const GitNewStashRequest& v) { encodeRecord(j, v, kGitNewStashRequestFields); }
void from_json(const nlohmann::json& j, GitNewStashRequest& v) {
    decodeRecord(j, v, kGitNewStashRequestFields, "GitNewStashRequest");
}

}  // namespace tolvan

/*
 * Converts the list of chosen paths to and from JSON under the single key "paths", without
 * checking the paths themselves.
 */
#include "TolvanCore/gitactions/GitCopyIgnoredRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitCopyIgnoredRequestFields = [](auto& v, auto& field) { field("paths", v.paths); };

}  // namespace

void to_json(nlohmann::json& j, const GitCopyIgnoredRequest& v) { encodeRecord(j, v, kGitCopyIgnoredRequestFields); }
void from_json(const nlohmann::json& j, GitCopyIgnoredRequest& v) {
    decodeRecord(j, v, kGitCopyIgnoredRequestFields, "GitCopyIgnoredRequest");
}

}  // namespace tolvan

/*
 * Reads and writes a push body with its one flag, "force", from a field list that both JSON
 * directions use.
 */
#include "TolvanCore/gitactions/GitPushRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitPushRequestFields = [](auto& v, auto& field) { field("force", v.force); };

}  // namespace

void to_json(nlohmann::json& j, const GitPushRequest& v) { encodeRecord(j, v, kGitPushRequestFields); }
void from_json(const nlohmann::json& j, GitPushRequest& v) {
    decodeRecord(j, v, kGitPushRequestFields, "GitPushRequest");
}

}  // namespace tolvan

#include "TolvanCore/gitactions/GitPullRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("mode", v.mode);
};

}  // namespace

void to_json(nlohmann::json& j, const GitPullRequest& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, GitPullRequest& v) { decodeRecord(j, v, kFields, "GitPullRequest"); }

}  // namespace tolvan

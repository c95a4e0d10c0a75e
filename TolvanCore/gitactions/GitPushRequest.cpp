#include "TolvanCore/gitactions/GitPushRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("force", v.force);
};

}  // namespace

void to_json(nlohmann::json& j, const GitPushRequest& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, GitPushRequest& v) { decodeRecord(j, v, kFields, "GitPushRequest"); }

}  // namespace tolvan

#include "TolvanCore/gitactions/GitDeleteBranchRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("force", v.force);
};

}  // namespace

void to_json(nlohmann::json& j, const GitDeleteBranchRequest& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, GitDeleteBranchRequest& v) { decodeRecord(j, v, kFields, "GitDeleteBranchRequest"); }

}  // namespace tolvan

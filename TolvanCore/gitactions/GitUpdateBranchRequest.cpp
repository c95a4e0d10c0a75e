#include "TolvanCore/gitactions/GitUpdateBranchRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("branch", v.branch);
};

}  // namespace

void to_json(nlohmann::json& j, const GitUpdateBranchRequest& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, GitUpdateBranchRequest& v) { decodeRecord(j, v, kFields, "GitUpdateBranchRequest"); }

}  // namespace tolvan

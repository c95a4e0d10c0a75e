#include "TolvanCore/gitactions/GitNewBranchRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("from", v.from);
    field("switchTo", v.switchTo);
};

}  // namespace

void to_json(nlohmann::json& j, const GitNewBranchRequest& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, GitNewBranchRequest& v) { decodeRecord(j, v, kFields, "GitNewBranchRequest"); }

}  // namespace tolvan

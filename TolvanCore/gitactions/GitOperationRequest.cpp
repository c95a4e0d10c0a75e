#include "TolvanCore/gitactions/GitOperationRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("action", v.action);
};

}  // namespace

void to_json(nlohmann::json& j, const GitOperationRequest& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, GitOperationRequest& v) { decodeRecord(j, v, kFields, "GitOperationRequest"); }

}  // namespace tolvan

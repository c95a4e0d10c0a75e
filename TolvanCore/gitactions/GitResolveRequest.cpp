#include "TolvanCore/gitactions/GitResolveRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("path", v.path);
    field("take", v.take);
};

}  // namespace

void to_json(nlohmann::json& j, const GitResolveRequest& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, GitResolveRequest& v) { decodeRecord(j, v, kFields, "GitResolveRequest"); }

}  // namespace tolvan

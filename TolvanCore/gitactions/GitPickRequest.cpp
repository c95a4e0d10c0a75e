#include "TolvanCore/gitactions/GitPickRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("hash", v.hash);
};

}  // namespace

void to_json(nlohmann::json& j, const GitPickRequest& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, GitPickRequest& v) { decodeRecord(j, v, kFields, "GitPickRequest"); }

}  // namespace tolvan

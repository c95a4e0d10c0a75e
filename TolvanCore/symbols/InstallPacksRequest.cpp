#include "TolvanCore/symbols/InstallPacksRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("ids", v.ids);
};

}  // namespace

void to_json(nlohmann::json& j, const InstallPacksRequest& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, InstallPacksRequest& v) { decodeRecord(j, v, kFields, "InstallPacksRequest"); }

}  // namespace tolvan

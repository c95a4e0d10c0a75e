/*
 * Converts the pack install body to and from JSON through one field list, so writing and reading
 * share the key "ids" and cannot drift apart.
 */
#include "TolvanCore/symbols/InstallPacksRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kInstallPacksRequestFields = [](auto& v, auto& field) { field("ids", v.ids); };

}  // namespace

void to_json(nlohmann::json& j, const InstallPacksRequest& v) { encodeRecord(j, v, kInstallPacksRequestFields); }
void from_json(const nlohmann::json& j, InstallPacksRequest& v) {
    decodeRecord(j, v, kInstallPacksRequestFields, "InstallPacksRequest");
}

}  // namespace tolvan

/*
 * Converts the import request to and from JSON with one shared field list, so both directions
 * agree on the keys.
 */
#include "TolvanCore/db/bundles/ImportConnectionsRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// A member that isn't listed here takes no part in either direction.
constexpr auto kImportConnectionsRequestFields = [](auto& v, auto& field) {
    field("bundle", v.bundle);
    field("passphrase", v.passphrase);
    field("overwrite", v.overwrite);
};

}  // namespace

void to_json(nlohmann::json& j, const ImportConnectionsRequest& v) {
    encodeRecord(j, v, kImportConnectionsRequestFields);
}
void from_json(const nlohmann::json& j, ImportConnectionsRequest& v) {
    decodeRecord(j, v, kImportConnectionsRequestFields, "ImportConnectionsRequest");
}

}  // namespace tolvan

/*
 * Turns the request into JSON and back through a single field list, so both directions agree on
 * the keys.
 */
#include "TolvanCore/db/bundles/ExportConnectionsRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Generic in v, as encoding passes a const record and decoding a mutable one.
constexpr auto kExportConnectionsRequestFields = [](auto& v, auto& field) {
    field("ids", v.ids);
    field("passwords", v.passwords);
    field("passphrase", v.passphrase);
};

}  // namespace

void to_json(nlohmann::json& j, const ExportConnectionsRequest& v) {
    encodeRecord(j, v, kExportConnectionsRequestFields);
}
void from_json(const nlohmann::json& j, ExportConnectionsRequest& v) {
    decodeRecord(j, v, kExportConnectionsRequestFields, "ExportConnectionsRequest");
}

}  // namespace tolvan

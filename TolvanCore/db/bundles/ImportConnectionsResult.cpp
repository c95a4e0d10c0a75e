/*
 * Gives the import's outcome its JSON form and reads it back, both by way of one field list.
 */
#include "TolvanCore/db/bundles/ImportConnectionsResult.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// The keys are literals, so renaming a member of the struct leaves the JSON unchanged.
constexpr auto kImportConnectionsResultFields = [](auto& v, auto& field) {
    field("added", v.added);
    field("updated", v.updated);
    field("skipped", v.skipped);
    field("passwords", v.passwords);
};

}  // namespace

void to_json(nlohmann::json& j, const ImportConnectionsResult& v) {
    encodeRecord(j, v, kImportConnectionsResultFields);
}
void from_json(const nlohmann::json& j, ImportConnectionsResult& v) {
    decodeRecord(j, v, kImportConnectionsResultFields, "ImportConnectionsResult");
}

}  // namespace tolvan

/*
 * Codes a found connection and its optional password to and from JSON, as two separate keys,
 * because the connection record itself has no password field.
 */
#include "TolvanCore/db/ImportedConnection.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kImportedConnectionFields = [](auto& v, auto& field) {
    field("connection", v.connection);
    field("password", v.password);
};

}  // namespace

void to_json(nlohmann::json& j, const ImportedConnection& v) { encodeRecord(j, v, kImportedConnectionFields); }
void from_json(const nlohmann::json& j, ImportedConnection& v) {
    decodeRecord(j, v, kImportedConnectionFields, "ImportedConnection");
}

}  // namespace tolvan

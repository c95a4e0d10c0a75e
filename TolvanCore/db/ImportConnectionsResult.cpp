/*
 * Codes the outcome of an import to and from JSON; both directions walk the same field list, so a
 * field added there is written and read alike.
 */
#include "TolvanCore/db/ImportConnectionsResult.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("added", v.added);
    field("updated", v.updated);
    field("skipped", v.skipped);
    field("passwords", v.passwords);
};

}  // namespace

void to_json(nlohmann::json& j, const ImportConnectionsResult& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, ImportConnectionsResult& v) { decodeRecord(j, v, kFields, "ImportConnectionsResult"); }

}  // namespace tolvan

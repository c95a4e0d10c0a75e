#include "TolvanCore/records/DBSchema.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("tables", v.tables);
    field("serverAccess", v.serverAccess);
    field("kind", v.kind);
};

}  // namespace

void to_json(nlohmann::json& j, const DBSchema& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, DBSchema& v) { decodeRecord(j, v, kFields, "DBSchema"); }

}  // namespace tolvan

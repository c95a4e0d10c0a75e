/*
 * Converts a sort key, a column with its direction, to and from JSON through one field list shared
 * by both directions.
 */
#include "TolvanCore/query/SortKey.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("column", v.column);
    field("descending", v.descending);
};

}  // namespace

void to_json(nlohmann::json& j, const SortKey& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, SortKey& v) { decodeRecord(j, v, kFields, "SortKey"); }

}  // namespace tolvan

/*
 * Writes and reads a SortKey as a JSON object, using one list of keys for both directions so that
 * neither can drift from the other.
 */
#include "TolvanCore/browse/SortKey.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kSortKeyFields = [](auto& v, auto& field) {
    field("column", v.column);
    field("descending", v.descending);
};

}  // namespace

void to_json(nlohmann::json& j, const SortKey& v) { encodeRecord(j, v, kSortKeyFields); }
void from_json(const nlohmann::json& j, SortKey& v) { decodeRecord(j, v, kSortKeyFields, "SortKey"); }

}  // namespace tolvan

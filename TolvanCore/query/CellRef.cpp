/*
 * Writes and reads a CellRef as a JSON record, with one field list for both directions so that
 * their keys cannot drift apart.
 */
#include "TolvanCore/query/CellRef.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kCellRefFields = [](auto& v, auto& field) {
    field("row", v.row);
    field("column", v.column);
    field("length", v.length);
};

}  // namespace

void to_json(nlohmann::json& j, const CellRef& v) { encodeRecord(j, v, kCellRefFields); }
void from_json(const nlohmann::json& j, CellRef& v) { decodeRecord(j, v, kCellRefFields, "CellRef"); }

}  // namespace tolvan

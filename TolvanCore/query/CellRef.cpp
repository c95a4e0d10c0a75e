#include "TolvanCore/query/CellRef.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("row", v.row);
    field("column", v.column);
    field("length", v.length);
};

}  // namespace

void to_json(nlohmann::json& j, const CellRef& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, CellRef& v) { decodeRecord(j, v, kFields, "CellRef"); }

}  // namespace tolvan

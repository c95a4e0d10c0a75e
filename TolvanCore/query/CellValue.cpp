/*
 * Writes and reads a cell's text as a JSON record with the single key "value", using one field
 * list both ways.
 */
#include "TolvanCore/query/CellValue.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kCellValueFields = [](auto& v, auto& field) { field("value", v.value); };

}  // namespace

void to_json(nlohmann::json& j, const CellValue& v) { encodeRecord(j, v, kCellValueFields); }
void from_json(const nlohmann::json& j, CellValue& v) { decodeRecord(j, v, kCellValueFields, "CellValue"); }

}  // namespace tolvan

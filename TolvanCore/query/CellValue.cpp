#include "TolvanCore/query/CellValue.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("value", v.value);
};

}  // namespace

void to_json(nlohmann::json& j, const CellValue& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, CellValue& v) { decodeRecord(j, v, kFields, "CellValue"); }

}  // namespace tolvan

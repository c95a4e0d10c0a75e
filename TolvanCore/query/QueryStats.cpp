#include "TolvanCore/query/QueryStats.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("rowCount", v.rowCount);
    field("truncated", v.truncated);
    field("durationMs", v.durationMs);
    field("commandTag", v.commandTag);
    field("wrote", v.wrote);
    field("preview", v.preview);
};

}  // namespace

void to_json(nlohmann::json& j, const QueryStats& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, QueryStats& v) { decodeRecord(j, v, kFields, "QueryStats"); }

}  // namespace tolvan

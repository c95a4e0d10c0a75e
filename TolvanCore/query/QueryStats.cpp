/*
 * Carries a run's closing statistics to and from JSON, with both directions walking the same field
 * list. An absent `wrote` is a third answer beside true and false, so it stays an optional.
 */
#include "TolvanCore/query/QueryStats.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kQueryStatsFields = [](auto& v, auto& field) {
    field("rowCount", v.rowCount);
    field("truncated", v.truncated);
    field("durationMs", v.durationMs);
    field("commandTag", v.commandTag);
    field("wrote", v.wrote);
    field("preview", v.preview);
};

}  // namespace

void to_json(nlohmann::json& j, const QueryStats& v) { encodeRecord(j, v, kQueryStatsFields); }
void from_json(const nlohmann::json& j, QueryStats& v) { decodeRecord(j, v, kQueryStatsFields, "QueryStats"); }

}  // namespace tolvan

/*
 * Carries rendered SQL and its bound values through JSON, with one field list for both directions.
 */
#include "TolvanCore/db/library/RenderedSQL.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kRenderedSQLFields = [](auto& v, auto& field) {
    field("sql", v.sql);
    // Marker order is the array order, so it must survive the trip.
    field("params", v.params);
};

}  // namespace

void to_json(nlohmann::json& j, const RenderedSQL& v) { encodeRecord(j, v, kRenderedSQLFields); }
void from_json(const nlohmann::json& j, RenderedSQL& v) { decodeRecord(j, v, kRenderedSQLFields, "RenderedSQL"); }

}  // namespace tolvan

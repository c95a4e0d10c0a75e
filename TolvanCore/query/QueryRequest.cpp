/*
 * Turns a query request into JSON and back through one field list that both directions share, so a
 * field added to the struct must be added there too.
 */
#include "TolvanCore/query/QueryRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kQueryRequestFields = [](auto& v, auto& field) {
    field("sql", v.sql);
    field("maxRows", v.maxRows);
    field("limit", v.limit);
    field("params", v.params);
    field("write", v.write);
};

}  // namespace

void to_json(nlohmann::json& j, const QueryRequest& v) { encodeRecord(j, v, kQueryRequestFields); }
void from_json(const nlohmann::json& j, QueryRequest& v) { decodeRecord(j, v, kQueryRequestFields, "QueryRequest"); }

}  // namespace tolvan

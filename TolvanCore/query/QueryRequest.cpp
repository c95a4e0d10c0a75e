#include "TolvanCore/query/QueryRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("sql", v.sql);
    field("maxRows", v.maxRows);
    field("limit", v.limit);
    field("params", v.params);
    field("write", v.write);
};

}  // namespace

void to_json(nlohmann::json& j, const QueryRequest& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, QueryRequest& v) { decodeRecord(j, v, kFields, "QueryRequest"); }

}  // namespace tolvan

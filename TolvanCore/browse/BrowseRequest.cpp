/*
 * Writes and reads a BrowseRequest as a JSON object through one shared list of keys; the nested
 * sort, filters and page bring their own coding from their own headers.
 */
#include "TolvanCore/browse/BrowseRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kBrowseRequestFields = [](auto& v, auto& field) {
    field("schema", v.schema);
    field("table", v.table);
    field("sort", v.sort);
    field("filters", v.filters);
    field("page", v.page);
    field("limit", v.limit);
};

}  // namespace

void to_json(nlohmann::json& j, const BrowseRequest& v) { encodeRecord(j, v, kBrowseRequestFields); }
void from_json(const nlohmann::json& j, BrowseRequest& v) { decodeRecord(j, v, kBrowseRequestFields, "BrowseRequest"); }

}  // namespace tolvan

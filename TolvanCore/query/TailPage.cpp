/*
 * Converts the last rows of a result to and from JSON through one shared field list. The values
 * pass as they stand: firstRow is not checked here against totalRows and the rows held.
 */
#include "TolvanCore/query/TailPage.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kTailPageFields = [](auto& v, auto& field) {
    field("columns", v.columns);
    field("rows", v.rows);
    field("totalRows", v.totalRows);
    field("firstRow", v.firstRow);
    field("durationMs", v.durationMs);
    field("clipped", v.clipped);
};

}  // namespace

void to_json(nlohmann::json& j, const TailPage& v) { encodeRecord(j, v, kTailPageFields); }
void from_json(const nlohmann::json& j, TailPage& v) { decodeRecord(j, v, kTailPageFields, "TailPage"); }

}  // namespace tolvan

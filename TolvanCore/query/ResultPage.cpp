/*
 * Converts one page of buffered rows to and from JSON through a single field list. The run's state
 * travels as a nested value under "state", whose own converters choose its shape by case.
 */
#include "TolvanCore/query/ResultPage.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kResultPageFields = [](auto& v, auto& field) {
    field("resultID", v.resultID);
    field("columns", v.columns);
    field("offset", v.offset);
    field("rows", v.rows);
    field("clipped", v.clipped);
    field("bufferedRows", v.bufferedRows);
    field("state", v.state);
    field("preview", v.preview);
};

}  // namespace

void to_json(nlohmann::json& j, const ResultPage& v) { encodeRecord(j, v, kResultPageFields); }
void from_json(const nlohmann::json& j, ResultPage& v) { decodeRecord(j, v, kResultPageFields, "ResultPage"); }

}  // namespace tolvan

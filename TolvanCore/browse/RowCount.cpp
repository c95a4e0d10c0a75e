/*
 * Writes and reads a RowCount as a JSON object; both directions share one list of keys, so they
 * stay in step when it changes.
 */
#include "TolvanCore/browse/RowCount.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kRowCountFields = [](auto& v, auto& field) {
    field("rows", v.rows);
    field("exact", v.exact);
    field("durationMs", v.durationMs);
};

}  // namespace

void to_json(nlohmann::json& j, const RowCount& v) { encodeRecord(j, v, kRowCountFields); }
void from_json(const nlohmann::json& j, RowCount& v) { decodeRecord(j, v, kRowCountFields, "RowCount"); }

}  // namespace tolvan

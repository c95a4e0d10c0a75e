/*
 * Encodes and decodes an export's totals through one shared field list.
 */
#include "TolvanCore/export/ExportStats.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// A member left out here would miss the JSON though operator== compares it.
constexpr auto kExportStatsFields = [](auto& v, auto& field) {
    field("bytes", v.bytes);
    field("rows", v.rows);
};

}  // namespace

void to_json(nlohmann::json& j, const ExportStats& v) { encodeRecord(j, v, kExportStatsFields); }
void from_json(const nlohmann::json& j, ExportStats& v) { decodeRecord(j, v, kExportStatsFields, "ExportStats"); }

}  // namespace tolvan

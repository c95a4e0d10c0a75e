/*
 * Converts a write preview's answer to and from JSON through one shared field list. The expiry is
 * only carried here; nothing in these converters compares it with the clock.
 */
#include "TolvanCore/query/WritePreview.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kWritePreviewFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("wrote", v.wrote);
    field("rows", v.rows);
    field("expires", v.expires);
};

}  // namespace

void to_json(nlohmann::json& j, const WritePreview& v) { encodeRecord(j, v, kWritePreviewFields); }
void from_json(const nlohmann::json& j, WritePreview& v) { decodeRecord(j, v, kWritePreviewFields, "WritePreview"); }

}  // namespace tolvan

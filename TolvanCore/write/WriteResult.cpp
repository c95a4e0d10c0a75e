/*
 * Converts a save's answer to and from JSON; one generic lambda visits the const record when
 * encoding and the mutable one when decoding.
 */
#include "TolvanCore/write/WriteResult.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kWriteResultFields = [](auto& v, auto& field) {
    field("rows", v.rows);
    field("durationMs", v.durationMs);
    field("preview", v.preview);
};

}  // namespace

void to_json(nlohmann::json& j, const WriteResult& v) { encodeRecord(j, v, kWriteResultFields); }
void from_json(const nlohmann::json& j, WriteResult& v) { decodeRecord(j, v, kWriteResultFields, "WriteResult"); }

}  // namespace tolvan

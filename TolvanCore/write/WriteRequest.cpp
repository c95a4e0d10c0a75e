/*
 * Converts a grid save to and from JSON through one field list shared by both directions, so a key
 * renamed here changes in both.
 */
#include "TolvanCore/write/WriteRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kWriteRequestFields = [](auto& v, auto& field) {
    field("statements", v.statements);
    field("apply", v.apply);
};

}  // namespace

void to_json(nlohmann::json& j, const WriteRequest& v) { encodeRecord(j, v, kWriteRequestFields); }
void from_json(const nlohmann::json& j, WriteRequest& v) { decodeRecord(j, v, kWriteRequestFields, "WriteRequest"); }

}  // namespace tolvan

/*
 * Codes a record with a single member as JSON, as an object with the key "message" and not as a
 * bare string.
 */
#include "TolvanCore/git/GitLastMessage.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("message", v.message);
};

}  // namespace

void to_json(nlohmann::json& j, const GitLastMessage& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, GitLastMessage& v) { decodeRecord(j, v, kFields, "GitLastMessage"); }

}  // namespace tolvan

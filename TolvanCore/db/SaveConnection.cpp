/*
 * Codes a save request to and from JSON; the encoded form carries the password in clear beside the
 * connection, so it needs the same care as the record.
 */
#include "TolvanCore/db/SaveConnection.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kSaveConnectionFields = [](auto& v, auto& field) {
    field("connection", v.connection);
    field("password", v.password);
};

}  // namespace

void to_json(nlohmann::json& j, const SaveConnection& v) { encodeRecord(j, v, kSaveConnectionFields); }
void from_json(const nlohmann::json& j, SaveConnection& v) {
    decodeRecord(j, v, kSaveConnectionFields, "SaveConnection");
}

}  // namespace tolvan

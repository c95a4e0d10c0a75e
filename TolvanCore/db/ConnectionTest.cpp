/*
 * Codes a test result to and from JSON through one field list, generic over the record so that it
 * serves both the const and the writable side.
 */
#include "TolvanCore/db/ConnectionTest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kConnectionTestFields = [](auto& v, auto& field) {
    field("ok", v.ok);
    field("serverVersion", v.serverVersion);
    field("error", v.error);
    field("durationMs", v.durationMs);
};

}  // namespace

void to_json(nlohmann::json& j, const ConnectionTest& v) { encodeRecord(j, v, kConnectionTestFields); }
void from_json(const nlohmann::json& j, ConnectionTest& v) {
    decodeRecord(j, v, kConnectionTestFields, "ConnectionTest");
}

}  // namespace tolvan

/*
 * Converts a published compose port to and from JSON. Both directions share one field list, and
 * none of its keys is marked as defaulted.
 */
#include "TolvanCore/records/ComposePort.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("host", v.host);
    field("published", v.published);
    field("target", v.target);
    field("proto", v.proto);
};

}  // namespace

void to_json(nlohmann::json& j, const ComposePort& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, ComposePort& v) { decodeRecord(j, v, kFields, "ComposePort"); }

}  // namespace tolvan

/*
 * Codes a whole connections bundle to and from JSON through one field list. The list compares
 * nothing: format, version and the match between the password mode and the two password fields are
 * left to the code that uses the bundle.
 */
#include "TolvanCore/db/bundles/ConnectionBundle.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kConnectionBundleFields = [](auto& v, auto& field) {
    field("format", v.format);
    field("version", v.version);
    field("exportedAt", v.exportedAt);
    field("passwords", v.passwords);
    field("connections", v.connections);
    field("plainPasswords", v.plainPasswords);
    field("encryptedPasswords", v.encryptedPasswords);
};

}  // namespace

void to_json(nlohmann::json& j, const ConnectionBundle& v) { encodeRecord(j, v, kConnectionBundleFields); }
void from_json(const nlohmann::json& j, ConnectionBundle& v) {
    decodeRecord(j, v, kConnectionBundleFields, "ConnectionBundle");
}

}  // namespace tolvan

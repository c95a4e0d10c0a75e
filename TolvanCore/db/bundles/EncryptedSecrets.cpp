/*
 * Writes and reads the record's JSON through one field list that encoding and decoding share, so a
 * field added there takes part in both directions under the same key.
 */
#include "TolvanCore/db/bundles/EncryptedSecrets.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kEncryptedSecretsFields = [](auto& v, auto& field) {
    field("kdf", v.kdf);
    field("iterations", v.iterations);
    field("salt", v.salt);
    field("sealed", v.sealed);
};

}  // namespace

void to_json(nlohmann::json& j, const EncryptedSecrets& v) { encodeRecord(j, v, kEncryptedSecretsFields); }
void from_json(const nlohmann::json& j, EncryptedSecrets& v) {
    decodeRecord(j, v, kEncryptedSecretsFields, "EncryptedSecrets");
}

}  // namespace tolvan

#pragma once
// Passwords sealed with a passphrase: the key derivation's parameters and the
// AES-GCM box (nonce, ciphertext, tag), both Base64. Holds nothing in clear.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct EncryptedSecrets {
    std::string kdf = "pbkdf2-sha256";
    std::int64_t iterations = 0;
    std::string salt;    // Base64 of 16 bytes
    std::string sealed;  // Base64 of 12-byte nonce, ciphertext and 16-byte tag
    bool operator==(const EncryptedSecrets&) const = default;
};

void to_json(nlohmann::json& j, const EncryptedSecrets& v);
void from_json(const nlohmann::json& j, EncryptedSecrets& v);

}  // namespace tolvan

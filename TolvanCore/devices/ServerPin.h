#pragma once
// The pin by which a device trusts a box: the SHA-256 digest of the box's
// P-256 public key in its DER SubjectPublicKeyInfo form, stored as 64
// lower-case hexadecimal digits. Only P-256 keys have a pin. Stateless;
// callable from any thread.

#include <optional>
#include <string>
#include <string_view>

struct evp_pkey_st;  // OpenSSL's EVP_PKEY
struct x509_st;      // OpenSSL's X509

namespace tolvan {

struct ServerPin {
    ServerPin() = delete;

    // The pin of a certificate's public key; nothing when there is no
    // certificate or its key is not a 256-bit P-256 key.
    static std::optional<std::string> pin(const x509_st* certificate);
    // The pin of a public (or private) key; nothing unless it is P-256.
    static std::optional<std::string> pin(const evp_pkey_st* key);

    // The grouped form for people: upper case, groups of 4 joined by one space.
    static std::string hex(std::string_view pin);
    // The shortened form for messages: the grouped form, or with 5 groups or
    // more its first 5 groups, " … " and its last 2 groups.
    static std::string display(std::string_view pin);
    // The form curl's --pinnedpubkey takes: "sha256//" and the Base64 of the
    // bytes the hex digits stand for, up to the first pair that is not hex.
    static std::string curlPin(std::string_view pin);
    // The stored form of a pin as a person or a setup link wrote it (grouped,
    // with colons or hyphens, or "sha256//" plus Base64); nothing when the
    // text is not a pin.
    static std::optional<std::string> normalize(std::string_view text);
};

}  // namespace tolvan

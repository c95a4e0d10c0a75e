#pragma once
// The box's TLS identity: one P-256 key, made once and kept as long as devices
// pin it, and a self-signed certificate around it that is renewed freely.
// Both live as PEM files in the folder "tls" of the data folder. Plain value;
// loadOrCreate touches only those files and may run on any thread, but two
// processes creating the first key at the same moment is not guarded against.

#include <filesystem>
#include <string>
#include <string_view>

#include "TolvanCore/json/Timestamp.h"

struct evp_pkey_st;  // OpenSSL's EVP_PKEY

namespace tolvan {

class TlsContext;

struct TLSIdentity {
    std::string certificatePEM;  // exactly as stored in cert.pem, or as just made
    std::string keyPEM;          // PKCS #8
    std::string fingerprint;     // the pin: SHA-256 of the public key's DER SubjectPublicKeyInfo, lower-case hex

    // Makes "tls" (0700) in the data folder, loads key.pem or makes it (0600),
    // reuses cert.pem when it holds this key and ends more than 30 days after
    // `now`, otherwise writes a new one. Throws DaemonError (internal) naming
    // the file and what to do; a key.pem that is no P-256 key is never replaced.
    static TLSIdentity loadOrCreate(const std::filesystem::path& dataFolder, Timestamp now);

    // The TLS server setup of the TCP listener for this identity. Throws
    // std::runtime_error with OpenSSL's reason when a PEM does not load.
    TlsContext serverConfiguration() const;

    // A self-signed certificate for `key` as PEM, named after this machine's
    // host name (or `hostName`), valid from a day before `now` for 825 days.
    // Throws DaemonError (internal) when OpenSSL fails.
    static std::string makeCertificate(evp_pkey_st* key, Timestamp now);
    static std::string makeCertificate(evp_pkey_st* key, Timestamp now, std::string_view hostName);

    bool operator==(const TLSIdentity&) const = default;
};

// Writes `bytes` to `path` through "<path>.tmp" created 0600 and exclusively,
// so the secret is never readable by another user, not even for a moment.
// Throws DaemonError (internal); never leaves the temporary file behind.
void writeSecretFile(std::string_view bytes, const std::filesystem::path& path);

}  // namespace tolvan

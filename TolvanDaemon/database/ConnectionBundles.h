#pragma once
// Building a connections bundle and opening its passwords. Passwords travel
// not at all, in clear, or sealed: a passphrase gives a 256-bit key through
// PBKDF2 with HMAC-SHA-256 over a fresh random salt, and the passwords, as a
// JSON object of id to password, are sealed with AES-GCM under that key.
// Uses no store state; the key derivation is slow on purpose, so callers run
// it outside any store's turn. Any thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/db/bundles/ConnectionBundle.h"
#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

struct ConnectionBundles {
    using Passwords = std::map<std::string, std::string>;  // connection id -> password

    static constexpr std::string_view kKdf = "pbkdf2-sha256";
    static constexpr std::int64_t kIterations = 600000;
    static constexpr std::int64_t kMaxIterations = 10000000;
    static constexpr std::size_t kSaltBytes = 16;
    static constexpr std::size_t kMinPassphrase = 8;  // user-perceived characters

    // The bundle of the connections with their passwords in the given mode.
    // Throws DaemonError invalid "the passphrase needs at least 8 characters"
    // when sealing without a long enough passphrase. `iterations` is the
    // derivation's cost, fixed for files this box writes.
    static ConnectionBundle bundle(std::vector<DBConnection> connections, const Passwords& passwords,
                                   PasswordExport mode, const std::optional<std::string>& passphrase, Timestamp now,
                                   std::int64_t iterations = kIterations);

    // The passwords the bundle carries. Throws DaemonError invalid: "the
    // file's encrypted passwords are damaged", "this file needs its
    // passphrase" or "wrong passphrase".
    static Passwords open(const ConnectionBundle& bundle, const std::optional<std::string>& passphrase);

    // The connections an export takes, in the list's order: those named in
    // `ids` (unknown ids ignored, repeats once), or all when `ids` is absent.
    static std::vector<DBConnection> select(const std::vector<DBConnection>& list,
                                            const std::optional<std::vector<std::string>>& ids);

    // A bundle's connection as another device may import it over the one
    // saved under its id (`saved`), or none when it must be skipped: an
    // SQLite file is taken only over the same file of a saved SQLite
    // connection, and the access settings always stay the saved ones (a new
    // connection arrives read-only, without remote writes or agent queries).
    static std::optional<DBConnection> fromOtherDevice(const DBConnection& incoming,
                                                       const std::optional<DBConnection>& saved);
};

// PBKDF2 (RFC 8018) with HMAC-SHA-256, one 32-byte block; the passphrase's
// UTF-8 bytes are the HMAC key. Fewer than one iteration counts as one.
std::vector<std::uint8_t> pbkdf2SHA256(std::string_view password, const std::vector<std::uint8_t>& salt,
                                       std::int64_t iterations);

// Standard Base64 with padding; decoding takes only that form (no line
// breaks, no missing padding) and answers none otherwise.
std::string base64Encode(const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace tolvan

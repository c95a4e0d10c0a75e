#pragma once
// Everything a Postgres session is opened from: who to reach, as whom, with
// which TLS mode, under which client name and with what patience. Turns
// itself into the keyword/value list libpq's PQconnectdbParams takes (with
// expand_dbname 1). Plain value; any thread.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvan {

struct DBTarget;

struct PGConfig {
    // libpq's sslmode values; the raw text is the libpq text.
    enum class SSLMode : std::uint8_t { Disable, Allow, Prefer, Require, VerifyCA, VerifyFull };

    std::string host;
    std::int64_t port = 5432;
    std::string database;
    std::string user;
    std::optional<std::string> password;  // none: none is sent
    SSLMode sslmode = SSLMode::Prefer;
    std::string applicationName;
    std::chrono::duration<double> connectTimeout{5.0};
    // A whole libpq connection string; when present it stands in for host,
    // port, database, user, sslmode and password.
    std::optional<std::string> conninfo;

    // The configuration of a saved connection and its password: the box's
    // client name, a 5 s connect time-out, and "prefer" for a TLS mode text
    // libpq does not know.
    static PGConfig fromTarget(const DBTarget& target);

    // "disable", "allow", "prefer", "require", "verify-ca", "verify-full".
    static std::string_view rawValue(SSLMode mode);
    // Exact match of a raw value (case and spelling); none otherwise.
    static std::optional<SSLMode> sslModeFromRaw(std::string_view text);

    // The keyword/value pairs in libpq's order: the client name (at most 63
    // bytes, cut at a character boundary), the connect time-out in whole
    // seconds (at least 1), TCP keepalives (60 s idle, 10 s apart, 3
    // probes), then either the connection string or host, port, dbname,
    // user, sslmode and, when there is one, the password.
    std::vector<std::pair<std::string, std::string>> parameters() const;

    bool operator==(const PGConfig&) const = default;
};

}  // namespace tolvan

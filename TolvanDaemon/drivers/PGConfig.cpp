/*
 * Translates a saved target into connection settings, and those settings into text pairs for
 * libpq. One table serves both directions of the TLS mode conversion, so parsing and printing
 * can't drift apart. Nothing here connects or checks the host and port; the pairs are built afresh
 * on each call.
 */
#include "TolvanDaemon/drivers/PGConfig.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "TolvanCore/db/DBClientName.h"
#include "TolvanCore/db/DBTarget.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

constexpr std::array<std::pair<PGConfig::SSLMode, std::string_view>, 6> kModes{{
    {PGConfig::SSLMode::Disable, "disable"},
    {PGConfig::SSLMode::Allow, "allow"},
    {PGConfig::SSLMode::Prefer, "prefer"},
    {PGConfig::SSLMode::Require, "require"},
    {PGConfig::SSLMode::VerifyCA, "verify-ca"},
    {PGConfig::SSLMode::VerifyFull, "verify-full"},
}};

// libpq's limit for a client name (NAMEDATALEN - 1).
constexpr std::size_t kNameBytes = 63;

}  // namespace

std::string_view PGConfig::rawValue(SSLMode mode) {
    for (const auto& [m, text] : kModes)
        if (m == mode) return text;
    // Reached only for an enum value with no row in the table, so a new mode needs its row there
    // too.
    return "prefer";
}

std::optional<PGConfig::SSLMode> PGConfig::sslModeFromRaw(std::string_view text) {
    for (const auto& [m, raw] : kModes)
        if (raw == text) return m;
    return std::nullopt;
}

PGConfig PGConfig::fromTarget(const DBTarget& target) {
    const DBConnection& c = target.connection;
    PGConfig config;
    config.host = c.host;
    config.port = c.port;
    config.database = c.database;
    config.user = c.user;
    config.password = target.password;
    config.sslmode = sslModeFromRaw(c.sslmode).value_or(SSLMode::Prefer);
    config.applicationName = DBClientName::box();
    config.connectTimeout = std::chrono::duration<double>(5.0);
    return config;
}

std::vector<std::pair<std::string, std::string>> PGConfig::parameters() const {
    // Fractions are cut off: 2.9 gives 2, while 0.4, negatives and NaN stay at 0 and are raised to
    // 1 below, since libpq takes 0 as waiting forever. The upper bound comes first because casting
    // an out-of-range double is undefined.
    std::int64_t seconds = 0;
    if (connectTimeout.count() >= 1.0) {
        seconds = connectTimeout.count() >= 9.0e18 ? INT64_MAX : static_cast<std::int64_t>(connectTimeout.count());
    }
    std::vector<std::pair<std::string, std::string>> out{
        {"application_name", std::string(utf8Prefix(applicationName, kNameBytes))},
        {"connect_timeout", std::to_string(std::max<std::int64_t>(seconds, 1))},
        {"keepalives", "1"},
        {"keepalives_idle", "60"},
        {"keepalives_interval", "10"},
        {"keepalives_count", "3"},
    };
    // Goes after the common pairs because libpq lets later settings win: a connect_timeout inside
    // the string replaces the one above.
    if (conninfo) {
        out.emplace_back("dbname", *conninfo);
        return out;
    }
    out.emplace_back("host", host);
    out.emplace_back("port", std::to_string(port));
    out.emplace_back("dbname", database);
    out.emplace_back("user", user);
    out.emplace_back("sslmode", std::string(rawValue(sslmode)));
    if (password) out.emplace_back("password", *password);
    return out;
}

}  // namespace tolvan

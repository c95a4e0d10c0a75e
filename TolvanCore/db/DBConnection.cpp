/*
 * Codes a connection record to and from JSON, folds the many spellings of a TLS mode into one, and
 * builds the label used in messages. Decoding runs in a fixed order: reset the record, read the
 * fields, then settle the idle timeout from the environment just read. It does not canonicalise
 * sslmode; that is a separate call to normalizedSSLMode.
 */
#include "TolvanCore/db/DBConnection.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

struct SSLAlias {
    std::string_view text;
    std::string_view mode;
};

// Keys must be lower case with "-" and not "_", since normalizedSSLMode folds its input that way
// before comparing: "VERIFY_IDENTITY" becomes "verify-identity" and yields "verify-full".
constexpr SSLAlias kSSLAliases[] = {
    // clang-format off
    {"disable", "disable"}, {"disabled", "disable"}, {"false", "disable"},   {"0", "disable"},
    {"off", "disable"},     {"allow", "prefer"},     {"prefer", "prefer"},   {"preferred", "prefer"},
    {"require", "require"}, {"required", "require"}, {"true", "require"},    {"1", "require"},
    {"on", "require"},      {"verify-ca", "verify-ca"}, {"verify-full", "verify-full"},
    {"verify-identity", "verify-full"},
    // clang-format on
};

constexpr auto kDBConnectionFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("name", v.name);
    field("kind", v.kind, kDefaulted);
    field("host", v.host, kDefaulted);
    field("port", v.port, kDefaulted);
    field("database", v.database);
    field("user", v.user);
    field("sslmode", v.sslmode, kDefaulted);
    field("environment", v.environment, kDefaulted);
    field("maxRows", v.maxRows, kDefaulted);
    field("timeoutSeconds", v.timeoutSeconds, kDefaulted);
    field("maxConnections", v.maxConnections, kDefaulted);
    field("idleTimeoutSeconds", v.idleTimeoutSeconds, kDefaulted);
    field("access", v.access, kDefaulted);
    field("remoteWrites", v.remoteWrites, kDefaulted);
    field("agentQueries", v.agentQueries);
};

}  // namespace

std::optional<std::string> normalizedSSLMode(std::string_view text) {
    std::string key(text);
    for (char& c : key) {
        if (c == '_') c = '-';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const SSLAlias& alias : kSSLAliases)
        if (alias.text == key) return std::string(alias.mode);
    return std::nullopt;
}

void to_json(nlohmann::json& j, const DBConnection& v) { encodeRecord(j, v, kDBConnectionFields); }

void from_json(const nlohmann::json& j, DBConnection& v) {
    // Starts from the member defaults, so no value from an earlier use of v can remain.
    v = DBConnection{};
    decodeRecord(j, v, kDBConnectionFields, "DBConnection");
    // The idle time's default depends on the environment as decoded.
    const auto idle = j.find("idleTimeoutSeconds");
    // A record tagged staging with no idle time gets 1800 here, not the member default of 3600; a
    // null counts as absent.
    if (idle == j.end() || idle->is_null()) v.idleTimeoutSeconds = defaultIdleTimeoutSeconds(v.environment);
}

std::string DBConnection::placeLabel() const {
    std::string where;
    if (kind.isSQLite()) {
        const std::string_view path = database;
        std::string_view last;
        std::size_t start = 0;
        // Keeps the last non-empty segment, so "/srv/orders.sqlite" gives "orders.sqlite" and
        // "/srv/data//" gives "data".
        while (start < path.size()) {
            std::size_t end = path.find('/', start);
            if (end == std::string_view::npos) end = path.size();
            if (end > start) last = path.substr(start, end - start);
            start = end + 1;
        }
        // A path of slashes only names the root folder itself.
        where = last.empty() && !path.empty() ? "/" : std::string(last);
    } else {
        where = host + ":" + std::to_string(port);
    }
    // The place is empty only for SQLite with no path; other kinds have at least ":" and the port.
    return where.empty() ? name : name + " (" + where + ")";
}

}  // namespace tolvan

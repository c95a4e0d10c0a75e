/*
 * Reads and writes saved database connections and their two enumerations as JSON. Decoding resets
 * the record, fills it from the field list, then settles the idle timeout, which needs the decoded
 * environment. Unknown enumeration names fall to the most guarded case: production for the
 * environment, read-only for the access.
 */
#include "TolvanCore/records/DBConnection.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<DBEnvironment> kEnvironmentNames[] = {
    {DBEnvironment::Local, "local"},
    {DBEnvironment::Staging, "staging"},
    {DBEnvironment::Production, "production"},
};

constexpr EnumName<DBAccess> kAccessNames[] = {
    {DBAccess::ReadOnly, "readOnly"},
    {DBAccess::Preview, "preview"},
    {DBAccess::Direct, "direct"},
};

// kDefaulted marks the keys whose members have a usable initial value in the struct. agentQueries
// goes without it: as an optional, absent stays distinct from false.
constexpr auto kFields = [](auto& v, auto& field) {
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

// Idle time shrinks as the environment gets more sensitive: an hour, half an hour, ten minutes.
std::int64_t defaultIdleTimeoutSeconds(DBEnvironment environment) {
    switch (environment) {
        case DBEnvironment::Local: return 3600;
        case DBEnvironment::Staging: return 1800;
        case DBEnvironment::Production: return 600;
    }
    // Reached only by a value outside the three enumerators, which gets the production time.
    return 600;
}

void to_json(nlohmann::json& j, const DBEnvironment& v) { encodeEnum(j, v, kEnvironmentNames); }
void from_json(const nlohmann::json& j, DBEnvironment& v) {
    decodeTolerantEnum(j, v, kEnvironmentNames, DBEnvironment::Production);
}
void to_json(nlohmann::json& j, const DBAccess& v) { encodeEnum(j, v, kAccessNames); }
void from_json(const nlohmann::json& j, DBAccess& v) { decodeTolerantEnum(j, v, kAccessNames, DBAccess::ReadOnly); }

void to_json(nlohmann::json& j, const DBConnection& v) { encodeRecord(j, v, kFields); }

void from_json(const nlohmann::json& j, DBConnection& v) {
    // Nothing a reused v held before may remain under a key the JSON leaves out.
    v = DBConnection{};
    decodeRecord(j, v, kFields, "DBConnection");
    // The idle time's default depends on the environment as decoded.
    const auto idle = j.find("idleTimeoutSeconds");
    // Must follow the decode. A staging connection without the key gets 1800, not the struct's
    // 3600, while an explicit 3600 is kept; null counts as absent.
    if (idle == j.end() || idle->is_null()) v.idleTimeoutSeconds = defaultIdleTimeoutSeconds(v.environment);
}

}  // namespace tolvan

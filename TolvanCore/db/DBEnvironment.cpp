/*
 * Gives environment tags their text, their JSON form and an idle timeout. One name table serves
 * all conversions; strict parsing returns nothing for unknown text, while JSON decoding passes
 * Production as the fallback, which also brings the shortest timeout.
 */
#include "TolvanCore/db/DBEnvironment.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<DBEnvironment> kEnvironmentNames[] = {
    {DBEnvironment::Local, "local"},
    {DBEnvironment::Staging, "staging"},
    {DBEnvironment::Production, "production"},
};

}  // namespace

std::string_view rawText(DBEnvironment environment) { return enumToName(environment, kEnvironmentNames); }

std::optional<DBEnvironment> dbEnvironmentFromRaw(std::string_view text) {
    return enumFromName(text, kEnvironmentNames);
}

std::int64_t defaultIdleTimeoutSeconds(DBEnvironment environment) {
    switch (environment) {
        case DBEnvironment::Local: return 3600;
        case DBEnvironment::Staging: return 1800;
        case DBEnvironment::Production: return 600;
    }
    // Reached only by a value outside the enum, which gets the production time.
    return 600;
}

void to_json(nlohmann::json& j, const DBEnvironment& v) { encodeEnum(j, v, kEnvironmentNames); }
void from_json(const nlohmann::json& j, DBEnvironment& v) {
    decodeTolerantEnum(j, v, kEnvironmentNames, DBEnvironment::Production);
}

}  // namespace tolvan

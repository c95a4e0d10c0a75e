#include "TolvanCore/files/StorageRules.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// The general rule reads null and a missing key alike; here they differ (null
// is never, missing is the default), so each key is read by hand.
void readRule(const Json& j, const char* key, std::optional<std::int64_t>& rule) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    try {
        rule = decodeJsonValue<std::optional<std::int64_t>>(*it);
    } catch (const DecodeError& e) {
        throw e.under(key);
    }
}

}  // namespace

void to_json(nlohmann::json& j, const StorageRules& v) {
    j = Json::object();
    j["closedProjectMinutes"] = encodeJsonValue(v.closedProjectMinutes);
    j["cacheDays"] = encodeJsonValue(v.cacheDays);
}

void from_json(const nlohmann::json& j, StorageRules& v) {
    if (!j.is_object()) throw DecodeError("expected an object for StorageRules, found " + coding::typeName(j));
    StorageRules rules;
    readRule(j, "closedProjectMinutes", rules.closedProjectMinutes);
    readRule(j, "cacheDays", rules.cacheDays);
    v = rules;
}

}  // namespace tolvan

/*
 * Codes one configuration entry as JSON; scope, key and value are all plain strings, so a scope
 * word is carried as text and not checked against a list here.
 */
#include "TolvanCore/git/GitConfigEntry.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitConfigEntryFields = [](auto& v, auto& field) {
    field("scope", v.scope);
    field("key", v.key);
    field("value", v.value);
};

}  // namespace

void to_json(nlohmann::json& j, const GitConfigEntry& v) { encodeRecord(j, v, kGitConfigEntryFields); }
void from_json(const nlohmann::json& j, GitConfigEntry& v) {
    decodeRecord(j, v, kGitConfigEntryFields, "GitConfigEntry");
}

}  // namespace tolvan

/*
 * Carries the last commit's message to and from JSON as an object with a single key, using one
 * field list for both directions.
 */
#include "TolvanCore/git/log/GitLastMessage.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitLastMessageFields = [](auto& v, auto& field) { field("message", v.message); };

}  // namespace

void to_json(nlohmann::json& j, const GitLastMessage& v) { encodeRecord(j, v, kGitLastMessageFields); }
void from_json(const nlohmann::json& j, GitLastMessage& v) {
    decodeRecord(j, v, kGitLastMessageFields, "GitLastMessage");
}

}  // namespace tolvan

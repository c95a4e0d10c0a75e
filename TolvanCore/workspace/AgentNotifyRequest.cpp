/*
 * Maps the notify request and its result to and from JSON, with one field list per record that
 * both directions share, so their keys cannot drift apart.
 */
#include "TolvanCore/workspace/AgentNotifyRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// The generic `auto&` takes a const record as well as a mutable one, so the list fits encoding and
// decoding.
constexpr auto kRequestFields = [](auto& v, auto& field) {
    field("path", v.path);
    field("state", v.state);
    field("text", v.text);
};

constexpr auto kResultFields = [](auto& v, auto& field) {
    field("worktree", v.worktree);
    field("name", v.name);
    field("state", v.state);
};

}  // namespace

void to_json(nlohmann::json& j, const AgentNotifyRequest& v) { encodeRecord(j, v, kRequestFields); }
void from_json(const nlohmann::json& j, AgentNotifyRequest& v) {
    decodeRecord(j, v, kRequestFields, "AgentNotifyRequest");
}
void to_json(nlohmann::json& j, const AgentNotifyResult& v) { encodeRecord(j, v, kResultFields); }
void from_json(const nlohmann::json& j, AgentNotifyResult& v) {
    decodeRecord(j, v, kResultFields, "AgentNotifyResult");
}

}  // namespace tolvan

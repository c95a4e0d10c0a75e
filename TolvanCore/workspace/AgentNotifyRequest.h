#pragma once
// The body of `tolvand notify` (POST v1/agents/notify) and the box's answer.
// Only read and written, never compared. Plain values; any thread.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/git/worktrees/AgentSignal.h"

namespace tolvan {

struct AgentNotifyRequest {
    // The agent's worktree folder or any folder inside it.
    std::string path;
    AgentSignal::State state = AgentSignal::State::Working;
    std::optional<std::string> text;
};

struct AgentNotifyResult {
    // Id and name of the worktree the path was found in.
    std::string worktree;
    std::string name;
    AgentSignal::State state = AgentSignal::State::Working;
};

void to_json(nlohmann::json& j, const AgentNotifyRequest& v);
void from_json(const nlohmann::json& j, AgentNotifyRequest& v);
void to_json(nlohmann::json& j, const AgentNotifyResult& v);
void from_json(const nlohmann::json& j, AgentNotifyResult& v);

}  // namespace tolvan

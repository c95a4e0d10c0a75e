#pragma once
// The state an agent last reported for a worktree (done, waiting, working),
// with its short text and the time the box received it. Plain value; any thread.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

struct AgentSignal {
    // Read tolerantly from JSON: any unfamiliar text is `Working`.
    enum class State { Done, Waiting, Working };

    static constexpr State allStates[] = {State::Done, State::Waiting, State::Working};
    // The longest text kept by make(), in user-perceived characters.
    static constexpr std::size_t kMaxTextCharacters = 200;

    State state = State::Working;
    std::optional<std::string> text;
    Timestamp at;

    // The signal the box stores: the text trimmed of white space and line
    // ends, none when that leaves nothing, cut to its first 200 characters.
    static AgentSignal make(State state, std::optional<std::string_view> text, Timestamp at);

    // "done", "waiting", "working".
    static std::string_view stateText(State state);
    // Strict: only the three exact texts give a state.
    static std::optional<State> stateFromText(std::string_view text);

    bool operator==(const AgentSignal&) const = default;
};

void to_json(nlohmann::json& j, const AgentSignal::State& v);
void from_json(const nlohmann::json& j, AgentSignal::State& v);
void to_json(nlohmann::json& j, const AgentSignal& v);
void from_json(const nlohmann::json& j, AgentSignal& v);

}  // namespace tolvan

template <>
struct std::hash<tolvan::AgentSignal> {
    std::size_t operator()(const tolvan::AgentSignal& v) const noexcept;
};

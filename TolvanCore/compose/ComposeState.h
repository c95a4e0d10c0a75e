#pragma once
// The state of one compose service. Wire-tolerant: an unknown state text
// reads as Exited, so a status written by a newer box still reads.

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class ComposeState { Running, Starting, Unhealthy, Restarting, Paused, Exited, Created, NotCreated, Dead };

inline constexpr ComposeState kAllComposeStates[] = {
    ComposeState::Running,    ComposeState::Starting,   ComposeState::Unhealthy,
    ComposeState::Restarting, ComposeState::Paused,     ComposeState::Exited,
    ComposeState::Created,    ComposeState::NotCreated, ComposeState::Dead,
};

// The text for people ("not created" where the wire says "notCreated").
std::string_view composeStateWord(ComposeState state);
// The container runs, whatever its health.
constexpr bool isUp(ComposeState state) {
    return state == ComposeState::Running || state == ComposeState::Starting || state == ComposeState::Unhealthy;
}
// A state named in code: none for an unknown text (only decoding falls back).
std::optional<ComposeState> composeStateFromRaw(std::string_view raw);

void to_json(nlohmann::json& j, ComposeState v);
void from_json(const nlohmann::json& j, ComposeState& v);

}  // namespace tolvan

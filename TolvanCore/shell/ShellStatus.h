#pragma once
// Everything about one shell run except its output.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"

namespace tolvan {

// Wire-tolerant: an unknown state text reads as Lost, since a newer box may
// know states this program does not.
enum class ShellState { Running, Exited, Cancelled, TimedOut, Failed, Lost };

struct ShellStatus {
    Uuid id;
    std::string root;
    std::optional<std::string> dir;
    std::string command;
    Timestamp startedAt;
    ShellState state = ShellState::Running;
    std::optional<std::int32_t> exitCode;
    std::optional<std::int32_t> signal;
    std::optional<std::int64_t> durationMs;
    std::optional<std::string> message;
    std::int64_t timeout = 0;  // seconds in force
    std::optional<std::string> service;
    std::optional<std::string> exec;  // display text of the planned docker invocation

    bool isRunning() const { return state == ShellState::Running; }
    bool succeeded() const { return state == ShellState::Exited && exitCode == 0; }
    // The state in one short lower-case phrase: "exit 0", "killed (signal 9)",
    // "timed out after 600 s". Only the exit code counts when a signal is
    // known too; durations are not part of it.
    std::string summary() const;

    bool operator==(const ShellStatus&) const = default;
};

void to_json(nlohmann::json& j, ShellState v);
void from_json(const nlohmann::json& j, ShellState& v);
void to_json(nlohmann::json& j, const ShellStatus& v);
void from_json(const nlohmann::json& j, ShellStatus& v);

}  // namespace tolvan

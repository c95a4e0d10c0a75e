#pragma once
// Whether a shell card may run its command without asking. A command can
// reach this device through workspace sync, typed by someone on another one;
// it runs unasked only when it was typed here (ShellTrust) or this device ran
// exactly that command on exactly that target on the box before
// (ShellApprovals, kept per box). Plain values; the card's model and the
// window model own them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct ShellApprovals {
    static constexpr std::size_t kLimit = 200;
    // Longer keys are not kept: such a command keeps asking.
    static constexpr std::size_t kMaxKeyBytes = 16896;

    std::vector<std::string> keys;  // oldest approval first, each once

    // The target (ShellRunRequest::target), a NUL and the trimmed command:
    // the same command in another folder, root or service is another key.
    static std::string key(std::string_view target, std::string_view command);

    // False for a command holding a NUL, which the box never runs.
    bool contains(std::string_view target, std::string_view command) const;
    // Moves the key to the newest end, dropping the oldest past the limit.
    void approve(std::string_view target, std::string_view command);

    bool operator==(const ShellApprovals&) const = default;
};

struct ShellTrust {
    bool typedHere = false;  // set on this device, or approved here

    void typed() { typedHere = true; }
    // A synced change keeps the trust only when target and trimmed command stay.
    void synced(std::string_view oldTarget, std::string_view oldCommand, std::string_view newTarget,
                std::string_view newCommand);
    bool needsConfirmation(std::string_view target, std::string_view command, const ShellApprovals& approvals) const;
    void approve(std::string_view target, std::string_view command, ShellApprovals& approvals);

    bool operator==(const ShellTrust&) const = default;
};

void to_json(nlohmann::json& j, const ShellApprovals& v);
void from_json(const nlohmann::json& j, ShellApprovals& v);

}  // namespace tolvan

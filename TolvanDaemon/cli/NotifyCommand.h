#pragma once
// `tolvand notify`: tells a running box, over its read-only agent socket, that
// the coding agent in a worktree is done, waiting for the user, or working
// again. Meant for an agent's hook, so it sends one request, writes one line
// and never asks anything. One thread.

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "TolvanDaemon/cli/SocketLookup.h"

namespace tolvan {

struct AgentNotifyRequest;

struct NotifyOptions {
    std::string worktree;
    std::string state;
    std::optional<std::string> text;
    std::optional<std::string> socket;
    std::string data;  // the default data folder unless given
    // Further words a hook may append; they have no effect.
    std::vector<std::string> appended;

    // Throws UsageError "--state is done, waiting or working" unless the state
    // is exactly one of those words.
    void validate() const;
};

class NotifyCommand {
public:
    // Writes the text to standard output as it is.
    using Print = std::function<void(const std::string& text)>;

    // The notice for the options: the worktree made absolute against the
    // current folder (`currentDirectory`, else the process's) and standardized
    // without following links. The state must have passed validate().
    static AgentNotifyRequest makeRequest(const NotifyOptions& options,
                                          const std::optional<std::filesystem::path>& currentDirectory = std::nullopt);

    // Sends the notice and answers the exit status: 0 when the box took it
    // ("<name>: <state>" printed), 1 for every failure (one line on `err`).
    static int run(const NotifyOptions& options, const Print& out, std::ostream& err,
                   const SocketLookup::Environment& environment = SocketLookup::processEnvironment(),
                   const std::optional<std::filesystem::path>& currentDirectory = std::nullopt);
};

}  // namespace tolvan

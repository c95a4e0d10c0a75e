/*
 * Sends one notice about a worktree's agent to the box and prints one line about the outcome. run
 * finds the agent socket, gives up early when nothing exists at its path, then lets makeRequest
 * build the notice and sends it. An APIError is reported in its own words, other exceptions as a
 * box that did not answer; both give status 1.
 */
#include "TolvanDaemon/cli/NotifyCommand.h"

#include <exception>
#include <memory>
#include <system_error>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/client/remote/RemoteDeviceLink.h"
#include "TolvanCore/git/worktrees/AgentSignal.h"
#include "TolvanCore/workspace/AgentNotifyRequest.h"
#include "TolvanDaemon/cli/ServeCommand.h"

namespace tolvan {

namespace {

constexpr const char* kPrefix = "tolvand notify: ";

// Absolute and standardized: ".", ".." and repeated separators folded, no
// trailing separator, links left as they are (the box resolves them).
std::string standardizedPath(const std::string& given, const std::optional<std::filesystem::path>& currentDirectory) {
    std::filesystem::path path(given);
    // The process's folder is asked for just when the path is relative and no folder was given.
    // "../a" in "/w/b" becomes "/w/b/../a", then "/w/a".
    if (path.is_relative()) path = (currentDirectory ? *currentDirectory : std::filesystem::current_path()) / path;
    // Works on the text alone, so the path need not exist. "/w/a/." normalizes to "/w/a/", which
    // is why the slash is trimmed next; the length test keeps the root "/".
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

void NotifyOptions::validate() const {
    if (!AgentSignal::stateFromText(state)) throw UsageError("--state is done, waiting or working");
}

AgentNotifyRequest NotifyCommand::makeRequest(const NotifyOptions& options,
                                              const std::optional<std::filesystem::path>& currentDirectory) {
    AgentNotifyRequest request;
    request.path = standardizedPath(options.worktree, currentDirectory);
    // value() throws for a word that validate would have refused, and run does not call validate
    // itself.
    request.state = AgentSignal::stateFromText(options.state).value();
    // Sent whole: the box applies its own limit to the text.
    request.text = options.text;
    return request;
}

int NotifyCommand::run(const NotifyOptions& options, const Print& out, std::ostream& err,
                       const SocketLookup::Environment& environment,
                       const std::optional<std::filesystem::path>& currentDirectory) {
    const std::string path = SocketLookup::agentSocketPath(options.socket, options.data, environment);
    std::error_code missing;
    // With the error code passed, a failed lookup does not throw but counts as no box.
    if (!std::filesystem::exists(path, missing)) {
        err << kPrefix << "no box at " << path << " (tolvanbox is not running), nothing sent\n" << std::flush;
        return 1;
    }
    try {
        const AgentNotifyRequest request = makeRequest(options, currentDirectory);
        const std::unique_ptr<RemoteDeviceLink> client = deviceSocketClient(path);
        const AgentNotifyResult result = client->notifyAgent(request);
        // Name and state are taken from the box's answer, not from the options.
        out(result.name + ": " + std::string(AgentSignal::stateText(result.state)) + "\n");
        return 0;
    } catch (const APIError& error) {
        err << kPrefix << error.message << "\n" << std::flush;
    } catch (const std::exception& error) {
        err << kPrefix << "the box at " << path << " did not answer (" << error.what() << ")\n" << std::flush;
    }
    return 1;
}

}  // namespace tolvan

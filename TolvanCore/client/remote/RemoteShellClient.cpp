#include "TolvanCore/client/remote/RemoteShellClient.h"

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/client/wire/ShellWire.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRecentEntry.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanCore/shell/ShellStatus.h"

namespace tolvan {

ShellStatus RemoteShellClient::startShellRun(const ShellRunRequest& request) {
    return box_.call(wire::startShellRun, request);
}

ShellPoll RemoteShellClient::pollShellRun(const Uuid& runId, std::int64_t after, std::chrono::milliseconds wait) {
    const RemoteConnection::QueryItems query{{"after", std::to_string(after)}, {"wait", std::to_string(wait.count())}};
    return box_.call(wire::pollShellRun, {runId.text()}, query);
}

void RemoteShellClient::stopShellRun(const Uuid& runId) { box_.call(wire::stopShellRun, {runId.text()}); }

std::vector<ShellRecentEntry> RemoteShellClient::shellRecent(const std::vector<std::string>& rootIds) {
    std::string roots;
    for (const std::string& id : rootIds) {
        if (!roots.empty()) roots += ',';
        roots += id;
    }
    // The item is sent even for no roots: an empty list is a question too.
    return box_.call(wire::shellRecent, {}, RemoteConnection::QueryItems{{"roots", roots}});
}

}  // namespace tolvan

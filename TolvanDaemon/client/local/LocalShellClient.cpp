#include "TolvanDaemon/client/local/LocalShellClient.h"

#include <string>
#include <vector>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRecentEntry.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanCore/shell/ShellStatus.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/local/InProcessCall.h"
#include "TolvanDaemon/shell/ShellService.h"

namespace tolvan {

LocalShellClient::LocalShellClient(const DaemonServices& services, WaitStop waitStop)
    : RoutedShellClient(services), waitStop_(std::move(waitStop)), shell_(services.shell) {}

ShellStatus LocalShellClient::startShellRun(const ShellRunRequest& request) {
    return inProcess([&] { return shell_->start(request, std::nullopt).status; });
}

ShellPoll LocalShellClient::pollShellRun(const Uuid& runId, std::int64_t after, std::chrono::milliseconds wait) {
    std::stop_token stop = waitStop_ ? waitStop_() : std::stop_token();
    return inProcess([&] { return shell_->poll(runId, after, wait, std::move(stop)); });
}

void LocalShellClient::stopShellRun(const Uuid& runId) {
    inProcess([&] { shell_->cancel(runId); });
}

std::vector<ShellRecentEntry> LocalShellClient::shellRecent(const std::vector<std::string>& rootIds) {
    // The HTTP route drops empty pieces of its comma list; so does this road.
    std::vector<std::string> roots;
    for (const std::string& id : rootIds)
        if (!id.empty()) roots.push_back(id);
    return inProcess([&] { return shell_->recent(roots); });
}

}  // namespace tolvan

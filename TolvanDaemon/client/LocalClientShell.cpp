// LocalClient's calls on shell runs: this computer's own, so no owner, no
// gate and no log entry.

#include <string>
#include <vector>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRecentEntry.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanCore/shell/ShellStatus.h"
#include "TolvanDaemon/client/InProcessCall.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "TolvanDaemon/shell/ShellService.h"

namespace tolvan {

ShellStatus LocalClient::startShellRun(const ShellRunRequest& request) {
    return inProcess([&] { return shell_->start(request, std::nullopt).status; });
}

ShellPoll LocalClient::pollShellRun(const Uuid& runId, std::int64_t after, std::chrono::milliseconds wait) {
    return inProcess([&] { return shell_->poll(runId, after, wait); });
}

void LocalClient::stopShellRun(const Uuid& runId) {
    inProcess([&] { shell_->cancel(runId); });
}

std::vector<ShellRecentEntry> LocalClient::shellRecent(const std::vector<std::string>& rootIds) {
    // The HTTP route drops empty pieces of its comma list; so does this road.
    std::vector<std::string> roots;
    for (const std::string& id : rootIds)
        if (!id.empty()) roots.push_back(id);
    return inProcess([&] { return shell_->recent(roots); });
}

}  // namespace tolvan

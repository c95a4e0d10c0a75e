#pragma once
// The in-process client of shell runs: this computer's own, so no owner, no
// gate and no log entry.
// A plain value over shared services, like LocalClient.

#include <functional>
#include <memory>
#include <stop_token>

#include "TolvanCore/client/TolvanShellClient.h"
#include "TolvanDaemon/client/local/RoutedCalls.h"

namespace tolvan {

class DaemonServices;
class ShellService;

TOLVAN_ROUTED_CLIENT(RoutedShellClient, TolvanShellClient, TOLVAN_SHELL_WIRE)

class LocalShellClient : public RoutedShellClient {
public:
    // What ends the output polls' waits early, as the change feed's: asked
    // at every poll. None: a poll waits its time out.
    using WaitStop = std::function<std::stop_token()>;

    explicit LocalShellClient(const DaemonServices& services, WaitStop waitStop = {});

    ShellStatus startShellRun(const ShellRunRequest& request) override;
    ShellPoll pollShellRun(const Uuid& runId, std::int64_t after, std::chrono::milliseconds wait) override;
    void stopShellRun(const Uuid& runId) override;
    std::vector<ShellRecentEntry> shellRecent(const std::vector<std::string>& rootIds) override;

private:
    WaitStop waitStop_;
    std::shared_ptr<ShellService> shell_;
};

}  // namespace tolvan

#pragma once
// The in-process client of shell runs: this computer's own, so no owner, no
// gate and no log entry.
// A plain value over shared services, like LocalClient.

#include <memory>

#include "TolvanCore/client/TolvanShellClient.h"

namespace tolvan {

class DaemonServices;
class ShellService;

class LocalShellClient : public virtual TolvanShellClient {
public:
    explicit LocalShellClient(const DaemonServices& services);

    ShellStatus startShellRun(const ShellRunRequest& request) override;
    ShellPoll pollShellRun(const Uuid& runId, std::int64_t after, std::chrono::milliseconds wait) override;
    void stopShellRun(const Uuid& runId) override;
    std::vector<ShellRecentEntry> shellRecent(const std::vector<std::string>& rootIds) override;

private:
    std::shared_ptr<ShellService> shell_;
};

}  // namespace tolvan

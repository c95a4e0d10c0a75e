#pragma once
// The remote client of shell runs: each call is one
// exchange with the box over a RemoteConnection that outlives it.

#include "TolvanCore/client/TolvanShellClient.h"

namespace tolvan {

class RemoteConnection;

class RemoteShellClient : public virtual TolvanShellClient {
public:
    explicit RemoteShellClient(RemoteConnection& box) : box_(box) {}

    ShellStatus startShellRun(const ShellRunRequest& request) override;
    ShellPoll pollShellRun(const Uuid& runId, std::int64_t after, std::chrono::milliseconds wait) override;
    void stopShellRun(const Uuid& runId) override;
    std::vector<ShellRecentEntry> shellRecent(const std::vector<std::string>& rootIds) override;

private:
    RemoteConnection& box_;
};

}  // namespace tolvan

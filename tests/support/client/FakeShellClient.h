#pragma once
// The scripted fake of one client area; see FakeScript.h for the script.

#include "TolvanCore/client/TolvanShellClient.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::testing {

class FakeShellClient : public virtual TolvanShellClient, public virtual FakeScript {
public:
    ShellStatus startShellRun(const ShellRunRequest& request) override;
    ShellPoll pollShellRun(const Uuid& runId, std::int64_t after, std::chrono::milliseconds wait) override;
    void stopShellRun(const Uuid& runId) override;
    std::vector<ShellRecentEntry> shellRecent(const std::vector<std::string>& rootIds) override;
};

}  // namespace tolvan::testing

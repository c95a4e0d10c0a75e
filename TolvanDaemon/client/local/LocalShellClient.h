#pragma once
// The in-process client of shell runs: this computer's own, so no owner, no
// gate and no log entry.
// A plain value over shared services, like LocalClient.

#include <functional>
#include <memory>
#include <stop_token>

#include "TolvanCore/client/TolvanShellClient.h"

namespace tolvan {

class DaemonServices;
class ShellService;

class LocalShellClient : public virtual TolvanShellClient {
public:
    // What ends the output polls' waits early, as the change feed's: asked
    // at every poll. None: a poll waits its time out.
    using WaitStop = std::function<std::stop_token()>;

    explicit LocalShellClient(const DaemonServices& services, WaitStop waitStop = {});

    TOLVAN_SHELL_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    WaitStop waitStop_;
    std::shared_ptr<ShellService> shell_;
};

}  // namespace tolvan

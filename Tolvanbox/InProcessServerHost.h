#pragma once
// The local server's runs over the program's own box: each run is one Daemon
// on the given host and port with the box's routes and the device routes, the
// agent socket when asked for, TLS with the identity loadIdentity() loaded,
// and no admin socket (the program administers devices in process).
//
// Thread rule: runServer() blocks on the caller's thread (the model's run
// thread); loadIdentity() and portHolder() may be called from any thread.

#include <mutex>
#include <optional>

#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/box/TLSIdentity.h"
#include "TolvanUI/models/runtime/ServerHost.h"

namespace tolvan {

class InProcessServerHost final : public ui::ServerHost {
public:
    explicit InProcessServerHost(DaemonServices services) : services_(std::move(services)) {}

    std::string dataFolder() const override { return services_.dataDir.string(); }
    std::optional<std::string> loadIdentity(std::string& error) override;
    ui::ServerRunEnd runServer(const ui::ServerRunSettings& settings, std::function<void()> onReady,
                               std::stop_token stop) override;
    std::optional<ui::ServerPortHolder> portHolder(std::uint16_t port) override;

    // The TCP port the latest run bound; differs from the asked one for 0.
    std::uint16_t boundPort() const;

private:
    const DaemonServices services_;
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::optional<TLSIdentity> identity_;
    std::uint16_t boundPort_ = 0;
};

}  // namespace tolvan

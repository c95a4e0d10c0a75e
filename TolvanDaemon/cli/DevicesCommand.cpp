/*
 * Carries out one device action: finds the client for the box's admin socket, wraps it for
 * DeviceCLI and lets that flow do the work and the wording. It all runs inside reportFailure,
 * which supplies the exit status.
 */
#include "TolvanDaemon/cli/DevicesCommand.h"

#include <memory>

#include "TolvanCore/client/remote/RemoteDeviceLink.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanDaemon/cli/DeviceCLI.h"
#include "TolvanDaemon/cli/RemoteDeviceAdminClient.h"

namespace tolvan {

int DevicesCommand::run(const DevicesCommandOptions& options, const Print& out, std::ostream& err,
                        const SocketLookup::Environment& environment) {
    // Looking up the socket is part of the lambda too, so its errors are reported in the same way
    // as those of the action.
    return reportFailure(
        [&] {
            // Declared first on purpose: admin is built on the client and cli refers to admin, and
            // destruction in reverse order keeps both valid for their users.
            const std::unique_ptr<RemoteDeviceLink> client =
                SocketLookup::adminClient(options.socket, options.data, environment);
            RemoteDeviceAdminClient admin(*client);
            // None of these flows asks anything.
            DeviceCLI cli(
                admin, [&out](const std::string& line) { out(line + "\n"); },
                [](const std::string&) { return std::optional<std::string>(); }, SystemClock::shared());
            switch (options.action) {
                case DevicesCommandOptions::Action::List: cli.list(SystemClock::shared().now()); break;
                case DevicesCommandOptions::Action::Rename: cli.rename(options.device, options.name); break;
                case DevicesCommandOptions::Action::Disconnect: cli.disconnect(options.device); break;
                case DevicesCommandOptions::Action::Remove: cli.remove(options.device); break;
            }
        },
        err);
}

}  // namespace tolvan

#pragma once
// `tolvand devices list|rename|disconnect|remove`: administers the devices
// paired with a running box over its admin socket. The box matches the device
// (an id, else a name without regard to case) and makes the change; the flows
// of DeviceCLI word the output. One thread.

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "TolvanDaemon/cli/SocketLookup.h"

namespace tolvan {

struct DevicesCommandOptions {
    enum class Action { List, Rename, Disconnect, Remove };

    Action action = Action::List;
    std::optional<std::string> socket;
    std::string data;    // the default data folder unless given
    std::string device;  // rename, disconnect, remove: an id or a name, as typed
    std::string name;    // rename: the new name
};

class DevicesCommand {
public:
    // Writes the text to standard output as it is.
    using Print = std::function<void(const std::string& text)>;

    // Runs the chosen action and answers the exit status: 0, or 1 for a
    // failure reported on `err`.
    static int run(const DevicesCommandOptions& options, const Print& out, std::ostream& err,
                   const SocketLookup::Environment& environment = SocketLookup::processEnvironment());
};

}  // namespace tolvan

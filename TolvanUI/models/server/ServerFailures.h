#pragma once
// The sentences that tell the user why the local server is not running, and
// which failures the server answers with a second try. Pure.

#include <optional>
#include <string>

#include "TolvanUI/models/runtime/ServerHost.h"
#include "TolvanUI/models/scope/ServerState.h"

namespace tolvan::ui {

struct ServerFailures {
    ServerFailures() = delete;

    // From how a run ended, the port, and the program holding the port when
    // the address was in use and one was found.
    static ServerFailure of(const ServerRunEnd& end, int port, const std::optional<ServerPortHolder>& holder);
    static ServerFailure noCertificate(const std::string& description);

    static bool isAddressInUse(const ServerRunEnd& end);
    // The IPv6 wildcard could not be bound because this computer has no
    // usable IPv6: binding IPv4's wildcard instead is worth a try. Other
    // failures would fail there too, or are the user's to fix.
    static bool meansNoIPv6(const ServerRunEnd& end);
};

}  // namespace tolvan::ui

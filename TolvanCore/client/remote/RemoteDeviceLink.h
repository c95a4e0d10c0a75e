#pragma once
// The device area of one box alone, over a connection of its own: the agent
// notice and the administration of pairings and devices, which is all that
// tolvand's device and notice commands ask of a box. It holds no other area,
// so those commands do not rebuild when another area's wire table changes.
// Thread-safe: calls may overlap.

#include <memory>
#include <optional>
#include <string>

#include "TolvanCore/client/RemoteConnection.h"
#include "TolvanCore/client/remote/RemoteDeviceClient.h"

namespace tolvan {

class RemoteDeviceLink final : public RemoteConnection, public RemoteDeviceClient {
public:
    // See RemoteConnection for what each argument means.
    explicit RemoteDeviceLink(std::string baseURL, std::optional<std::string> token = std::nullopt,
                              std::optional<std::string> pin = std::nullopt,
                              std::shared_ptr<HttpTransport> transport = nullptr, Sleeper sleep = nullptr);
};

// The device area of the box's unix socket at `path` (the admin or the agent
// socket): base URL "http://localhost/", no key, no pin.
std::unique_ptr<RemoteDeviceLink> deviceSocketClient(const std::string& path);

}  // namespace tolvan

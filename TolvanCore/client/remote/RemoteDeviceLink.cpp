/*
 * Builds a connection that carries only the device operations, without the other areas. The device
 * client refers to the RemoteConnection base of the same object, which is constructed first.
 * deviceSocketClient sets this up over a unix socket, with no key and no pin.
 */
#include "TolvanCore/client/remote/RemoteDeviceLink.h"

#include <utility>

#include "TolvanCore/client/UnixSocketTransport.h"

namespace tolvan {

RemoteDeviceLink::RemoteDeviceLink(std::string baseURL, std::optional<std::string> token,
                                   std::optional<std::string> pin, std::shared_ptr<HttpTransport> transport,
                                   Sleeper sleep)
    : RemoteConnection(std::move(baseURL), std::move(token), std::move(pin), std::move(transport), std::move(sleep)),
      RemoteDeviceClient(static_cast<RemoteConnection&>(*this)) {}

std::unique_ptr<RemoteDeviceLink> deviceSocketClient(const std::string& path) {
    return std::make_unique<RemoteDeviceLink>("http://localhost/", std::nullopt, std::nullopt,
                                              std::make_shared<UnixSocketTransport>(path));
}

}  // namespace tolvan

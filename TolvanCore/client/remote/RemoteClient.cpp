/*
 * Assembles the full client from one RemoteConnection and one remote client per area. The areas
 * hold no connection of their own: each gets a reference to the connection base of this same
 * object, so they share its settings and state. socketClient builds the same object over a
 * UnixSocketTransport.
 */
#include "TolvanCore/client/remote/RemoteClient.h"

#include <utility>

#include "TolvanCore/client/UnixSocketTransport.h"

namespace tolvan {

// RemoteConnection is listed before the area clients among the bases, so it is constructed before
// them and destroyed after them. Keep that order, since each area stores a reference to it.
RemoteClient::RemoteClient(std::string baseURL, std::optional<std::string> token, std::optional<std::string> pin,
                           std::shared_ptr<HttpTransport> transport, Sleeper sleep)
    : RemoteConnection(std::move(baseURL), std::move(token), std::move(pin), std::move(transport), std::move(sleep)),
      RemoteDeviceClient(static_cast<RemoteConnection&>(*this)),
      RemoteWorkspaceClient(static_cast<RemoteConnection&>(*this)),
      RemoteDatabaseClient(static_cast<RemoteConnection&>(*this)),
      RemoteDBWriteClient(static_cast<RemoteConnection&>(*this)),
      RemoteHistoryClient(static_cast<RemoteConnection&>(*this)),
      RemoteGitClient(static_cast<RemoteConnection&>(*this)),
      RemoteGitActionClient(static_cast<RemoteConnection&>(*this)),
      RemoteFilesClient(static_cast<RemoteConnection&>(*this)),
      RemoteSymbolsClient(static_cast<RemoteConnection&>(*this)),
      RemoteShellClient(static_cast<RemoteConnection&>(*this)),
      RemoteComposeClient(static_cast<RemoteConnection&>(*this)) {}

// The URL only satisfies the connection; the transport reaches the box through `path`.
std::unique_ptr<RemoteClient> socketClient(const std::string& path) {
    return std::make_unique<RemoteClient>("http://localhost/", std::nullopt, std::nullopt,
                                          std::make_shared<UnixSocketTransport>(path));
}

}  // namespace tolvan

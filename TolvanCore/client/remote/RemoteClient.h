#pragma once
// The client family carried to one box over HTTP(S), or over a unix socket
// through a transport: one RemoteConnection (the device key, the pinned
// certificate, the protocol check, the retries after 429 and the mapping of
// every refusal and failure to one APIError; see RemoteConnection.h for the
// client's own error codes) and the remote client of each area over it.
// Thread-safe: calls may overlap.

#include <memory>
#include <optional>
#include <string>

#include "TolvanCore/client/RemoteConnection.h"
#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/client/remote/RemoteComposeClient.h"
#include "TolvanCore/client/remote/RemoteDBWriteClient.h"
#include "TolvanCore/client/remote/RemoteDatabaseClient.h"
#include "TolvanCore/client/remote/RemoteDeviceClient.h"
#include "TolvanCore/client/remote/RemoteFilesClient.h"
#include "TolvanCore/client/remote/RemoteGitActionClient.h"
#include "TolvanCore/client/remote/RemoteGitClient.h"
#include "TolvanCore/client/remote/RemoteHistoryClient.h"
#include "TolvanCore/client/remote/RemoteShellClient.h"
#include "TolvanCore/client/remote/RemoteSymbolsClient.h"
#include "TolvanCore/client/remote/RemoteWorkspaceClient.h"

namespace tolvan {

class RemoteClient final : public RemoteConnection,
                           public TolvanClient,
                           public RemoteDeviceClient,
                           public RemoteWorkspaceClient,
                           public RemoteDatabaseClient,
                           public RemoteDBWriteClient,
                           public RemoteHistoryClient,
                           public RemoteGitClient,
                           public RemoteGitActionClient,
                           public RemoteFilesClient,
                           public RemoteSymbolsClient,
                           public RemoteShellClient,
                           public RemoteComposeClient {
public:
    // See RemoteConnection for what each argument means.
    explicit RemoteClient(std::string baseURL, std::optional<std::string> token = std::nullopt,
                          std::optional<std::string> pin = std::nullopt,
                          std::shared_ptr<HttpTransport> transport = nullptr, Sleeper sleep = nullptr);
};

// A client of the box's unix socket at `path` (the admin or the agent socket):
// base URL "http://localhost/", no key, no pin.
std::unique_ptr<RemoteClient> socketClient(const std::string& path);

}  // namespace tolvan

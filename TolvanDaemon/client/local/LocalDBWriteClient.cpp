/*
 * Saves edited rows by calling the database services directly, while the routed base class is
 * given the same services for its own operations.
 */
#include "TolvanDaemon/client/local/LocalDBWriteClient.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "TolvanCore/write/WriteRequest.h"
#include "TolvanCore/write/WriteResult.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/local/InProcessCall.h"
#include "TolvanDaemon/database/operations/DatabaseServices.h"

namespace tolvan {

LocalDBWriteClient::LocalDBWriteClient(const DaemonServices& services)
    : RoutedDBWriteClient(services), databases_(services.databases) {}

WriteResult LocalDBWriteClient::writeRows(const std::string& connectionId, const WriteRequest& request) {
    // The connection id and the request reach gridSave unchanged, and its WriteResult is the
    // answer.
    return inProcess([&] { return databases_->gridSave().write(connectionId, request); });
}

}  // namespace tolvan

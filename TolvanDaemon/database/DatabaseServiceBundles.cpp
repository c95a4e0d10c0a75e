/*
 * Exporting and importing saved connections both end in an internal DaemonError whatever they are
 * given, so no password is read and no saved connection changes here.
 */
#include "TolvanDaemon/database/DatabaseService.h"

#include "TolvanDaemon/services/DaemonError.h"

namespace tolvan {

ConnectionBundle DatabaseService::exportConnections(const std::optional<std::vector<std::string>>&, PasswordExport,
                                                    const std::optional<std::string>&, bool) {
    throw DaemonError::internal("not built yet");
}

ImportConnectionsResult DatabaseService::importConnections(const ImportConnectionsRequest&, bool) {
    throw DaemonError::internal("not built yet");
}

}  // namespace tolvan

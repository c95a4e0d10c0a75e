/*
 * Both operations refuse every call with an internal DaemonError, before looking at their
 * arguments or opening any session.
 */
#include "TolvanDaemon/database/DatabaseService.h"

#include "TolvanDaemon/services/DaemonError.h"

namespace tolvan {

BrowsePage DatabaseService::browse(const std::string&, const BrowseRequest&) {
    throw DaemonError::internal("not built yet");
}

RowCount DatabaseService::count(const std::string&, const BrowseRequest&) {
    throw DaemonError::internal("not built yet");
}

}  // namespace tolvan

/*
 * Every call throws an internal DaemonError before any row is written.
 */
#include "TolvanDaemon/database/DatabaseService.h"

#include "TolvanDaemon/services/DaemonError.h"

namespace tolvan {

WriteResult DatabaseService::write(const std::string&, const WriteRequest&) {
    throw DaemonError::internal("not built yet");
}

}  // namespace tolvan

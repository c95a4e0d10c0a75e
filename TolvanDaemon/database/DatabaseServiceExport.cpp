/*
 * Every call throws an internal DaemonError; the counter passed in is never advanced.
 */
#include "TolvanDaemon/database/DatabaseService.h"

#include "TolvanDaemon/services/DaemonError.h"

namespace tolvan {

ExportBytes DatabaseService::exportResult(const std::string&, const ExportRequest&, std::shared_ptr<ExportCounter>) {
    throw DaemonError::internal("not built yet");
}

}  // namespace tolvan

/*
 * Supplies ActivityLog with the line prefix and logLine() as an entry's text.
 */
#include "TolvanDaemon/base/AgentQueryLog.h"

namespace tolvan {

AgentQueryLog::AgentQueryLog(LogSink sink)
    : ActivityLog(
          "tolvand: agent query on ", [](const AgentQuery& q) { return q.logLine(); }, std::move(sink)) {}

}  // namespace tolvan

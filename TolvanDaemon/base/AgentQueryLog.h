#pragma once
// Every database query a coding agent ran through the agent socket, newest
// 200 in memory, each also logged as "tolvand: agent query on ..." with the
// statement as the query route shortened and masked it. Thread-safe.

#include "TolvanCore/workspace/AgentQuery.h"
#include "TolvanDaemon/base/ActivityLog.h"

namespace tolvan {

class AgentQueryLog final : public ActivityLog<AgentQuery> {
public:
    explicit AgentQueryLog(LogSink sink = standardErrorSink());
};

}  // namespace tolvan

/*
 * Starts the release of one result without waiting for it; QueryRun uses it for a result being
 * replaced and for an answer that comes too late.
 */
#include "TolvanUI/models/query/QueryResultRelease.h"

#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

void releaseQueryResult(const ClientCalls& calls, const Uuid& id) {
    TaskHandle<>::start([calls, id](CancelToken) -> QCoro::Task<> {
        auto release = [id](TolvanDatabaseClient& c) { c.releaseResult(id); };
        co_await calls.run(std::move(release));
    });
}

}  // namespace tolvan::ui

#pragma once
// The in-process client of query history and SQL snippets.
// A plain value over shared services, like LocalClient.

#include <memory>

#include "TolvanCore/client/TolvanHistoryClient.h"

namespace tolvan {

class DaemonServices;
class DatabaseService;
class SnippetStore;

class LocalHistoryClient : public virtual TolvanHistoryClient {
public:
    explicit LocalHistoryClient(const DaemonServices& services);

    TOLVAN_HISTORY_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    std::shared_ptr<SnippetStore> snippets_;
    std::shared_ptr<DatabaseService> database_;
};

}  // namespace tolvan

#pragma once
// The in-process client of query history and SQL snippets.
// A plain value over shared services, like LocalClient.

#include <memory>

#include "TolvanCore/client/TolvanHistoryClient.h"
#include "TolvanDaemon/client/local/RoutedCalls.h"

namespace tolvan {

class DaemonServices;
class DatabaseService;
class SnippetStore;

TOLVAN_ROUTED_CLIENT(RoutedHistoryClient, TolvanHistoryClient, TOLVAN_HISTORY_WIRE)

class LocalHistoryClient : public RoutedHistoryClient {
public:
    explicit LocalHistoryClient(const DaemonServices& services);

    std::vector<HistoryEntry> history(const std::optional<std::string>& connectionId,
                                      const std::optional<std::string>& search, std::int64_t limit) override;
    void deleteHistoryEntry(const Uuid& entryId) override;
    void clearHistory(const std::optional<std::string>& connectionId) override;
    std::vector<Snippet> snippets() override;
    Snippet saveSnippet(const Snippet& snippet) override;
    void deleteSnippet(const std::string& snippetId) override;
    RenderedSQL renderSnippet(const RenderSnippetRequest& request) override;

private:
    std::shared_ptr<SnippetStore> snippets_;
    std::shared_ptr<DatabaseService> database_;
};

}  // namespace tolvan

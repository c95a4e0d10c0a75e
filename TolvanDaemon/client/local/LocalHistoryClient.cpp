#include "TolvanDaemon/client/local/LocalHistoryClient.h"

#include <string>
#include <vector>

#include "TolvanCore/db/library/HistoryEntry.h"
#include "TolvanCore/db/library/RenderSnippetRequest.h"
#include "TolvanCore/db/library/RenderedSQL.h"
#include "TolvanCore/db/library/Snippet.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/local/InProcessCall.h"
#include "TolvanDaemon/database/DatabaseService.h"
#include "TolvanDaemon/database/HistoryStore.h"
#include "TolvanDaemon/database/SnippetStore.h"
#include "TolvanDaemon/routes/Routes.h"

namespace tolvan {

LocalHistoryClient::LocalHistoryClient(const DaemonServices& services)
    : RoutedHistoryClient(services), snippets_(services.snippets), database_(services.database) {}

std::vector<HistoryEntry> LocalHistoryClient::history(const std::optional<std::string>& connectionId,
                                                      const std::optional<std::string>& search, std::int64_t limit) {
    return database_->history().list(connectionId, search, limit);
}

void LocalHistoryClient::deleteHistoryEntry(const Uuid& entryId) {
    inProcess([&] { database_->history().deleteEntry(entryId); });
}

void LocalHistoryClient::clearHistory(const std::optional<std::string>& connectionId) {
    inProcess([&] { database_->history().clear(connectionId); });
}

std::vector<Snippet> LocalHistoryClient::snippets() { return snippets_->list(); }

Snippet LocalHistoryClient::saveSnippet(const Snippet& snippet) {
    return inProcess([&] { return snippets_->save(snippet); });
}

void LocalHistoryClient::deleteSnippet(const std::string& snippetId) {
    inProcess([&] { snippets_->deleteSnippet(snippetId); });
}

RenderedSQL LocalHistoryClient::renderSnippet(const RenderSnippetRequest& request) {
    return inProcess([&] { return renderSnippetRequest(request); });
}

}  // namespace tolvan

// LocalClient's calls on query history and SQL snippets.

#include <string>
#include <vector>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/db/HistoryEntry.h"
#include "TolvanCore/db/RenderSnippetRequest.h"
#include "TolvanCore/db/RenderedSQL.h"
#include "TolvanCore/db/Snippet.h"
#include "TolvanDaemon/client/InProcessCall.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "TolvanDaemon/database/DatabaseService.h"
#include "TolvanDaemon/database/HistoryStore.h"
#include "TolvanDaemon/database/SnippetStore.h"
#include "TolvanDaemon/routes/Routes.h"

namespace tolvan {

std::vector<HistoryEntry> LocalClient::history(const std::optional<std::string>& connectionId,
                                               const std::optional<std::string>& search, std::int64_t limit) {
    // The connection filter and the search text stay optional all the way to the store, so an
    // absent value is not confused with an empty one.
    return database_->history().list(connectionId, search, limit);
}

void LocalClient::deleteHistoryEntry(const Uuid& entryId) {
    inProcess([&] { database_->history().deleteEntry(entryId); });
}

void LocalClient::clearHistory(const std::optional<std::string>& connectionId) {
    // An absent connection id is passed on as absent, not replaced by a default, so the store
    // decides how far the clearing reaches.
    inProcess([&] { database_->history().clear(connectionId); });
}

std::vector<Snippet> LocalClient::snippets() { return snippets_->list(); }

Snippet LocalClient::saveSnippet(const Snippet& snippet) {
    // The snippet handed back is the store's answer; use it, not the argument, for what was saved.
    return inProcess([&] { return snippets_->save(snippet); });
}

void LocalClient::deleteSnippet(const std::string& snippetId) {
    inProcess([&] { snippets_->deleteSnippet(snippetId); });
}

RenderedSQL LocalClient::renderSnippet(const RenderSnippetRequest& request) {
    // Rendering takes the request as its only argument and touches neither snippets_ nor
    // database_, unlike the other calls here.
    return inProcess([&] { return renderSnippetRequest(request); });
}

}  // namespace tolvan

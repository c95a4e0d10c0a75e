// RemoteClient's calls on query history and SQL snippets.

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClient.h"
#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/db/HistoryEntry.h"
#include "TolvanCore/db/RenderSnippetRequest.h"
#include "TolvanCore/db/RenderedSQL.h"
#include "TolvanCore/db/Snippet.h"

namespace tolvan {

// Without a connection or a search text, the matching item is left out and not sent empty. The
// limit goes with each call.
std::vector<HistoryEntry> RemoteClient::history(const std::optional<std::string>& connectionId,
                                                const std::optional<std::string>& search, std::int64_t limit) {
    const QueryItems query{{"connection", connectionId}, {"limit", std::to_string(limit)}, {"q", search}};
    return request<std::vector<HistoryEntry>>("GET", "v1/history" + queryString(query));
}

// The text of a UUID holds just hex digits and hyphens, so it enters the path without
// pathSegment().
void RemoteClient::deleteHistoryEntry(const Uuid& entryId) { sendNothing("DELETE", "v1/history/" + entryId.text()); }

// Take care with nullopt here: it does not mean "nothing to clear" but widens the deletion to all
// connections.
void RemoteClient::clearHistory(const std::optional<std::string>& connectionId) {
    // Without a connection the query is empty ("v1/history?"): the whole history.
    sendNothing("DELETE", "v1/history" + queryString({{"connection", connectionId}}));
}

std::vector<Snippet> RemoteClient::snippets() { return request<std::vector<Snippet>>("GET", "v1/snippets"); }

// Saving goes by the id inside the snippet, so that id must be set before the call.
Snippet RemoteClient::saveSnippet(const Snippet& snippet) {
    return request<Snippet>("PUT", "v1/snippets/" + pathSegment(snippet.id), snippet);
}

void RemoteClient::deleteSnippet(const std::string& snippetId) {
    sendNothing("DELETE", "v1/snippets/" + pathSegment(snippetId));
}

// Shares the path pattern of saveSnippet(), and the method keeps POST ".../render" apart from a
// PUT on an id.
RenderedSQL RemoteClient::renderSnippet(const RenderSnippetRequest& request) {
    return this->request<RenderedSQL>("POST", "v1/snippets/render", request);
}

}  // namespace tolvan

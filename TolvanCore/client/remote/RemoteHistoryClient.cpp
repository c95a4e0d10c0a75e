#include "TolvanCore/client/remote/RemoteHistoryClient.h"

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/db/HistoryEntry.h"
#include "TolvanCore/db/RenderSnippetRequest.h"
#include "TolvanCore/db/RenderedSQL.h"
#include "TolvanCore/db/Snippet.h"
#include "TolvanCore/json/Uuid.h"

namespace tolvan {

std::vector<HistoryEntry> RemoteHistoryClient::history(const std::optional<std::string>& connectionId,
                                                       const std::optional<std::string>& search, std::int64_t limit) {
    const RemoteConnection::QueryItems query{
        {"connection", connectionId}, {"limit", std::to_string(limit)}, {"q", search}};
    return box_.request<std::vector<HistoryEntry>>("GET", "v1/history" + RemoteConnection::queryString(query));
}

void RemoteHistoryClient::deleteHistoryEntry(const Uuid& entryId) {
    box_.sendNothing("DELETE", "v1/history/" + entryId.text());
}

void RemoteHistoryClient::clearHistory(const std::optional<std::string>& connectionId) {
    // Without a connection the query is empty ("v1/history?"): the whole history.
    box_.sendNothing("DELETE", "v1/history" + RemoteConnection::queryString({{"connection", connectionId}}));
}

std::vector<Snippet> RemoteHistoryClient::snippets() {
    return box_.request<std::vector<Snippet>>("GET", "v1/snippets");
}

Snippet RemoteHistoryClient::saveSnippet(const Snippet& snippet) {
    return box_.request<Snippet>("PUT", "v1/snippets/" + RemoteConnection::pathSegment(snippet.id), snippet);
}

void RemoteHistoryClient::deleteSnippet(const std::string& snippetId) {
    box_.sendNothing("DELETE", "v1/snippets/" + RemoteConnection::pathSegment(snippetId));
}

RenderedSQL RemoteHistoryClient::renderSnippet(const RenderSnippetRequest& request) {
    return box_.request<RenderedSQL>("POST", "v1/snippets/render", request);
}

}  // namespace tolvan

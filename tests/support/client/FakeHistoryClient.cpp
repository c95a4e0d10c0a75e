#include "tests/support/client/FakeHistoryClient.h"

#include "TolvanCore/db/HistoryEntry.h"
#include "TolvanCore/db/RenderSnippetRequest.h"
#include "TolvanCore/db/RenderedSQL.h"
#include "TolvanCore/db/Snippet.h"
#include "TolvanCore/json/Uuid.h"

namespace tolvan::testing {

std::vector<HistoryEntry> FakeHistoryClient::history(const std::optional<std::string>& connectionId,
                                                     const std::optional<std::string>& search, std::int64_t limit) {
    return respond<std::vector<HistoryEntry>>("history", argList(connectionId, search, limit));
}

void FakeHistoryClient::deleteHistoryEntry(const Uuid& entryId) {
    respond<void>("deleteHistoryEntry", argList(entryId));
}

void FakeHistoryClient::clearHistory(const std::optional<std::string>& connectionId) {
    respond<void>("clearHistory", argList(connectionId));
}

std::vector<Snippet> FakeHistoryClient::snippets() { return respond<std::vector<Snippet>>("snippets", argList()); }

Snippet FakeHistoryClient::saveSnippet(const Snippet& snippet) {
    return respond<Snippet>("saveSnippet", argList(snippet));
}

void FakeHistoryClient::deleteSnippet(const std::string& snippetId) {
    respond<void>("deleteSnippet", argList(snippetId));
}

RenderedSQL FakeHistoryClient::renderSnippet(const RenderSnippetRequest& request) {
    return respond<RenderedSQL>("renderSnippet", argList(request));
}

}  // namespace tolvan::testing

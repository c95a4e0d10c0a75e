#pragma once
// The remote client of query history and SQL snippets: each call is one
// exchange with the box over a RemoteConnection that outlives it.

#include "TolvanCore/client/TolvanHistoryClient.h"

namespace tolvan {

class RemoteConnection;

class RemoteHistoryClient : public virtual TolvanHistoryClient {
public:
    explicit RemoteHistoryClient(RemoteConnection& box) : box_(box) {}

    std::vector<HistoryEntry> history(const std::optional<std::string>& connectionId,
                                      const std::optional<std::string>& search, std::int64_t limit) override;
    void deleteHistoryEntry(const Uuid& entryId) override;
    void clearHistory(const std::optional<std::string>& connectionId) override;
    std::vector<Snippet> snippets() override;
    Snippet saveSnippet(const Snippet& snippet) override;
    void deleteSnippet(const std::string& snippetId) override;
    RenderedSQL renderSnippet(const RenderSnippetRequest& request) override;

private:
    RemoteConnection& box_;
};

}  // namespace tolvan

#pragma once
// The query history and the SQL snippets.
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvan {

struct Uuid;
struct HistoryEntry;
struct Snippet;
struct RenderSnippetRequest;
struct RenderedSQL;

class TolvanHistoryClient {
public:
    virtual ~TolvanHistoryClient() = default;

    virtual std::vector<HistoryEntry> history(const std::optional<std::string>& connectionId,
                                              const std::optional<std::string>& search, std::int64_t limit) = 0;
    virtual void deleteHistoryEntry(const Uuid& entryId) = 0;
    // No connection clears the whole history.
    virtual void clearHistory(const std::optional<std::string>& connectionId) = 0;
    virtual std::vector<Snippet> snippets() = 0;
    virtual Snippet saveSnippet(const Snippet& snippet) = 0;
    virtual void deleteSnippet(const std::string& snippetId) = 0;
    virtual RenderedSQL renderSnippet(const RenderSnippetRequest& request) = 0;
};

}  // namespace tolvan

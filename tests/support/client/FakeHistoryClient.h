#pragma once
// The scripted fake of one client area; see FakeScript.h for the script.

#include "TolvanCore/client/TolvanHistoryClient.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::testing {

class FakeHistoryClient : public virtual TolvanHistoryClient, public virtual FakeScript {
public:
    std::vector<HistoryEntry> history(const std::optional<std::string>& connectionId,
                                      const std::optional<std::string>& search, std::int64_t limit) override;
    void deleteHistoryEntry(const Uuid& entryId) override;
    void clearHistory(const std::optional<std::string>& connectionId) override;
    std::vector<Snippet> snippets() override;
    Snippet saveSnippet(const Snippet& snippet) override;
    void deleteSnippet(const std::string& snippetId) override;
    RenderedSQL renderSnippet(const RenderSnippetRequest& request) override;
};

}  // namespace tolvan::testing

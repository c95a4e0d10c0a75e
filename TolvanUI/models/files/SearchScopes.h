#pragma once
// The search scope of each file root: which folders the box's text search
// and file finder walk. Worktrees of a repository share their repository
// root's scope, so the cache is keyed by the root id cut at its first "--".
// A change reads the scope from the box just before it writes it, one change
// per scope at a time, then reads every listing of that scope again so the
// folders' not-searched marks follow. A box without scope routes leaves the
// scope blank without a word. Owned by the window's FileTree; GUI thread only.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include "TolvanCore/files/SearchScopeInfo.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/files/SearchScopeControls.h"

namespace tolvan {
struct FileEntry;
struct SearchScope;
}  // namespace tolvan

namespace tolvan::ui {

class FileTree;
class Reporter;
struct SearchScopeAction;

class SearchScopes final : public SearchScopeControls {
    Q_OBJECT
public:
    SearchScopes(Reporter& reporter, FileTree& tree, ClientCalls calls, QObject* parent = nullptr);

    // The box's last answer per scope key.
    const std::map<std::string, SearchScopeInfo>& searchScopes() const { return searchScopes_; }
    std::optional<SearchScopeInfo> searchScopeInfo(const std::string& rootId) const override;
    QCoro::Task<> loadSearchScope(std::string rootId) override;
    bool unsupported(const std::string& rootId) const override;
    QCoro::Task<> updateSearchScope(std::string rootId, Change change) override;
    // The folder menu's entry for a listed folder; none when the scope
    // cannot bring it in or take it out by itself.
    static std::optional<SearchScopeAction> searchScopeMenuItem(const FileEntry& folder);

private:
    void store(const std::string& key, std::optional<SearchScopeInfo> info);

    Reporter& reporter_;
    FileTree& tree_;
    ClientCalls calls_;
    std::map<std::string, SearchScopeInfo> searchScopes_;
    std::set<std::string> unsupported_;            // scope keys whose box has no scope routes
    std::map<std::string, TaskHandle<>> changes_;  // the change under way per scope
};

}  // namespace tolvan::ui

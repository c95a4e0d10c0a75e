/*
 * Caches the box's last scope answer under the main checkout path of a root id, and writes changes
 * to it. A load stores the answer, marks the key as unsupported, or reports the error. A change
 * runs as a task kept in `changes_` while it is under way: it reads, edits a copy, writes, stores
 * the reply and rereads the affected listings through the tree. After an await, `self` is tested
 * before members are touched, since the object may have gone meanwhile.
 */
#include "TolvanUI/models/files/SearchScopes.h"

#include <vector>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/client/TolvanFilesClient.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/files/SearchScopeAction.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/scope/files/FileRef.h"

namespace tolvan::ui {

SearchScopes::SearchScopes(Reporter& reporter, FileTree& tree, ClientCalls calls, QObject* parent)
    : SearchScopeControls(parent), reporter_(reporter), tree_(tree), calls_(std::move(calls)) {}

std::optional<SearchScopeInfo> SearchScopes::searchScopeInfo(const std::string& rootId) const {
    const auto found = searchScopes_.find(gitMainCheckoutPath(rootId));
    return found == searchScopes_.end() ? std::nullopt : std::optional(found->second);
}

// An empty `info` removes the entry. The signal goes out only when the map really changed, so an
// equal answer or a second removal stays silent.
void SearchScopes::store(const std::string& key, std::optional<SearchScopeInfo> info) {
    const auto found = searchScopes_.find(key);
    if (!info) {
        if (found == searchScopes_.end()) return;
        searchScopes_.erase(found);
    } else {
        if (found != searchScopes_.end() && found->second == *info) return;
        searchScopes_[key] = std::move(*info);
    }
    Q_EMIT searchScopesChanged();
}

std::optional<SearchScopeAction> SearchScopes::searchScopeMenuItem(const FileEntry& folder) {
    return SearchScopeAction::of(folder);
}

bool SearchScopes::unsupported(const std::string& rootId) const {
    return unsupported_.count(gitMainCheckoutPath(rootId)) > 0;
}

QCoro::Task<> SearchScopes::loadSearchScope(std::string rootId) {
    QPointer<SearchScopes> self(this);
    // Named, not temporaries inside the awaits: g++ 12 mishandles those.
    auto ask = [rootId](TolvanFilesClient& c) { return c.searchScope(rootId); };
    auto read = co_await calls_.run(std::move(ask));
    if (!self) co_return;
    const std::string key = gitMainCheckoutPath(rootId);
    const bool wasUnsupported = unsupported_.erase(key) > 0;
    if (read) {
        store(key, std::move(*read));
        if (wasUnsupported) Q_EMIT searchScopesChanged();
    } else if (read.error().code == unsupportedCode) {
        unsupported_.insert(key);
        store(key, std::nullopt);
        // On a first unsupported answer with nothing cached, `store` returns early without a
        // signal, so this one tells readers that the mark was set.
        if (!wasUnsupported) Q_EMIT searchScopesChanged();
    } else if (!ClientCalls::isCancelled(read.error())) {
        reporter_.report(read.error());
    }
}

QCoro::Task<> SearchScopes::updateSearchScope(std::string root, Change change) {
    QPointer<SearchScopes> self(this);
    const std::string key = gitMainCheckoutPath(root);
    // One change per scope at a time: each reads what the one before wrote.
    while (true) {
        // Looked up anew each round: several callers may wait for the same change, and the first
        // to resume may already have recorded its own.
        const auto running = changes_.find(key);
        if (running == changes_.end() || running->second.isDone()) break;
        // A copy of the handle, because the map entry can be replaced or erased during the wait.
        const TaskHandle<> before = running->second;
        QCoro::Task<> waiting = before.finished();
        co_await std::move(waiting);
        if (!self) co_return;
    }
    const TaskHandle<> task = TaskHandle<>::start([self, root, key, change](CancelToken) -> QCoro::Task<> {
        if (!self) co_return;
        // Read just before writing: another window or device may have changed it.
        auto ask = [root](TolvanFilesClient& c) { return c.searchScope(root); };
        auto read = co_await self->calls_.run(std::move(ask));
        if (!self) co_return;
        if (!read) {
            if (!ClientCalls::isCancelled(read.error())) self->reporter_.report(read.error());
            co_return;
        }
        SearchScope scope = read->scope;
        // Edits the local copy; the cache keeps the old answer until the write succeeds.
        change(scope);
        auto put = [root, scope](TolvanFilesClient& c) { return c.setSearchScope(root, scope); };
        auto written = co_await self->calls_.run(std::move(put));
        if (!self) co_return;
        if (!written) {
            if (!ClientCalls::isCancelled(written.error())) self->reporter_.report(written.error());
            co_return;
        }
        // Stores the box's reply to the write, not the scope that was sent.
        self->store(key, std::move(*written));
        // The listings show which folders search skips: read them again.
        std::vector<FileRef> folders;
        // The folders are copied out first: a reread can change the listings map during the awaits
        // below, which could invalidate an iterator into it. Comparing keys also picks up the
        // listings of worktrees that share this scope.
        for (const auto& [folder, entries] : self->tree_.listings())
            if (gitMainCheckoutPath(folder.root) == key) folders.push_back(folder);
        for (const FileRef& folder : folders) {
            // Not quiet, so a failed reread reaches the error banner.
            QCoro::Task<> reading = self->tree_.reread(folder.root, folder.path, false);
            co_await std::move(reading);
            if (!self) co_return;
        }
    });
    // A task that finished before `start` returned is not recorded; nobody would need to wait for
    // it.
    if (!task.isDone()) changes_[key] = task;
    QCoro::Task<> ending = task.finished();
    co_await std::move(ending);
    if (!self) co_return;
    // Only a finished entry is erased: a waiter that resumed earlier may have put its own running
    // change under this key.
    if (const auto kept = changes_.find(key); kept != changes_.end() && kept->second.isDone()) changes_.erase(kept);
}

}  // namespace tolvan::ui

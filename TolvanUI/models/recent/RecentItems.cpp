/*
 * Keeps this window's recent list in memory and brings the stored list in line with it later. The
 * note functions build an entry and pass it to record(), which changes the list at once and then
 * calls save(). That starts a delayed task which reads the stored list, merges it with a snapshot
 * of this one, writes the result and shows it here if nothing changed meanwhile. The newest task
 * cancels the one before it and waits for its end, so stores run one after another.
 */
#include "TolvanUI/models/recent/RecentItems.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <QPointer>

#include "TolvanCore/client/TolvanWorkspaceClient.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/recent/RecentEntries.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/workspace/WorkspaceRules.h"

namespace tolvan::ui {
namespace {

constexpr auto kRecentStoreDelay = std::chrono::milliseconds(400);
constexpr std::size_t kRecentLimit = 12;

Timestamp recentNow(const Clock& clock) { return clock.wallStamp(); }

}  // namespace

RecentItems::RecentItems(ClientCalls calls, Clock& clock, const ProjectScope& scope, QObject* parent)
    : QObject(parent), calls_(std::move(calls)), clock_(clock), scope_(scope) {}

// A store on its way holds the list weakly; cancelling wakes its sleep so it ends.
RecentItems::~RecentItems() { saving_.cancel(); }

QCoro::Task<> RecentItems::load() {
    QPointer<RecentItems> self(this);
    // The project id is copied into the call, so the request does not depend on this object; with
    // no project the id is empty.
    auto listRecent = [p = scope_.projectId().value_or("")](TolvanWorkspaceClient& c) { return c.recent(p); };
    auto answer = co_await calls_.run(std::move(listRecent));
    // The object may have been destroyed during the wait, so self is tested before any member is
    // touched. A failed read leaves the list as it was.
    if (!self || !answer) co_return;
    setItems(std::move(*answer));
}

void RecentItems::setItems(std::vector<RecentItem> items) {
    setIfChanged(this, items_, std::move(items), &RecentItems::itemsChanged);
}

void RecentItems::save() {
    // A copy of the handle, because saving_ is overwritten below while the new task still has to
    // wait for the old one.
    const auto previous = saving_;
    previous.cancel();
    QPointer<RecentItems> self(this);
    Clock* clock = &clock_;
    // The task works on values captured now, so a later change of the list or the project does not
    // alter what this store writes or where.
    saving_ = TaskHandle<>::start([self, clock, previous, calls = calls_, items = items_,
                                   removed = std::exchange(removed_, {}),
                                   project = scope_.projectId().value_or("")](CancelToken token) -> QCoro::Task<> {
        // Each further save() cancels this sleep, so a burst of changes inside 400 ms ends in a
        // single store.
        if (!co_await clock->sleep(kRecentStoreDelay, token)) co_return;
        // A store already on its way finishes first, so an older list can
        // never land after this one.
        co_await previous.finished();
        // A newer save() or the destructor may have cancelled this task while it waited, so both
        // conditions are tested again after each wait that precedes the write.
        if (!self || token.isCancelled()) co_return;
        // Other windows of the project record too: their entries since this
        // window read the list are kept, and what was removed here stays out.
        auto read = [project](TolvanWorkspaceClient& c) { return c.recent(project); };
        const auto onBox = co_await calls.run(std::move(read));
        if (!self || token.isCancelled()) co_return;
        // This window's entries go in first, so for an id on both sides its own version wins and
        // the box's is skipped.
        std::vector<RecentItem> merged = items;
        if (onBox) {
            for (const RecentItem& item : *onBox) {
                const bool known = std::any_of(merged.begin(), merged.end(),
                                               [&](const RecentItem& mine) { return mine.id == item.id; });
                if (!known && !removed.contains(item.id)) merged.push_back(item);
            }
            // Two full lists without a common id make 24 entries, so the union is cut to the limit
            // again.
            merged = RecentItem::trimmed(std::move(merged), kRecentLimit);
        }
        auto store = [merged, project](TolvanWorkspaceClient& c) { return c.setRecent(merged, project); };
        const auto stored = co_await calls.run(std::move(store));
        // If an entry was recorded during the write, the list no longer equals the snapshot and
        // the merged one is dropped here, since it would wipe out that entry. setItems() is used
        // because record() would schedule another store.
        if (self && stored && self->items_ == items) self->setItems(merged);
    });
}

void RecentItems::record(RecentItem item) {
    setItems(RecentItem::bump(std::move(item), items_, kRecentLimit));
    save();
}

void RecentItems::noteTable(const std::string& connectionId, const std::string& schema, const std::string& table) {
    std::string name = connectionId;
    for (const DBConnection& c : scope_.allConnections())
        if (c.id == connectionId) name = c.name;
    record(RecentEntries::table(connectionId, name, schema, table, recentNow(clock_)));
}

void RecentItems::noteQuery(const std::string& connectionId, const std::string& statement) {
    std::string name = connectionId;
    for (const DBConnection& c : scope_.allConnections())
        if (c.id == connectionId) name = c.name;
    // A blank statement gives no entry, so neither the list nor a pending store is touched.
    if (auto item = RecentEntries::query(connectionId, name, statement, recentNow(clock_))) record(std::move(*item));
}

void RecentItems::noteDiff(const std::string& checkout, const std::string& from, const std::string& to) {
    std::string name = checkout;
    // The checkout may be a linked worktree, while repositories are looked up by their main
    // checkout. The entry itself still names the checkout that was opened.
    const std::string repoId = gitMainCheckoutPath(checkout);
    for (const GitRepo& repo : scope_.allRepos())
        if (repo.id == repoId) name = repo.name;
    record(RecentEntries::diff(checkout, name, from, to, recentNow(clock_)));
}

void RecentItems::noteFile(const std::string& rootId, const std::string& path) {
    record(RecentEntries::file(rootId, path, recentNow(clock_)));
}

void RecentItems::forgetWorkspace(const Uuid& id) {
    std::vector<RecentItem> items = items_;
    std::erase_if(items, [&](const RecentItem& item) { return item.id == WorkspaceRules::workspaceRecentId(id); });
    // save() moves removed_ into the task it starts, so the id must be in the set before that call
    // for the merge to leave it out.
    removed_.insert(WorkspaceRules::workspaceRecentId(id));
    setItems(std::move(items));
    save();
}

}  // namespace tolvan::ui

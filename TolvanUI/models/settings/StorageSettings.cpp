/*
 * Holds the storage pane's state and runs its fetches and actions as coroutines on the project
 * window's client calls. Most actions raise the busy count, make their call, leave a note, fetch a
 * new report and lower the count again; saving rules just patches the report. Since the pane or
 * the window can go during an await, each coroutine keeps a QPointer to the pane and tests it
 * before touching members again. State changes are announced through changed().
 */
#include "TolvanUI/models/settings/StorageSettings.h"

#include <utility>

#include "TolvanCore/client/TolvanSymbolsClient.h"
#include "TolvanCore/client/TolvanWorkspaceClient.h"
#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/settings/StorageTexts.h"

namespace tolvan::ui {

// projects_ reads window_ and not the moved-from parameter, which relies on window_ being declared
// first. As a QPointer it turns null when the project list is destroyed, and windowOpen() is built
// on that.
StorageSettings::StorageSettings(std::optional<Window> window, QObject* parent)
    : QObject(parent), window_(std::move(window)), projects_(window_ ? &window_->projects : nullptr) {}

StorageSettings::~StorageSettings() { loop_.cancel(); }

void StorageSettings::askToClear(const IndexUsage& usage) {
    clearing_ = usage;
    Q_EMIT changed();
}

void StorageSettings::dismissClear() {
    if (!clearing_) return;
    clearing_.reset();
    Q_EMIT changed();
}

void StorageSettings::toggleExpanded(const QString& title) {
    // erase returns how many entries it removed, so 0 means the title was folded and is now added.
    if (!expanded_.erase(title)) expanded_.insert(title);
    Q_EMIT changed();
}

void StorageSettings::start() {
    // The second test keeps repeated calls from running two loops that fetch side by side.
    if (!windowOpen() || isRefreshing()) return;
    QPointer<StorageSettings> self(this);
    loop_ = TaskHandle<>::start([self](CancelToken token) -> QCoro::Task<> {
        if (self) co_await self->refreshLoop(std::move(token));
    });
}

void StorageSettings::stop() { loop_.cancel(); }

QCoro::Task<> StorageSettings::refreshLoop(CancelToken token) {
    QPointer<StorageSettings> self(this);
    while (!token.isCancelled()) {
        co_await load();
        // The pane is tested first, since the other tests and the clock reference below read its
        // members. The window test comes before the clock because window_ holds just a reference
        // to it.
        if (!self || !self->windowOpen() || token.isCancelled()) co_return;
        // The clock is the window's; a cancelled sleep ends the loop above.
        Clock& clock = self->window_->clock;
        co_await clock.sleep(kRefreshEvery, token);
        // The pane may have gone during the sleep, and the next round would call load() on it.
        if (!self) co_return;
    }
}

QCoro::Task<> StorageSettings::load() {
    if (!windowOpen()) co_return;
    QPointer<StorageSettings> self(this);
    auto read = [](TolvanWorkspaceClient& c) { return c.storage(); };
    auto answer = co_await window_->calls.run(std::move(read));
    if (!self) co_return;
    // A good answer also clears the old problem. A cancelled call changes neither, so the last
    // report and message stay.
    if (answer) {
        report_ = std::move(*answer);
        problem_.reset();
    } else if (!ClientCalls::isCancelled(answer.error())) {
        problem_ = QString::fromStdString(answer.error().sentence());
    }
    Q_EMIT changed();
}

void StorageSettings::setNote(bool diskSection, QString text) {
    (diskSection ? diskNote_ : memoryNote_) = std::move(text);
}

void StorageSettings::endAction() {
    // Lowers the count that the action raised, never below zero. With two actions running, the
    // first to end leaves busy() true.
    if (busy_ > 0) --busy_;
    Q_EMIT changed();
}

// The count goes up before the first await, so the pane is busy at once, and down after the
// reload, so it stays busy until the figures have been fetched again. A success writes no note and
// leaves an earlier one standing; diskSection picks which note a failure goes to.
template <class Call>
QCoro::Task<> StorageSettings::rootAction(Call call, bool diskSection) {
    if (!windowOpen()) co_return;
    QPointer<StorageSettings> self(this);
    ++busy_;
    Q_EMIT changed();
    auto answer = co_await window_->calls.run(std::move(call));
    if (!self) co_return;
    if (!answer && !ClientCalls::isCancelled(answer.error()))
        setNote(diskSection, QString::fromStdString(answer.error().sentence()));
    co_await load();
    if (self) self->endAction();
}

// Follows the same course as rootAction, but a success also leaves a note, made from the answer. A
// cancelled call keeps the earlier note, yet still reloads and ends the action.
QCoro::Task<> StorageSettings::freeMemory() {
    if (!windowOpen()) co_return;
    QPointer<StorageSettings> self(this);
    ++busy_;
    Q_EMIT changed();
    auto free = [](TolvanWorkspaceClient& c) { return c.freeMemory(); };
    auto answer = co_await window_->calls.run(std::move(free));
    if (!self) co_return;
    if (answer) memoryNote_ = StorageTexts::freedSentence(*answer);
    else if (!ClientCalls::isCancelled(answer.error())) memoryNote_ = QString::fromStdString(answer.error().sentence());
    co_await load();
    if (self) self->endAction();
}

// The counterpart of freeMemory for the caches on disk, with its outcome in the disk note.
QCoro::Task<> StorageSettings::cleanDisk() {
    if (!windowOpen()) co_return;
    QPointer<StorageSettings> self(this);
    ++busy_;
    Q_EMIT changed();
    auto clean = [](TolvanWorkspaceClient& c) { return c.cleanDisk(); };
    auto answer = co_await window_->calls.run(std::move(clean));
    if (!self) co_return;
    if (answer) diskNote_ = StorageTexts::cleanedSentence(*answer);
    else if (!ClientCalls::isCancelled(answer.error())) diskNote_ = QString::fromStdString(answer.error().sentence());
    co_await load();
    if (self) self->endAction();
}

// The call captures a copy of the root, so it does not depend on the caller's usage. Passing false
// sends a failure to the memory note. The pending confirmation in clearing_ is not touched here.
QCoro::Task<> StorageSettings::clearIndex(IndexUsage usage) {
    auto clear = [root = usage.root](TolvanSymbolsClient& c) { c.deleteIndex(root); };
    co_await rootAction(std::move(clear), false);
}

QCoro::Task<> StorageSettings::unloadRoot(IndexUsage usage) {
    auto unload = [root = usage.root](TolvanSymbolsClient& c) { c.unloadIndex(root); };
    co_await rootAction(std::move(unload), false);
}

QCoro::Task<> StorageSettings::rebuildRoot(IndexUsage usage) {
    auto rebuild = [root = usage.root](TolvanSymbolsClient& c) { c.rebuildIndex(root); };
    co_await rootAction(std::move(rebuild), false);
}

// Neither raises the busy count nor reloads: the answer already holds the rules to show. On
// failure the report keeps its former rules.
QCoro::Task<> StorageSettings::saveRules(StorageRules rules) {
    if (!windowOpen() || !report_) co_return;
    QPointer<StorageSettings> self(this);
    auto save = [rules](TolvanWorkspaceClient& c) { return c.setStorageRules(rules); };
    auto answer = co_await window_->calls.run(std::move(save));
    if (!self) co_return;
    if (answer) {
        // Only the rules: a fetch that came in meanwhile keeps its figures.
        if (report_) report_->rules = *answer;
    } else if (!ClientCalls::isCancelled(answer.error())) {
        diskNote_ = QString::fromStdString(answer.error().sentence());
    }
    Q_EMIT changed();
}

}  // namespace tolvan::ui

/*
 * Runs each request to the box through calls_ and brings the answers into the window's copies of
 * history and snippets. Changes to the copies pass through setHistory and setSnippets, and a saved
 * or deleted snippet is followed by a new listing instead of a local edit. Each coroutine takes a
 * QPointer to the library before it waits and touches no member afterwards unless that pointer
 * still holds. The rest builds palette items from the history copy and opens query cards through
 * the card lookup.
 */
#include "TolvanUI/models/history/SQLLibrary.h"

#include <algorithm>
#include <set>

#include <QPointer>

#include "TolvanCore/client/TolvanHistoryClient.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/RunsStatement.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/history/DistinctValues.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/scope/SchemaReads.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {

SQLLibrary::SQLLibrary(Reporter& reporter, CardLookup& cards, SchemaReads& schemas, ClientCalls calls, Clock& clock,
                       QObject* parent)
    : QueryLibrary(parent),
      reporter_(reporter),
      cards_(cards),
      schemas_(schemas),
      calls_(std::move(calls)),
      clock_(clock) {}

SQLLibrary::~SQLLibrary() { snippetLoad_.cancel(); }

void SQLLibrary::setHistory(std::vector<HistoryEntry> entries) {
    setIfChanged<QueryLibrary>(this, history_, std::move(entries), &QueryLibrary::historyChanged);
}

void SQLLibrary::setSnippets(std::vector<Snippet> snippets) {
    // Set apart from the list, because an empty answer equals the empty list at the start and
    // could not show that the box has answered. Any answered list also ends the quiet time after a
    // failure.
    snippetsLoaded_ = true;
    snippetFailedAt_.reset();
    setIfChanged<QueryLibrary>(this, snippets_, std::move(snippets), &QueryLibrary::snippetsChanged);
}

SQLLibrary::Values SQLLibrary::valuesFor(const std::vector<std::string>& names) const {
    Values out;
    for (const std::string& name : names)
        if (const auto it = values_.find(name); it != values_.end()) out.insert(*it);
    return out;
}

void SQLLibrary::rememberValues(const Values& entered) {
    // Merged in a copy so that the old and new maps can be compared as a whole: a=1, b=2 with b=3
    // entered gives a=1, b=3.
    Values merged = values_;
    for (const auto& [name, value] : entered) merged[name] = value;
    setIfChanged<QueryLibrary>(this, values_, std::move(merged), &QueryLibrary::valuesChanged);
}

QCoro::Task<std::vector<HistoryEntry>> SQLLibrary::loadHistory(std::string search,
                                                               std::optional<std::string> connectionId) {
    QPointer<SQLLibrary> self(this);
    const bool whole = search.empty() && !connectionId;
    // Serials start at 1, and 0 marks a filtered load, which never replaces history_.
    const std::uint64_t serial = whole ? ++historyAsked_ : 0;
    // The box trims and ignores case itself; an empty text is no search.
    std::optional<std::string> query = search.empty() ? std::nullopt : std::optional(search);
    auto read = [connectionId, query](TolvanHistoryClient& c) { return c.history(connectionId, query, kHistoryLimit); };
    auto answer = co_await calls_.run(std::move(read));
    if (!self) co_return std::vector<HistoryEntry>{};
    if (!answer) {
        // A cancelled load also answers an empty list, but without a report.
        if (!ClientCalls::isCancelled(answer.error())) reporter_.report(answer.error());
        co_return std::vector<HistoryEntry>{};
    }
    // If load 2 is answered before load 1, historyShown_ is 2 and load 1 no longer replaces the
    // history; its caller still gets its own list.
    if (whole && serial > historyShown_) {
        historyShown_ = serial;
        setHistory(*answer);
    }
    co_return std::move(*answer);
}

QCoro::Task<> SQLLibrary::deleteHistoryEntry(Uuid entryId) {
    QPointer<SQLLibrary> self(this);
    auto remove = [entryId](TolvanHistoryClient& c) { c.deleteHistoryEntry(entryId); };
    auto removed = co_await calls_.run(std::move(remove));
    if (!self) co_return;
    if (!removed) {
        reporter_.report(removed.error());
        co_return;
    }
    // Copied after the wait, so a history loaded in the meantime is the one that loses the entry.
    std::vector<HistoryEntry> kept = history_;
    std::erase_if(kept, [&](const HistoryEntry& e) { return e.id == entryId; });
    setHistory(std::move(kept));
}

QCoro::Task<> SQLLibrary::listSnippets() {
    QPointer<SQLLibrary> self(this);
    auto list = [](TolvanHistoryClient& c) { return c.snippets(); };
    auto answer = co_await calls_.run(std::move(list));
    if (!self) co_return;
    if (answer) {
        setSnippets(std::move(*answer));
        co_return;
    }
    if (ClientCalls::isCancelled(answer.error())) co_return;
    // Starts the quiet time that ensureSnippets keeps. A cancelled list returns above and starts
    // none, and the listing after a save or delete does not look at it.
    snippetFailedAt_ = clock_.now();
    reporter_.report(answer.error());
}

QCoro::Task<bool> SQLLibrary::saveSnippet(Snippet snippet) {
    QPointer<SQLLibrary> self(this);
    const std::string name = snippet.name;
    auto save = [snippet](TolvanHistoryClient& c) { return c.saveSnippet(snippet); };
    auto saved = co_await calls_.run(std::move(save));
    if (!self) co_return false;
    if (!saved) {
        reporter_.report(saved.error());
        co_return false;
    }
    co_await listSnippets();
    // The box has stored the snippet by now, so the answer is true even if the library is gone or
    // the new listing failed; only the banner needs the library.
    if (!self) co_return true;
    reporter_.setBanner(QString::fromLatin1(kSavedSnippetText).arg(QString::fromStdString(name)));
    co_return true;
}

QCoro::Task<> SQLLibrary::deleteSnippet(std::string snippetId) {
    QPointer<SQLLibrary> self(this);
    auto remove = [snippetId](TolvanHistoryClient& c) { c.deleteSnippet(snippetId); };
    auto removed = co_await calls_.run(std::move(remove));
    if (!self) co_return;
    if (!removed) {
        reporter_.report(removed.error());
        co_return;
    }
    co_await listSnippets();
}

QCoro::Task<> SQLLibrary::ensureSnippets() {
    if (snippetLoad_.isValid() && !snippetLoad_.isDone()) {
        // The wait is on a local copy of the handle, since the library and its member may go away
        // meanwhile; nothing of this object is used after it.
        const TaskHandle<> running = snippetLoad_;
        co_await running.finished();
        co_return;
    }
    if (snippetsLoaded_) co_return;
    // Counted from the moment the failure came back: a list that failed at second 10 is asked for
    // again from second 40 on.
    if (snippetFailedAt_ && clock_.now() - *snippetFailedAt_ < kSnippetQuiet) co_return;
    QPointer<SQLLibrary> self(this);
    auto body = [self](CancelToken) -> QCoro::Task<> {
        if (self) co_await self->listSnippets();
    };
    // Checked and started in one turn, so two menus never both ask.
    const TaskHandle<> load = TaskHandle<>::start(std::move(body));
    // A load that finished while starting leaves nothing to wait for, so its handle is not kept.
    if (load.isDone()) co_return;
    snippetLoad_ = load;
    co_await load.finished();
}

std::string SQLLibrary::uniqueSnippetID(std::string_view name) const {
    const std::string base = Snippet::slug(name);
    std::set<std::string> taken;
    for (const Snippet& s : snippets_) taken.insert(s.id);
    if (!taken.contains(base)) return base;
    // With "top" and "top-2" taken, the slug "top" gives "top-3". The loaded snippets are finite,
    // so a free number is found.
    for (int n = 2;; ++n) {
        std::string candidate = base + "-" + std::to_string(n);
        if (!taken.contains(candidate)) return candidate;
    }
}

std::vector<HistoryPaletteItem> SQLLibrary::historyPaletteItems() {
    const Clock::Instant now = clock_.now();
    if (!paletteRefresh_ || now - *paletteRefresh_ > kPaletteRefresh) {
        // The time was stamped before this load began, so palettes built while it runs, or soon
        // after it fails, do not start another.
        paletteRefresh_ = now;
        // Nobody waits: the answer shows the next time the palette builds.
        auto reload = loadHistory(std::string(), std::nullopt);
    }
    // The library goes with its window, so it tells whether the window is still there.
    QPointer<SQLLibrary> window(this);
    std::vector<HistoryPaletteItem> items;
    items.reserve(history_.size());
    const Clock::WallTime wallNow = clock_.wallNow();
    for (const HistoryEntry& entry : history_) {
        HistoryPaletteItem item = HistoryPalette::item(entry, schemas_.connection(entry.connection), wallNow);
        // The action holds its own copy of the entry, since history_ may be replaced before it is
        // chosen. It looks the connection up again for the same reason: it may be gone by then.
        item.run = [window, entry] {
            if (!window || !window->schemas_.connection(entry.connection)) return;
            window->cards_.openers().openQueryCard(entry.connection, entry.sql);
        };
        items.push_back(std::move(item));
    }
    return items;
}

std::shared_ptr<WorkspaceCard> SQLLibrary::openDerivedQueryCard(const std::string& connectionId, const std::string& sql,
                                                                std::optional<CardOrigin> origin, bool run) {
    auto card = cards_.openers().makeQueryCard(connectionId, sql, origin);
    cards_.workspace().insert(card, origin ? std::optional(origin->card) : std::nullopt);
    // The card is in the workspace before its statement starts.
    if (run) runOpened(*card);
    return card;
}

void SQLLibrary::runOpened(const WorkspaceCard& card) {
    // A model that does not implement RunsStatement is left alone. The returned task is not
    // awaited, so the caller goes on at once.
    if (auto* runs = dynamic_cast<RunsStatement*>(&card.model())) auto running = runs->runStatementNow();
}

void SQLLibrary::openDistinctValues(const TableCardFacts& table, const std::string& column, const WorkspaceCard& card) {
    // Quoting follows the table's own connection, the one the new card will run on.
    const SQLDialect dialect = schemas_.dialectOf()(table.connectionId);
    const std::string sql = DistinctValues::sql(table.table, column, table.filters, dialect);
    openDerivedQueryCard(table.connectionId, sql,
                         CardOrigin{card.id(), DistinctValues::originLabel(table.table, column)}, true);
}

}  // namespace tolvan::ui

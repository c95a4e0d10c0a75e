#pragma once
// The window's SQL library: the box's query history as last loaded without a
// filter, the saved snippets as last listed, and the placeholder values typed
// in this window. History and snippets live in the box; this keeps copies for
// the views and loads, deletes and saves them through the box. Placeholder
// values stay in memory only: never stored, never logged. Also opens the
// query cards derived from other cards (a column's distinct values). Owned by
// the window model; GUI thread only; tasks check this object (QPointer) after every
// await.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/db/library/HistoryEntry.h"
#include "TolvanCore/db/library/Snippet.h"
#include "TolvanUI/models/history/HistoryPalette.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/QueryLibrary.h"

namespace tolvan::ui {

class CardLookup;
class Reporter;
class SchemaReads;
class WorkspaceCard;
struct CardOrigin;

class SQLLibrary : public QueryLibrary {
    Q_OBJECT
public:
    using Values = QueryLibrary::Values;

    static constexpr std::int64_t kHistoryLimit = 200;
    // After a failed snippet list, the snippet menu asks no more for this long.
    static constexpr Clock::Duration kSnippetQuiet = std::chrono::seconds(30);
    // The palette reloads the history at most this often.
    static constexpr Clock::Duration kPaletteRefresh = std::chrono::seconds(5);
    static constexpr const char* kSavedSnippetText = "Saved the snippet %1.";

    SQLLibrary(Reporter& reporter, CardLookup& cards, SchemaReads& schemas, ClientCalls calls, Clock& clock,
               QObject* parent = nullptr);
    ~SQLLibrary() override;
    SQLLibrary(const SQLLibrary&) = delete;
    SQLLibrary& operator=(const SQLLibrary&) = delete;

    // Newest first, at most 200; an entry deleted here leaves it at once.
    const std::vector<HistoryEntry>& history() const { return history_; }
    // In the box's order.
    const std::vector<Snippet>& snippets() const override { return snippets_; }
    // A list answered by the box is here, even when it was empty.
    bool snippetsLoaded() const { return snippetsLoaded_; }
    bool isLoadingSnippets() const { return snippetLoad_.isValid() && !snippetLoad_.isDone(); }

    const Values& values() const { return values_; }
    // The remembered values of `names` only; a name without one has no entry.
    Values valuesFor(const std::vector<std::string>& names) const override;
    // Entered values replace remembered ones of the same name, in one change.
    void rememberValues(const Values& entered) override;

    // Asks the box for at most 200 entries of `connectionId` (all without
    // one) whose SQL holds `search` (sent as typed; none when empty). The
    // answer of a load without search and connection becomes history()
    // unless a later such load was answered first. A failure is reported
    // and answers an empty list, history() unchanged.
    QCoro::Task<std::vector<HistoryEntry>> loadHistory(std::string search,
                                                       std::optional<std::string> connectionId) override;
    // On success every copy of the entry leaves history(); a failure is
    // reported and changes nothing.
    QCoro::Task<> deleteHistoryEntry(Uuid entryId) override;

    // Stores the snippet, lists the snippets again and says so in the
    // banner; false, reported and without a banner, when the box refused.
    QCoro::Task<bool> saveSnippet(Snippet snippet) override;
    // Lists the snippets again after a delete; a failure is reported.
    QCoro::Task<> deleteSnippet(std::string snippetId) override;
    // The snippet menu's load: nothing once a list is loaded (an empty one
    // too); a caller while a list is on its way waits for that one; none
    // for 30 s after a failed list, which is reported.
    QCoro::Task<> ensureSnippets() override;
    // The id for a new snippet: its name's slug, numbered from "-2" on when
    // the snippets loaded already hold it.
    std::string uniqueSnippetID(std::string_view name) const override;

    // The history as palette items; reloads it in the background when the
    // last reload started more than 5 s ago (or never), without waiting.
    std::vector<HistoryPaletteItem> historyPaletteItems();
    const std::optional<Clock::Instant>& paletteRefresh() const { return paletteRefresh_; }

    // A query card on `connectionId` with `sql`, after `origin`'s card and
    // its earlier offspring (last without one), focused; with `run` its
    // statement runs at once. Records no recent item.
    std::shared_ptr<WorkspaceCard> openDerivedQueryCard(const std::string& connectionId, const std::string& sql,
                                                        std::optional<CardOrigin> origin, bool run);
    // A query card counting the values of `column` under the table card's
    // filters, right after the table card, run at once.
    void openDistinctValues(const TableCardFacts& table, const std::string& column, const WorkspaceCard& card) override;
    // Runs the card's statement as the run command does, when its model can.
    static void runOpened(const WorkspaceCard& card);

private:
    QCoro::Task<> listSnippets();
    void setHistory(std::vector<HistoryEntry> entries);
    void setSnippets(std::vector<Snippet> snippets);

    Reporter& reporter_;
    CardLookup& cards_;
    SchemaReads& schemas_;
    ClientCalls calls_;
    Clock& clock_;
    std::vector<HistoryEntry> history_;
    std::vector<Snippet> snippets_;
    Values values_;
    // Unfiltered loads are numbered as they start; an answer older than the
    // one in history_ is dropped, so a slow load never overwrites a newer one.
    std::uint64_t historyAsked_ = 0;
    std::uint64_t historyShown_ = 0;
    bool snippetsLoaded_ = false;
    TaskHandle<> snippetLoad_;
    std::optional<Clock::Instant> snippetFailedAt_;
    std::optional<Clock::Instant> paletteRefresh_;
};

}  // namespace tolvan::ui

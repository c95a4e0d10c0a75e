#pragma once
// The model of one table card: one table of one connection, read from the box
// a page of 500 rows at a time, sorted by at most one column and narrowed by
// filters, with its matching rows counted beside it and a grid editor for
// staged edits. A fresh load (first, last, a new sort, a reload) replaces the
// grid and raises `generation`; answers of older loads are dropped. A count
// is keyed by its serial and its filters; at most four run at once and only
// the newest one clears `counting`. Dropped pages are fetched again from the
// positions they were first loaded from. Any action that would replace rows
// asks through the editor first while edits are staged. GUI thread only;
// every coroutine checks the model, then the generation or serial, after
// each await.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/browse/BrowsePosition.h"
#include "TolvanCore/browse/Filter.h"
#include "TolvanCore/browse/RowCount.h"
#include "TolvanCore/browse/SortKey.h"
#include "TolvanCore/db/DBAccess.h"
#include "TolvanCore/db/DBTable.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/ShowsLoading.h"
#include "TolvanUI/models/cards/StagesGridEdits.h"
#include "TolvanUI/models/grid/GridData.h"
#include "TolvanUI/models/grid/GridMemory.h"
#include "TolvanUI/models/grid/GridPaging.h"
#include "TolvanUI/models/grid/PagedGrid.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan {
struct BrowsePage;
struct BrowseRequest;
}  // namespace tolvan

namespace tolvan::ui {

class CardLookup;
class GridEditor;
class TableDDLText;
template <class T>
class Wakeup;
class Workspace;

class TableCardModel : public CardModel, public PagedGrid, public StagesGridEdits, public ShowsLoading {
    Q_OBJECT
public:
    using AccessOf = std::function<DBAccess(const std::string&)>;
    using DialectOf = std::function<SQLDialect(const std::string&)>;
    // Finds the table of a stored card that was not found when it was
    // rebuilt; none while it is still missing.
    using ResolveTable = std::function<QCoro::Task<std::optional<DBTable>>()>;

    static constexpr std::int64_t kPageSize = 500;
    static constexpr int kMaxCounts = 4;
    static constexpr Clock::Duration kNoteDuration{5000};
    static constexpr const char* kUnknownPageText = "The page is not known. Reload the table.";

    TableCardModel(ClientCalls calls, Clock& clock, std::string connectionId, DBTable table,
                   std::vector<Filter> filters, QObject* parent = nullptr);
    ~TableCardModel() override;

    // A stored table card made again: its table from the window's loaded
    // schema, else a placeholder that the next reload looks up again. Wired
    // to `app` like an opened card, and its first page is on its way. None
    // for a body of another kind. Never waits.
    static std::unique_ptr<TableCardModel> make(const CardBody& body, CardLookup& cards);
    // The placeholder of a table that is not (or no longer) in the schema.
    static DBTable placeholder(const std::string& schema, const std::string& name);

    const std::string& connectionId() const { return connectionId_; }
    const DBTable& table() const { return table_; }
    bool resolvesTable() const { return static_cast<bool>(resolveTable_); }
    void setResolveTable(ResolveTable resolve) { resolveTable_ = std::move(resolve); }
    const std::vector<Filter>& filters() const { return filters_; }
    // Stores the filters; the caller loads when it wants the rows.
    void setFilters(std::vector<Filter> filters);
    const std::optional<SortKey>& sort() const { return sort_; }
    // Stores the sort and loads the first page, also for an equal value.
    void setSort(std::optional<SortKey> sort);
    // The sort a card is made with: stored without a load, so a new card
    // makes exactly one first-page load (its builder's).
    void setInitialSort(std::optional<SortKey> sort);
    GridMemory& gridMemory() { return gridMemory_; }
    const std::optional<BrowsePosition>& next() const { return next_; }
    bool loading() const { return loading_; }
    const std::optional<APIError>& error() const { return error_; }
    const std::optional<std::int64_t>& durationMs() const { return durationMs_; }
    const std::optional<RowCount>& total() const { return total_; }
    bool counting() const { return counting_; }
    const std::optional<std::vector<Filter>>& countedFilters() const { return countedFilters_; }
    std::uint64_t generation() const { return generation_; }
    const std::map<std::int64_t, BrowsePosition>& positions() const { return positions_; }
    const std::optional<QString>& copyNote() const { return copyNote_; }
    GridEditor& editor() const { return *editor_; }
    // The DDL tab's text, the server's own where the engine has one.
    TableDDLText& ddl() const { return *ddl_; }
    void setAccessOf(AccessOf accessOf) { accessOf_ = std::move(accessOf); }
    void setDialectOf(DialectOf dialectOf) { dialectOf_ = std::move(dialectOf); }
    DBAccess access() const;
    // The dialect conditions and completions of this card are written in.
    SQLDialect dialect() const;

    // Loads one page: `after` and a positive `offset` continue the grid, every
    // other position replaces it (asking first while edits are staged).
    QCoro::Task<> load(BrowsePosition position);
    // Looks a missing table up again, forgets the count and loads the first page.
    QCoro::Task<> reload();
    // The page at `next`, unless there is none or a load runs.
    void loadMore();
    // A header click on `column`: ascending, descending, unsorted.
    void sort(const std::string& column);
    // Counts the rows matching the filters of this moment.
    QCoro::Task<> count();
    QCoro::Task<std::expected<GridPage, APIError>> fetchPage(GridRows::Range range) override;

    // "500 of ~1,204,331 rows · 12 ms", numbers in the locale's grouping.
    QString footerText() const;
    static QString filterText(const Filter& filter);
    // Shown in the footer for 5 s unless a newer note replaces it.
    void showCopyNote(const QString& note);
    // Puts committed rows into the grid; the row the new rows start at.
    std::int64_t savedNote(const GridWritten& written);
    // Gives the editor the table's name for its sentences and a save that
    // writes through this card; both hold the card weakly.
    void wireEditor();

    // CardModel
    CardKind kind() const override { return CardKind::Table; }
    QString title() const override;
    CardDetail detail() const override;
    CardBody body() const override;
    void teardown() override {}
    std::optional<CloseWarning> closeWarning() const override;
    bool apply(const CardBody&) override { return false; }

    // PagedGrid
    const GridData& grid() const override { return grid_; }
    void changeGrid(GridChange kind, const std::function<bool(GridData&)>& change) override;
    GridPaging& paging() override { return paging_; }
    bool canPage() const override { return true; }
    std::set<std::int64_t> protectedRows() const override;
    Clock& pagingClock() const override { return clock_; }
    QObject* pagingObject() override { return this; }

    // ShowsLoading: the card's header sweeps while a page loads.
    bool isLoading() const override { return loading_; }

    // StagesGridEdits
    bool hasStagedEdits() const override;
    int stagedChangeCount() const override;
    QString gridTitle() const override;
    QCoro::Task<> saveStagedEdits() override;
    void discardStagedEdits() override;
    void markElsewhere(Elsewhere what, std::function<void()> settled) override;

    const ClientCalls& calls() const { return calls_; }

Q_SIGNALS:
    void tableChanged();
    void filtersChanged();
    void sortChanged();
    void gridChanged(GridChange kind);
    void nextChanged();
    void loadingChanged();
    void errorChanged();
    void durationChanged();
    // total, counting, countedFilters
    void countChanged();
    void copyNoteChanged();

private:
    BrowseRequest request(BrowsePosition position, std::int64_t limit) const;
    void setTable(DBTable table);
    void setLoading(bool on);
    void setError(std::optional<APIError> error);
    void setDurationMs(std::optional<std::int64_t> ms);
    void setNext(std::optional<BrowsePosition> next);
    void setCount(std::optional<RowCount> total, bool counting, std::optional<std::vector<Filter>> counted);
    void setCopyNote(std::optional<QString> note);
    void startLoad(BrowsePosition position);
    void startReload();
    static QCoro::Task<> saveThrough(QPointer<TableCardModel> model);
    static QCoro::Task<> loadLater(QPointer<TableCardModel> model, BrowsePosition position);
    static QCoro::Task<> sortLater(QPointer<TableCardModel> model, std::string column);
    // A rebuilt card's first load: waits for the connection's schema when it
    // is known but not loaded, takes the table from it, then loads.
    static QCoro::Task<> restoreLoad(QPointer<TableCardModel> model, CardLookup* cards, QPointer<Workspace> window,
                                     bool awaitSchema);
    void startCount();
    // Whatever count runs now is no longer wanted.
    void forgetCounts();
    void freeCountSlot();
    void applyPage(const BrowsePage& page, const BrowsePosition& position, bool fresh);
    // Rows read from the table's end are numbered from its exact count, so
    // the last row shows the table's row count.
    void numberFromTheEnd();

    ClientCalls calls_;
    Clock& clock_;
    std::string connectionId_;
    DBTable table_;
    ResolveTable resolveTable_;
    std::vector<Filter> filters_;
    std::optional<SortKey> sort_;
    GridData grid_;
    GridMemory gridMemory_;
    std::optional<BrowsePosition> next_;
    bool loading_ = false;
    std::optional<APIError> error_;
    std::optional<std::int64_t> durationMs_;
    std::optional<RowCount> total_;
    bool counting_ = false;
    std::optional<std::vector<Filter>> countedFilters_;
    std::uint64_t generation_ = 0;
    std::uint64_t countSerial_ = 0;
    int countsInFlight_ = 0;
    std::vector<std::shared_ptr<Wakeup<bool>>> countWaiters_;
    GridPaging paging_;
    std::map<std::int64_t, BrowsePosition> positions_;
    std::optional<QString> copyNote_;
    AccessOf accessOf_;
    DialectOf dialectOf_;
    GridEditor* editor_ = nullptr;  // child; never replaced
    TableDDLText* ddl_ = nullptr;   // child; never replaced
};

}  // namespace tolvan::ui

#pragma once
// The model of one table card: one table of one connection, read from the
// box a page of 500 rows at a time (its TableLoads, which also count the
// matching rows), sorted by at most one column and narrowed by filters, with
// a grid editor for staged edits and the table's DDL. Any action that would
// replace rows asks through the editor first while edits are staged. A
// stored card is made again by TableCardRestore. GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/browse/Filter.h"
#include "TolvanCore/browse/SortKey.h"
#include "TolvanCore/db/DBAccess.h"
#include "TolvanCore/db/schema/DBTable.h"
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

namespace tolvan::ui {

class GridEditor;
class TableDDLText;
class TableLoads;
class TimedNote;

class TableCardModel : public CardModel, public PagedGrid, public StagesGridEdits, public ShowsLoading {
    Q_OBJECT
public:
    using AccessOf = std::function<DBAccess(const std::string&)>;
    using DialectOf = std::function<SQLDialect(const std::string&)>;

    static constexpr std::int64_t kPageSize = 500;
    static constexpr int kMaxCounts = 4;
    static constexpr Clock::Duration kNoteDuration{5000};
    static constexpr const char* kUnknownPageText = "The page is not known. Reload the table.";

    // The editor names the table in its sentences and saves through this
    // card; both hold the card weakly.
    TableCardModel(ClientCalls calls, Clock& clock, std::string connectionId, DBTable table,
                   std::vector<Filter> filters, QObject* parent = nullptr);
    ~TableCardModel() override;

    const std::string& connectionId() const { return connectionId_; }
    const DBTable& table() const { return table_; }
    // The table looked up again; a count of the one it replaces says nothing
    // about this one.
    void setTable(DBTable table);
    const std::vector<Filter>& filters() const { return filters_; }
    // Stores the filters; the caller loads when it wants the rows.
    void setFilters(std::vector<Filter> filters);
    const std::optional<SortKey>& sort() const { return sort_; }
    // Stores the sort without a load: a new card makes exactly one
    // first-page load (its builder's), a sort change loads through loads().
    void setInitialSort(std::optional<SortKey> sort);
    // The pages, the row count and the footer's text of them.
    TableLoads& loads() const { return *loads_; }
    GridMemory& gridMemory() { return gridMemory_; }
    // The footer's note after a copy or a save, shown for 5 s unless a
    // newer note replaces it.
    TimedNote& copyNote() const { return *copyNote_; }
    GridEditor& editor() const { return *editor_; }
    // The DDL tab's text, the server's own where the engine has one.
    TableDDLText& ddl() const { return *ddl_; }
    void setAccessOf(AccessOf accessOf) { accessOf_ = std::move(accessOf); }
    void setDialectOf(DialectOf dialectOf) { dialectOf_ = std::move(dialectOf); }
    DBAccess access() const;
    // The dialect conditions and completions of this card are written in.
    SQLDialect dialect() const;
    const ClientCalls& calls() const { return calls_; }

    // Puts committed rows into the grid; the row the new rows start at.
    std::int64_t savedNote(const GridWritten& written);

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
    QCoro::Task<std::expected<GridPage, APIError>> fetchPage(GridRows::Range range) override;

    // ShowsLoading: the card's header sweeps while a page loads.
    bool isLoading() const override;

    // StagesGridEdits
    bool hasStagedEdits() const override;
    int stagedChangeCount() const override;
    QString gridTitle() const override;
    QCoro::Task<> saveStagedEdits() override;
    void discardStagedEdits() override;
    void markElsewhere(Elsewhere what, std::function<void()> settled) override;

Q_SIGNALS:
    void tableChanged();
    void filtersChanged();
    void sortChanged();
    void gridChanged(GridChange kind);

private:
    void startReload();
    static QCoro::Task<> saveThrough(QPointer<TableCardModel> model);

    ClientCalls calls_;
    Clock& clock_;
    std::string connectionId_;
    DBTable table_;
    std::vector<Filter> filters_;
    std::optional<SortKey> sort_;
    GridData grid_;
    GridMemory gridMemory_;
    GridPaging paging_;
    AccessOf accessOf_;
    DialectOf dialectOf_;
    GridEditor* editor_ = nullptr;   // child; never replaced
    TableDDLText* ddl_ = nullptr;    // child; never replaced
    TimedNote* copyNote_ = nullptr;  // child; never replaced
    // Last, so it goes first: its coroutines read the card's fields.
    std::unique_ptr<TableLoads> loads_;
};

}  // namespace tolvan::ui

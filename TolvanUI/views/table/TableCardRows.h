#pragma once
// The rows tab's grid of a table card and what it opens: the row beside it
// with the tables that reference the row, a referenced row in a new card,
// and the copy of every browsed row. Part of the card's TableCardView, which
// lays out the two holders it fills and is told when the row beside the grid
// comes or goes; reached through its rows(). GUI thread only.

#include <cstdint>
#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>

#include "TolvanCore/browse/Filter.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/cards/RowDetail.h"
#include "TolvanUI/models/runtime/CoalescedCall.h"

class QWidget;

namespace tolvan::ui {

class CardLookup;
class CardOpeners;
class Clock;
class GridView;
class Prefs;
class QueryLibrary;
class ReferencedBySection;
class RowPanel;
class SchemaReads;
class SystemActions;
class TableCardModel;

class TableCardRows : public QObject {
    Q_OBJECT
public:
    // What the rows reach of the window: the open cards, the openers, the
    // SQL library (a column's distinct values) and the loaded schemas (the
    // rows a row's references name).
    struct Window {
        CardLookup& cards;
        CardOpeners& openers;
        QueryLibrary& library;
        const SchemaReads& schemas;
    };
    struct Services {
        Prefs& prefs;
        SystemActions& system;
        Clock& clock;
    };
    // Where the grid and the row beside it go, and what the view does when
    // the grid asks for a filter or the row beside it comes or goes.
    struct Place {
        QWidget* gridHolder = nullptr;
        QWidget* detailHolder = nullptr;
        std::function<void(const Filter&)> addFilter;
        std::function<void()> detailChanged;
    };

    TableCardRows(const Window& window, Uuid cardId, TableCardModel& table, Services services, Place place,
                  QObject* parent = nullptr);
    ~TableCardRows() override;
    TableCardRows(const TableCardRows&) = delete;
    TableCardRows& operator=(const TableCardRows&) = delete;

    GridView* grid() const { return grid_; }
    const std::optional<RowDetail>& detail() const { return detail_; }
    RowPanel* rowPanel() const { return rowPanel_; }
    ReferencedBySection* referencedBy() const { return referencedBy_; }

    void openRow(std::int64_t row);
    void openReference(std::int64_t row, int column);
    void copyAsTSV();
    void refreshGrid();
    // Staging many cells in one turn (a fill, a script of edits) shows once:
    // each refresh compares and copies every staged edit.
    void queueGridRefresh();
    // The tables that reference the row beside the grid, as the schema now
    // knows them.
    void showReferences();

private:
    void refreshDetail();
    void closeDetail();

    Window window_;
    Uuid cardId_;
    QPointer<TableCardModel> table_;
    Services services_;
    Place place_;
    std::optional<RowDetail> detail_;
    CoalescedCall gridRefreshOnce_{this, [this] { refreshGrid(); }};
    GridView* grid_ = nullptr;
    RowPanel* rowPanel_ = nullptr;
    ReferencedBySection* referencedBy_ = nullptr;
};

}  // namespace tolvan::ui

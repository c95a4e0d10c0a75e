/*
 * Fills two holder widgets of a table card: one with the grid, the other with a panel for a row
 * opened from it. The grid's requests arrive through callbacks and go on to the table's loads, to
 * the window's openers and library, or to the owning view. An opened row is stored in detail_ and
 * refreshDetail builds the panel from it, so closing means clearing detail_ and refreshing. The
 * card model is held weakly and checked before use, since it can be destroyed before this object.
 */
#include "TolvanUI/views/table/TableCardRows.h"

#include <numeric>

#include <QTimer>
#include <QVBoxLayout>

#include "TolvanUI/models/cards/CardOrigin.h"
#include "TolvanUI/models/cards/TimedNote.h"
#include "TolvanUI/models/grid/GridCopy.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/QueryLibrary.h"
#include "TolvanUI/models/scope/SchemaReads.h"
#include "TolvanUI/models/table/TableCardActions.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/table/TableLoads.h"
#include "TolvanUI/views/deck/RowPanel.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/table/ReferencedBySection.h"

namespace tolvan::ui {

TableCardRows::TableCardRows(const Window& window, Uuid cardId, TableCardModel& table, Services services, Place place,
                             QObject* parent)
    : QObject(parent),
      window_(window),
      cardId_(std::move(cardId)),
      table_(&table),
      services_(services),
      place_(std::move(place)) {
    grid_ = new GridView(services_.clock, services_.system, place_.gridHolder);
    // Both holders have to arrive with a layout already set; this code adds to layout() without a
    // check.
    place_.gridHolder->layout()->addWidget(grid_);
    // The grid stores the callbacks below, so they capture weak pointers: the model alone where
    // that is enough, this object where its members are needed.
    QPointer<TableCardModel> weak = table_;
    QPointer<TableCardRows> self(this);
    GridView::Actions actions;
    actions.onSort = [weak](const std::string& column) {
        if (weak) weak->loads().sort(column);
    };
    actions.onNeedMore = [weak] {
        if (weak) weak->loads().loadMore();
    };
    actions.pageThrough(*table_);
    actions.onOpenReference = [self](std::int64_t row, std::int64_t index) {
        if (self) self->openReference(row, int(index));
    };
    actions.onOpenRow = [self](std::int64_t row) {
        if (self) self->openRow(row);
    };
    actions.onFilter = [self](const Filter& filter) {
        if (self) self->place_.addFilter(filter);
    };
    actions.onDistinct = [self](const std::string& column) {
        if (!self || !self->table_) return;
        // The card is looked up by its id at the moment of the request; if it is no longer in the
        // workspace, nothing opens.
        const auto card = self->window_.cards.workspace().card(self->cardId_);
        if (card)
            self->window_.library.openDistinctValues(
                {self->table_->connectionId(), self->table_->table(), self->table_->filters()}, column, *card);
    };
    grid_->setActions(std::move(actions));
    // Memory and editor are handed over as plain pointers into the card model, which is why the
    // connection to its destruction further down has to exist.
    grid_->setMemory(&table_->gridMemory());
    grid_->setEditor(&table_->editor());
    grid_->setEditorFont(EditorFontChoices::current(services_.prefs));
    refreshGrid();
    // The grid writes into the card's memory; a card model that goes first
    // takes its memory and editor with it.
    connect(&table, &QObject::destroyed, grid_, [grid = grid_] {
        // The grid is also the connection's context object, so Qt drops the connection if the grid
        // is destroyed first.
        grid->setMemory(nullptr);
        grid->setEditor(nullptr);
    });
    connect(&services_.prefs, &Prefs::changed, this, [this](const QString& key) {
        if (key == QLatin1String(EditorFontChoices::kFamilyKey) || key == QLatin1String(EditorFontChoices::kSizeKey))
            grid_->setEditorFont(EditorFontChoices::current(services_.prefs));
    });
}

TableCardRows::~TableCardRows() = default;

void TableCardRows::queueGridRefresh() { gridRefreshOnce_.request(); }

void TableCardRows::refreshGrid() {
    if (!table_ || !grid_) return;
    grid_->updateGrid(table_->grid(), table_->sort(), &table_->editor().edits());
}

void TableCardRows::openRow(std::int64_t row) {
    if (!table_) return;
    const GridData& grid = table_->grid();
    // The row can be null, so it is passed on as an empty optional and rowDetail decides whether
    // there is anything to show.
    const GridData::Row* values = grid.row(row);
    auto detail = TableCardActions::rowDetail(table_->table(), grid.columns,
                                              values ? std::optional(*values) : std::nullopt, int(row));
    // With no detail the method leaves the panel already open as it is.
    if (!detail) return;
    // A table card holds no result to read a cut cell whole from: the panel
    // shows what the grid has, marked as cut.
    detail->cut.resize(detail->values.size());
    // cut runs parallel to values: entry i tells whether value i is shortened in the grid.
    for (std::size_t index = 0; index < detail->values.size(); ++index)
        detail->cut[index] = grid.isClipped(row, std::int64_t(index));
    detail_ = std::move(detail);
    refreshDetail();
}

// Replaces the panel instead of updating it: the old one goes, and a new one is built if detail_
// is set. The view is told at the end in both cases, so opening and closing share this path.
void TableCardRows::refreshDetail() {
    if (rowPanel_) {
        place_.detailHolder->layout()->removeWidget(rowPanel_);
        // Hidden at once, because deleteLater leaves the panel alive until the event loop runs
        // again.
        rowPanel_->hide();
        rowPanel_->deleteLater();
        rowPanel_ = nullptr;
        // The section was made as a child of the panel and goes with it, so both pointers are
        // cleared together.
        referencedBy_ = nullptr;
    }
    if (detail_ && table_) {
        QPointer<TableCardRows> self(this);
        rowPanel_ = new RowPanel(
            *detail_,
            [self](const QueryResult::ForeignKey& key, const std::string& value, const QString& label) {
                if (!self || !self->table_) return;
                const auto card = self->window_.cards.workspace().card(self->cardId_);
                if (card) self->window_.openers.openTable(key, value, *card, label.toStdString());
            },
            [self](const QString& text) {
                if (self) self->services_.system.copyText(text);
            },
            place_.detailHolder);
        connect(rowPanel_, &RowPanel::closeRequested, this, [this] { closeDetail(); });
        // A section is made anew for each panel, with the calls of the card's table.
        referencedBy_ = new ReferencedBySection(
            table_->calls(),
            [self](const ReferencedByModel::Reference& reference, const QString& origin) {
                if (!self || !self->table_) return;
                self->window_.openers.openTableCard(self->table_->connectionId(), reference.table, reference.filters,
                                                    CardOrigin{self->cardId_, origin.toStdString()});
            },
            rowPanel_);
        rowPanel_->setBelow(referencedBy_);
        // Comes after referencedBy_ is assigned, since showReferences does nothing without it.
        showReferences();
        place_.detailHolder->layout()->addWidget(rowPanel_);
    }
    place_.detailChanged();
}

void TableCardRows::showReferences() {
    // These checks let the owner call this at any time, also with no row open or in the moment
    // between closeDetail and the panel's removal.
    if (!referencedBy_ || !detail_ || !table_) return;
    referencedBy_->showRow(table_->connectionId(), table_->table(), window_.schemas.schema(table_->connectionId()),
                           *detail_);
}

void TableCardRows::closeDetail() {
    detail_.reset();
    // The request comes from the panel itself, so the panel is taken down one event loop turn
    // later. detail_ is already empty by then, and the timer lapses if this object is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { refreshDetail(); });
}

void TableCardRows::openReference(std::int64_t row, int column) {
    if (!table_) return;
    const GridData& grid = table_->grid();
    const GridData::Row* values = grid.row(row);
    const auto open = TableCardActions::referenceAt(table_->table(), grid.columns,
                                                    values ? std::optional(*values) : std::nullopt, column);
    // A cell that yields no reference opens nothing.
    if (!open) return;
    const auto card = window_.cards.workspace().card(cardId_);
    if (card) window_.openers.openTable(open->key, open->value, *card, open->origin.toStdString());
}

void TableCardRows::copyAsTSV() {
    if (!table_) return;
    const GridData& grid = table_->grid();
    std::vector<std::int64_t> rows(std::size_t(grid.rowCount()));
    // The list holds row numbers, not values: three rows give 0, 1, 2.
    std::iota(rows.begin(), rows.end(), std::int64_t(0));
    // Takes its own copy of the row numbers, and has to do so before `rows` is moved into the call
    // below.
    GridCopy::TextMaker make = [rows](const GridData& loaded) { return GridCopy::tsvText(loaded, rows, true); };
    // Pages the grid dropped are read again through the card, held weakly, so
    // a copy does not keep a closed card alive.
    QPointer<TableCardModel> weak = table_;
    GridCopy::NoteSink note = [weak](const QString& text) {
        if (weak) weak->copyNote().show(text);
    };
    GridCopy::copyRowsSoon(grid, std::move(rows), grid_->actions().fetch, std::move(make), services_.system,
                           std::move(note));
}

}  // namespace tolvan::ui

/*
 * Stacks a results page and a plan page, and within the results page swaps between error, grid and
 * idle text. refresh picks the page and its content from the model, while refreshGrid hands the
 * grid its rows and staged edits and also runs on the editor's signals. A row opened in the grid
 * is copied into detail_, and refreshDetail rebuilds the side panel from that copy, again after
 * each late cell read. The callbacks given to the grid and to tasks hold the area or the model
 * weakly, since either may go first.
 */
#include "TolvanUI/views/query/QueryResultArea.h"

#include <numeric>

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/cards/CardOrigin.h"
#include "TolvanUI/models/grid/GridCopy.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/grid/PreviewApply.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/query/QueryCardTexts.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/SchemaReads.h"
#include "TolvanUI/views/deck/CardRule.h"
#include "TolvanUI/views/deck/DetailBeside.h"
#include "TolvanUI/views/deck/ErrorBox.h"
#include "TolvanUI/views/deck/RowPanel.h"
#include "TolvanUI/views/grid/GridEditAsk.h"
#include "TolvanUI/views/grid/GridEditBar.h"
#include "TolvanUI/views/grid/GridSaveSheetPresenter.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/query/ExplainView.h"
#include "TolvanUI/views/query/QueryCardBars.h"
#include "TolvanUI/views/sidebar/ComposeDBHintView.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// Light or dark is decided at the time of the call, so the idle text takes up a theme change at
// the next refresh that shows it.
void queryResultsTone(QLabel* label, PaletteRole tone) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::color(tone, Palette::isDark(label)));
    label->setPalette(palette);
}

}  // namespace

// Takes the model by reference and uses it unchecked throughout construction; later calls go
// through the weak query_ and test it first.
QueryResultArea::QueryResultArea(const Window& window, Uuid cardId, QueryCardModel& query, Services services,
                                 QWidget* parent)
    : QStackedWidget(parent), window_(window), cardId_(cardId), query_(&query), services_(std::move(services)) {
    resultsPage_ = new QWidget;
    auto* results = new QVBoxLayout(resultsPage_);
    results->setContentsMargins(0, 0, 0, 0);
    results->setSpacing(0);
    bars_ = new QueryCardBars(*query_, resultsPage_);
    results->addWidget(bars_->previewRow());

    content_ = new QStackedWidget;
    errorHolder_ = new QWidget;
    auto* errorLayout = new QVBoxLayout(errorHolder_);
    errorLayout->setAlignment(Qt::AlignCenter);
    gridHolder_ = new QWidget;
    auto* gridLayout = new QVBoxLayout(gridHolder_);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    idle_ = new QLabel;
    idle_->setAlignment(Qt::AlignCenter);
    idle_->setWordWrap(true);
    idle_->setMargin(20);
    content_->addWidget(errorHolder_);
    content_->addWidget(gridHolder_);
    content_->addWidget(idle_);
    // Needs gridHolder_ and its layout, which receive the grid.
    buildGrid();
    detailHolder_ = new QWidget;
    auto* detailLayout = new QVBoxLayout(detailHolder_);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    beside_ = new DetailBeside(content_, detailHolder_, resultsPage_);
    // The stretch gives all spare height to the content and the row beside it; the bars keep their
    // own height.
    results->addWidget(beside_, 1);
    results->addWidget(bars_->releasedRow());
    results->addWidget(bars_->footerRow());
    editRule_ = new CardRule(resultsPage_);
    results->addWidget(editRule_);
    QPointer<QueryResultArea> self(this);
    editBar_ = new GridEditBar(
        query_->editor(),
        [self]() -> const GridData& {
            // The callback returns a reference, so the empty fallback has to be static; a local
            // one would be gone on return.
            static const GridData none;
            return self && self->query_ ? self->query_->pages().grid() : none;
        },
        [self] {
            if (self && self->query_) {
                QPointer<QueryCardModel> weak = self->query_;
                TaskHandle<>::start([weak](CancelToken) -> QCoro::Task<> {
                    if (weak) co_await weak->saveStagedEdits();
                });
            }
        },
        resultsPage_);
    results->addWidget(editBar_);
    addWidget(resultsPage_);

    explain_ = new ExplainView(
        [self] { return self && self->query_ ? self->query_->explain().source() : ExplainTreeSource{}; }, this);
    addWidget(explain_);

    sheets_ = new GridSaveSheetPresenter(
        query_->editor(), services_.system,
        [self] {
            if (self) self->saveSheetApply();
        },
        this);
    ask_ = new GridEditAsk(query_->editor(), this);
    // Staged edits change only what the cells show. Whether the edit bar is visible depends on
    // access and target, so just the next two handlers refresh it as well.
    connect(&query_->editor(), &GridEditor::editsChanged, this, [this] { refreshGrid(); });
    connect(&query_->editor(), &GridEditor::accessChanged, this, [this] {
        refreshGrid();
        refreshEditBar();
    });
    connect(&query_->editor(), &GridEditor::targetChanged, this, [this] {
        refreshGrid();
        refreshEditBar();
    });
    // The grid writes into the card's memory; a card model that goes first
    // takes its memory and editor with it.
    connect(&query, &QObject::destroyed, this, [this] {
        // Touches the grid alone: when destroyed is emitted, the model's own parts no longer exist
        // and must not be reached through it.
        if (grid_) {
            grid_->setMemory(nullptr);
            grid_->setEditor(nullptr);
        }
    });
    // Sets the bar's first state, as no editor signal has to come before the area is shown.
    refreshEditBar();
}

QueryResultArea::~QueryResultArea() = default;

void QueryResultArea::buildGrid() {
    grid_ = new GridView(services_.clock, services_.system, gridHolder_);
    gridHolder_->layout()->addWidget(grid_);
    QPointer<QueryCardModel> weak = query_;
    QPointer<QueryResultArea> self(this);
    GridView::Actions actions;  // the query card neither sorts nor filters its result
    actions.onNeedMore = [weak] {
        if (weak) weak->pages().needMoreRows();
    };
    actions.onReachEnd = [weak] {
        if (weak) weak->pages().reachEnd();
    };
    actions.pageThrough(query_->pages());
    actions.onOpenReference = [self](std::int64_t row, std::int64_t index) {
        if (self) self->openReference(row, index);
    };
    actions.onOpenRow = [self](std::int64_t row) {
        if (self) self->openRow(row);
    };
    actions.wholeCell = [weak](std::int64_t row,
                               std::int64_t index) -> QCoro::Task<std::expected<std::optional<std::string>, APIError>> {
        // A closed card answers with an error and not with an empty optional, which would read as
        // a cell successfully read and found to hold no value.
        if (!weak) co_return std::unexpected(APIError(std::string(cancelledCode), "The card was closed."));
        co_return co_await weak->pages().wholeCell(row, index);
    };
    grid_->setActions(std::move(actions));
    // The grid gets plain pointers to objects the model provides, which is why the destroyed
    // handler in the constructor has to clear both.
    grid_->setMemory(&query_->pages().gridMemory());
    grid_->setEditor(&query_->editor());
    grid_->setEditorFont(EditorFontChoices::current(services_.prefs));
    refreshGrid();
}

// Shows the plan or the results. For the plan it returns early and leaves the results page as it
// was, so switching back needs another refresh.
void QueryResultArea::refresh(QueryResultTab shown) {
    if (!query_) return;
    const bool plan = shown == QueryResultTab::Explain;
    setCurrentWidget(plan ? static_cast<QWidget*>(explain_) : resultsPage_);
    if (plan) {
        explain_->refresh();
        return;
    }
    bars_->refresh();
    // An error goes before columns: after a failed run the box is shown even if the model still
    // holds a grid.
    if (const auto& error = query_->result().error()) {
        auto* layout = errorHolder_->layout();
        // The box is made anew on each refresh, so the former contents go first or they would pile
        // up. Deleting a layout item does not delete its widget, hence the two deletes.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const auto& ran = query_->result().ran();
        // Prefers the SQL that actually ran, as the editor's text may have changed since; the text
        // serves only when no run is recorded.
        const QString sql = ran ? QString::fromStdString(ran->sql) : query_->text().sql();
        auto* box = new ErrorBox(*error, sql, errorHolder_);
        // The card's width: the area spans it, and has none of its own
        // before its first layout.
        const int cardWidth = parentWidget() ? parentWidget()->width() : width();
        // Keeps the minimum between 200 and 480 pixels: a card 1000 wide gives 480, one 300 wide
        // gives 260, and one 150 wide gives 200.
        box->setMinimumWidth(std::min(480, std::max(200, cardWidth - 40)));
        layout->addWidget(box);
        // An unreachable database may be a stopped compose service.
        layout->addWidget(
            new ComposeDBHintView(window_.compose, window_.scope, query_->connection().id(), *error, errorHolder_));
        content_->setCurrentWidget(errorHolder_);
    } else if (!query_->pages().grid().columns.empty()) {
        // Only raises the grid's page; the rows themselves reach it through refreshGrid.
        content_->setCurrentWidget(gridHolder_);
    } else {
        const DBConnection* connection = window_.schemas.connection(query_->connection().id());
        // True for a statement that finished without returning columns, which gets the stronger
        // text below.
        const bool complete = query_->result().state() && query_->result().state()->complete();
        idle_->setText(QueryCardTexts::idleText(query_->isRunning(), complete, query_->statusLine(),
                                                connection ? connection->access : DBAccess::ReadOnly,
                                                KeyText::command("sql.run")));
        // One label serves both cases, so size, weight and tone are set each time; otherwise the
        // emphasis of a finished statement would stay on the next hint.
        QFont font = idle_->font();
        font.setPixelSize(complete ? 13 : 12);
        font.setWeight(complete ? QFont::Medium : QFont::Normal);
        idle_->setFont(font);
        queryResultsTone(idle_, complete ? PaletteRole::Ink : PaletteRole::Muted);
        content_->setCurrentWidget(idle_);
    }
    refreshEditBar();
}

// Hands over the staged edits along with the rows, so the grid can show both.
void QueryResultArea::refreshGrid() {
    if (!query_ || !grid_) return;
    grid_->updateGrid(query_->pages().grid(), std::nullopt, &query_->editor().edits());
}

void QueryResultArea::refreshEditBar() {
    if (!query_ || !editBar_) return;
    const GridEditor& editor = query_->editor();
    // The bar also appears when editing is refused for a stated reason; it is hidden only if there
    // is neither editing nor a reason.
    const bool shows = editor.canEdit() || editor.notEditableReason().has_value();
    editBar_->setVisible(shows);
    editRule_->setVisible(shows);
}

// The error holder, the grid holder or the idle label, even while the plan page covers them.
QWidget* QueryResultArea::resultContent() const { return content_->currentWidget(); }

void QueryResultArea::saveSheetApply() {
    // A result has nothing to reload: a replaced grid just takes no rows.
    applyPreviewedEdits(QPointer<QueryCardModel>(query_), [] {});
}

void QueryResultArea::openRow(std::int64_t row) {
    if (!query_) return;
    const GridData& grid = query_->pages().grid();
    const GridData::Row* values = grid.row(row);
    // A row the grid does not hold opens nothing and leaves a panel already shown in place.
    if (!values) return;
    RowDetail detail;
    detail.index = int(row);
    // Numbered as the grid numbers it: a tail's first row is not "Row 1".
    detail.title = QStringLiteral("Row ") + QString::number(grid.rowOffset + row + 1);
    detail.columns = grid.columns;
    detail.values = *values;
    // Columns and values are copies, so the panel does not depend on the row staying loaded.
    // detail_ must be filled before the loop, which walks its values.
    detail_ = std::move(detail);
    refreshDetail();
    // The box cut some of its cells: the panel shows them whole once read.
    for (std::size_t index = 0; index < detail_->values.size(); ++index) {
        // Only cut cells are read, each by its own task, so one failed read does not hold back the
        // others.
        if (!grid.isClipped(row, std::int64_t(index))) continue;
        auto body = [self = QPointer<QueryResultArea>(this), weak = QPointer<QueryCardModel>(query_), row, index,
                     identity = grid.identity](CancelToken) -> QCoro::Task<> {
            if (!weak) co_return;
            auto whole = co_await weak->pages().wholeCell(row, std::int64_t(index));
            // The user may have moved on during the read. If row 3 was opened and then row 5, the
            // answer for row 3 finds index 5 and is dropped. The identity test catches the same
            // row number in a newer result, and a closed panel or a failed read ends here too.
            if (!self || !weak || !whole || !self->detail_ || self->detail_->index != int(row) ||
                weak->pages().grid().identity != identity || index >= self->detail_->values.size())
                co_return;
            self->detail_->values[index] = std::move(*whole);
            // Rebuilds the whole panel for each cell: a row with three cut cells, all read, is
            // built four times, once at opening and three times here.
            self->refreshDetail();
        };
        TaskHandle<>::start(std::move(body));
    }
}

void QueryResultArea::refreshDetail() {
    if (rowPanel_) {
        detailHolder_->layout()->removeWidget(rowPanel_);
        // deleteLater acts only when control returns to the event loop, so the old panel is hidden
        // at once to keep it from showing beside the new one.
        rowPanel_->hide();
        rowPanel_->deleteLater();
        rowPanel_ = nullptr;
    }
    if (detail_ && query_) {
        QPointer<QueryResultArea> self(this);
        rowPanel_ = new RowPanel(
            *detail_,
            [self](const QueryResult::ForeignKey& key, const std::string& value, const QString& label) {
                if (!self) return;
                // The card is looked up by id at the time of the click; if it has left the
                // workspace, nothing opens.
                const auto card = self->window_.cards.workspace().card(self->cardId_);
                if (card) self->window_.openers.openTable(key, value, *card, label.toStdString());
            },
            [self](const QString& text) {
                if (self) self->services_.system.copyText(text);
            },
            detailHolder_);
        connect(rowPanel_, &RowPanel::closeRequested, this, [this] { closeDetail(); });
        detailHolder_->layout()->addWidget(rowPanel_);
    }
    beside_->setShowsDetail(detail_.has_value());
}

void QueryResultArea::closeDetail() {
    // Cleared at once, so a cell read still under way finds no detail and is dropped.
    detail_.reset();
    // The request comes from the very panel refreshDetail removes, so the rebuild waits for the
    // next turn of the event loop. It reads detail_ as it stands then, so a row opened in between
    // is shown.
    QTimer::singleShot(0, this, [this] { refreshDetail(); });
}

void QueryResultArea::openReference(std::int64_t row, std::int64_t column) {
    if (!query_) return;
    const GridData& grid = query_->pages().grid();
    if (column < 0 || std::size_t(column) >= grid.columns.size()) return;
    const auto& references = grid.columns[std::size_t(column)].references;
    // A column without a foreign key leads nowhere.
    if (!references) return;
    const GridData::Row* values = grid.row(row);
    // Stops when the row is not loaded, is shorter than the column index, or holds NULL there, as
    // NULL refers to no row.
    if (!values || std::size_t(column) >= values->size() || !(*values)[std::size_t(column)]) return;
    const std::string& value = *(*values)[std::size_t(column)];
    const auto card = window_.cards.workspace().card(cardId_);
    // The label joins column and value, for example "user_id = 42".
    if (card)
        window_.openers.openTable(*references, value, *card, grid.columns[std::size_t(column)].name + " = " + value);
}

void QueryResultArea::copyWholeGrid(bool markdown) {
    if (!query_) return;
    const GridData& grid = query_->pages().grid();
    // Lists the row indexes from 0 up: a row count of 3 gives 0, 1, 2, and an empty grid gives an
    // empty list.
    std::vector<std::int64_t> rows(std::size_t(grid.rowCount()));
    std::iota(rows.begin(), rows.end(), std::int64_t(0));
    // Captures its own copy of the list, because the original is moved into copyRowsSoon below.
    // The grid it formats is the one passed to it, not the one read here.
    GridCopy::TextMaker make = [rows, markdown](const GridData& loaded) {
        return markdown ? GridCopy::markdownTable(loaded, rows) : GridCopy::tsvText(loaded, rows, true);
    };
    // Pages the grid dropped are read again through the card, held weakly, so
    // a copy does not keep a closed card alive.
    QPointer<QueryCardModel> weak = query_;
    GridCopy::NoteSink note = [weak](const QString& text) {
        if (weak) weak->copyNote().show(text);
    };
    GridCopy::copyRowsSoon(grid, std::move(rows), grid_->actions().fetch, std::move(make), services_.system,
                           std::move(note));
}

}  // namespace tolvan::ui

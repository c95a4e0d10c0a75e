/*
 * Builds a table card's content from a top bar, a stack of tabs, an edit bar and a footer, and
 * keeps them in step with the card's model. Signals from the model, its loads and editor, the
 * schemas and the project scope lead to small refresh methods, which read the current state again
 * instead of taking it from the signal. User actions go the other way: they start steps on the
 * model through run, and their outcome comes back as signals. While edits are staged, a new filter
 * first goes through askFirst.
 */
#include "TolvanUI/views/table/TableCardView.h"

#include <numeric>

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/completion/SQLCompletion.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanUI/models/cards/TimedNote.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/editor/CompletionRecent.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/grid/PreviewApply.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/SchemaReads.h"
#include "TolvanUI/models/table/TableCardActions.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/table/TableDDLText.h"
#include "TolvanUI/models/table/TableLoads.h"
#include "TolvanUI/views/deck/CardRule.h"
#include "TolvanUI/views/deck/DetailBeside.h"
#include "TolvanUI/views/deck/ErrorBox.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/design/progress/HeaderRule.h"
#include "TolvanUI/views/editor/CompletingField.h"
#include "TolvanUI/views/grid/GridContextMenus.h"
#include "TolvanUI/views/grid/GridEditAsk.h"
#include "TolvanUI/views/grid/GridEditBar.h"
#include "TolvanUI/views/grid/GridSaveSheet.h"
#include "TolvanUI/views/grid/GridSaveSheetPresenter.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/sidebar/ComposeDBHintView.h"
#include "TolvanUI/views/table/DDLView.h"
#include "TolvanUI/views/table/StructureView.h"
#include "TolvanUI/views/table/TableCardFooter.h"
#include "TolvanUI/views/table/TableCardRows.h"
#include "TolvanUI/views/table/TableFilterBox.h"
#include "TolvanUI/views/theme/AccessBadge.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

// Runs one step of the card in its own task, as a button does; the model
// guards itself after every await.
void TableCardView::run(QPointer<TableCardModel> table, std::function<QCoro::Task<>(TableCardModel&)> step) {
    // The model is checked when the body runs, not when it is queued, so a step for a model
    // destroyed by then does nothing.
    auto body = [table, step = std::move(step)](CancelToken) -> QCoro::Task<> {
        if (table) co_await step(*table);
    };
    // Nothing is kept from the start call, so the view cannot wait for a step or cancel it; it
    // learns the result from the model's signals.
    TaskHandle<>::start(std::move(body));
}

// The order matters. The holders and their layouts exist before TableCardRows puts its grid into
// them, the widgets exist before any signal is connected to a method that uses them, and the first
// refreshes come last because they touch nearly all of it.
TableCardView::TableCardView(const CardContext& context, WorkspaceCard& card, TableCardModel& table, Services services,
                             QWidget* parent)
    : QWidget(parent), context_(context), cardId_(card.id()), table_(&table), services_(services) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildTopBar(layout);
    rule_ = new HeaderRule(this);
    layout->addWidget(rule_);

    pages_ = new QStackedWidget(this);
    data_ = new QStackedWidget;
    errorHolder_ = new QWidget;
    auto* errorLayout = new QVBoxLayout(errorHolder_);
    errorLayout->setAlignment(Qt::AlignCenter);
    gridHolder_ = new QWidget;
    auto* gridLayout = new QVBoxLayout(gridHolder_);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(spinner);
    spinnerLayout->setAlignment(Qt::AlignCenter);
    progress_ = new QProgressBar(spinner);
    // A range from 0 to 0 makes Qt show a busy bar without a percentage.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedSize(60, 6);
    spinnerLayout->addWidget(progress_);
    detailHolder_ = new QWidget;
    auto* detailLayout = new QVBoxLayout(detailHolder_);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    QPointer<TableCardView> self(this);
    TableCardRows::Place place;
    place.gridHolder = gridHolder_;
    place.detailHolder = detailHolder_;
    place.addFilter = [self](const Filter& filter) {
        if (!self) return;
        // A filter without values becomes nullopt, since calling front() on an empty vector is
        // undefined.
        self->addFilter(filter.column, filter.op,
                        filter.values.empty() ? std::nullopt : std::optional<std::string>(filter.values.front()));
    };
    place.detailChanged = [self] {
        // Runs when a row is opened or closed, not while TableCardRows is being constructed, so
        // beside_, which is made further down, is set by then.
        if (self) self->showDetailBeside();
    };
    rows_ = new TableCardRows({context_.cards, context_.openers, context_.library, context_.schemas}, cardId_, table,
                              services_, std::move(place), this);
    // The order fixes the page numbers: 0 for the error, 1 for the grid, 2 for the spinner.
    // refreshData picks the spinner by its number, so a page added before it would break that.
    data_->addWidget(errorHolder_);
    data_->addWidget(gridHolder_);
    data_->addWidget(spinner);
    beside_ = new DetailBeside(data_, detailHolder_, pages_);
    structure_ = new StructureView(table.table(), pages_);
    ddl_ = new DDLView(
        table.table(), table.dialect(), [this](const QString& text) { services_.system.copyText(text); }, pages_);
    // setTab uses the tab's enum value as the page index, so these three calls have to follow the
    // order of TableCardTab.
    pages_->addWidget(beside_);
    pages_->addWidget(structure_);
    pages_->addWidget(ddl_);
    layout->addWidget(pages_, 1);
    layout->addWidget(new CardRule(this));

    editBar_ = new GridEditBar(
        table.editor(),
        [self]() -> const GridData& {
            // The getter returns a reference, so it needs an object that outlives the call when
            // the view or the model is gone; this empty grid serves for that.
            static const GridData none;
            return self && self->table_ ? self->table_->grid() : none;
        },
        [self] {
            if (self && self->table_) run(self->table_, [](TableCardModel& t) { return t.editor().writer().save(); });
        },
        this);
    layout->addWidget(editBar_);
    editRule_ = new CardRule(this);
    layout->addWidget(editRule_);
    sheets_ = new GridSaveSheetPresenter(
        table.editor(), services_.system,
        [self] {
            if (self) self->apply();
        },
        this);
    ask_ = new GridEditAsk(table.editor(), this);

    // The callbacks can capture this directly, because the footer is a child of the view and its
    // buttons go away with it.
    footer_ = new TableCardFooter(
        {[this] { run(table_, [](TableCardModel& t) { return t.loads().load(BrowsePosition::first()); }); },
         [this] { run(table_, [](TableCardModel& t) { return t.loads().load(BrowsePosition::last()); }); },
         [this] { rows_->copyAsTSV(); }},
        this);
    layout->addWidget(footer_);

    connect(&table, &TableCardModel::tableChanged, this, [this] { refreshTable(); });
    connect(&table.ddl(), &TableDDLText::changed, this, [this] { refreshDDL(); });
    connect(&table, &TableCardModel::filtersChanged, this, [this] { showFilters(); });
    // Sorting concerns the footer too: whether Last can be used is worked out from the table and
    // its sort.
    connect(&table, &TableCardModel::sortChanged, this, [this] {
        refreshFooter();
        rows_->refreshGrid();
    });
    connect(&table.editor(), &GridEditor::editsChanged, this, [this] { rows_->queueGridRefresh(); });
    connect(&table.editor(), &GridEditor::accessChanged, this, [this] { rows_->refreshGrid(); });
    connect(&table.editor(), &GridEditor::targetChanged, this, [this] {
        rows_->refreshGrid();
        refreshEditBar();
    });
    // A second connection to the same signal. Qt calls the slots in the order they were connected,
    // so the grid is refreshed before the bar.
    connect(&table.editor(), &GridEditor::accessChanged, this, [this] { refreshEditBar(); });
    connect(&context_.cards.workspace(), &OpenCards::activeIdChanged, this, [this] { refreshActive(); });
    // The list works because both signals have the same member pointer type; a signal with other
    // parameters cannot join it.
    for (auto signal : {&TableLoads::loadingChanged, &TableLoads::errorChanged})
        connect(&table.loads(), signal, this, [this] { refreshData(); });
    connect(&table, &TableCardModel::gridChanged, this, [this] {
        // Chooses the page first, as the new grid's column count decides whether the grid, the
        // spinner or the error is on top.
        refreshData();
        refreshFooter();
        rows_->refreshGrid();
    });
    for (auto signal : {&TableLoads::durationChanged, &TableLoads::countChanged, &TableLoads::nextChanged})
        connect(&table.loads(), signal, this, [this] { refreshFooter(); });
    connect(&table.copyNote(), &TimedNote::changed, this, [this] { refreshFooter(); });
    // The editor is told of a new access one turn later, never inside the
    // window model's own change.
    // A schema loaded later brings the badge's server rights and the row's
    // referencing tables.
    connect(&context_.schemas, &SchemaReads::schemasChanged, this, [this] {
        refreshBadge();
        rows_->showReferences();
    });
    connect(&context_.scope, &ProjectScope::scopeChanged, this, [this] {
        refreshBadge();
        refreshDialect();
        // The view is the timer's context, so a view destroyed within that turn gets no call.
        QTimer::singleShot(0, this, [this] { accessChanged(); });
    });

    // Records the access the table starts with, so accessChanged() compares against it and does
    // not report the starting value as a change.
    lastAccess_ = int(table.access());
    // Signals sent before the connections above were made have been missed, so the present state
    // is read once by hand.
    refreshTable();
    showFilters();
    refreshData();
    refreshBadge();
    refreshEditBar();
    refreshActive();
}

TableCardView::~TableCardView() = default;

std::function<QWidget*(const CardContext&, WorkspaceCard&, QWidget*)> TableCardView::contentFactory(
    Prefs& prefs, SystemActions& system) {
    // The two services are captured by reference and have to outlive the factory, which may be
    // called much later than it is made.
    return [&prefs, &system](const CardContext& context, WorkspaceCard& card, QWidget* parent) -> QWidget* {
        auto* table = dynamic_cast<TableCardModel*>(&card.model());
        // A card whose model is of another type gets no content from this factory.
        if (!table) return nullptr;
        return new TableCardView(context, card, *table, Services{prefs, system, context.clock}, parent);
    };
}

void TableCardView::buildTopBar(QBoxLayout* layout) {
    auto* bar = new QWidget(this);
    bar->setFixedHeight(36);
    topBar_ = new QHBoxLayout(bar);
    topBar_->setContentsMargins(10, 0, 10, 0);
    topBar_->setSpacing(8);
    filterBox_ = new TableFilterBox(bar);
    topBar_->addWidget(filterBox_, 1);
    connect(filterBox_->field(), &CompletingField::submitted, this, [this] { submitFilter(); });
    std::vector<std::pair<QVariant, QString>> choices;
    for (const TableCardTab tab : kTableCardTabs) choices.emplace_back(tableCardTabRaw(tab), tableCardTabLabel(tab));
    tabs_ = PartSwitcher::segmented(choices, bar);
    tabs_->setSelection(tableCardTabRaw(tab_));
    connect(tabs_, &PartSwitcher::picked, this, [this](const QVariant& value) {
        // The switcher hands back the raw value given with the choice; one that matches no tab is
        // ignored.
        if (const auto tab = tableCardTabFromRaw(value.toString())) setTab(*tab);
    });
    topBar_->addWidget(tabs_);
    reload_ =
        new IconButton(QStringLiteral("arrow.clockwise"), QString::fromLatin1(TableCardActions::kReloadHelp), bar);
    connect(reload_, &QAbstractButton::clicked, this, [this] { reload(); });
    topBar_->addWidget(reload_);
    layout->addWidget(bar);
}

QWidget* TableCardView::dataContent() const { return data_->currentWidget(); }

void TableCardView::refreshEditBar() {
    if (!table_) return;
    const GridEditor& editor = table_->editor();
    // The bar also shows when editing is not possible but a reason for that is known. With
    // neither, and on the other tabs, it stays hidden together with its rule.
    const bool shows = tab_ == TableCardTab::Data && (editor.canEdit() || editor.notEditableReason().has_value());
    editBar_->setVisible(shows);
    editRule_->setVisible(shows);
}

void TableCardView::refreshActive() {
    const auto& active = context_.cards.workspace().activeId();
    // With no active card the bar is inactive; otherwise it is active just while this card is the
    // active one.
    editBar_->setActive(active && *active == cardId_);
}

void TableCardView::apply() {
    // The same hooks as the card's own save: a committed write goes into
    // this grid, or reloads it when the grid was replaced meanwhile.
    QPointer<TableCardModel> weak = table_;
    // The reload captures the weak model and not the view, so it can still run, or do nothing,
    // after the view has gone.
    applyPreviewedEdits(weak, [weak] { run(weak, [](TableCardModel& t) { return t.loads().reload(); }); });
}

void TableCardView::setTab(TableCardTab tab) {
    // Set before the rest, because refreshEditBar, refreshDDL and showDetailBeside all read it.
    tab_ = tab;
    refreshEditBar();
    tabs_->setSelection(tableCardTabRaw(tab));
    pages_->setCurrentIndex(int(tab));
    // This is where switching to the DDL tab starts the request, since refreshDDL asks for the
    // text while that tab is selected.
    refreshDDL();
    showDetailBeside();
}

void TableCardView::showDetailBeside() {
    // The opened row stays in rows_ while another tab is selected, so coming back to the data tab
    // shows it again.
    beside_->setShowsDetail(rows_->detail().has_value() && tab_ == TableCardTab::Data);
}

void TableCardView::refreshDDL() {
    if (!table_) return;
    const SQLDialect dialect = table_->dialect();
    // The server is asked only once the tab is looked at.
    if (tab_ == TableCardTab::Ddl) table_->ddl().want(table_->connectionId(), table_->table(), dialect);
    // The text is set on the other tabs too. When a requested text arrives, TableDDLText::changed
    // leads back here.
    ddl_->setText(table_->ddl().text(table_->table(), dialect));
}

void TableCardView::refreshTable() {
    if (!table_) return;
    const DBTable& table = table_->table();
    // A table change reaches everything derived from it: the structure rows, the DDL, the names
    // the filter field knows, the menus' dialect and the footer.
    structure_->setTable(table);
    refreshDDL();
    filterBox_->field()->setIdentifiers(TableCardActions::filterIdentifiers(table), table_->dialect());
    // The connection's own dialect, so quoting and functions match what runs.
    filterBox_->field()->setComplete([table = QPointer<TableCardModel>(table_)](const QString& text, int caret) {
        // The field calls this while the user types, which can be after the model is gone; the
        // answer is then an empty result.
        if (!table) return SQLCompletion::Result{};
        // QString stores UTF-16, so its units can be viewed as char16_t without a copy. The view
        // borrows from `text` and must not outlive this call.
        const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
        return SQLCompletion::completeFilter(units, std::size_t(caret), table->table(),
                                             CompletionRecent::shared().texts(), table->dialect().family);
    });
    refreshDialect();
    refreshFooter();
}

// The grid's copied conditions quote as the connection does, also while the
// grid cannot be edited and so has no target that names a dialect.
void TableCardView::refreshDialect() {
    // Runs on a table change and on a scope change. The lookup can find no menus for the grid, and
    // then there is nothing to tell.
    if (!table_ || !rows_) return;
    if (GridContextMenus* menus = GridContextMenus::of(*rows_->grid())) menus->setDialect(table_->dialect());
}

void TableCardView::showFilters() {
    if (!table_) return;
    // Replaces whatever is in the field with text made from the model's filters, so an accepted
    // filter may come back worded differently from what was typed.
    filterBox_->field()->setText(TableCardActions::whereText(table_->filters()));
}

void TableCardView::refreshData() {
    if (!table_) return;
    // The number of columns is passed, not of rows, so a loaded table without rows can be told
    // apart from one that has not loaded.
    const auto shows = TableCardActions::dataContent(table_->loads().error().has_value(), table_->grid().columns.size(),
                                                     table_->loads().loading());
    rule_->setLoading(TableCardActions::headerLoading(table_->loads().loading(), table_->grid().columns.size()));
    if (shows == TableCardActions::DataContent::Error) {
        auto* layout = errorHolder_->layout();
        // The error page is rebuilt each time. takeAt gives up the layout item but leaves its
        // widget alone, so both have to be deleted here.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // The dereference relies on dataContent answering Error only when an error is set.
        layout->addWidget(new ErrorBox(*table_->loads().error(), std::nullopt, errorHolder_));
        // An unreachable database may be a stopped compose service.
        layout->addWidget(new ComposeDBHintView(context_.compose, context_.scope, table_->connectionId(),
                                                *table_->loads().error(), errorHolder_));
        data_->setCurrentWidget(errorHolder_);
    } else if (shows == TableCardActions::DataContent::Grid) {
        data_->setCurrentWidget(gridHolder_);
    } else {
        // Page 2 is the spinner, by the order in which the constructor added the pages.
        data_->setCurrentIndex(2);
    }
}

void TableCardView::refreshFooter() {
    if (!table_) return;
    // A copy note takes the place of the normal footer text while it is set. The note's changed
    // signal calls this method again, which brings the normal text back once the note is gone.
    footer_->setText(table_->copyNote().text().value_or(table_->loads().footerText()));
    footer_->setLastEnabled(TableCardActions::lastEnabled(table_->table(), table_->sort()));
}

void TableCardView::refreshBadge() {
    if (!table_) return;
    // The badge gets its values at construction, so it is replaced as a whole. The old one is
    // removed before the connection is looked up, so an unknown connection ends with no badge.
    if (badge_) {
        topBar_->removeWidget(badge_);
        badge_->hide();
        badge_->deleteLater();
        badge_ = nullptr;
    }
    const DBConnection* connection = context_.schemas.connection(table_->connectionId());
    if (!connection) return;
    const DBSchema* schema = context_.schemas.schema(table_->connectionId());
    // Without a loaded schema the server's rights are passed as unknown; the schemasChanged
    // connection builds the badge again later.
    badge_ = new AccessBadge(connection->access, connection->environment == DBEnvironment::Production,
                             schema ? schema->serverAccess : std::nullopt, false, connection->kind,
                             filterBox_->parentWidget());
    // Index 1 lies between the filter box at 0 and the tab switcher.
    topBar_->insertWidget(1, badge_);
}

void TableCardView::accessChanged() {
    if (!table_) return;
    const DBConnection* connection = context_.schemas.connection(table_->connectionId());
    // A connection that cannot be found counts as read-only.
    const DBAccess access = connection ? connection->access : DBAccess::ReadOnly;
    if (lastAccess_ && *lastAccess_ == int(access)) return;  // only a change is reported
    lastAccess_ = int(access);
    QPointer<TableCardModel> table = table_;
    // The editor gets a function that makes the target instead of a finished one, so table,
    // columns and dialect are read when it is called. A model gone by then gives no target.
    table_->editor().setAccess(access, [table]() -> std::optional<GridEditor::Target> {
        if (!table) return std::nullopt;
        return EditTarget::make(table->table(), table->grid().columns, table->dialect().family);
    });
}

// Wraps an action in the editor's askOrRun, for changes that would replace the grid while edits
// are staged. The calling methods pass themselves as the action and so start again from the top.
void TableCardView::askFirst(std::function<void()> action) {
    QPointer<TableCardView> self(this);
    auto body = [self, table = table_, action = std::move(action)](CancelToken) -> QCoro::Task<> {
        if (!self || !table) co_return;
        // The view is checked again here because it can be closed while the question is open. The
        // actions passed in capture a plain this, so they depend on this check.
        GridEditor::Action then = [self, action]() -> QCoro::Task<> {
            if (self) action();
            co_return;
        };
        co_await table->editor().askOrRun(QString::fromLatin1(TableCardActions::kFilteringWhat), std::move(then));
    };
    TaskHandle<>::start(std::move(body));
}

void TableCardView::submitFilter() {
    if (!table_) return;
    // After the question this method runs again, reads the field anew and goes on only if no edits
    // remain.
    if (!table_->editor().edits().isEmpty()) {
        askFirst([this] { submitFilter(); });
        return;
    }
    const auto read = TableCardActions::readWhere(filterBox_->field()->text());
    // Text that cannot be read as conditions is reported at the box, and the filters and the grid
    // stay as they were.
    if (!read) {
        filterBox_->setError(read.error());
        return;
    }
    // Set before the load is started, so the load works with the new filters. If the model reports
    // the change, showFilters also rewrites the field.
    table_->setFilters(*read);
    filterBox_->setError(std::nullopt);
    // Also for unchanged filters: Return in the same field loads again.
    run(table_, [](TableCardModel& t) { return t.loads().load(BrowsePosition::first()); });
}

void TableCardView::addFilter(const std::string& column, Filter::Op op, const std::optional<std::string>& value) {
    if (!table_) return;
    if (!table_->editor().edits().isEmpty()) {
        // Column, operator and value are captured by value, because the references passed in may
        // be gone once the question is answered.
        askFirst([this, column, op, value] { addFilter(column, op, value); });
        return;
    }
    auto filters = TableCardActions::withFilter(table_->filters(), column, op, value);
    // No list back means there is nothing to set, and the grid is not loaded again.
    if (!filters) return;
    table_->setFilters(std::move(*filters));
    // Removes an error left from text typed earlier, which has nothing to do with the filter just
    // added.
    filterBox_->setError(std::nullopt);
    // Starts at the first page, since a position within the earlier rows means nothing under other
    // filters.
    run(table_, [](TableCardModel& t) { return t.loads().load(BrowsePosition::first()); });
}

void TableCardView::reload() {
    // Returns at once. The busy state and the new rows arrive through the loads' and the model's
    // signals, which call refreshData.
    run(table_, [](TableCardModel& t) { return t.loads().reload(); });
}

}  // namespace tolvan::ui

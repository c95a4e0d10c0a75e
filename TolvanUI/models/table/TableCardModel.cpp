/*
 * Holds the state of a table card and ties its grid editor, DDL text, footer note and page loads
 * together. The setters for table, filters and sort signal only when the value differs, and leave
 * loading rows to others. A save runs from the editor's writer through saveThrough, whose hooks
 * bring the written rows back into the grid.
 */
#include "TolvanUI/models/table/TableCardModel.h"

#include <QPointer>
#include <QStringList>

#include "TolvanUI/models/cards/TimedNote.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/grid/GridWriter.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/table/TableCardActions.h"
#include "TolvanUI/models/table/TableDDLText.h"
#include "TolvanUI/models/table/TableLoads.h"

namespace tolvan::ui {
namespace {

QString tableCardText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Until setAccessOf and setDialectOf replace them, the defaults answer read-only and postgres for
// every connection. The clock is kept by reference, so it has to outlive the card.
TableCardModel::TableCardModel(ClientCalls calls, Clock& clock, std::string connectionId, DBTable table,
                               std::vector<Filter> filters, QObject* parent)
    : CardModel(parent),
      calls_(std::move(calls)),
      clock_(clock),
      connectionId_(std::move(connectionId)),
      table_(std::move(table)),
      filters_(std::move(filters)),
      accessOf_([](const std::string&) { return DBAccess::ReadOnly; }),
      dialectOf_([](const std::string&) { return SQLDialect::postgres; }),
      editor_(new GridEditor(this)),
      ddl_(new TableDDLText(calls_, this)),
      copyNote_(new TimedNote(clock_, kNoteDuration, this)),
      loads_(std::make_unique<TableLoads>(*this)) {
    // The close warning and the staged-edit faces read the editor.
    connect(editor_, &GridEditor::editsChanged, this, &CardModel::changed);
    // The editor is a child, deleted by QObject's destructor after table_ is gone. The QPointer is
    // null by then, so these callbacks cannot reach a destroyed field.
    QPointer<TableCardModel> weak(this);
    editor_->setTitle([weak] { return weak ? tableCardText(weak->table_.name) : QStringLiteral("the grid"); });
    editor_->writer().setSaveHandler([weak]() -> QCoro::Task<> { return saveThrough(weak); });
}

// Defined here because unique_ptr needs the complete TableLoads to delete it, and the header only
// declares that class.
TableCardModel::~TableCardModel() = default;

// Static and given the card weakly, since a suspended coroutine can outlast the card. For the same
// reason each hook tests the pointer again when it is called, and answers -1, 0 or nothing once
// the card is gone.
QCoro::Task<> TableCardModel::saveThrough(QPointer<TableCardModel> model) {
    if (!model) co_return;
    QPointer<TableCardModel> weak = model;
    GridWriter::SaveHooks hooks;
    hooks.gridIdentity = [weak] { return weak ? weak->grid_.identity : std::int64_t{-1}; };
    hooks.onSaved = [weak](const GridWritten& written) { return weak ? weak->savedNote(written) : std::int64_t{0}; };
    hooks.reload = [weak] {
        if (weak) weak->startReload();
    };
    GridEditor& editor = *model->editor_;
    co_await editor.writer().preview(model->grid_, model->calls_, model->connectionId_, std::move(hooks));
}

DBAccess TableCardModel::access() const { return accessOf_(connectionId_); }

SQLDialect TableCardModel::dialect() const { return dialectOf_(connectionId_); }

void TableCardModel::setFilters(std::vector<Filter> filters) {
    // Order counts in this comparison: the same filters in another order are a change.
    if (filters_ == filters) return;
    filters_ = std::move(filters);
    Q_EMIT filtersChanged();
    Q_EMIT changed();
}

void TableCardModel::setInitialSort(std::optional<SortKey> sort) {
    if (sort_ == sort) return;
    sort_ = std::move(sort);
    Q_EMIT sortChanged();
    Q_EMIT changed();
}

void TableCardModel::setTable(DBTable table) {
    if (table_ == table) return;
    table_ = std::move(table);
    // Counts and DDL text of the old table are dropped before the signals, so a listener that
    // reads them back does not get the old table's.
    loads_->forgetCounts();
    ddl_->forget();
    Q_EMIT tableChanged();
    Q_EMIT changed();
}

// The callback returns whether it changed the grid; on false no signal goes out.
void TableCardModel::changeGrid(GridChange kind, const std::function<bool(GridData&)>& change) {
    if (change(grid_)) Q_EMIT gridChanged(kind);
}

std::set<std::int64_t> TableCardModel::protectedRows() const { return editor_->protectedRows(); }

void TableCardModel::startReload() { auto reloading = loads_->reload(); }

QCoro::Task<std::expected<GridPage, APIError>> TableCardModel::fetchPage(GridRows::Range range) {
    return loads_->fetchPage(range);
}

bool TableCardModel::isLoading() const { return loads_->loading(); }

// changeGrid runs the callback before it returns, so `base` is already the row applyWritten gave
// when it is returned. It refers to the grid as it was before any reload started here.
std::int64_t TableCardModel::savedNote(const GridWritten& written) {
    std::int64_t base = grid_.rowCount();
    changeGrid(GridChange::Written, [&](GridData& grid) {
        base = grid.applyWritten(written);
        return true;
    });
    copyNote_->show(written.changes == 1 ? QStringLiteral("Saved 1 change")
                                         : QStringLiteral("Saved %1 changes").arg(written.changes));
    // New rows show as they were typed; the table itself knows what was stored.
    if (written.asTyped > 0) startReload();
    return base;
}

// Table orders with two filters reads "orders · status = new, id in (3)"; without filters it is
// the name alone.
QString TableCardModel::title() const {
    QString text = tableCardText(table_.name);
    if (filters_.empty()) return text;
    QStringList texts;
    for (const Filter& filter : filters_) texts << TableCardActions::filterText(filter);
    return text + QStringLiteral(" · ") + texts.join(QStringLiteral(", "));
}

CardDetail TableCardModel::detail() const { return {CardDetail::Kind::Connection, connectionId_}; }

// These five values are what TableCardRestore reads to make the card again. Rows and staged edits
// are not among them.
CardBody TableCardModel::body() const {
    CardBody body;
    body.value = CardBody::Table{connectionId_, table_.schema, table_.name, filters_, sort_};
    return body;
}

std::optional<CloseWarning> TableCardModel::closeWarning() const {
    if (editor_->edits().isEmpty()) return std::nullopt;
    return CloseWarning{editor_->changesText() + QStringLiteral(" in the grid, not saved"), false};
}

bool TableCardModel::hasStagedEdits() const { return !editor_->edits().isEmpty(); }

int TableCardModel::stagedChangeCount() const { return static_cast<int>(editor_->changeCount()); }

QString TableCardModel::gridTitle() const { return editor_->title(); }

QCoro::Task<> TableCardModel::saveStagedEdits() { co_await editor_->writer().save(); }

void TableCardModel::discardStagedEdits() { editor_->discard(); }

// For None, `settled` is dropped without being called. Every value other than None and Closed is
// passed on as Changed.
void TableCardModel::markElsewhere(Elsewhere what, std::function<void()> settled) {
    if (what == Elsewhere::None) return;
    editor_->markElsewhere(what == Elsewhere::Closed ? GridEditor::Elsewhere::Closed : GridEditor::Elsewhere::Changed,
                           std::move(settled));
}

}  // namespace tolvan::ui

// The table card's fields, its card, paged-grid and staged-edit faces, its
// texts and its notes. Loading and counting live in TableCardModelLoads.cpp,
// the rebuilding of a stored card in TableCardModelRestore.cpp.
#include "TolvanUI/models/table/TableCardModel.h"

#include <QLocale>
#include <QPointer>

#include "TolvanCore/browse/BrowsePage.h"
#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/grid/GridWriter.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/runtime/Wakeup.h"
#include "TolvanUI/models/table/TableDDLText.h"

namespace tolvan::ui {
namespace {

QString tableCardText(const std::string& text) { return QString::fromStdString(text); }

QString tableCardGrouped(std::int64_t n) { return QLocale().toString(static_cast<qint64>(n)); }

QString tableCardRows(std::int64_t n) { return n == 1 ? QStringLiteral("row") : QStringLiteral("rows"); }

}  // namespace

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
      ddl_(new TableDDLText(calls_, this)) {
    // The close warning and the staged-edit faces read the editor.
    connect(editor_, &GridEditor::editsChanged, this, &CardModel::changed);
}

TableCardModel::~TableCardModel() {
    // Counts waiting for a slot end instead of waiting forever.
    for (const auto& wake : std::exchange(countWaiters_, {})) wake->fire(false);
}

DBTable TableCardModel::placeholder(const std::string& schema, const std::string& name) {
    DBTable table;
    table.schema = schema;
    table.name = name;
    table.kind = DBTable::Kind::Table;
    return table;
}

void TableCardModel::wireEditor() {
    QPointer<TableCardModel> weak(this);
    editor_->setTitle([weak] { return weak ? tableCardText(weak->table_.name) : QStringLiteral("the grid"); });
    editor_->writer().setSaveHandler([weak]() -> QCoro::Task<> { return saveThrough(weak); });
}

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

void TableCardModel::setSort(std::optional<SortKey> sort) {
    setInitialSort(std::move(sort));
    startLoad(BrowsePosition::first());
}

void TableCardModel::setTable(DBTable table) {
    if (table_ == table) return;
    table_ = std::move(table);
    // A count of the table it replaces says nothing about this one.
    forgetCounts();
    ddl_->forget();
    Q_EMIT tableChanged();
    Q_EMIT changed();
}

void TableCardModel::setLoading(bool on) {
    if (setIfChanged(this, loading_, on, &TableCardModel::loadingChanged)) Q_EMIT changed();
}

void TableCardModel::setError(std::optional<APIError> error) {
    setIfChanged(this, error_, std::move(error), &TableCardModel::errorChanged);
}

void TableCardModel::setDurationMs(std::optional<std::int64_t> ms) {
    setIfChanged(this, durationMs_, ms, &TableCardModel::durationChanged);
}

void TableCardModel::setNext(std::optional<BrowsePosition> next) {
    setIfChanged(this, next_, std::move(next), &TableCardModel::nextChanged);
}

void TableCardModel::setCount(std::optional<RowCount> total, bool counting,
                              std::optional<std::vector<Filter>> counted) {
    if (total_ == total && counting_ == counting && countedFilters_ == counted) return;
    total_ = std::move(total);
    counting_ = counting;
    countedFilters_ = std::move(counted);
    Q_EMIT countChanged();
}

void TableCardModel::setCopyNote(std::optional<QString> note) {
    setIfChanged(this, copyNote_, std::move(note), &TableCardModel::copyNoteChanged);
}

void TableCardModel::changeGrid(GridChange kind, const std::function<bool(GridData&)>& change) {
    if (change(grid_)) Q_EMIT gridChanged(kind);
}

std::set<std::int64_t> TableCardModel::protectedRows() const { return editor_->protectedRows(); }

QString TableCardModel::footerText() const {
    QStringList parts;
    const std::int64_t loaded = grid_.rowCount();
    if (!total_) {
        parts << tableCardGrouped(loaded) + QLatin1Char(' ') + tableCardRows(loaded) + QStringLiteral(" loaded");
        if (counting_) parts << QStringLiteral("counting…");
    } else if (total_->exact && total_->rows == loaded) {
        parts << tableCardGrouped(loaded) + QLatin1Char(' ') + tableCardRows(loaded);
    } else {
        parts << tableCardGrouped(loaded) + QStringLiteral(" of ") + (total_->exact ? QString() : QStringLiteral("~")) +
                     tableCardGrouped(total_->rows) + QLatin1Char(' ') + tableCardRows(total_->rows);
    }
    if (durationMs_) parts << QString::number(*durationMs_) + QStringLiteral(" ms");
    if (!next_ && loaded > 0) parts << QStringLiteral("end");
    return parts.join(QStringLiteral(" · "));
}

QString TableCardModel::filterText(const Filter& filter) {
    const QString column = tableCardText(filter.column);
    const QString first = filter.values.empty() ? QString() : tableCardText(filter.values.front());
    switch (filter.op) {
        case Filter::Op::Eq: return column + QStringLiteral(" = ") + first;
        case Filter::Op::IsNull: return column + QStringLiteral(" is null");
        case Filter::Op::IsNotNull: return column + QStringLiteral(" is not null");
        case Filter::Op::In:
            // The number of values, not the values: a long list would swamp the title.
            return column + QStringLiteral(" in (") + QString::number(filter.values.size()) + QLatin1Char(')');
        // Comparisons read as SQL writes them, as "=" does.
        case Filter::Op::Ne: return column + QStringLiteral(" <> ") + first;
        case Filter::Op::Lt: return column + QStringLiteral(" < ") + first;
        case Filter::Op::Le: return column + QStringLiteral(" <= ") + first;
        case Filter::Op::Gt: return column + QStringLiteral(" > ") + first;
        case Filter::Op::Ge: return column + QStringLiteral(" >= ") + first;
        default: break;
    }
    const std::string_view op = rawText(filter.op);
    return column + QLatin1Char(' ') + QString::fromLatin1(op.data(), static_cast<qsizetype>(op.size())) +
           QLatin1Char(' ') + first;
}

void TableCardModel::showCopyNote(const QString& note) {
    setCopyNote(note);
    QPointer<TableCardModel> weak(this);
    Clock* clock = &clock_;
    // The task keeps its own copies; the note it clears is the one it showed.
    TaskHandle<>::start([weak, clock, note](CancelToken token) -> QCoro::Task<> {
        co_await clock->sleep(kNoteDuration, token);
        if (weak && weak->copyNote_ == note) weak->setCopyNote(std::nullopt);
    });
}

std::int64_t TableCardModel::savedNote(const GridWritten& written) {
    std::int64_t base = grid_.rowCount();
    changeGrid(GridChange::Written, [&](GridData& grid) {
        base = grid.applyWritten(written);
        return true;
    });
    showCopyNote(written.changes == 1 ? QStringLiteral("Saved 1 change")
                                      : QStringLiteral("Saved %1 changes").arg(written.changes));
    // New rows show as they were typed; the table itself knows what was stored.
    if (written.asTyped > 0) startReload();
    return base;
}

QString TableCardModel::title() const {
    QString text = tableCardText(table_.name);
    if (filters_.empty()) return text;
    QStringList texts;
    for (const Filter& filter : filters_) texts << filterText(filter);
    return text + QStringLiteral(" · ") + texts.join(QStringLiteral(", "));
}

CardDetail TableCardModel::detail() const { return {CardDetail::Kind::Connection, connectionId_}; }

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

void TableCardModel::markElsewhere(Elsewhere what, std::function<void()> settled) {
    if (what == Elsewhere::None) return;
    editor_->markElsewhere(what == Elsewhere::Closed ? GridEditor::Elsewhere::Closed : GridEditor::Elsewhere::Changed,
                           std::move(settled));
}

}  // namespace tolvan::ui

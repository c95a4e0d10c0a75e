// The query card's fields and setters, its card, caret and staged-edit
// faces, the statement under the caret, the question over staged edits, the
// status line, its notes, the move to another connection and the wiring of
// its editor, its pages and its runs.
#include "TolvanUI/models/query/QueryCardModel.h"

#include <QUuid>

#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/write/EditTarget.h"
#include "TolvanUI/models/cards/CardText.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/grid/GridWriter.h"
#include "TolvanUI/models/query/QueryExplain.h"
#include "TolvanUI/models/query/QueryPaging.h"
#include "TolvanUI/models/query/QueryResultRelease.h"
#include "TolvanUI/models/query/QueryStatusLine.h"
#include "TolvanUI/models/runtime/Wakeup.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/workspace/EditorCaret.h"

namespace tolvan::ui {
namespace {

QCoro::Task<> querySwitchLater(QPointer<QueryCardModel> model, std::string connectionId) {
    if (model) model->switchConnection(connectionId);
    co_return;
}

}  // namespace

QueryCardModel::QueryCardModel(ClientCalls calls, Clock& clock, std::string connectionId, QString sql, QObject* parent)
    : CardModel(parent),
      calls_(std::move(calls)),
      clock_(clock),
      connection_(std::make_unique<QueryConnection>(std::move(connectionId))),
      result_(std::make_unique<QueryCardResult>()),
      copyNote_(new TimedNote(clock_, kNoteDuration, this)),
      editor_(new GridEditor(this)),
      caret_(new EditorCaret(this)),
      text_(std::make_unique<QueryText>(std::move(sql), [this] { return connection_->dialect(); })),
      paging_(std::make_unique<QueryPaging>(calls_, clock, connection_->id(), *result_, *editor_)),
      explain_(
          std::make_unique<QueryExplain>(calls_, clock, connection_->id(), [this] { return connection_->dialect(); })),
      export_(std::make_unique<QueryExport>(calls_, connection_->id(), result_->ran())),
      run_(std::make_unique<QueryRun>(calls_, clock, connection_->id(), *result_, *paging_, *editor_, *explain_)) {
    connect(text_.get(), &QueryText::sqlChanged, this, &QueryCardModel::sqlChanged);
    connect(text_.get(), &QueryText::sqlChanged, this, &CardModel::changed);
    connect(text_.get(), &QueryText::ranTextChanged, this, &CardModel::changed);
    connect(text_.get(), &QueryText::selectRequestChanged, this, &QueryCardModel::selectRequestChanged);
    // The close warning and the staged-edit faces read the editor.
    connect(editor_, &GridEditor::editsChanged, this, &CardModel::changed);
    connect(result_.get(), &QueryCardResult::changed, this, &QueryCardModel::resultChanged);
    connect(result_.get(), &QueryCardResult::fetchingChanged, this, &QueryCardModel::fetchingChanged);
    connect(result_.get(), &QueryCardResult::loadingTailChanged, this, &QueryCardModel::loadingTailChanged);
    // The card's header and close warning follow whether a statement runs.
    connect(result_.get(), &QueryCardResult::runningChanged, this, &CardModel::changed);
    connect(paging_.get(), &QueryPaging::gridChanged, this, &QueryCardModel::gridChanged);
    connect(paging_.get(), &QueryPaging::watcherChanged, this, &QueryCardModel::watcherChanged);
    connect(run_.get(), &QueryRun::askingChanged, this, &QueryCardModel::askingChanged);
    connect(run_.get(), &QueryRun::pendingChanged, this, &QueryCardModel::pendingChanged);
    wireEditor();
    wirePaging();
    wireRun();
}

QueryCardModel::~QueryCardModel() {
    paging_->stopWatching();
    // A card dropped without its teardown still gives its buffer back.
    if (result_->resultID() && !tornDown_) releaseQueryResult(calls_, *result_->resultID());
    // Its waiting page reads are answered while the rest of the card still stands.
    paging_.reset();
    // Its waiting exports are answered while the rest of the card still stands.
    export_.reset();
}

void QueryCardModel::wireEditor() {
    QPointer<QueryCardModel> weak(this);
    editor_->setTitle([weak] { return weak ? weak->editTitle() : QStringLiteral("the grid"); });
    editor_->writer().setSaveHandler([weak]() -> QCoro::Task<> { return saveThrough(weak); });
}

void QueryCardModel::wirePaging() {
    QueryPaging::Hooks hooks;
    hooks.askFirst = [this](const QString& what, std::function<QCoro::Task<>()> again) {
        return askBefore(what, std::move(again));
    };
    hooks.readAgain = [this](QueryRan again) {
        return run_->run(std::move(again.sql), std::move(again.params), again.maxRows, WriteRun{}, true);
    };
    hooks.completed = [this](const ResultPage& page) { run_->completed(page); };
    paging_->setHooks(std::move(hooks));
}

void QueryCardModel::wireRun() {
    QueryRun::Card card;
    card.access = [this] { return connection_->access(); };
    card.dialect = [this] { return connection_->dialect(); };
    card.kind = [this] { return connection_->kind(); };
    card.statement = [this] { return text_->statementUnderCursor(); };
    card.sql = [this] { return text_->sql(); };
    card.ranFrom = [this](QString sql) { text_->setRanText(std::move(sql)); };
    card.askFirst = [this](const QString& what, std::function<QCoro::Task<>()> again) {
        return askBefore(what, std::move(again));
    };
    card.ran = [this](const std::string& sql) {
        if (onRan_) onRan_(connection_->id(), sql);
    };
    card.editable = [this](DBAccess access) { pointEditorAt(access); };
    run_->setCard(std::move(card));
}

QCoro::Task<> QueryCardModel::saveThrough(QPointer<QueryCardModel> model) {
    if (!model) co_return;
    QPointer<QueryCardModel> weak = model;
    GridWriter::SaveHooks hooks;
    hooks.gridIdentity = [weak] { return weak ? weak->paging_->grid().identity : std::int64_t{-1}; };
    hooks.onSaved = [weak](const GridWritten& written) { return weak ? weak->savedNote(written) : std::int64_t{0}; };
    // A grid replaced during the write belongs to a newer run, which shows
    // the rows as they are now; there is nothing to reload.
    hooks.reload = [] {};
    GridEditor& editor = *model->editor_;
    co_await editor.writer().preview(model->paging_->grid(), model->calls_, model->connection_->id(), std::move(hooks));
}

void QueryCardModel::teardown() {
    tornDown_ = true;
    // A first page still on its way is released when it arrives, and so is
    // an explain's result.
    result_->newGeneration();
    explain_->dropRunning();
    if (result_->resultID()) releaseQueryResult(calls_, *result_->resultID());
    paging_->stopWatching();
    result_->setResultID(std::nullopt);
}

QString QueryCardModel::title() const {
    return CardText::firstLine(text_->sql(), QStringLiteral("New Query"), kTitleLimit);
}

QString QueryCardModel::editTitle() const {
    const auto& target = editor_->target();
    if (target && target->has_value()) return QString::fromStdString((*target)->table);
    return title();
}

CardDetail QueryCardModel::detail() const { return {CardDetail::Kind::Connection, connection_->id()}; }

CardBody QueryCardModel::body() const {
    CardBody body;
    // A saved workspace keeps the SQL and the connection, never rows.
    body.value = CardBody::Sql{connection_->id(), text_->sql().toStdString(), std::nullopt};
    return body;
}

std::optional<CloseWarning> QueryCardModel::closeWarning() const {
    if (hasStagedEdits())
        return CloseWarning{editor_->changesText() + QStringLiteral(" in the grid, not saved"), false};
    const QString text = text_->sql().trimmed();
    if (text.isEmpty() || text == text_->ranText().trimmed()) return std::nullopt;
    return CloseWarning{QString::fromLatin1(kNeverRanText),
                        static_cast<std::size_t>(text_->sql().toUtf8().size()) > CardText::kMaxReopenBytes};
}

bool QueryCardModel::apply(const CardBody& body) {
    const auto* stored = body.as<CardBody::Sql>();
    if (!stored || stored->connection != connection_->id()) return false;
    text_->restore(QString::fromStdString(stored->query));
    Q_EMIT changed();
    return true;
}

// A stored query card made again from its body: its connection and SQL,
// wired to the window like an opened card. Nothing runs until the user runs it.
std::unique_ptr<CardModel> QueryCardModel::make(const CardBody& body, const Wire& wire) {
    const auto* stored = body.as<CardBody::Sql>();
    if (!stored) return nullptr;
    return wire(stored->connection, stored->query);
}

std::int64_t QueryCardModel::savedNote(const GridWritten& written) {
    std::int64_t base = paging_->grid().rowCount();
    paging_->changeGrid(GridChange::Written, [&](GridData& grid) {
        base = grid.applyWritten(written);
        return true;
    });
    QString note = written.changes == 1 ? QStringLiteral("Saved 1 change")
                                        : QStringLiteral("Saved %1 changes").arg(written.changes);
    if (written.asTyped > 0) note += QStringLiteral(" · new rows as typed, run again for what the database filled in");
    copyNote_->show(note);
    return base;
}

void QueryCardModel::pointEditorAt(DBAccess access) {
    const std::optional<DBSchema> schema = connection_->schema();
    editor_->reset(
        EditTarget::make(schema ? &*schema : nullptr, connection_->dialect().family, paging_->grid().columns), access);
}

void QueryCardModel::accessChanged(DBAccess access) {
    run_->discardPreview();
    QPointer<QueryCardModel> weak(this);
    editor_->setAccess(access, [weak]() -> std::optional<GridEditor::Target> {
        // Only a complete result shown whole, and not a preview's, can be edited.
        if (!weak || !weak->result_->state() || !weak->result_->state()->complete() || weak->result_->tail() ||
            weak->result_->ranAs() == RanAs::Preview || weak->paging_->grid().columns.empty())
            return std::nullopt;
        const std::optional<DBSchema> schema = weak->connection_->schema();
        return EditTarget::make(schema ? &*schema : nullptr, weak->connection_->dialect().family,
                                weak->paging_->grid().columns);
    });
}

void QueryCardModel::switchConnection(const std::string& connectionId) {
    if (connectionId == connection_->id()) return;
    // Staged edits are never dropped silently: the switch waits for the
    // grid editor's question and is made again when the user goes on.
    if (askFirst(QStringLiteral("switching the connection"),
                 [connectionId](QPointer<QueryCardModel> weak) { return querySwitchLater(weak, connectionId); }))
        return;
    run_->releaseResult();
    // A preview of the old connection can never be applied on the new one.
    run_->discardPreview();
    editor_->reset(std::nullopt, DBAccess::ReadOnly);
    // A run, tail, first rows or explain of the old connection still on its
    // way is nobody's now; their results are released when they come.
    result_->newGeneration();
    paging_->dropTailReads();
    explain_->dropRunning();
    connection_->moveTo(connectionId);
    Q_EMIT connectionChanged();
    Q_EMIT changed();
    paging_->newGrid(GridData());
    result_->setStarting(false);
    result_->setLoadingTail(false);
    result_->setState(std::nullopt);
    result_->setError(std::nullopt);
    result_->setTail(std::nullopt);
    explain_->reset();
    result_->setRan(std::nullopt);
    result_->setReleased(false);
    result_->setBufferedRows(0);
}

bool QueryCardModel::askFirst(const QString& what, std::function<QCoro::Task<>(QPointer<QueryCardModel>)> again) {
    QPointer<QueryCardModel> weak(this);
    return askBefore(what, [weak, again] { return again(weak); });
}

bool QueryCardModel::askBefore(const QString& what, std::function<QCoro::Task<>()> again) {
    if (!hasStagedEdits()) return false;
    editor_->setAsking(GridEditor::Ask{QUuid::createUuid(), what, std::move(again)});
    return true;
}

QString QueryCardModel::statusLine() const {
    QueryStatusLine::Inputs in;
    in.tail = result_->tail() ? &*result_->tail() : nullptr;
    in.state = result_->state() ? &*result_->state() : nullptr;
    in.bufferedRows = result_->bufferedRows();
    in.previewed = result_->ranAs() == RanAs::Preview;
    in.gridHasColumns = !paging_->grid().columns.empty();
    in.runKey = KeyText::command("sql.run");
    return QueryStatusLine::text(in);
}

bool QueryCardModel::hasStagedEdits() const { return !editor_->edits().isEmpty(); }

int QueryCardModel::stagedChangeCount() const { return static_cast<int>(editor_->changeCount()); }

QString QueryCardModel::gridTitle() const { return editor_->title(); }

QCoro::Task<> QueryCardModel::saveStagedEdits() { co_await editor_->writer().save(); }

void QueryCardModel::discardStagedEdits() { editor_->discard(); }

void QueryCardModel::markElsewhere(Elsewhere what, std::function<void()> settled) {
    if (what == Elsewhere::None) return;
    editor_->markElsewhere(what == Elsewhere::Closed ? GridEditor::Elsewhere::Closed : GridEditor::Elsewhere::Changed,
                           std::move(settled));
}

}  // namespace tolvan::ui

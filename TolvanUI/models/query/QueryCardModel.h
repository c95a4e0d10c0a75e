#pragma once
// The model of one query card: SQL on one connection, the statement under
// the caret run on the box, and the one result the card shows, which stays
// in the box's result buffer and is read page by page. A run releases the
// previous result, may ask for placeholder values first, and on a connection
// that previews writes is previewed and rolled back until a second run of the
// same statement applies it. A result the box still fills is followed by one
// watcher until it ends; the grid prefetch reads dropped pages again, at most
// six at a time. Every run raises the result's generation: answers of older runs,
// tails and first rows are dropped, and a first page that arrives for an
// older run (or after the card closed) is released on the box. Beside the
// result the card keeps the plan of its last explain and saves whole results
// to files (each a part of its own), and moves to another connection. GUI thread only; every coroutine
// checks the model, then the generation or result id, after each await.

#include <cstdint>
#include <expected>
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
#include "TolvanCore/db/DBAccess.h"
#include "TolvanCore/db/DBKind.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/query/ResultState.h"
#include "TolvanCore/query/TailPage.h"
#include "TolvanCore/query/WritePreview.h"
#include "TolvanCore/query/WriteRun.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanCore/sql/SQLRange.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/RunsStatement.h"
#include "TolvanUI/models/cards/ShowsLoading.h"
#include "TolvanUI/models/cards/StagesGridEdits.h"
#include "TolvanUI/models/cards/TimedNote.h"
#include "TolvanUI/models/query/PlaceholderAsk.h"
#include "TolvanUI/models/query/QueryCardResult.h"
#include "TolvanUI/models/query/QueryConnection.h"
#include "TolvanUI/models/query/QueryExplain.h"
#include "TolvanUI/models/query/QueryExport.h"
#include "TolvanUI/models/query/QueryPaging.h"
#include "TolvanUI/models/query/QueryRan.h"
#include "TolvanUI/models/query/QueryRun.h"
#include "TolvanUI/models/query/QueryText.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/workspace/CaretCard.h"

namespace tolvan {
struct DBSchema;
struct ResultPage;
}  // namespace tolvan

namespace tolvan::ui {

class EditorCaret;
class GridEditor;

class QueryCardModel : public CardModel,
                       public CaretCard,
                       public StagesGridEdits,
                       public ShowsLoading,
                       public RunsStatement {
    Q_OBJECT
public:
    using Params = std::optional<std::vector<std::optional<std::string>>>;
    using AccessOf = QueryConnection::AccessOf;
    using DialectOf = QueryConnection::DialectOf;
    using KindOf = QueryConnection::KindOf;
    using SchemaOf = QueryConnection::SchemaOf;
    using OnRan = std::function<void(const std::string& connectionId, const std::string& sql)>;

    // How the current result was sent.
    using RanAs = QueryCardResult::RanAs;

    // What the current result ran.
    using Ran = QueryRan;

    // The last write preview, while a second run may apply it.
    using Pending = QueryRun::Pending;

    // Asks the editor to select `range`; a new id per request.
    using SelectRequest = QueryText::SelectRequest;

    static constexpr std::int64_t kPageSize = QueryPaging::kPageSize;
    static constexpr std::int64_t kMaxRowCap = QueryRun::kMaxRowCap;
    static constexpr int kMaxPageReads = QueryPaging::kMaxPageReads;
    static constexpr Clock::Duration kQuietRunningWait = QueryExplain::kQuietRunningWait;
    static constexpr Clock::Duration kNoteDuration{5000};
    static constexpr int kTitleLimit = 60;
    static constexpr const char* kReleasedMessage = QueryPaging::kReleasedMessage;
    static constexpr const char* kNeverRanText = "SQL that never ran";
    // The Explain tab's tool tip: an explain is sent without a write, so the
    // box runs it in a read-only session even with ANALYZE.
    static constexpr const char* kExplainHelp =
        "Shows how the database runs the statement under the cursor. The statement runs read-only: nothing is "
        "written.";

    QueryCardModel(ClientCalls calls, Clock& clock, std::string connectionId, QString sql, QObject* parent = nullptr);
    ~QueryCardModel() override;

    // Makes a card on `connectionId` with `sql`, wired to its window.
    using Wire = std::function<std::unique_ptr<CardModel>(const std::string& connectionId, const std::string& sql)>;

    // A stored query card made again from its connection and SQL, through
    // `wire` like an opened one; none for a body of another kind.
    static std::unique_ptr<CardModel> make(const CardBody& body, const Wire& wire);

    // The connection and what the window says about it.
    QueryConnection& connection() const { return *connection_; }
    // Told the SQL of every completed result; by default nobody is.
    void setOnRan(OnRan f) { onRan_ = std::move(f); }

    const ClientCalls& calls() const { return calls_; }
    // The SQL, the editor's selection, what ran and the statement under the caret.
    QueryText& text() const { return *text_; }
    // The result shown, its buffer on the box and what ran.
    const QueryCardResult& result() const { return *result_; }
    // The result's rows in the grid, the pages read and the watcher.
    QueryPaging& pages() const { return *paging_; }
    // The grid and the connection a previewed write's Apply writes into.
    const std::string& connectionId() const { return connection_->id(); }
    const GridData& grid() const { return paging_->grid(); }
    // A short note in the header, cleared after 5 s unless a newer one
    // replaced it.
    TimedNote& copyNote() const { return *copyNote_; }
    GridEditor& editor() const { return *editor_; }

    bool isRunning() const { return result_->isRunning(); }
    // The table the grid edits, else the card's title.
    QString editTitle() const;
    // Running statements: the run key, placeholders, the preview and its
    // apply, re-runs, cancel and the Explain button.
    QueryRun& runs() const { return *run_; }
    // A card opened to run at once (distinct values) runs as the run key does.
    QCoro::Task<> runStatementNow() override { return run_->runStatement(); }
    QString statusLine() const;

    // The connection's access changed: a preview made under the old one can
    // no longer be applied, and the grid is editable only for a complete
    // result shown whole that was not a preview.
    void accessChanged(DBAccess access);
    // Puts a grid save's rows into the grid and shows its note; the row the
    // new rows start at.
    std::int64_t savedNote(const GridWritten& written);

    // The plan of the last explain (PostgreSQL connections only).
    QueryExplain& explain() const { return *explain_; }

    // Export of the whole result of `ran` to a file.
    QueryExport& exports() const { return *export_; }

    // Moves the card to another connection: the result goes (released on the
    // box), the SQL stays. Asks first over staged grid edits.
    void switchConnection(const std::string& connectionId);

    // CardModel
    CardKind kind() const override { return CardKind::Sql; }
    QString title() const override;
    CardDetail detail() const override;
    CardBody body() const override;
    void teardown() override;
    std::optional<CloseWarning> closeWarning() const override;
    bool apply(const CardBody& body) override;

    // CaretCard
    EditorCaret& caret() override { return *caret_; }
    QString caretText() const override { return text_->sql(); }

    // ShowsLoading: the header sweeps while a statement runs.
    bool isLoading() const override { return isRunning(); }

    // StagesGridEdits
    bool hasStagedEdits() const override;
    int stagedChangeCount() const override;
    QString gridTitle() const override;
    QCoro::Task<> saveStagedEdits() override;
    void discardStagedEdits() override;
    void markElsewhere(Elsewhere what, std::function<void()> settled) override;

Q_SIGNALS:
    // The text's, the grid's and the result's own signals, repeated for the
    // card's views.
    void sqlChanged();
    void gridChanged(GridChange kind);
    void resultChanged();
    void fetchingChanged();
    void loadingTailChanged();
    void watcherChanged();  // a new watcher started
    void askingChanged();
    void pendingChanged();
    void connectionChanged();
    void selectRequestChanged();

private:
    void wireEditor();
    void wirePaging();
    void wireRun();
    static QCoro::Task<> saveThrough(QPointer<QueryCardModel> model);
    // Asks before an action that would replace a grid with staged edits;
    // false when the action may go on now.
    bool askFirst(const QString& what, std::function<QCoro::Task<>(QPointer<QueryCardModel>)> again);
    bool askBefore(const QString& what, std::function<QCoro::Task<>()> again);
    // The edit target of the grid as it is now, for a writable access.
    void pointEditorAt(DBAccess access);

    ClientCalls calls_;
    Clock& clock_;
    std::unique_ptr<QueryConnection> connection_;  // never replaced; the parts read its id
    std::unique_ptr<QueryCardResult> result_;      // never replaced; the export reads what ran
    TimedNote* copyNote_ = nullptr;                // child; never replaced
    OnRan onRan_;
    bool tornDown_ = false;
    GridEditor* editor_ = nullptr;  // child; never replaced
    EditorCaret* caret_ = nullptr;  // child; never replaced
    // Parts that read the card's connection and what ran; never replaced.
    std::unique_ptr<QueryText> text_;
    std::unique_ptr<QueryPaging> paging_;
    std::unique_ptr<QueryExplain> explain_;
    std::unique_ptr<QueryExport> export_;
    std::unique_ptr<QueryRun> run_;
};

}  // namespace tolvan::ui

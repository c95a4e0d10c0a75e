#pragma once
// Running a query card's statements on the box: the statement under the
// caret (what the run key does), its placeholders' values asked for first
// and rendered on the box, the write the connection's access allows, the
// preview of a write and its apply by a second run of the same statement,
// the re-runs that only read, cancel, the release of the result and the
// steps once a result completes, and the Explain button. Every run raises
// the result's generation and starts the result's pages afresh. It reads the
// card through `Card` at the moment it runs; the card owns it and outlives
// it. GUI thread only; every coroutine checks this part, then the
// generation, after each await.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/db/DBAccess.h"
#include "TolvanCore/db/DBKind.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/query/WritePreview.h"
#include "TolvanCore/query/WriteRun.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanUI/models/query/PlaceholderAsk.h"
#include "TolvanUI/models/query/QueryCardResult.h"
#include "TolvanUI/models/query/QueryRan.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan {
struct ResultPage;
}  // namespace tolvan

namespace tolvan::ui {

class GridEditor;
class QueryExplain;
class QueryPaging;

class QueryRun : public QObject {
    Q_OBJECT
public:
    using Params = QueryRan::Params;
    using RanAs = QueryCardResult::RanAs;

    // The last write preview, while a second run may apply it.
    struct Pending {
        WritePreview preview;
        std::string sql;  // as sent, placeholders rendered
        Params params;
        std::string tag;
        std::int64_t durationMs = 0;
        std::optional<std::string> source;  // the statement as typed when the preview ran
        bool operator==(const Pending&) const = default;
    };

    // What a run reads of its card at the moment it runs.
    struct Card {
        std::function<DBAccess()> access;
        std::function<SQLDialect()> dialect;
        std::function<std::optional<DBKind>()> kind;
        // The statement under the caret or selection; none in blank text.
        std::function<std::optional<QString>()> statement;
        // The card's SQL now, and the SQL a run that answered ran from.
        std::function<QString()> sql;
        std::function<void(QString sql)> ranFrom;
        // Whether to ask first over staged grid edits (true: `again` runs
        // once the user goes on).
        std::function<bool(const QString& what, std::function<QCoro::Task<>()> again)> askFirst;
        // A completed result's SQL, for the window.
        std::function<void(const std::string& sql)> ran;
        // Points the grid editor at the completed result for `access`.
        std::function<void(DBAccess access)> editable;
    };

    static constexpr std::int64_t kMaxRowCap = 1'000'000;

    // `connectionId`, `result`, `paging`, `editor` and `explain` are the card's own.
    QueryRun(ClientCalls calls, Clock& clock, const std::string& connectionId, QueryCardResult& result,
             QueryPaging& paging, GridEditor& editor, QueryExplain& explain, QObject* parent = nullptr);
    void setCard(Card card) { card_ = std::move(card); }

    const std::optional<PlaceholderAsk>& asking() const { return asking_; }
    const std::optional<Pending>& pending() const { return pending_; }

    // Running (what the run key does): applies the pending preview when
    // `canApply`, else runs the statement under the caret, asking for its
    // placeholders' values first when it has any.
    QCoro::Task<> runStatement(std::optional<std::int64_t> maxRows = std::nullopt);
    // The placeholder sheet's Run: renders the values on the box, then runs.
    QCoro::Task<> runWithValues(PlaceholderAsk pending, std::map<std::string, std::string> values);
    // The placeholder sheet's Cancel; a newer question is left alone.
    void dropAsking(const Uuid& presented);
    bool canApply() const;
    QCoro::Task<> applyPreview();
    // The preview bar's Discard: forgets the preview; nothing goes to the box.
    void discardPreview() { setPending(std::nullopt); }
    // The one road to the box's query call. `asRead` sends no write whatever
    // the connection allows.
    QCoro::Task<> run(std::string sql, Params params, std::optional<std::int64_t> maxRows,
                      std::optional<WriteRun> write, bool asRead);
    QCoro::Task<> loadUpTo();
    QCoro::Task<> runAgain();
    void cancel();
    // min(10 × max(buffered, 1), 1,000,000), without overflow.
    static std::int64_t loadUpToCap(std::int64_t bufferedRows);
    // Whether a run with that cap would bring more rows than the box holds:
    // not once the largest cap is reached, so it is offered no further.
    static bool loadsMore(std::int64_t bufferedRows) { return loadUpToCap(bufferedRows) > bufferedRows; }
    // Lets go of the current result: the box's buffer is released by a task
    // that holds only the client and the id; the watcher stops.
    void releaseResult();
    // The steps once a result completes: the window told, a preview kept
    // for its apply, the grid made editable.
    void completed(const ResultPage& page);

    // Explain (PostgreSQL connections only): the plan of the statement under
    // the caret, asking for its placeholders' values first; the plan and its
    // runs are the explain part's.
    QCoro::Task<> explainStatement();

Q_SIGNALS:
    void askingChanged();
    void pendingChanged();

private:
    void setAsking(std::optional<PlaceholderAsk> asking);
    void setPending(std::optional<Pending> pending);

    ClientCalls calls_;
    Clock& clock_;
    const std::string& connectionId_;
    QueryCardResult& result_;
    QueryPaging& paging_;
    GridEditor& editor_;
    QueryExplain& explain_;
    Card card_;
    std::optional<PlaceholderAsk> asking_;
    std::optional<Pending> pending_;
    std::optional<std::string> runSource_;
};

}  // namespace tolvan::ui

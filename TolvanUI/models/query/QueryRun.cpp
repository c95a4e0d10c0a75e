#include "TolvanUI/models/query/QueryRun.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <vector>

#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "TolvanCore/client/TolvanHistoryClient.h"
#include "TolvanCore/db/library/RenderSnippetRequest.h"
#include "TolvanCore/db/library/RenderedSQL.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/sql/CommandTag.h"
#include "TolvanCore/sql/SQLReadOnly.h"
#include "TolvanCore/text/Placeholder.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/query/QueryCardResult.h"
#include "TolvanUI/models/query/QueryExplain.h"
#include "TolvanUI/models/query/QueryPaging.h"
#include "TolvanUI/models/query/QueryResultRelease.h"
#include "TolvanUI/models/query/QueryStatusLine.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {
namespace {

QCoro::Task<> queryRunLater(QPointer<QueryRun> run, std::string sql, QueryRun::Params params,
                            std::optional<std::int64_t> maxRows, std::optional<WriteRun> write, bool asRead) {
    if (run) co_await run->run(std::move(sql), std::move(params), maxRows, std::move(write), asRead);
}

std::u16string_view queryRunUtf16(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

QueryRun::QueryRun(ClientCalls calls, Clock& clock, const std::string& connectionId, QueryCardResult& result,
                   QueryPaging& paging, GridEditor& editor, QueryExplain& explain, QObject* parent)
    : QObject(parent),
      calls_(std::move(calls)),
      clock_(clock),
      connectionId_(connectionId),
      result_(result),
      paging_(paging),
      editor_(editor),
      explain_(explain) {}

void QueryRun::releaseResult() {
    if (result_.resultID()) releaseQueryResult(calls_, *result_.resultID());
    paging_.stopWatching();
    result_.setResultID(std::nullopt);
}

void QueryRun::setAsking(std::optional<PlaceholderAsk> asking) {
    // Announced on every set, so a repeated question shows again.
    asking_ = std::move(asking);
    Q_EMIT askingChanged();
}

void QueryRun::setPending(std::optional<Pending> pending) {
    setIfChanged(this, pending_, std::move(pending), &QueryRun::pendingChanged);
}

QCoro::Task<> QueryRun::runStatement(std::optional<std::int64_t> maxRows) {
    if (canApply()) {
        co_await applyPreview();
        co_return;
    }
    const std::optional<QString> statement = card_.statement();
    if (!statement) co_return;
    std::vector<std::string> names = Placeholder::names(queryRunUtf16(*statement));
    if (names.empty()) {
        co_await run(statement->toStdString(), std::nullopt, maxRows, WriteRun{}, false);
        co_return;
    }
    // Nothing is sent: the placeholder sheet asks for the values first.
    setAsking(PlaceholderAsk{Uuid::random(), statement->toStdString(), std::move(names), false, maxRows});
}

void QueryRun::dropAsking(const Uuid& presented) {
    if (asking_ && asking_->id == presented) setAsking(std::nullopt);
}

QCoro::Task<> QueryRun::runWithValues(PlaceholderAsk pending, std::map<std::string, std::string> values) {
    if (asking_ && asking_->id == pending.id) setAsking(std::nullopt);
    QPointer<QueryRun> self(this);
    RenderSnippetRequest request;
    request.sql = pending.sql;
    request.values = std::move(values);
    request.kind = card_.kind();
    auto render = [request](TolvanHistoryClient& c) { return c.renderSnippet(request); };
    auto answer = co_await calls_.run(std::move(render));
    if (!self) co_return;
    if (!answer) {
        // A question for the plan reports beside the plan, not over the result.
        if (ClientCalls::isCancelled(answer.error())) co_return;
        if (pending.explain) explain_.showError(answer.error());
        else result_.setError(answer.error());
        co_return;
    }
    Params params;
    if (!answer->params.empty()) params = std::move(answer->params);
    if (pending.explain) {
        co_await explain_.run(std::move(answer->sql), std::move(params));
        co_return;
    }
    co_await run(std::move(answer->sql), std::move(params), pending.maxRows, WriteRun{}, false);
}

bool QueryRun::canApply() const {
    if (!pending_ || !pending_->preview.wrote) return false;
    const auto wallMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_.wallNow().time_since_epoch()).count();
    if (!(pending_->preview.expires > Timestamp::fromMillis(wallMs))) return false;
    const std::optional<QString> statement = card_.statement();
    if (!statement) return false;
    const std::string& source = pending_->source ? *pending_->source : pending_->sql;
    return statement->trimmed() == QString::fromStdString(source).trimmed();
}

QCoro::Task<> QueryRun::applyPreview() {
    if (!pending_ || !pending_->preview.wrote) co_return;
    const Pending pending = *pending_;
    co_await run(pending.sql, pending.params, std::nullopt, WriteRun{pending.preview.id}, false);
}

QCoro::Task<> QueryRun::run(std::string sql, Params params, std::optional<std::int64_t> maxRows,
                            std::optional<WriteRun> write, bool asRead) {
    QPointer<QueryRun> weak(this);
    auto again = [weak, sql, params, maxRows, write, asRead] {
        return queryRunLater(weak, sql, params, maxRows, write, asRead);
    };
    if (card_.askFirst(QStringLiteral("a new run"), std::move(again))) co_return;
    const DBAccess access = card_.access();
    std::optional<WriteRun> sent;
    if (!asRead && access != DBAccess::ReadOnly) sent = std::move(write);

    // The old result's buffer goes back and its watcher stops; the result
    // itself is replaced at once below.
    if (result_.resultID()) releaseQueryResult(calls_, *result_.resultID());
    paging_.stopWatching();
    setPending(std::nullopt);
    // A plan never outlives the result it was made beside.
    explain_.forget();
    const std::optional<QString> source = card_.statement();
    runSource_ = source ? std::optional(source->toStdString()) : std::nullopt;
    RanAs ranAs = RanAs::Write;
    if (!sent) ranAs = RanAs::Read;
    else if (access == DBAccess::Preview && !sent->apply) ranAs = RanAs::Preview;

    editor_.reset(std::nullopt, DBAccess::ReadOnly);
    paging_.dropTailReads();
    paging_.startTiming();
    result_.startRun(QueryRan{sql, params, maxRows, SQLReadOnly::reads(sql, card_.dialect())}, ranAs);
    paging_.newGrid(GridData());
    const QString remembered = card_.sql();
    const std::uint64_t generation = result_.newGeneration();

    QPointer<QueryRun> self(this);
    const ClientCalls calls = calls_;
    QueryRequest request;
    request.sql = std::move(sql);
    request.maxRows = maxRows;
    request.params = std::move(params);
    request.write = std::move(sent);
    auto query = [id = connectionId_, request](TolvanDatabaseClient& c) { return c.query(id, request); };
    auto answer = co_await calls.run(std::move(query));
    if (!self || result_.generation() != generation) {
        // A newer run, a cancel or the card's close owns the card now; the
        // buffer this answer holds is nobody's, so it goes back at once.
        if (answer) releaseQueryResult(calls, answer->resultID);
        co_return;
    }
    if (!answer) {
        if (!ClientCalls::isCancelled(answer.error())) result_.setError(answer.error());
        result_.setStarting(false);
        co_return;
    }
    card_.ranFrom(remembered);
    result_.setResultID(answer->resultID);
    paging_.takePage(*answer, true);
    if (answer->state.isRunning()) paging_.watchResult(*answer);
    result_.setStarting(false);
}

void QueryRun::completed(const ResultPage& page) {
    if (result_.ran() && card_.ran) card_.ran(result_.ran()->sql);
    // A reading command that wrote nothing (a plain SELECT on a preview-first
    // connection) had nothing to roll back or apply: it counts as a read, so
    // the card shows a read's status and footer and its rows may be edited.
    // A read stopped at the cap may have no command tag (PostgreSQL sends it
    // after the last row), so the statement's own words say it read. A write
    // that changed no rows stays a preview that has nothing to apply.
    const auto* done = page.state.complete();
    if (result_.ranAs() == RanAs::Preview && page.preview && !page.preview->wrote && done &&
        (CommandTag::readsOnly(done->commandTag) ||
         (done->commandTag.empty() && result_.ran() && result_.ran()->reads)))
        result_.setRanAs(RanAs::Read);
    if (result_.ranAs() == RanAs::Preview && page.preview && result_.ran()) {
        const ResultState::Complete& done = *page.state.complete();
        const QueryRan& ran = *result_.ran();
        setPending(Pending{*page.preview, ran.sql, ran.params, done.commandTag, done.durationMs, runSource_});
    }
    const DBAccess access = card_.access();
    // Edits staged meanwhile are never dropped by a completion.
    if (access != DBAccess::ReadOnly && result_.ranAs() != RanAs::Preview && !result_.tail() &&
        !paging_.grid().columns.empty() && editor_.edits().isEmpty())
        card_.editable(access);
}

// The Explain button: the statement under the caret, its placeholders asked
// for first; the plan itself is the explain part's.
QCoro::Task<> QueryRun::explainStatement() {
    // Other databases are never explained: not even their placeholders are asked for.
    if (card_.dialect().family != SQLDialect::Family::Postgres) co_return;
    const std::optional<QString> statement = card_.statement();
    if (!statement) co_return;
    std::vector<std::string> names = Placeholder::names(queryRunUtf16(*statement));
    std::string sql = statement->toStdString();
    if (!names.empty()) {
        setAsking(PlaceholderAsk{Uuid::random(), std::move(sql), std::move(names), true, std::nullopt});
        co_return;
    }
    // The values of the last run belong only to exactly the text that ran.
    Params params;
    if (result_.ran() && result_.ran()->sql == sql) params = result_.ran()->params;
    co_await explain_.run(std::move(sql), std::move(params));
}

std::int64_t QueryRun::loadUpToCap(std::int64_t bufferedRows) {
    const std::int64_t rows = std::max<std::int64_t>(bufferedRows, 1);
    return rows > kMaxRowCap / 10 ? kMaxRowCap : rows * 10;
}

QCoro::Task<> QueryRun::loadUpTo() {
    if (!result_.readsAgain() || !loadsMore(result_.bufferedRows())) co_return;
    const QueryRan again = *result_.ran();
    co_await run(again.sql, again.params, loadUpToCap(result_.bufferedRows()), WriteRun{}, true);
}

QCoro::Task<> QueryRun::runAgain() {
    if (!result_.ran()) co_return;
    const QueryRan again = *result_.ran();
    co_await run(again.sql, again.params, again.maxRows, WriteRun{}, true);
}

void QueryRun::cancel() {
    if (!result_.resultID()) {
        // The run has not answered yet: it ends here, and its first page is
        // released when it comes.
        if (result_.starting()) {
            result_.newGeneration();
            result_.setStarting(false);
            paging_.closeAsCancelled(QueryStatusLine::kCancelledTag);
        }
        return;
    }
    const Uuid id = *result_.resultID();
    const std::uint64_t generation = result_.generation();
    result_.setResultID(std::nullopt);
    paging_.stopWatching();
    QPointer<QueryRun> weak(this);
    const ClientCalls calls = calls_;
    TaskHandle<>::start([weak, calls, id, generation](CancelToken) -> QCoro::Task<> {
        auto release = [id](TolvanDatabaseClient& c) { c.releaseResult(id); };
        co_await calls.run(std::move(release));
        // Closed whether or not the box took the release, unless a newer run
        // owns the state now.
        if (weak && weak->result_.generation() == generation && weak->result_.state() &&
            weak->result_.state()->isRunning())
            weak->paging_.closeAsCancelled(QueryStatusLine::kCancelledTag);
    });
}

}  // namespace tolvan::ui

// Explaining a statement on a PostgreSQL connection: the plan in JSON from a
// short-lived result of its own (never the card's), read from its first
// cell, parsed and kept beside the card's result.
#include "TolvanUI/models/query/QueryExplain.h"

#include <string_view>

#include <QPointer>

#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "TolvanCore/query/CellValue.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/sql/SQLLexer.h"
#include "TolvanUI/models/query/QueryResultRelease.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {
namespace {

// ANALYZE runs the statement, so only statements that read get it.
bool queryExplainAnalyzes(const std::string& sql, SQLDialect dialect) {
    // The first token that is not a comment decides: "select 1" after a comment line still gets
    // ANALYZE, "update t set a = 1" does not.
    for (const SQLToken8& token : SQLLexer::tokenize(std::string_view(sql), dialect)) {
        if (token.kind == SQLTokenKind::Comment) continue;
        const std::string word = token.lower();
        return word == "select" || word == "with" || word == "values" || word == "table";
    }
    // Empty text or comments alone get the plain explain.
    return false;
}

// Releases the explain's result on the box on every way out of the explain.
struct QueryExplainRelease {
    std::function<void(const Uuid&)> release;
    std::optional<Uuid> id;
    // A query that failed has no id and nothing to release. The struct is built in place, since a
    // copy would release the same id twice.
    ~QueryExplainRelease() {
        if (id) release(*id);
    }
};

}  // namespace

QueryExplain::QueryExplain(ClientCalls calls, Clock& clock, const std::string& connectionId, DialectNow dialect,
                           QObject* parent)
    : QObject(parent),
      calls_(std::move(calls)),
      clock_(clock),
      connectionId_(connectionId),
      dialect_(std::move(dialect)) {}

ExplainTreeSource QueryExplain::source() const {
    ExplainTreeSource source;
    source.plan = plan_ ? &*plan_ : nullptr;
    source.planAnalyzed = analyzed_;
    source.explaining = running_;
    source.explainError = error_ ? &*error_ : nullptr;
    return source;
}

void QueryExplain::setPlan(std::optional<ExplainPlan> plan, bool analyzed) {
    // Plan and mark are compared and set together, so the same plan with another mark is still
    // announced, and views never see a new plan with the old mark.
    if (plan_ == plan && analyzed_ == analyzed) return;
    plan_ = std::move(plan);
    analyzed_ = analyzed;
    Q_EMIT changed();
}

void QueryExplain::setRunning(bool on) { setIfChanged(this, running_, on, &QueryExplain::changed); }

void QueryExplain::setError(std::optional<APIError> error) {
    setIfChanged(this, error_, std::move(error), &QueryExplain::changed);
}

// Stops nothing at once: the explain notices after its current await and returns before its own
// setRunning(false). The running flag therefore stays on until reset(), which switchConnection
// calls later.
void QueryExplain::dropRunning() { ++generation_; }

void QueryExplain::forget() {
    setPlan(std::nullopt, analyzed_);
    setError(std::nullopt);
}

void QueryExplain::reset() {
    forget();
    setRunning(false);
}

void QueryExplain::showError(APIError error) { setError(std::move(error)); }

QCoro::Task<> QueryExplain::run(std::string sql, Params params) {
    const SQLDialect dialect = dialect_();
    // Leaves before the generation is raised, so an earlier explain and its plan are not
    // disturbed.
    if (dialect.family != SQLDialect::Family::Postgres) co_return;
    const bool analyze = queryExplainAnalyzes(sql, dialect);
    const std::uint64_t generation = ++generation_;
    setRunning(true);
    setError(std::nullopt);

    // The object may be destroyed during an await, so what is needed afterwards is held in locals.
    QPointer<QueryExplain> self(this);
    const ClientCalls calls = calls_;
    Clock* clock = &clock_;
    QueryRequest request;
    // "select 1" is sent as "explain (analyze, buffers, format json) select 1", and "delete from
    // t" as "explain (format json) delete from t".
    request.sql = std::string("explain (") + (analyze ? "analyze, buffers, " : "") + "format json) " + sql;
    request.limit = 1;
    request.params = std::move(params);
    // No write, whatever the connection allows: the box runs it read-only.
    auto query = [id = connectionId_, request](TolvanDatabaseClient& c) { return c.query(id, request); };
    auto answer = co_await calls.run(std::move(query));
    // Set up before the first check below, so that a stale answer still has its result released;
    // the captured copy of the calls works even when this object is gone.
    QueryExplainRelease release{[calls](const Uuid& id) { releaseQueryResult(calls, id); },
                                answer ? std::optional(answer->resultID) : std::nullopt};
    // `self` must be tested first, because generation_ is a member. A stale explain leaves the
    // running flag alone: it may belong to a newer one.
    if (!self || generation != generation_) co_return;

    // Three outcomes: an error, a plan's text, or an empty optional for a null cell or no row.
    // Each path below replaces this first value.
    std::expected<std::optional<std::string>, APIError> text = std::unexpected(APIError());
    if (!answer) {
        text = std::unexpected(answer.error());
    } else {
        const Uuid id = answer->resultID;
        ResultPage page = std::move(*answer);
        bool failed = false;
        while (page.state.isRunning()) {
            // Kept before the page is overwritten, to tell whether the next answer brought
            // anything new.
            const std::int64_t bufferedBefore = page.bufferedRows;
            const Clock::Instant asked = clock->now();
            auto read = [id](TolvanDatabaseClient& c) { return c.resultPage(id, 0, 1); };
            auto next = co_await calls.run(std::move(read));
            if (!self || generation != generation_) co_return;
            if (!next) {
                text = std::unexpected(next.error());
                failed = true;
                break;
            }
            page = std::move(*next);
            // An unchanged answer that came at once waits a little before the next read.
            if (page.state.isRunning() && page.rows.empty() && page.bufferedRows == bufferedBefore &&
                clock->now() - asked < kQuietRunningWait) {
                co_await clock->sleep(kQuietRunningWait);
                if (!self || generation != generation_) co_return;
            }
        }
        // After a failed read the page is still the older, running one; judging it would overwrite
        // the error already in `text`.
        if (!failed) {
            if (const auto* refused = page.state.failed()) {
                text = std::unexpected(refused->error);
            } else if (!page.clipped.empty()) {
                // A plan larger than the box's cell limit is read whole.
                auto cell = [id](TolvanDatabaseClient& c) { return c.resultCell(id, 0, 0); };
                auto whole = co_await calls.run(std::move(cell));
                if (!self || generation != generation_) co_return;
                if (whole) text = std::move(whole->value);
                else text = std::unexpected(whole.error());
            } else if (!page.rows.empty() && !page.rows.front().empty()) {
                text = page.rows.front().front();
            } else {
                text = std::optional<std::string>();
            }
        }
    }

    // Tests for an error, not for missing text: an empty optional goes on to the parser as an
    // empty string.
    if (text) {
        try {
            setPlan(ExplainPlan::parse(text->value_or(std::string())), analyze);
        } catch (const APIError& error) {
            // The earlier plan goes too, so the error never stands beside a plan it does not
            // belong to; the mark is passed back unchanged.
            setPlan(std::nullopt, analyzed_);
            setError(error);
        } catch (...) {
            setPlan(std::nullopt, analyzed_);
            setError(ClientCalls::describeException(std::current_exception()));
        }
    } else if (!ClientCalls::isCancelled(text.error())) {
        // Skipped for a cancelled call, which leaves the earlier plan in place and shows no error.
        setPlan(std::nullopt, analyzed_);
        setError(text.error());
    }
    // Comes last, so the plan or the error is already set when views hear that the explain ended.
    setRunning(false);
}

}  // namespace tolvan::ui

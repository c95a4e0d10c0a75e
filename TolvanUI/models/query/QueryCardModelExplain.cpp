// Explaining the statement under the caret on a PostgreSQL connection: the
// plan in JSON from a short-lived result of its own (never the card's), read
// from its first cell, parsed and kept on the card. The explain is sent
// without a write, so the box runs it read-only and ANALYZE never writes.
// Each explain raises the explain generation and only the newest one sets
// the plan; every explain result is released on the box, stale or not.
#include "TolvanUI/models/query/QueryCardModel.h"

#include <string_view>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/query/CellValue.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/sql/SQLLexer.h"
#include "TolvanCore/text/Placeholder.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {
namespace {

std::u16string_view queryExplainUtf16(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// ANALYZE runs the statement, so only statements that read get it.
bool queryExplainAnalyzes(const std::string& sql, SQLDialect dialect) {
    for (const SQLToken8& token : SQLLexer::tokenize(std::string_view(sql), dialect)) {
        if (token.kind == SQLTokenKind::Comment) continue;
        const std::string word = token.lower();
        return word == "select" || word == "with" || word == "values" || word == "table";
    }
    return false;
}

// Releases the explain's result on the box on every way out of the explain.
struct QueryExplainRelease {
    std::function<void(const Uuid&)> release;
    std::optional<Uuid> id;
    ~QueryExplainRelease() {
        if (id) release(*id);
    }
};

}  // namespace

ExplainTreeSource QueryCardModel::explainSource() const {
    ExplainTreeSource source;
    source.plan = plan_ ? &*plan_ : nullptr;
    source.planAnalyzed = planAnalyzed_;
    source.explaining = explaining_;
    source.explainError = explainError_ ? &*explainError_ : nullptr;
    return source;
}

void QueryCardModel::setPlan(std::optional<ExplainPlan> plan, bool analyzed) {
    if (plan_ == plan && planAnalyzed_ == analyzed) return;
    plan_ = std::move(plan);
    planAnalyzed_ = analyzed;
    Q_EMIT explainChanged();
}

void QueryCardModel::setExplaining(bool on) { setIfChanged(this, explaining_, on, &QueryCardModel::explainChanged); }

void QueryCardModel::setExplainError(std::optional<APIError> error) {
    setIfChanged(this, explainError_, std::move(error), &QueryCardModel::explainChanged);
}

QCoro::Task<> QueryCardModel::explainStatement() {
    // Other databases are never explained: not even their placeholders are asked for.
    if (dialect().family != SQLDialect::Family::Postgres) co_return;
    const std::optional<QString> statement = statementUnderCursor();
    if (!statement) co_return;
    std::vector<std::string> names = Placeholder::names(queryExplainUtf16(*statement));
    std::string sql = statement->toStdString();
    if (!names.empty()) {
        setAsking(PlaceholderAsk{Uuid::random(), std::move(sql), std::move(names), true, std::nullopt});
        co_return;
    }
    // The values of the last run belong only to exactly the text that ran.
    Params params;
    if (ran_ && ran_->sql == sql) params = ran_->params;
    co_await explain(std::move(sql), std::move(params));
}

QCoro::Task<> QueryCardModel::explain(std::string sql, Params params) {
    const SQLDialect dialect = this->dialect();
    if (dialect.family != SQLDialect::Family::Postgres) co_return;
    const bool analyze = queryExplainAnalyzes(sql, dialect);
    const std::uint64_t generation = ++explainGeneration_;
    setExplaining(true);
    setExplainError(std::nullopt);

    QPointer<QueryCardModel> self(this);
    const ClientCalls calls = calls_;
    Clock* clock = &clock_;
    QueryRequest request;
    request.sql = std::string("explain (") + (analyze ? "analyze, buffers, " : "") + "format json) " + sql;
    request.limit = 1;
    request.params = std::move(params);
    // No write, whatever the connection allows: the box runs it read-only.
    auto query = [id = connectionId_, request](TolvanClient& c) { return c.query(id, request); };
    auto answer = co_await calls.run(std::move(query));
    QueryExplainRelease release{[calls](const Uuid& id) { releaseOnBox(calls, id); },
                                answer ? std::optional(answer->resultID) : std::nullopt};
    if (!self || generation != explainGeneration_) co_return;

    std::expected<std::optional<std::string>, APIError> text = std::unexpected(APIError());
    if (!answer) {
        text = std::unexpected(answer.error());
    } else {
        const Uuid id = answer->resultID;
        ResultPage page = std::move(*answer);
        bool failed = false;
        while (page.state.isRunning()) {
            const std::int64_t bufferedBefore = page.bufferedRows;
            const Clock::Instant asked = clock->now();
            auto read = [id](TolvanClient& c) { return c.resultPage(id, 0, 1); };
            auto next = co_await calls.run(std::move(read));
            if (!self || generation != explainGeneration_) co_return;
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
                if (!self || generation != explainGeneration_) co_return;
            }
        }
        if (!failed) {
            if (const auto* refused = page.state.failed()) {
                text = std::unexpected(refused->error);
            } else if (!page.clipped.empty()) {
                // A plan larger than the box's cell limit is read whole.
                auto cell = [id](TolvanClient& c) { return c.resultCell(id, 0, 0); };
                auto whole = co_await calls.run(std::move(cell));
                if (!self || generation != explainGeneration_) co_return;
                if (whole) text = std::move(whole->value);
                else text = std::unexpected(whole.error());
            } else if (!page.rows.empty() && !page.rows.front().empty()) {
                text = page.rows.front().front();
            } else {
                text = std::optional<std::string>();
            }
        }
    }

    if (text) {
        try {
            setPlan(ExplainPlan::parse(text->value_or(std::string())), analyze);
        } catch (const APIError& error) {
            setPlan(std::nullopt, planAnalyzed_);
            setExplainError(error);
        } catch (...) {
            setPlan(std::nullopt, planAnalyzed_);
            setExplainError(ClientCalls::describeException(std::current_exception()));
        }
    } else if (!ClientCalls::isCancelled(text.error())) {
        setPlan(std::nullopt, planAnalyzed_);
        setExplainError(text.error());
    }
    setExplaining(false);
}

}  // namespace tolvan::ui

/*
 * Checks how a query card explains a statement: the text goes out as a query with an explain
 * prefix, the single cell of the answer is parsed into a plan, and the box's result is released.
 * The tests queue the client's answers first, in the order the calls will use them, then start the
 * explain and drain the card. Plan, error and analyzed flag live in explain(), apart from the
 * card's own result, so several tests look at both sides. Later tests cover overlapping explains,
 * failures, and the parameters taken from a run or from the placeholder question.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "TolvanCore/db/library/RenderedSQL.h"
#include "TolvanCore/query/CellValue.h"
#include "TolvanCore/query/ExplainPlan.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "tests/TolvanUI/models/query/QueryCardFixture.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

constexpr const char* kQueryExplainScan =
    R"json([{"Plan": {"Node Type": "Seq Scan", "Relation Name": "orders", "Total Cost": 11.5, "Plan Rows": 150}}])json";
constexpr const char* kQueryExplainSort =
    R"json([{"Plan": {"Node Type": "Sort", "Total Cost": 20.5, "Plan Rows": 150}}])json";

// The box's answer to an explain: one row whose one cell is the plan.
ResultPage queryExplainPage(const Uuid& id, std::optional<std::string> plan, ResultState state = queryComplete(1)) {
    // A page that is running or failed gets the column but no rows, so bufferedRows is 0. A
    // complete page with no plan text still has one row, whose cell is null.
    ResultPage page;
    page.resultID = id;
    page.columns = {QueryResult::Column{"QUERY PLAN", "json", std::nullopt, std::nullopt, std::nullopt}};
    // The state is tested here, before it is moved into the page below.
    if (state.complete()) page.rows = {{std::move(plan)}};
    page.bufferedRows = static_cast<std::int64_t>(page.rows.size());
    page.state = std::move(state);
    return page;
}

// Goes through runs(), so the caret and the placeholders count as they do for a run. On return the
// explain may still be open, if an answer is deferred or it waits on the clock.
void queryExplainRun(QueryCard& card) {
    auto explaining = card.model->runs().explainStatement();
    card.drain();
}

TEST(QueryCardExplain, TheStatementIsExplainedWithAnalyzeOnlyWhenItReadsAndNeverWithAWrite) {
    const struct Case {
        const char* sql;
        bool analyzed;
    } cases[] = {
        {"select * from orders", true},
        {"-- open ones\nselect * from orders where status = 'open'", true},
        {"/* all */ WITH o AS (select 1) select * from o", true},
        {"Values (1), (2)", true},
        {"TABLE orders", true},
        {"update orders set status = 'x'", false},
        {"delete from orders", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // A connection that writes directly still explains as a read.
        QueryCard card(DBAccess::Direct);
        const Uuid id = Uuid::random();
        card.client->answer("query", queryExplainPage(id, kQueryExplainScan));
        // run() takes the text as it is given, without looking at the caret or the card's own
        // text.
        auto explaining = card.model->explain().run(c.sql, std::nullopt);
        card.drain();
        const auto sent = card.queries();
        ASSERT_EQ(sent.size(), 1u);
        const std::string prefix = c.analyzed ? "explain (analyze, buffers, format json) " : "explain (format json) ";
        EXPECT_EQ(sent[0].sql, prefix + c.sql);
        EXPECT_EQ(sent[0].write, std::nullopt);
        // A JSON plan comes back as a single row, so a limit of 1 is enough and the row cap stays
        // unset.
        EXPECT_EQ(sent[0].limit, std::optional<std::int64_t>(1));
        EXPECT_EQ(sent[0].maxRows, std::nullopt);
        ASSERT_TRUE(card.model->explain().plan());
        EXPECT_EQ(card.model->explain().plan()->root.nodeType, "Seq Scan");
        EXPECT_EQ(card.model->explain().analyzed(), c.analyzed);
        EXPECT_FALSE(card.model->explain().running());
        EXPECT_EQ(card.model->explain().error(), std::nullopt);
        // Once the plan is parsed the box's result is no longer needed. It is released exactly
        // once, under the id the answer carried.
        EXPECT_EQ(card.releases(), std::vector<Uuid>{id});
        // The card's own result is untouched.
        EXPECT_EQ(card.model->result().ran(), std::nullopt);
        EXPECT_EQ(card.model->pages().grid().columns.size(), 0u);
    }
}

TEST(QueryCardExplain, TheStatementUnderTheCaretIsExplained) {
    QueryCard card(DBAccess::ReadOnly, QStringLiteral("select 1;\nupdate orders set status = 'x';\n"));
    card.client->answer("query", queryExplainPage(Uuid::random(), kQueryExplainScan));
    // The first statement and its line break take offsets 0 to 9, so 14 lies inside "update". The
    // statement is sent without its closing semicolon.
    card.caretAt(14);
    queryExplainRun(card);
    const auto sent = card.queries();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sql, "explain (format json) update orders set status = 'x'");
    EXPECT_FALSE(card.model->explain().analyzed());
}

TEST(QueryCardExplain, OnlyPostgresConnectionsAreExplained) {
    for (const SQLDialect dialect : {SQLDialect::mysql, SQLDialect::mariadb, SQLDialect::sqlite}) {
        SCOPED_TRACE(std::string(SQLDialect::rawValue(dialect.family)));
        QueryCard card(DBAccess::ReadOnly, QStringLiteral("select * from orders where id = {{id}}"));
        card.model->connection().setDialectOf([dialect](const std::string&) { return dialect; });
        int changes = 0;
        // Counting the signal also catches a running flag that is set and cleared again, which the
        // final state would not show.
        QObject::connect(&card.model->explain(), &QueryExplain::changed, [&changes] { ++changes; });
        queryExplainRun(card);
        // This call skips the lookup of the statement and the placeholder question, so the dialect
        // has to be refused on this path as well.
        auto direct = card.model->explain().run("select 1", std::nullopt);
        card.drain();
        EXPECT_EQ(card.client->calls().size(), 0u);
        EXPECT_EQ(card.model->runs().asking(), std::nullopt);  // not even the placeholders are asked for
        EXPECT_EQ(changes, 0);
    }
}

TEST(QueryCardExplain, TheNewestExplainWinsAndEveryExplainResultIsReleased) {
    for (const bool olderFirst : {true, false}) {
        SCOPED_TRACE(olderFirst ? "the older answers first" : "the older answers last");
        QueryCard card;
        const Uuid older = Uuid::random();
        const Uuid newer = Uuid::random();
        card.client->answer("query", queryExplainPage(older, kQueryExplainScan));
        card.client->answer("query", queryExplainPage(newer, kQueryExplainSort));
        // Deferring two calls holds both answers, and release() then lets the older one through
        // first. Deferring one holds only the older, so the newer finishes during the drain and
        // the older arrives last.
        card.client->deferNext("query", olderFirst ? 2 : 1);
        auto first = card.model->runs().explainStatement();
        auto second = card.model->runs().explainStatement();
        card.drain();
        if (olderFirst) {
            card.client->release("query");
            card.drain();
            EXPECT_TRUE(card.model->explain().running());  // the newer one still runs
            EXPECT_EQ(card.model->explain().plan(), std::nullopt);
        }
        // With the older answer last, its "Seq Scan" plan comes in after "Sort" is already shown
        // and must not replace it.
        card.client->releaseAll();
        card.drain();
        ASSERT_TRUE(card.model->explain().plan());
        EXPECT_EQ(card.model->explain().plan()->root.nodeType, "Sort");
        EXPECT_FALSE(card.model->explain().running());
        const auto released = card.releases();
        // The overtaken explain also left a result on the box. Its plan is dropped, but its id
        // must still be released; the order of the two releases is not fixed.
        EXPECT_EQ(released.size(), 2u);
        EXPECT_NE(std::find(released.begin(), released.end(), older), released.end());
        EXPECT_NE(std::find(released.begin(), released.end(), newer), released.end());
    }
}

TEST(QueryCardExplain, ARunningExplainIsReadUntilItEndsAndALargePlanIsReadWhole) {
    QueryCard card;
    const Uuid id = Uuid::random();
    // The explain goes through four answers: the query and the first page are still running, the
    // second page is complete but clipped, and the cell read gives the whole plan.
    card.client->answer("query", queryExplainPage(id, std::nullopt, queryRunning()));
    ResultPage running = queryExplainPage(id, std::nullopt, queryRunning());
    card.client->answer("resultPage", running);
    ResultPage clipped = queryExplainPage(id, std::string("[{\"Plan\": {\"Node"));
    // The cell at 0, 0 is marked as clipped and its text breaks off inside the JSON, so parsing it
    // would fail. The plan can only come from the resultCell answer.
    clipped.clipped = {CellRef{0, 0, 40000}};
    card.client->answer("resultPage", clipped);
    card.client->answer("resultCell", CellValue{std::string(kQueryExplainSort)});
    queryExplainRun(card);
    // The unchanged answer came at once: the next read waits a little.
    EXPECT_EQ(card.reads().size(), 1u);
    EXPECT_TRUE(card.model->explain().running());
    // The clock is the card's own, so without this step the second read would not be sent and the
    // explain would stay running.
    card.clock.advance(QueryCardModel::kQuietRunningWait);
    card.drain();
    // The running page brought no row, so the second read asks for the same range again.
    EXPECT_EQ(card.reads(), (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 1}, {0, 1}}));
    const auto cells = card.client->calls("resultCell");
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].args.at(1), 0);
    EXPECT_EQ(cells[0].args.at(2), 0);
    ASSERT_TRUE(card.model->explain().plan());
    EXPECT_EQ(card.model->explain().plan()->root.nodeType, "Sort");
    // All the reads belong to one result, so there is one release, and it comes after the cell was
    // fetched.
    EXPECT_EQ(card.releases(), std::vector<Uuid>{id});
}

TEST(QueryCardExplain, AFailureRemovesTheEarlierPlanAndReportsWhy) {
    const struct Case {
        const char* name;
        // Queues what the second explain meets. The id is the one its result carries, if a result
        // comes back at all.
        std::function<void(QueryCard&, const Uuid&)> script;
        // When this is empty, only the presence of an error is checked and not its code.
        std::string code;
        // A request that fails outright never returned a result id, so there is nothing to
        // release. In the other cases the box holds a result, even when it failed or holds no
        // plan.
        bool released;
    } cases[] = {
        {"the database refuses",
         [](QueryCard& card, const Uuid& id) {
             card.client->answer("query", queryExplainPage(id, std::nullopt,
                                                           ResultState{ResultState::Failed{APIError(
                                                               "query", "syntax error at or near \"selec\"")}}));
         },
         "query", true},
        {"the request fails", [](QueryCard& card, const Uuid&) { card.client->fail("query", FakeFailure::Busy); },
         "busy", false},
        {"the cell is no plan",
         [](QueryCard& card, const Uuid& id) { card.client->answer("query", queryExplainPage(id, "{\"rows\": 3}")); },
         "invalid", true},
        {"no row at all",
         [](QueryCard& card, const Uuid& id) {
             // A complete page without rows has no cell to read, which must end as an error and
             // not as an empty plan.
             ResultPage empty = queryExplainPage(id, std::nullopt);
             empty.rows.clear();
             card.client->answer("query", empty);
         },
         "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryCard card;
        // The first explain has to succeed, so that there is a plan to remove and an analyzed flag
        // to keep.
        card.client->answer("query", queryExplainPage(Uuid::random(), kQueryExplainScan));
        queryExplainRun(card);
        ASSERT_TRUE(card.model->explain().plan());
        ASSERT_TRUE(card.model->explain().analyzed());
        const Uuid id = Uuid::random();
        c.script(card, id);
        queryExplainRun(card);
        EXPECT_EQ(card.model->explain().plan(), std::nullopt);
        ASSERT_TRUE(card.model->explain().error());
        if (!c.code.empty()) {
            EXPECT_EQ(card.model->explain().error()->code, c.code);
        }
        EXPECT_FALSE(card.model->explain().running());
        EXPECT_TRUE(card.model->explain().analyzed());  // kept from the last plan
        const auto released = card.releases();
        // The first explain's result is in the list too, so the id is searched for instead of
        // comparing the whole list.
        EXPECT_EQ(std::find(released.begin(), released.end(), id) != released.end(), c.released);
        // The source the plan view reads follows the card.
        const ExplainTreeSource source = card.model->explain().source();
        EXPECT_EQ(source.plan, nullptr);
        // The addresses are compared: source() points into the error the model holds and makes no
        // copy, so a source must not be kept past the next change of that error.
        EXPECT_EQ(source.explainError, &*card.model->explain().error());
    }
}

TEST(QueryCardExplain, TheParametersOfTheLastRunAreReusedOnlyForExactlyTheSameText) {
    QueryCard card(DBAccess::ReadOnly, QStringLiteral("select * from orders where id = {{id}}"));
    auto running = card.model->runs().runStatement();
    card.drain();
    // The placeholder stops the run with a question. The query goes out only after runWithValues
    // has had the statement rendered.
    ASSERT_TRUE(card.model->runs().asking());
    const std::vector<std::optional<std::string>> params{std::string("7")};
    card.client->answer("renderSnippet", RenderedSQL{"select * from orders where id = $1", params});
    card.client->answer("query", queryPage(Uuid::random(), 0, 1, 1, queryComplete(1)));
    auto valued = card.model->runs().runWithValues(*card.model->runs().asking(), {{"id", "7"}});
    card.drain();
    ASSERT_TRUE(card.model->result().ran());

    // The rendered statement as it ran, then the same after an edit of one space.
    card.client->answerAlways("query", queryExplainPage(Uuid::random(), kQueryExplainScan));
    card.model->text().setSql(QStringLiteral("select * from orders where id = $1"));
    queryExplainRun(card);
    // The one added space makes the text differ from the statement that ran, so the value "7" may
    // no longer belong to its $1 and no parameters are sent.
    card.model->text().setSql(QStringLiteral("select * from orders where id =  $1"));
    queryExplainRun(card);
    const auto sent = card.queries();
    // The first query is the run itself, the other two are the explains.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].params, QueryCardModel::Params(params));
    EXPECT_EQ(sent[2].params, std::nullopt);
}

TEST(QueryCardExplain, APlaceholderQuestionForThePlanExplainsWithTheRenderedValues) {
    QueryCard card(DBAccess::Direct, QStringLiteral("update orders set status = {{status}}"));
    queryExplainRun(card);
    ASSERT_TRUE(card.model->runs().asking());
    // The flag travels with the question, so that runWithValues explains afterwards. Were it lost,
    // this direct connection would run the update.
    EXPECT_TRUE(card.model->runs().asking()->explain);
    EXPECT_EQ(card.client->callCount("query"), 0u);
    const std::vector<std::optional<std::string>> params{std::string("paid")};
    card.client->answer("renderSnippet", RenderedSQL{"update orders set status = $1", params});
    card.client->answer("query", queryExplainPage(Uuid::random(), kQueryExplainScan));
    auto valued = card.model->runs().runWithValues(*card.model->runs().asking(), {{"status", "paid"}});
    card.drain();
    const auto sent = card.queries();
    ASSERT_EQ(sent.size(), 1u);
    // The prefix is chosen for the rendered statement. It is an update, so analyze is left out,
    // and $1 gets its value from the parameters.
    EXPECT_EQ(sent[0].sql, "explain (format json) update orders set status = $1");
    EXPECT_EQ(sent[0].params, QueryCardModel::Params(params));
    EXPECT_EQ(sent[0].write, std::nullopt);
    ASSERT_TRUE(card.model->explain().plan());
    EXPECT_FALSE(card.model->explain().analyzed());
    EXPECT_EQ(card.model->result().ran(), std::nullopt);  // nothing ran
}

TEST(QueryCardExplain, ARunClearsThePlanAndAnExplainLeavesTheResultAlone) {
    QueryCard card(DBAccess::Preview, QStringLiteral("update orders set status = 'x'"));
    ResultPage preview = queryPage(Uuid::random(), 0, 0, 0, queryComplete(0, "UPDATE 3", 12));
    preview.columns.clear();
    // The preview expires 600 seconds after the card's own clock, which does not move here, so it
    // is still pending when the explain runs.
    const auto expires = std::chrono::duration_cast<std::chrono::milliseconds>(
        (card.clock.wallNow() + std::chrono::seconds(600)).time_since_epoch());
    preview.preview = WritePreview{Uuid::random(), true, 3, Timestamp::fromMillis(expires.count())};
    card.client->answer("query", preview);
    card.runStatement();
    ASSERT_TRUE(card.model->runs().pending());
    // Status line, pending write and state are copied before the explain, to be compared with what
    // the card shows after it.
    const QString status = card.model->statusLine();
    const auto pending = card.model->runs().pending();
    const auto state = card.model->result().state();

    card.client->answer("query", queryExplainPage(Uuid::random(), kQueryExplainScan));
    queryExplainRun(card);
    ASSERT_TRUE(card.model->explain().plan());
    EXPECT_EQ(card.model->statusLine(), status);
    EXPECT_EQ(card.model->runs().pending(), pending);
    EXPECT_EQ(card.model->result().state(), state);
    EXPECT_EQ(card.model->result().ranAs(), QueryCardModel::RanAs::Preview);

    // A new run replaces the result, and the plan of the earlier statement has to go with it.
    card.client->answer("query", queryPage(Uuid::random(), 0, 1, 1, queryComplete(1)));
    card.model->text().setSql(QStringLiteral("select 1"));
    card.runStatement();
    EXPECT_EQ(card.model->explain().plan(), std::nullopt);
    EXPECT_EQ(card.model->explain().error(), std::nullopt);
}

}  // namespace
}  // namespace tolvan::ui::testing

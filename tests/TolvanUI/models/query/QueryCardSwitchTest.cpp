/*
 * Drives a query card over a scripted client and checks what survives a change of connection: the
 * SQL text stays, while the result, a pending write preview, the plan and the grid's rows go.
 * Answers are queued on the client before the call that asks for them, and drain() then lets the
 * work finish, so the checks after it see the settled card. Staged edits put a question in
 * between, and the switch goes ahead only when that is answered with discard. The last test
 * appends SQL to the card's text and involves no switch.
 */
#include <gtest/gtest.h>

#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "tests/TolvanUI/models/query/QueryCardFixture.h"

namespace tolvan::ui::testing {
namespace {

constexpr const char* kQuerySwitchPlan =
    R"json([{"Plan": {"Node Type": "Seq Scan", "Total Cost": 1.5, "Plan Rows": 3}}])json";

// A complete three-row result of "orders" in the grid.
Uuid querySwitchResult(QueryCard& card) {
    // The id is made here and returned so that a test can look for exactly this result among the
    // card's releases.
    const Uuid id = Uuid::random();
    card.client->answer("query", queryPage(id, 0, 3, 3, queryComplete(3)));
    card.runStatement();
    return id;
}

TEST(QueryCardSwitch, TheSameConnectionChangesNothing) {
    QueryCard card;
    querySwitchResult(card);
    // Counting starts after the result has loaded, so the signals of that first run don't count.
    int signals = 0;
    QObject::connect(card.model.get(), &QueryCardModel::connectionChanged, [&signals] { ++signals; });
    QObject::connect(card.model.get(), &QueryCardModel::resultChanged, [&signals] { ++signals; });
    card.model->switchConnection("pg");
    card.drain();
    EXPECT_EQ(signals, 0);
    EXPECT_TRUE(card.releases().empty());
    EXPECT_EQ(card.model->pages().grid().rowCount(), 3);
}

TEST(QueryCardSwitch, ASwitchReleasesTheResultClearsItAndKeepsTheSQL) {
    QueryCard card(DBAccess::Preview, QStringLiteral("update orders set status = 'x'"));
    const Uuid id = Uuid::random();
    ResultPage preview = queryPage(id, 0, 0, 0, queryComplete(0, "UPDATE 3", 12));
    // An update returns no rows, so the page must carry no columns either.
    preview.columns.clear();
    // The expiry is taken from the card's own clock, 600 seconds ahead, so the preview is still
    // open when the switch comes.
    const auto expires = std::chrono::duration_cast<std::chrono::milliseconds>(
        (card.clock.wallNow() + std::chrono::seconds(600)).time_since_epoch());
    preview.preview = WritePreview{Uuid::random(), true, 3, Timestamp::fromMillis(expires.count())};
    card.client->answer("query", preview);
    card.runStatement();
    // Without a pending write here and a plan below, the checks for their absence after the switch
    // would pass and prove nothing.
    ASSERT_TRUE(card.model->runs().pending());
    ResultPage plan;
    plan.resultID = Uuid::random();
    plan.rows = {{std::string(kQuerySwitchPlan)}};
    plan.state = queryComplete(1);
    card.client->answer("query", plan);
    auto explaining = card.model->runs().explainStatement();
    card.drain();
    ASSERT_TRUE(card.model->explain().plan());
    // Both are read before the switch. Afterwards the identity must differ, even though the grid
    // is merely empty, and the generation must have grown.
    const std::int64_t identity = card.model->pages().grid().identity;
    const std::uint64_t generation = card.model->result().generation();

    card.model->switchConnection("other");
    card.drain();
    EXPECT_EQ(card.model->connection().id(), "other");
    EXPECT_EQ(card.model->detail().id, "other");
    EXPECT_NE(std::find(card.releases().begin(), card.releases().end(), id), card.releases().end());
    EXPECT_EQ(card.model->result().resultID(), std::nullopt);
    EXPECT_EQ(card.model->runs().pending(), std::nullopt);
    EXPECT_FALSE(card.model->runs().canApply());
    EXPECT_EQ(card.model->pages().grid().rowCount(), 0);
    EXPECT_TRUE(card.model->pages().grid().columns.empty());
    EXPECT_NE(card.model->pages().grid().identity, identity);
    EXPECT_EQ(card.model->result().state(), std::nullopt);
    EXPECT_EQ(card.model->result().ran(), std::nullopt);
    EXPECT_EQ(card.model->explain().plan(), std::nullopt);
    EXPECT_EQ(card.model->result().bufferedRows(), 0);
    EXPECT_GT(card.model->result().generation(), generation);
    EXPECT_EQ(card.model->text().sql(), QStringLiteral("update orders set status = 'x'"));
}

TEST(QueryCardSwitch, AnswersOfTheOldConnectionArrivingLateAreReleasedAndDropped) {
    QueryCard card;
    const Uuid run = Uuid::random();
    const Uuid explained = Uuid::random();
    // Answers go out in the order queued: the run takes the three rows, the explain takes the
    // plan.
    card.client->answer("query", queryPage(run, 0, 3, 3, queryComplete(3)));
    ResultPage plan;
    plan.resultID = explained;
    plan.rows = {{std::string(kQuerySwitchPlan)}};
    plan.state = queryComplete(1);
    card.client->answer("query", plan);
    // Holds back both coming "query" calls, so the run and the explain are still in flight when
    // the connection changes.
    card.client->deferNext("query", 2);
    auto running = card.model->runs().runStatement();
    auto explaining = card.model->runs().explainStatement();
    card.drain();
    EXPECT_TRUE(card.model->result().starting());
    EXPECT_TRUE(card.model->explain().running());

    card.model->switchConnection("other");
    // No drain comes before these two checks: the switch itself must end both busy states, not the
    // late answers.
    EXPECT_FALSE(card.model->result().starting());
    EXPECT_FALSE(card.model->explain().running());
    // Now the old answers arrive. The card must show nothing of them, yet still release both
    // result ids.
    card.client->releaseAll();
    card.drain();
    EXPECT_EQ(card.model->pages().grid().rowCount(), 0);
    EXPECT_EQ(card.model->result().resultID(), std::nullopt);
    EXPECT_EQ(card.model->explain().plan(), std::nullopt);
    const auto released = card.releases();
    EXPECT_NE(std::find(released.begin(), released.end(), run), released.end());
    EXPECT_NE(std::find(released.begin(), released.end(), explained), released.end());
}

TEST(QueryCardSwitch, StagedEditsAreAskedAboutFirstAndTheSwitchFollowsTheAnswer) {
    // Each answer gets a fresh card, since discarding ends the state that cancelling has to
    // preserve.
    for (const bool discard : {false, true}) {
        SCOPED_TRACE(discard ? "discard" : "cancel");
        QueryCard card(DBAccess::Direct);
        const Uuid id = querySwitchResult(card);
        ASSERT_TRUE(card.model->editor().setCell(0, 1, CellEdit::value("paid"), std::string("new")));
        card.model->switchConnection("other");
        card.drain();
        // The switch only raises a question at this point; the checks below it would mean little
        // if none were open.
        ASSERT_TRUE(card.model->editor().asking());
        EXPECT_EQ(card.model->editor().asking()->what, QStringLiteral("switching the connection"));
        // Nothing of the card changed while the question waits.
        EXPECT_EQ(card.model->connection().id(), "pg");
        EXPECT_EQ(card.model->result().resultID(), std::optional(id));
        EXPECT_TRUE(card.releases().empty());
        EXPECT_TRUE(card.model->hasStagedEdits());

        // Taken while the question is open, because an answer has to name the question it belongs
        // to.
        const QUuid presented = card.model->editor().asking()->id;
        if (discard) {
            auto answering = card.model->editor().answerDiscard(presented);
            card.drain();
            EXPECT_EQ(card.model->connection().id(), "other");
            EXPECT_EQ(card.model->result().state(), std::nullopt);
            EXPECT_EQ(card.model->pages().grid().rowCount(), 0);
            // Compares the whole list: the old result is released once and nothing else is.
            EXPECT_EQ(card.releases(), std::vector<Uuid>{id});
            EXPECT_FALSE(card.model->hasStagedEdits());
            EXPECT_FALSE(card.model->editor().canEdit());
        } else {
            card.model->editor().answerCancel(presented);
            card.drain();
            EXPECT_EQ(card.model->connection().id(), "pg");
            EXPECT_EQ(card.model->pages().grid().rowCount(), 3);
            // Cancelling leaves the edit staged, so a later attempt to switch has something to ask
            // about again.
            EXPECT_TRUE(card.model->hasStagedEdits());
        }
        EXPECT_EQ(card.model->text().sql(), QStringLiteral("select * from orders"));
    }
}

TEST(QueryCardSwitch, AppendedStatementsFollowTheTextWithTheCaretAfterThem) {
    // The existing text loses its trailing whitespace and gains a semicolon only if it lacks one;
    // a blank line and the trimmed addition follow. So "select 1;\n" plus "  select 2\n" gives
    // "select 1;\n\nselect 2". Blank text contributes nothing, not even a separator.
    const struct Case {
        const char* name;
        const char* sql;
        const char* added;
        const char* result;
    } cases[] = {
        {"after a statement", "select 1", "select 2", "select 1;\n\nselect 2"},
        {"after a semicolon", "select 1;\n", "  select 2\n", "select 1;\n\nselect 2"},
        {"into blank text", " \n\t", "\nselect 2 ", "select 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryCard card(DBAccess::ReadOnly, QString::fromUtf8(c.sql));
        card.model->text().appendStatement(QString::fromUtf8(c.added));
        EXPECT_EQ(card.model->text().sql(), QString::fromUtf8(c.result));
        // Measured on the QString, as selections count its characters and not UTF-8 bytes. For the
        // first case that is 9 + 2 + 8 = 19, so the caret is the empty range {19, 0}.
        const std::size_t end = QString::fromUtf8(c.result).size();
        EXPECT_EQ(card.model->text().selection(), (SQLRange{end, 0}));
        ASSERT_TRUE(card.model->text().selectRequest());
        // Request ids start at 1 on a new card, and each case builds its own.
        EXPECT_EQ(card.model->text().selectRequest()->id, 1);
        EXPECT_EQ(card.model->text().selectRequest()->range, (SQLRange{end, 0}));
        // Appended SQL never ran.
        EXPECT_TRUE(card.model->closeWarning());
    }
    QueryCard card(DBAccess::ReadOnly, QStringLiteral("select 1"));
    card.model->text().appendStatement(QStringLiteral("select 2"));
    card.model->text().appendStatement(QStringLiteral("select 3"));
    // A second append raises the id to 2, which tells the two requests apart. The caret sits
    // behind the last character, and that still counts as being in "select 3".
    EXPECT_EQ(card.model->text().selectRequest()->id, 2);
    EXPECT_EQ(card.model->text().statementUnderCursor(), std::optional(QStringLiteral("select 3")));
}

}  // namespace
}  // namespace tolvan::ui::testing

/*
 * Checks what a query card shows and keeps besides its rows: title, stored body, close warning,
 * the statement a run would send, the status line and the short note after a save. The SQL text is
 * compared with the text last opened, applied or run, and that decides the warning on closing. The
 * teardown tests hold a run at the client so that its first page arrives after the card has
 * closed. The status line is tested mainly without a card, from a table of inputs.
 */
#include "TolvanUI/models/query/QueryCardModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/query/QueryStatusLine.h"
#include "tests/TolvanUI/models/query/QueryCardFixture.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

TEST(QueryCardModel, TitleComesFromTheFirstNonEmptyLineAndTheBodyKeepsOnlyConnectionAndSQL) {
    const struct Case {
        const char* name;
        QString sql;
        QString title;
    } cases[] = {
        {"empty", QString(), QStringLiteral("New Query")},
        {"blank lines first", QStringLiteral("\n\n  select id\nfrom orders"), QStringLiteral("select id")},
        {"long line", QString(80, QLatin1Char('x')), QString(60, QLatin1Char('x')) + QStringLiteral("\u2026")},
    };
    // The title skips blank lines, trims the one it takes and stops before the next line break. 80
    // characters are cut to 60 plus an ellipsis.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryCard card(DBAccess::ReadOnly, c.sql);
        EXPECT_EQ(card.model->title(), c.title);
        EXPECT_EQ(card.model->detail(), (CardDetail{CardDetail::Kind::Connection, "pg"}));
        const CardBody body = card.model->body();
        ASSERT_NE(body.as<CardBody::Sql>(), nullptr);
        EXPECT_EQ(*body.as<CardBody::Sql>(), (CardBody::Sql{"pg", c.sql.toStdString(), std::nullopt}));
    }
    // Rows are never stored, even after a run.
    QueryCard card;
    card.client->answer("query", queryPage(Uuid::random(), 0, 3, 3, queryComplete(3)));
    card.runStatement();
    EXPECT_EQ(card.model->body().as<CardBody::Sql>()->result, std::nullopt);
}

TEST(QueryCardModel, TheCloseWarningNamesStagedEditsThenSQLThatNeverRan) {
    QueryCard card(DBAccess::Direct, QStringLiteral("select * from orders"));
    EXPECT_EQ(card.model->closeWarning(), std::nullopt);  // opened with SQL, unedited

    const struct Case {
        const char* name;
        QString sql;
        bool warns;
    } cases[] = {
        {"edited, never ran", QStringLiteral("select id from orders"), true},
        {"only white space differs", QStringLiteral("\n  select * from orders  \n"), false},
        {"blank", QStringLiteral("   "), false},
    };
    // The cases share one card that has not run yet, so each text is compared with the SQL the
    // card was opened with. White space at both ends does not count, and a blank text has nothing
    // to lose.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        card.model->text().setSql(c.sql);
        const auto warning = card.model->closeWarning();
        EXPECT_EQ(warning.has_value(), c.warns);
        if (warning) {
            EXPECT_EQ(warning->text, QStringLiteral("SQL that never ran"));
        }
    }

    // A failed request leaves the text unrun; a successful run makes it ran.
    card.model->text().setSql(QStringLiteral("select id from orders"));
    // The failure is used up by one request, so the second run gets the answer queued after it.
    card.client->fail("query", FakeFailure::Busy);
    card.runStatement();
    EXPECT_EQ(card.model->closeWarning()->text, QStringLiteral("SQL that never ran"));
    card.client->answer("query", queryPage(Uuid::random(), 0, 2, 2, queryComplete(2)));
    card.runStatement();
    EXPECT_EQ(card.model->closeWarning(), std::nullopt);

    // Staged grid edits come first.
    ASSERT_TRUE(card.model->editor().canEdit());
    // This text never ran either, so both warnings apply at this point and the order between them
    // is what is tested.
    card.model->text().setSql(QStringLiteral("select 1"));
    // Column 1 is status, and "new" is the value it holds on the scripted page. Staging the same
    // column in row 1 further down adds a second change.
    ASSERT_TRUE(card.model->editor().setCell(0, 1, CellEdit::value("paid"), std::string("new")));
    EXPECT_EQ(card.model->closeWarning()->text, QStringLiteral("1 change in the grid, not saved"));
    ASSERT_TRUE(card.model->editor().setCell(1, 1, CellEdit::value("paid"), std::string("new")));
    EXPECT_EQ(card.model->closeWarning()->text, QStringLiteral("2 changes in the grid, not saved"));
}

TEST(QueryCardModel, ApplyTakesOnlyASQLBodyOfTheSameConnection) {
    QueryCard card(DBAccess::ReadOnly, QStringLiteral("select 1"));
    card.model->text().setSql(QStringLiteral("select 2"));
    // One body is refused for its connection, the other for its kind. A refusal must leave the
    // text as it was, at select 2.
    CardBody other;
    other.value = CardBody::Sql{"mysql", "select 3", std::nullopt};
    CardBody note;
    note.value = CardBody::Note{"select 4"};
    EXPECT_FALSE(card.model->apply(other));
    EXPECT_FALSE(card.model->apply(note));
    EXPECT_EQ(card.model->text().sql(), QStringLiteral("select 2"));

    CardBody same;
    same.value = CardBody::Sql{"pg", "select 5", std::nullopt};
    QSignalSpy changed(card.model.get(), &CardModel::changed);
    EXPECT_TRUE(card.model->apply(same));
    EXPECT_EQ(card.model->text().sql(), QStringLiteral("select 5"));
    // Applied SQL becomes the ran text too, in place of the opening select 1, so closing the card
    // gives no warning.
    EXPECT_EQ(card.model->text().ranText(), QStringLiteral("select 5"));
    EXPECT_EQ(card.model->closeWarning(), std::nullopt);
    EXPECT_GE(changed.count(), 1);
}

TEST(QueryCardModel, TheStatementUnderTheCaretFollowsTheCaretAndTheSelection) {
    QueryCard card(DBAccess::ReadOnly, QStringLiteral(";\nselect 1;\n;\nselect 2;"));
    const struct Case {
        const char* name;
        SQLRange selection;
        std::optional<QString> statement;
    } cases[] = {
        {"blank before any statement", {0, 0}, std::nullopt},
        {"first statement", {5, 0}, QStringLiteral("select 1")},
        {"blank after it", {12, 0}, QStringLiteral("select 1")},
        {"second statement", {16, 0}, QStringLiteral("select 2")},
        {"a selection is run as selected", {2, 6}, QStringLiteral("select")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the text above, select 1 fills offsets 2 to 9, a lone semicolon is at 12 and select 2
        // starts at 14. At 12 the caret falls back to the statement before it; at 0 there is none.
        // A selection, here 6 characters from 2, is taken exactly, even inside a statement.
        card.model->text().setSelection(c.selection);
        EXPECT_EQ(card.model->text().statementUnderCursor(), c.statement);
    }
    // No statement there: nothing is sent.
    card.caretAt(0);
    card.runStatement();
    EXPECT_EQ(card.client->callCount("query"), 0u);
    EXPECT_EQ(card.model->result().state(), std::nullopt);
}

TEST(QueryCardModel, TeardownReleasesTheResultAndAFirstPageArrivingLaterIsReleasedToo) {
    QueryCard card;
    const Uuid first = Uuid::random();
    card.client->answer("query", queryPage(first, 0, 3, 3, queryComplete(3)));
    card.runStatement();
    ASSERT_EQ(card.model->result().resultID(), first);

    // A second run is still on its way when the card closes.
    const Uuid late = Uuid::random();
    card.client->answer("query", queryPage(late, 0, 3, 3, queryComplete(3)));
    card.client->deferNext("query");
    auto running = card.model->runs().runStatement();
    card.drain();
    EXPECT_EQ(card.releases(), std::vector<Uuid>{first});  // the run released the first result

    card.model->teardown();
    card.drain();
    EXPECT_EQ(card.model->result().resultID(), std::nullopt);
    // The card is closed, yet the page that arrives now names a result the box holds. Without a
    // release by that id nothing on this side would give it back.
    ASSERT_TRUE(card.client->release("query"));
    card.drain();
    EXPECT_EQ(card.releases(), (std::vector<Uuid>{first, late}));
    EXPECT_EQ(card.model->result().resultID(), std::nullopt);
    EXPECT_EQ(card.ran.size(), 1u);  // the late page was never taken
}

TEST(QueryCardModel, AFirstPageArrivingAfterTheCardIsGoneIsStillReleased) {
    QueryCard card;
    const Uuid late = Uuid::random();
    card.client->answer("query", queryPage(late, 0, 1, 1, queryComplete(1)));
    card.client->deferNext("query");
    auto running = card.model->runs().runStatement();
    card.drain();
    card.model->teardown();
    // With the model destroyed, giving the late result back has to work without it. The client and
    // the clock live on in the fixture.
    card.model.reset();
    ASSERT_TRUE(card.client->release("query"));
    card.drain();
    EXPECT_EQ(card.releases(), std::vector<Uuid>{late});
}

TEST(QueryCardModel, StatusLineTexts) {
    TailPage tail;
    tail.rows.resize(500);
    tail.totalRows = 1234567;
    tail.durationMs = 950;
    const ResultState running = queryRunning();
    const ResultState capped = queryComplete(100000, "SELECT 100000", 820, true);
    const ResultState small = queryComplete(42, "SELECT 42", 12);
    // No rows are returned here. The 3 in the texts is read from the tag, and so is the verb:
    // "Would update 3 rows" or "3 rows updated".
    const ResultState updated = queryComplete(0, "UPDATE 3", 12);
    const ResultState one = queryComplete(1, "SELECT 1", 3);
    const ResultState updatedOne = queryComplete(1, "UPDATE 1", 4);
    const ResultState failed{ResultState::Failed{APIError("database", "relation \"x\" does not exist")}};
    // Stopped by the box's 100 MiB cap of one result, short of the row cap asked for.
    const ResultState byteCapped{ResultState::Complete{730565, true, 9100, "", 104857600}};
    // The tag "cancelled" picks its own wording. The state is truncated as well, and by that alone
    // it would read like the capped one: first 120 rows, stopped here.
    const ResultState cancelled = queryComplete(120, "cancelled", 1512, true);
    const struct Case {
        const char* name;
        // In order: the tail if one is shown, the state, the buffered row count, whether the run
        // was a preview, whether there are rows to show, and the run shortcut. A tail wins over
        // the state. The buffered count matters while running: 1500 gives "1,500 rows so far".
        QueryStatusLine::Inputs in;
        QString text;
    } cases[] = {
        {"before any run",
         {nullptr, nullptr, 0, false, false, QStringLiteral("Ctrl+Enter")},
         QStringLiteral("Press Ctrl+Enter to run.")},
        {"tail", {&tail, &small, 0, false, true, {}}, QStringLiteral("Last 500 of 1,234,567 rows · 950 ms")},
        {"running", {nullptr, &running, 1500, false, true, {}}, QStringLiteral("Running · 1,500 rows so far")},
        {"failed", {nullptr, &failed, 0, false, false, {}}, QStringLiteral("Relation \"x\" does not exist.")},
        {"capped",
         {nullptr, &capped, 0, false, true, {}},
         QStringLiteral("First 100,000 rows, stopped here · 820 ms · SELECT 100000")},
        {"stopped by the result's memory limit",
         {nullptr, &byteCapped, 0, false, true, {}},
         QStringLiteral("First 730,565 rows, stopped at the box's 100 MiB memory limit · 9100 ms")},
        {"small", {nullptr, &small, 0, false, true, {}}, QStringLiteral("42 rows · 12 ms · SELECT 42")},
        {"preview",
         {nullptr, &updated, 0, true, false, {}},
         QStringLiteral("Would update 3 rows · rolled back · previewed in 12 ms")},
        {"write", {nullptr, &updated, 0, false, false, {}}, QStringLiteral("3 rows updated · 12 ms")},
        {"one row", {nullptr, &one, 0, false, true, {}}, QStringLiteral("1 row · 3 ms · SELECT 1")},
        {"one row running", {nullptr, &running, 1, false, true, {}}, QStringLiteral("Running · 1 row so far")},
        // A cancel is said as one, with the time the run took until then,
        // not summarised as a command the box ran.
        {"cancelled preview",
         {nullptr, &cancelled, 0, true, false, {}},
         QStringLiteral("Preview cancelled · rolled back · after 1512 ms")},
        {"cancelled preview with rows",
         {nullptr, &cancelled, 0, true, true, {}},
         QStringLiteral("Preview cancelled · 120 rows shown · rolled back · after 1512 ms")},
        {"cancelled read",
         {nullptr, &cancelled, 0, false, true, {}},
         QStringLiteral("Cancelled · 120 rows · after 1512 ms")},
        {"one row previewed",
         {nullptr, &updatedOne, 0, true, true, {}},
         QStringLiteral("Would update 1 row · 1 row shown · rolled back · previewed in 4 ms")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row counts are grouped by thousands while milliseconds are not: 1,234,567 rows but 9100
        // ms. A count of 1 gives "row", not "rows".
        EXPECT_EQ(QueryStatusLine::text(c.in), c.text);
    }
    QueryCard card;
    EXPECT_EQ(card.model->statusLine(), QStringLiteral("Press Ctrl+Enter to run."));
}

TEST(QueryCardModel, AGridSaveShowsItsNoteForFiveSecondsUnlessANewerOneReplacedIt) {
    QueryCard card;
    GridWritten written;
    // Two changes, one of them a new row known only as typed, which is what adds the advice to run
    // again to the note.
    written.changes = 2;
    written.inserted = {{std::string("9"), std::string("new")}};
    written.asTyped = 1;
    card.model->savedNote(written);
    EXPECT_EQ(card.model->copyNote().text(),
              QStringLiteral("Saved 2 changes · new rows as typed, run again for what the database filled in"));
    EXPECT_EQ(card.model->pages().grid().rowCount(), 1);  // the new row is shown as typed

    card.clock.advance(std::chrono::seconds(3));
    card.model->copyNote().show(QStringLiteral("Copied 3 rows"));
    // This reaches 5 seconds after the save, when its note would end. The note shown at 3 seconds
    // has taken its place and must survive.
    card.clock.advance(std::chrono::seconds(2));
    card.drain();
    EXPECT_EQ(card.model->copyNote().text(), QStringLiteral("Copied 3 rows"));  // the first note's task left it
    // 8 seconds in all, 5 after the newer note was shown, so that one ends now.
    card.clock.advance(std::chrono::seconds(3));
    card.drain();
    EXPECT_EQ(card.model->copyNote().text(), std::nullopt);
}

TEST(QueryCardModel, ACardWhoseCallbacksWereNeverSetRunsReadOnlyUnderPostgres) {
    // Built without the fixture, whose constructor sets the access, schema and onRan callbacks.
    // The client and the clock are declared first so that they outlive the model.
    tolvan::testing::FakeClientPtr client;
    ManualClock clock;
    QueryCardModel model(TestClientExecutor::calls(client, clock), clock, "pg", QStringLiteral("update t set a = 1"));
    EXPECT_EQ(model.connection().access(), DBAccess::ReadOnly);
    EXPECT_EQ(model.connection().dialect().family, SQLDialect::Family::Postgres);
    auto running = model.runs().runStatement();
    ManualClock::drain();
    ASSERT_EQ(client->callCount("query"), 1u);
    // The text is an update, but read-only access is the default, so the request goes out with no
    // write attached.
    EXPECT_EQ(client->calls("query")[0].args.at(1).get<QueryRequest>().write, std::nullopt);
    EXPECT_EQ(model.result().ranAs(), QueryCardModel::RanAs::Read);
}

}  // namespace
}  // namespace tolvan::ui::testing

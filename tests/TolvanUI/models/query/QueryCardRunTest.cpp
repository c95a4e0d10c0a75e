/*
 * Tests what a query card sends when a statement runs and what it shows once the answer comes.
 * Answers are queued on the fake client before the run; the tests then compare the recorded
 * `query` calls with the state of the model. A preview that wrote leaves a pending entry, which a
 * second run of the same statement applies by its id. Other tests put something in the way of a
 * plain run: placeholders to fill in, staged edits to discard, a newer run, a failure or a
 * cancelled request.
 */
#include <gtest/gtest.h>

#include "TolvanCore/db/library/RenderSnippetRequest.h"
#include "TolvanCore/db/library/RenderedSQL.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "tests/TolvanUI/models/query/QueryCardFixture.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;
using RanAs = QueryCardModel::RanAs;

// The expiry is a point in wall time taken from the card's clock, so a test makes a preview expire
// by advancing that clock.
Timestamp queryRunWallMs(const ManualClock& clock, std::chrono::seconds later) {
    return Timestamp::fromMillis(
        std::chrono::duration_cast<std::chrono::milliseconds>((clock.wallNow() + later).time_since_epoch()).count());
}

// A complete "UPDATE 3" page carrying a preview that wrote, kept for 600 s.
ResultPage queryRunPreviewPage(const QueryCard& card, const Uuid& previewId, bool wrote = true) {
    ResultPage page = queryPage(Uuid::random(), 0, 0, 0, queryComplete(0, "UPDATE 3", 12));
    // The page stands for a statement that returns no rows, so it has no columns either.
    page.columns.clear();
    page.preview = WritePreview{previewId, wrote, 3, queryRunWallMs(card.clock, std::chrono::seconds(600))};
    return page;
}

TEST(QueryCardRun, TheWriteSentAndRanAsFollowTheAccessAndTheReadFlag) {
    const Uuid previewId = Uuid::random();
    // `write` is what the caller asks for and `sent` what the request must carry. No value means a
    // plain read, an empty `WriteRun` a write without a preview behind it, and one with an id the
    // apply of that preview. For example, direct access with an empty `WriteRun` sends it on, but
    // with `asRead` set the request carries none and the run counts as a read.
    const struct Case {
        const char* name;
        DBAccess access;
        std::optional<WriteRun> write;
        bool asRead;
        std::optional<WriteRun> sent;
        RanAs ranAs;
    } cases[] = {
        {"read-only never writes", DBAccess::ReadOnly, WriteRun{}, false, std::nullopt, RanAs::Read},
        {"preview first previews", DBAccess::Preview, WriteRun{}, false, WriteRun{}, RanAs::Preview},
        {"an apply writes", DBAccess::Preview, WriteRun{previewId}, false, WriteRun{previewId}, RanAs::Write},
        {"direct writes", DBAccess::Direct, WriteRun{}, false, WriteRun{}, RanAs::Write},
        {"a re-run only reads", DBAccess::Direct, WriteRun{}, true, std::nullopt, RanAs::Read},
        {"no write asked", DBAccess::Preview, std::nullopt, false, std::nullopt, RanAs::Read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryCard card(c.access);
        // All cases get the same one-row answer, so a difference in `ranAs` comes from the access,
        // the write asked for and the read flag.
        card.client->answer("query", queryPage(Uuid::random(), 0, 1, 1, queryComplete(1)));
        card.run("update orders set status = 'x'", c.write, c.asRead);
        const auto sent = card.queries();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].write, c.sent);
        EXPECT_EQ(sent[0].limit, std::nullopt);
        EXPECT_EQ(card.model->result().ranAs(), c.ranAs);
    }
}

TEST(QueryCardRun, APreviewIsAppliedBySecondRunOfTheSameStatementWithThePreviewsId) {
    QueryCard card(DBAccess::Preview, QStringLiteral("update orders set status = 'paid' where id < 4"));
    const Uuid previewId = Uuid::random();
    card.client->answer("query", queryRunPreviewPage(card, previewId));
    card.runStatement();
    EXPECT_EQ(card.model->result().ranAs(), RanAs::Preview);
    EXPECT_EQ(card.model->statusLine(), QStringLiteral("Would update 3 rows · rolled back · previewed in 12 ms"));
    // The pending entry keeps the command tag and the source text; the source is what a later run
    // is matched against.
    ASSERT_TRUE(card.model->runs().pending());
    EXPECT_EQ(card.model->runs().pending()->tag, "UPDATE 3");
    EXPECT_EQ(card.model->runs().pending()->source, std::string("update orders set status = 'paid' where id < 4"));
    // Previews leave the grid read-only.
    EXPECT_FALSE(card.model->editor().canEdit());

    card.model->text().setSql(QStringLiteral("  update orders set status = 'paid' where id < 4\n"));
    EXPECT_TRUE(card.model->runs().canApply());  // white space at the ends does not count
    // The answer to the apply carries a tag and a time but no preview, as the change is now made.
    ResultPage applied = queryPage(Uuid::random(), 0, 0, 0, queryComplete(0, "UPDATE 3", 9));
    applied.columns.clear();
    card.client->answer("query", applied);
    card.runStatement();
    const auto sent = card.queries();
    ASSERT_EQ(sent.size(), 2u);
    // The SQL sent is the previewed text, without the white space typed around it since.
    EXPECT_EQ(sent[1].sql, sent[0].sql);
    EXPECT_EQ(sent[1].write, WriteRun{previewId});
    // The apply goes out without a row cap.
    EXPECT_EQ(sent[1].maxRows, std::nullopt);
    EXPECT_EQ(card.model->result().ranAs(), RanAs::Write);
    // Applying uses the preview up, so another run of the statement could not apply it a second
    // time.
    EXPECT_EQ(card.model->runs().pending(), std::nullopt);
    EXPECT_FALSE(card.model->runs().canApply());
    EXPECT_EQ(card.model->statusLine(), QStringLiteral("3 rows updated · 9 ms"));
}

TEST(QueryCardRun, APreviewThatWroteNothingIsShownAsARead) {
    QueryCard card(DBAccess::Preview, QStringLiteral("select * from orders"));
    ResultPage page = queryPage(Uuid::random(), 0, 3, 3503, queryComplete(3503, "SELECT 3503", 26));
    // `wrote` is false and the tag is a SELECT, so the run counts as a read although it was sent
    // as a write under preview access.
    page.preview = WritePreview{Uuid::random(), false, 3503, queryRunWallMs(card.clock, std::chrono::seconds(600))};
    card.client->answer("query", page);
    card.runStatement();
    ASSERT_EQ(card.queries().size(), 1u);
    EXPECT_EQ(card.queries()[0].write, WriteRun{});  // the box decided whether it writes
    EXPECT_EQ(card.model->result().ranAs(), RanAs::Read);
    EXPECT_EQ(card.model->runs().pending(), std::nullopt);
    EXPECT_FALSE(card.model->runs().canApply());
    EXPECT_EQ(card.model->statusLine(), QStringLiteral("3,503 rows · 26 ms · SELECT 3503"));

    // A read stopped at the cap may come without a command tag (PostgreSQL
    // sends it after the last row): its words say it read.
    ResultPage capped = queryPage(Uuid::random(), 0, 3, 10, queryComplete(10, "", 4, true));
    capped.preview = WritePreview{Uuid::random(), false, 0, queryRunWallMs(card.clock, std::chrono::seconds(600))};
    card.client->answer("query", capped);
    card.runStatement();
    EXPECT_EQ(card.model->result().ranAs(), RanAs::Read);
    EXPECT_EQ(card.model->runs().pending(), std::nullopt);
    EXPECT_TRUE(card.model->result().readsAgain());

    // A write that changed no rows stays a preview, with nothing to apply.
    card.model->text().setSql(QStringLiteral("update orders set status = 'x' where false"));
    // The page still has the tag "UPDATE 3", with `wrote` false. The statement therefore counts as
    // a preview and stays pending, while `canApply` goes by `wrote` and refuses it.
    card.client->answer("query", queryRunPreviewPage(card, Uuid::random(), false));
    card.runStatement();
    EXPECT_EQ(card.model->result().ranAs(), RanAs::Preview);
    ASSERT_TRUE(card.model->runs().pending());
    EXPECT_FALSE(card.model->runs().canApply());
}

TEST(QueryCardRun, CanApplyOnlyForAWritingUnexpiredPreviewOfTheStatementUnderTheCaret) {
    // Each case previews the same statement, lets `then` change one thing, and checks whether the
    // preview can still be applied. The expiry case advances 601 s, one second past the 600 s the
    // preview is kept.
    const struct Case {
        const char* name;
        bool wrote;
        std::function<void(QueryCard&)> then;
        bool canApply;
    } cases[] = {
        {"as previewed", true, [](QueryCard&) {}, true},
        {"a preview that wrote nothing", false, [](QueryCard&) {}, false},
        {"expired", true, [](QueryCard& c) { c.clock.advance(std::chrono::seconds(601)); }, false},
        {"statement edited", true,
         [](QueryCard& c) { c.model->text().setSql(QStringLiteral("delete from orders where id = 1")); }, false},
        {"caret on another statement", true,
         [](QueryCard& c) {
             c.model->text().setSql(QStringLiteral("delete from orders;\nselect 1"));
             // The first statement takes offsets 0 to 18 with its semicolon and "select" starts at
             // 20, so 22 is inside the second one. The previewed text is still in the editor; only
             // the caret has left it.
             c.caretAt(22);
         },
         false},
        {"access changed", true, [](QueryCard& c) { c.model->accessChanged(DBAccess::Direct); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryCard card(DBAccess::Preview, QStringLiteral("delete from orders"));
        card.client->answer("query", queryRunPreviewPage(card, Uuid::random(), c.wrote));
        card.runStatement();
        c.then(card);
        EXPECT_EQ(card.model->runs().canApply(), c.canApply);
        // Whatever cannot be applied is previewed again instead.
        card.client->answer("query", queryRunPreviewPage(card, Uuid::random()));
        card.runStatement();
        const auto sent = card.queries();
        ASSERT_EQ(sent.size(), 2u);
        // The second request names a preview to apply only in the case where `canApply` was true,
        // so the button state and the request sent agree.
        EXPECT_EQ(sent[1].write.has_value() && sent[1].write->apply.has_value(), c.canApply);
    }
}

TEST(QueryCardRun, PlaceholdersAreAskedOnceEachThenRenderedOnTheBoxAndSentAsParameters) {
    QueryCard card(DBAccess::Preview,
                   QStringLiteral("update orders set status = {{status}} where id = {{id}} or parent = {{id}}"));
    // The render request needs the database kind, which is checked below; here the card learns it
    // from this function.
    card.model->connection().setKindOf([](const std::string&) { return std::optional(DBKind::postgres()); });
    card.runStatement();
    EXPECT_EQ(card.client->callCount("query"), 0u);
    ASSERT_TRUE(card.model->runs().asking());
    // A copy, because the card drops its question once the run with values starts, and the checks
    // below still need the asked SQL.
    const PlaceholderAsk asked = *card.model->runs().asking();
    // Names come in the order they first appear, and `id` is listed once although the statement
    // uses it twice.
    EXPECT_EQ(asked.names, (std::vector<std::string>{"status", "id"}));
    EXPECT_FALSE(asked.explain);

    // An older question's Cancel leaves a newer one alone.
    card.model->runs().dropAsking(Uuid::random());
    EXPECT_TRUE(card.model->runs().asking());

    // The order follows the numbered parameters: "paid" is $1 and "7" is $2, which the rendered
    // SQL uses in two places.
    const std::vector<std::optional<std::string>> params{std::string("paid"), std::string("7")};
    card.client->answer("renderSnippet",
                        RenderedSQL{"update orders set status = $1 where id = $2 or parent = $2", params});
    card.client->answer("query", queryRunPreviewPage(card, Uuid::random()));
    auto running = card.model->runs().runWithValues(asked, {{"status", "paid"}, {"id", "7"}});
    card.drain();
    EXPECT_EQ(card.model->runs().asking(), std::nullopt);
    const auto rendered = card.client->calls("renderSnippet");
    ASSERT_EQ(rendered.size(), 1u);
    const auto request = rendered[0].args.at(0).get<RenderSnippetRequest>();
    // The box gets the SQL with its placeholders and the values beside it, so the values are not
    // put into the text on this side.
    EXPECT_EQ(request.sql, asked.sql);
    EXPECT_EQ(request.values, (std::map<std::string, std::string>{{"status", "paid"}, {"id", "7"}}));
    EXPECT_EQ(request.kind, DBKind::postgres());
    auto sent = card.queries();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sql, "update orders set status = $1 where id = $2 or parent = $2");
    EXPECT_EQ(sent[0].params, params);

    // The typed statement, placeholders and all, applies the rendered SQL.
    ASSERT_TRUE(card.model->runs().canApply());
    card.client->answer("query", queryPage(Uuid::random(), 0, 0, 0, queryComplete(0, "UPDATE 3")));
    // The editor still holds the placeholders, yet no values are asked for again: the second
    // request repeats the SQL and parameters of the preview.
    card.runStatement();
    sent = card.queries();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].sql, sent[0].sql);
    EXPECT_EQ(sent[1].params, params);
    ASSERT_TRUE(sent[1].write && sent[1].write->apply);

    // An empty parameter list goes out as none; a failed render sets the error.
    card.model->text().setSql(QStringLiteral("select * from {{table:ident}}"));
    card.runStatement();
    card.client->answer("renderSnippet", RenderedSQL{"select * from \"orders\"", {}});
    card.client->answer("query", queryPage(Uuid::random(), 0, 1, 1, queryComplete(1)));
    // `runStatement` has to come first, since it raises the question dereferenced here. The value
    // is given under `table`, the part of the placeholder before the colon.
    auto again = card.model->runs().runWithValues(*card.model->runs().asking(), {{"table", "orders"}});
    card.drain();
    EXPECT_EQ(card.queries().back().params, std::nullopt);
    card.runStatement();
    card.client->fail("renderSnippet", APIError("invalid", "No value for table."));
    auto failing = card.model->runs().runWithValues(*card.model->runs().asking(), {});
    card.drain();
    EXPECT_EQ(card.model->result().error(), APIError("invalid", "No value for table."));
    // The three are the preview, its apply and the select. A failed render stops the run before
    // any query is sent.
    EXPECT_EQ(card.queries().size(), 3u);
}

TEST(QueryCardRun, ARunOverStagedEditsAsksFirstAndRunsAfterDiscard) {
    QueryCard card(DBAccess::Direct);
    card.client->answer("query", queryPage(Uuid::random(), 0, 3, 3, queryComplete(3)));
    card.runStatement();
    ASSERT_TRUE(card.model->editor().canEdit());
    ASSERT_TRUE(card.model->editor().setCell(0, 1, CellEdit::value("paid"), std::string("new")));

    // With an edit staged, the run is held back: no second query goes out, and the three rows stay
    // in the grid until the question is answered.
    card.runStatement();
    EXPECT_EQ(card.client->callCount("query"), 1u);
    ASSERT_TRUE(card.model->editor().asking());
    EXPECT_EQ(card.model->editor().asking()->what, QStringLiteral("a new run"));
    EXPECT_EQ(card.model->pages().grid().rowCount(), 3);

    card.client->answer("query", queryPage(Uuid::random(), 0, 5, 5, queryComplete(5)));
    // The discard is answered by the question's id and starts the held run itself, so
    // `runStatement` is not called again.
    auto discarding = card.model->editor().answerDiscard(card.model->editor().asking()->id);
    card.drain();
    EXPECT_EQ(card.client->callCount("query"), 2u);
    EXPECT_EQ(card.model->pages().grid().rowCount(), 5);
}

TEST(QueryCardRun, OnlyTheNewestRunTakesItsAnswerAndOlderFirstPagesAreReleased) {
    const struct Case {
        const char* name;
        bool olderFails;
        bool olderFirst;  // the older run answers before the newer one
    } cases[] = {
        {"older page after the newer", false, false},
        {"older page before the newer", false, true},
        {"older failure before the newer", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryCard card;
        const Uuid older = Uuid::random();
        const Uuid newer = Uuid::random();
        // Answers are taken in the order they were queued, so the first one belongs to the older
        // run and the second to the newer.
        if (c.olderFails) card.client->fail("query", FakeFailure::Busy);
        else card.client->answer("query", queryPage(older, 0, 2, 2, queryComplete(2)));
        card.client->answer("query", queryPage(newer, 0, 5, 5, queryComplete(5)));
        // The fake releases its oldest waiting call first, so the newer run
        // answers first only when it is not held back at all.
        card.client->deferNext("query", c.olderFirst ? 2 : 1);
        // Both runs start before anything is drained, so the second replaces the first while it is
        // still without an answer.
        auto first = card.model->runs().runStatement();
        auto second = card.model->runs().runStatement();
        card.drain();
        if (c.olderFirst) {
            card.client->release("query");
            card.drain();
            // The older answer neither ends the newer run's start nor shows.
            EXPECT_TRUE(card.model->result().starting());
            EXPECT_EQ(card.model->result().error(), std::nullopt);
            EXPECT_EQ(card.model->result().resultID(), std::nullopt);
            card.client->release("query");
        } else {
            // The newer result already shows here; the older page is let through afterwards and
            // must not replace it.
            EXPECT_EQ(card.model->result().resultID(), newer);
            card.client->release("query");
        }
        card.drain();
        EXPECT_FALSE(card.model->result().starting());
        EXPECT_EQ(card.model->result().error(), std::nullopt);
        EXPECT_EQ(card.model->result().resultID(), newer);
        EXPECT_EQ(card.model->pages().grid().rowCount(), 5);
        EXPECT_EQ(card.ran.size(), 1u);
        // An older page that did arrive holds a result on the box that nobody will read, so it is
        // released. A failed run brought no result, which leaves nothing to release.
        EXPECT_EQ(card.releases(), c.olderFails ? std::vector<Uuid>{} : std::vector<Uuid>{older});
    }
}

TEST(QueryCardRun, ARunSendsOneRequestAndAnnouncesItsFreshResultOnceAndWhole) {
    QueryCard card;
    const Uuid older = Uuid::random();
    card.client->answer("query", queryPage(older, 0, 5, 5, queryComplete(5)));
    card.runStatement();
    ASSERT_EQ(card.model->result().resultID(), older);
    ASSERT_EQ(card.model->statusLine(), QStringLiteral("5 rows · 7 ms · SELECT"));

    // What a view reads of the result each time it is told it changed.
    struct Seen {
        bool starting = false;
        bool hasState = false;
        bool hasID = false;
        std::int64_t buffered = 0;
        std::optional<std::string> ran;
        QString status;
        bool operator==(const Seen&) const = default;
    };
    // Reads everything through the model's getters, as a view would when told of a change.
    const auto look = [&] {
        const QueryCardResult& r = card.model->result();
        return Seen{r.starting(),
                    r.state().has_value(),
                    r.resultID().has_value(),
                    r.bufferedRows(),
                    r.ran() ? std::optional(r.ran()->sql) : std::nullopt,
                    card.model->statusLine()};
    };
    std::vector<Seen> seen;
    // Connected after the first run, so `seen` holds only announcements of the second. The slot
    // runs while the signal is being emitted and so records the state at that very moment,
    // including anything left half updated.
    QObject::connect(card.model.get(), &QueryCardModel::resultChanged, card.model.get(),
                     [&] { seen.push_back(look()); });

    card.client->answer("query", queryPage(Uuid::random(), 0, 2, 2, queryComplete(2)));
    // Holding the answer back keeps the run in its waiting state long enough to check it.
    card.client->deferNext("query");
    auto second = card.model->runs().run("select id from orders", std::nullopt, std::nullopt, WriteRun{}, false);
    card.drain();
    ASSERT_EQ(card.queries().size(), 2u);
    EXPECT_EQ(card.queries().back().sql, "select id from orders");
    // The older result is released as soon as the new run starts, without waiting for its answer.
    EXPECT_EQ(card.releases(), std::vector<Uuid>{older});
    // One announcement, of the new run as it waits: nothing of the old one.
    ASSERT_EQ(seen.size(), 1u);
    // The state at the announcement equals the state now, so nothing changed after it without
    // being announced.
    EXPECT_EQ(seen[0], look());
    // The status text is taken from the recorded value itself, so this line checks the other
    // fields: starting, no state, no id, no rows, and the SQL of the new run.
    EXPECT_EQ(seen[0], (Seen{true, false, false, 0, "select id from orders", seen[0].status}));
    EXPECT_EQ(card.model->pages().grid().rowCount(), 0);
    card.client->release("query");
    card.drain();
    EXPECT_EQ(card.model->statusLine(), QStringLiteral("2 rows · 7 ms · SELECT"));
}

TEST(QueryCardRun, AFailedRequestSetsTheErrorAndACancelledOneSaysNothing) {
    QueryCard card;
    card.client->fail("query", APIError("unreachable", "Cannot reach the box."));
    card.runStatement();
    EXPECT_EQ(card.model->result().error(), APIError("unreachable", "Cannot reach the box."));
    EXPECT_EQ(card.model->result().state(), std::nullopt);
    EXPECT_FALSE(card.model->result().starting());
    EXPECT_EQ(card.model->statusLine(), QStringLiteral("Press Ctrl+Enter to run."));
    // The second run clears the first one's error, and its cancellation sets no new one.
    card.client->fail("query", FakeFailure::Cancelled);
    card.runStatement();
    EXPECT_EQ(card.model->result().error(), std::nullopt);
    EXPECT_FALSE(card.model->result().starting());
}

}  // namespace
}  // namespace tolvan::ui::testing

/*
 * Staged cell edits must not vanish when a table card replaces its rows, and these tests pin how
 * the question, the write and the reload fit together. Calls on the model start work, drain() lets
 * it run, and the calls recorded by the scripted client are then counted and inspected. A changed
 * grid identity is the sign that rows were replaced, an unchanged one that they were kept.
 * Scripted answers have to be in place before the drain that uses them.
 */
#include <functional>

#include <gtest/gtest.h>

#include "TolvanCore/write/WriteResult.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "tests/TolvanUI/models/table/TableCardFixture.h"

namespace tolvan::ui::testing {
namespace {

enum class QuestionAnswer { Save, Discard, Cancel };

// A card with three rows loaded on a direct connection and one staged cell.
struct StagedCard : TableCard {
    // The page is scripted before load() so that the grid has rows when setCell() stages row 0,
    // column 1. clearCalls() comes last, so a browse count of 0 in a test means none since the
    // staging; the standing browse answer still serves later loads.
    StagedCard() : TableCard(DBAccess::Direct) {
        client->answerAlways("browse", ordersPage(0, 3, std::nullopt));
        load(BrowsePosition::first());
        model->editor().setCell(0, 1, CellEdit::value("paid"), std::string("new"));
        client->clearCalls();
    }
};

// Four actions times three answers, each on a fresh card, since an answered question leaves the
// card changed.
TEST(TableCardQuestions, ActionsThatReplaceRowsAskFirstAndRunAfterSaveOrDiscardOnly) {
    const struct Action {
        const char* name;
        // The handle from load() or reload() is gone when the lambda returns, which is before
        // drain(). The question and the rerun must not depend on the caller keeping it.
        std::function<void(TableCardModel&)> run;
        const char* what;
        BrowsePosition position;
        std::optional<SortKey> sort;  // the sort the rerun asks with
    } actions[] = {
        {"first", [](TableCardModel& m) { auto l = m.loads().load(BrowsePosition::first()); }, "reloading orders",
         BrowsePosition::first(), std::nullopt},
        {"last", [](TableCardModel& m) { auto l = m.loads().load(BrowsePosition::last()); }, "reloading orders",
         BrowsePosition::last(), std::nullopt},
        {"reload", [](TableCardModel& m) { auto r = m.loads().reload(); }, "reloading orders", BrowsePosition::first(),
         std::nullopt},
        {"header click", [](TableCardModel& m) { m.loads().sort("status"); }, "sorting", BrowsePosition::first(),
         SortKey{"status", false}},
    };
    const struct Case {
        QuestionAnswer answer;
        const char* name;
        bool runs;
    } answers[] = {{QuestionAnswer::Save, "save", true},
                   {QuestionAnswer::Discard, "discard", true},
                   {QuestionAnswer::Cancel, "cancel", false}};
    for (const Action& a : actions) {
        for (const Case& c : answers) {
            SCOPED_TRACE(std::string(a.name) + ", " + c.name);
            StagedCard card;
            const auto identity = card.model->grid().identity;
            a.run(*card.model);
            card.drain();
            GridEditor& editor = card.model->editor();
            ASSERT_TRUE(editor.asking().has_value());
            EXPECT_EQ(editor.asking()->what, QString::fromUtf8(a.what));
            // While the question is open nothing is fetched and the clicked sort is not taken
            // over, so Cancel has nothing to undo.
            EXPECT_EQ(card.client->callCount("browse"), 0u);
            EXPECT_EQ(card.model->sort(), std::nullopt);

            // Copied while the question exists, because the answer calls name the question they
            // are for.
            const QUuid asked = editor.asking()->id;
            // Scripted for all three answers, so the count below shows that Discard and Cancel
            // send no write although one would be answered.
            card.client->answer("writeRows", WriteResult{{{{std::string("0"), std::string("paid")}}}, 3, std::nullopt});
            switch (c.answer) {
                // The braces give the handle its own scope. Without them the later case labels
                // would jump past its initialisation, which C++ rejects.
                case QuestionAnswer::Save: {
                    auto saving = editor.answerSave(asked);
                    break;
                }
                case QuestionAnswer::Discard: {
                    auto discarding = editor.answerDiscard(asked);
                    break;
                }
                case QuestionAnswer::Cancel: editor.answerCancel(asked); break;
            }
            card.drain();
            EXPECT_FALSE(editor.asking().has_value());
            EXPECT_EQ(card.client->callCount("writeRows"), c.answer == QuestionAnswer::Save ? 1u : 0u);
            if (!c.runs) {
                EXPECT_EQ(card.client->callCount("browse"), 0u);
                EXPECT_TRUE(card.model->hasStagedEdits());
                EXPECT_EQ(card.model->grid().identity, identity);
                continue;
            }
            const auto sent = card.requests("browse");
            // Stops on an empty list, as sent[0] is read next. One browse also means that the save
            // does not add a reload of its own to the rerun.
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].page, a.position);
            EXPECT_EQ(sent[0].sort, a.sort);
            EXPECT_FALSE(card.model->hasStagedEdits());
            EXPECT_NE(card.model->grid().identity, identity);
        }
    }
}

TEST(TableCardQuestions, ASaveWritesIntoTheGridOrReloadsWhenItsRowsWereReplacedMeanwhile) {
    const struct Case {
        const char* name;
        bool replacedMeanwhile;  // a header click answered with Discard while the write runs
        // Counted from the staging: 0 when the write lands in the grid, 2 when the rows were
        // replaced, one for the sort and one once the write is through.
        std::size_t browses;
        std::optional<QString> note;
    } cases[] = {
        {"written in place", false, 0, QStringLiteral("Saved 1 change")},
        {"rows replaced during the write", true, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StagedCard card;
        const auto identity = card.model->grid().identity;
        GridEditor& editor = card.model->editor();
        card.client->answer("writeRows", WriteResult{{{{std::string("0"), std::string("paid")}}}, 3, std::nullopt});
        // Holds the writeRows answer back until release(), which keeps isSaving() true while the
        // header click comes in between.
        card.client->deferNext("writeRows");
        auto saving = card.model->saveStagedEdits();
        card.drain();
        ASSERT_TRUE(editor.writer().isSaving());
        if (c.replacedMeanwhile) {
            // Edits on their way to the server still count as staged, so the sort asks. Discard
            // then loads new rows without waiting for the held write.
            card.model->loads().sort("status");
            card.drain();
            ASSERT_TRUE(editor.asking().has_value());
            auto discarding = editor.answerDiscard(editor.asking()->id);
            card.drain();
            ASSERT_NE(card.model->grid().identity, identity);
        }
        card.client->release("writeRows");
        card.drain();
        EXPECT_FALSE(editor.writer().isSaving());
        EXPECT_FALSE(card.model->hasStagedEdits());
        EXPECT_EQ(card.client->callCount("browse"), c.browses);
        EXPECT_EQ(card.model->copyNote().text(), c.note);
        // Row numbers of the replaced grid would land on other rows.
        EXPECT_EQ(editor.writer().saved().size(), c.replacedMeanwhile ? 0u : 1u);
        if (!c.replacedMeanwhile) {
            EXPECT_EQ(card.model->grid().identity, identity);
            // No browse was sent in this case, so the new value got here through the save alone.
            EXPECT_EQ((*card.model->grid().row(0))[1], "paid");
        } else {
            // The reload after the write keeps the clicked sort instead of the order the card had
            // when the save began.
            EXPECT_EQ(card.requests("browse").back().sort, (SortKey{"status", false}));
        }
    }
}

// Rows added at the end leave row 0 where it is, so there is nothing to ask. The two answers are
// used in order: 500 rows that continue at 500, then 10 more, 510 in all.
TEST(TableCardQuestions, ContinuingLoadsLeaveStagedEditsAlone) {
    TableCard card(DBAccess::Direct);
    card.client->answer("browse", ordersPage(0, 500, BrowsePosition::at(500)));
    card.client->answer("browse", ordersPage(500, 10, std::nullopt));
    card.load(BrowsePosition::first());
    card.model->editor().setCell(0, 1, CellEdit::value("paid"), std::string("new"));
    card.model->loads().loadMore();
    card.drain();
    EXPECT_FALSE(card.model->editor().asking().has_value());
    EXPECT_EQ(card.model->grid().rowCount(), 510);
    EXPECT_TRUE(card.model->hasStagedEdits());
}

TEST(TableCardQuestions, AFreshLoadResetsTheEditorForTheConnectionsAccess) {
    const struct Case {
        DBAccess access;
        bool canEdit;
    } cases[] = {{DBAccess::ReadOnly, false}, {DBAccess::Preview, true}, {DBAccess::Direct, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.access));
        TableCard card(c.access);
        card.client->answer("browse", ordersPage(0, 3, std::nullopt));
        card.load(BrowsePosition::first());
        EXPECT_EQ(card.model->editor().access(), c.access);
        EXPECT_EQ(card.model->editor().canEdit(), c.canEdit);
        // Preview gets a target just as Direct does; of the three, only read-only has none, in
        // step with canEdit().
        EXPECT_EQ(card.model->editor().target().has_value(), c.access != DBAccess::ReadOnly);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing

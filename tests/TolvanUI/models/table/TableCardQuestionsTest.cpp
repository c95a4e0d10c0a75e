#include "TolvanUI/models/table/TableCardModel.h"

#include <functional>

#include <gtest/gtest.h>

#include "TolvanCore/query/WriteResult.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "tests/TolvanUI/models/table/TableCardFixture.h"

namespace tolvan::ui::testing {
namespace {

enum class QuestionAnswer { Save, Discard, Cancel };

// A card with three rows loaded on a direct connection and one staged cell.
struct StagedCard : TableCard {
    StagedCard() : TableCard(DBAccess::Direct) {
        client->answerAlways("browse", ordersPage(0, 3, std::nullopt));
        load(BrowsePosition::first());
        model->editor().setCell(0, 1, CellEdit::value("paid"), std::string("new"));
        client->clearCalls();
    }
};

TEST(TableCardQuestions, ActionsThatReplaceRowsAskFirstAndRunAfterSaveOrDiscardOnly) {
    const struct Action {
        const char* name;
        std::function<void(TableCardModel&)> run;
        const char* what;
        BrowsePosition position;
        std::optional<SortKey> sort;  // the sort the rerun asks with
    } actions[] = {
        {"first", [](TableCardModel& m) { auto l = m.load(BrowsePosition::first()); }, "reloading orders",
         BrowsePosition::first(), std::nullopt},
        {"last", [](TableCardModel& m) { auto l = m.load(BrowsePosition::last()); }, "reloading orders",
         BrowsePosition::last(), std::nullopt},
        {"reload", [](TableCardModel& m) { auto r = m.reload(); }, "reloading orders", BrowsePosition::first(),
         std::nullopt},
        {"header click", [](TableCardModel& m) { m.sort("status"); }, "sorting", BrowsePosition::first(),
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
            EXPECT_EQ(card.client->callCount("browse"), 0u);
            EXPECT_EQ(card.model->sort(), std::nullopt);

            const QUuid asked = editor.asking()->id;
            card.client->answer("writeRows", WriteResult{{{{std::string("0"), std::string("paid")}}}, 3, std::nullopt});
            switch (c.answer) {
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
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].page, a.position);
            EXPECT_EQ(sent[0].sort, a.sort);
            EXPECT_FALSE(card.model->hasStagedEdits());
            EXPECT_NE(card.model->grid().identity, identity);
        }
    }
}

TEST(TableCardQuestions, ContinuingLoadsLeaveStagedEditsAlone) {
    TableCard card(DBAccess::Direct);
    card.client->answer("browse", ordersPage(0, 500, BrowsePosition::at(500)));
    card.client->answer("browse", ordersPage(500, 10, std::nullopt));
    card.load(BrowsePosition::first());
    card.model->editor().setCell(0, 1, CellEdit::value("paid"), std::string("new"));
    card.model->loadMore();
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
        EXPECT_EQ(card.model->editor().target().has_value(), c.access != DBAccess::ReadOnly);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing

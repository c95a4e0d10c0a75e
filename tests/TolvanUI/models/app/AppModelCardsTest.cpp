/*
 * Exercises the cards of a whole window: closing and reopening, splitting, staged edits, notes,
 * the palette and shell cards. Most tests seed a stored workspace through the harness, make a
 * window, open it, and then run the model's tasks to their end. Staged edits share a fixture whose
 * grid cards are fakes with settable state. There an operation that would close the cards is held
 * behind a question, and the answer decides whether it runs.
 */
#include "TolvanUI/models/app/AppModel.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanUI/models/app/WindowAreas.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/keys/AppCommands.h"
#include "TolvanUI/models/note/NoteCardModel.h"
#include "TolvanUI/models/palette/PaletteCatalogue.h"
#include "TolvanUI/models/shellcard/ShellCardModel.h"
#include "TolvanUI/models/workspace/StagedEditAnswers.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/FakeCards.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui {
namespace {

using testing::FakeGridCard;
using testing::WindowHarness;

// Ids in deck order, so comparing two results checks the places as well as the set of cards.
std::vector<Uuid> cardsOf(const AppModel& model) {
    std::vector<Uuid> out;
    for (const auto& card : model.workspace().cards()) out.push_back(card->id());
    return out;
}

TEST(AppModelCards, ReopeningPutsTheLastClosedCardBackAtItsPlace) {
    WindowHarness h;
    h.seedShop();
    auto model = h.makeWindow();
    h.open(*model);
    const auto before = cardsOf(*model);
    ASSERT_EQ(before.size(), 2u);
    // The first of two cards is closed, not the last, so a reopened card that was merely appended
    // would give the wrong order.
    model->workspace().close(before[0]);
    h.run(model->cardFactory().reopenClosedCard());
    EXPECT_EQ(cardsOf(*model), before);
    EXPECT_EQ(model->workspace().focusedId(), before[0]);
    EXPECT_TRUE(model->workspace().closing().closed().empty());

    // The first reopening used up the only entry, so this one finds nothing and says so in the
    // banner.
    h.run(model->cardFactory().reopenClosedCard());
    EXPECT_EQ(model->banners().banner(), QStringLiteral("There is no closed card to reopen."));
}

TEST(AppModelCards, ACardThatCannotBeRebuiltIsNamedAndDropped) {
    WindowHarness h;
    h.seedShop();
    auto model = h.makeWindow();
    h.open(*model);
    const auto leaving = model->workspace().cards()[0];
    const QString title = leaving->model().title();
    model->workspace().close(leaving->id());
    // The builder is replaced only after the window has opened, so the stored notes were built
    // normally and the reopening alone meets the null result.
    model->cardFactory().setCardBuilder(CardBody::Kind::Note, [](const CardBody&) { return nullptr; });
    h.run(model->cardFactory().reopenClosedCard());
    EXPECT_EQ(model->banners().banner(), title + QStringLiteral(" cannot be reopened. What it showed is gone."));
    EXPECT_TRUE(model->workspace().closing().closed().empty());
    EXPECT_EQ(model->workspace().cards().size(), 1u);
}

TEST(AppModelCards, OpenInSplitSplitsOnlyANewCard) {
    for (const bool opensNew : {true, false}) {
        SCOPED_TRACE(opensNew ? "a new card" : "an open card");
        WindowHarness h;
        h.seedShop();
        auto model = h.makeWindow();
        h.open(*model);
        const auto open = cardsOf(*model);
        model->workspace().setFocusedId(open[0]);
        AppModel* m = model.get();
        // A coroutine lambda's captures live in the closure object, not in the coroutine frame;
        // this named local lasts until the run below has finished.
        auto opener = [m, opensNew, open]() -> QCoro::Task<> {
            if (opensNew) {
                Card card;
                card.id = Uuid::random();
                card.body.value = CardBody::Note{"result"};
                m->workspace().insert(m->cardFactory().makeWorkspaceCard(card));
            } else {
                m->workspace().focus(open[1]);
            }
            // This makes the lambda a coroutine, as nothing in its body is awaited.
            co_return;
        };
        h.run(model->cardFactory().openInSplit(opener));
        if (opensNew) {
            ASSERT_TRUE(model->workspace().splitId().has_value());
            EXPECT_EQ(model->workspace().splitId(), model->workspace().cards().back()->id());
            EXPECT_EQ(model->workspace().mainId(), open[0]);
        } else {
            // Here the opener only moved the focus to a card already in the deck, so no split may
            // appear.
            EXPECT_EQ(model->workspace().splitId(), std::nullopt);
        }
    }
}

// A window over the seeded workspace plus two grid cards whose edits are staged.
struct StagedWindow {
    // Declared before the model, so it is destroyed after the window it made.
    WindowHarness h;
    std::unique_ptr<AppModel> model;
    int followUps = 0;

    StagedWindow() {
        h.seedShop();
        // The last id byte tells the two cards apart: 7 is the items table, 8 the users table.
        // They join the stored workspace before the window is made, so opening it brings them in
        // after the two seeded cards.
        for (std::uint8_t n : {7, 8}) {
            Card table;
            table.id.bytes[15] = n;
            table.body.value = CardBody::Table{"orders", "public", n == 7 ? "items" : "users", {}, std::nullopt};
            h.box->at(h.work).cards.push_back(table);
        }
        model = h.makeWindow();
        // This must come before the opening, which builds the stored cards; grid() casts without a
        // check and relies on these being fakes.
        model->cardFactory().setCardBuilder(CardBody::Kind::Table,
                                            [](const CardBody& body) { return std::make_unique<FakeGridCard>(body); });
        h.open(*model);
        grid(0).gridName = QStringLiteral("items");
        grid(1).gridName = QStringLiteral("users");
        grid(0).staged = grid(1).staged = true;
    }
    // Counts from the end of the deck: with four cards, grid(0) is index 4 - 2 + 0 = 2 and grid(1)
    // is index 3. A card added behind them would shift both.
    FakeGridCard& grid(int i) {
        const auto& cards = model->workspace().cards();
        return static_cast<FakeGridCard&>(cards[cards.size() - 2 + static_cast<std::size_t>(i)]->model());
    }
    // False means the operation was held back and a question now stands. The callback captures
    // this object and counts each time the operation runs; the returned id is what an answer must
    // carry.
    Uuid ask() {
        EXPECT_FALSE(model->workspace().closing().askAboutStagedEdits(QStringLiteral("opening another workspace"),
                                                                      [this] { ++followUps; }));
        return model->workspace().closing().stagedQuestion()->id;
    }
};

TEST(AppModelCards, StagedQuestionWordsItsGridsAndOperation) {
    StagedWindow w;
    w.ask();
    // The reference points into the standing question, so it is read before the next ask()
    // replaces that question.
    const StagedQuestion& q = *w.model->workspace().closing().stagedQuestion();
    EXPECT_EQ(q.title(), QStringLiteral("Unsaved changes in 2 grids: items, users"));
    EXPECT_EQ(q.message(), QStringLiteral("Opening another workspace closes these cards. Save writes the changes as "
                                          "each connection says (preview first: the preview, then Apply)."));
    w.grid(1).staged = false;
    w.grid(0).changes = 1;
    w.ask();
    EXPECT_EQ(w.model->workspace().closing().stagedQuestion()->title(), QStringLiteral("1 unsaved change in items"));
    w.grid(0).changes = 3;
    // No new ask() came before this, so the title follows the grid's current count and is not
    // fixed when the question is raised.
    EXPECT_EQ(w.model->workspace().closing().stagedQuestion()->title(), QStringLiteral("3 unsaved changes in items"));
}

// In the second row grid 1 keeps its edits after the save, so the operation does not run and the
// banner explains why. The discard row sets the same flag, yet discarding leaves nothing staged
// and the operation runs once.
TEST(AppModelCards, StagedAnswersRunTheOperationOnlyWhenNothingIsLeft) {
    enum class Answer { Save, Discard };
    const struct Case {
        const char* name;
        Answer answer;
        bool preview;  // one grid waits for its preview's Apply
        int followUps;
        bool banner;
    } cases[] = {
        {"save writes everything", Answer::Save, false, 1, false},
        {"save leaves a preview waiting", Answer::Save, true, 0, true},
        {"discard drops every edit", Answer::Discard, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StagedWindow w;
        w.grid(1).keepsEditsOnSave = c.preview;
        const Uuid asked = w.ask();
        if (c.answer == Answer::Save) w.h.run(w.model->stagedAnswers().save(asked));
        else w.h.run(w.model->stagedAnswers().discard(asked));
        EXPECT_EQ(w.followUps, c.followUps);
        // The question is gone in every row, even where the operation was not run.
        EXPECT_FALSE(w.model->workspace().closing().stagedQuestion().has_value());
        EXPECT_EQ(w.model->banners().banner().has_value(), c.banner);
        if (c.banner) {
            EXPECT_EQ(*w.model->banners().banner(),
                      QStringLiteral("Not opening another workspace yet. Some changes wait for "
                                     "their preview's Apply, or did not save."));
        }
        // Grid 0 is saved once even when grid 1 still waits for its preview.
        EXPECT_EQ(w.grid(0).saves, c.answer == Answer::Save ? 1 : 0);
        // A second press finds no question.
        w.h.run(w.model->stagedAnswers().save(asked));
        EXPECT_EQ(w.followUps, c.followUps);
    }
}

TEST(AppModelCards, AnAnswerToAReplacedStagedQuestionDoesNothing) {
    StagedWindow w;
    const Uuid first = w.ask();
    const Uuid second = w.ask();
    w.h.run(w.model->stagedAnswers().discard(first));
    w.h.run(w.model->stagedAnswers().save(first));
    EXPECT_EQ(w.model->workspace().closing().stagedQuestion()->id, second);
    // The stale answers must not touch the grids, whose edits now belong to the second question.
    EXPECT_EQ(w.grid(0).discards + w.grid(0).saves, 0);
    EXPECT_EQ(w.followUps, 0);
    EXPECT_FALSE(w.model->workspace().closing().takeStagedQuestion(first).has_value());
    w.h.run(w.model->stagedAnswers().save(second));
    // Two operations were handed over but one ran: the first was dropped along with its question.
    EXPECT_EQ(w.followUps, 1);
}

TEST(AppModelCards, WindowsOpenAndRestoreNotesAsNoteCards) {
    WindowHarness h;
    h.seedShop();
    auto model = h.makeWindow();
    h.open(*model);
    ASSERT_EQ(model->workspace().cards().size(), 2u);
    auto* restored = dynamic_cast<NoteCardModel*>(&model->workspace().cards()[0]->model());
    ASSERT_TRUE(restored) << "a stored note comes back as a note card";
    EXPECT_EQ(restored->text(), QStringLiteral("one"));

    // Focusing the first card makes the place visible: the new note must land at index 1, ahead of
    // the second stored card.
    model->workspace().setFocusedId(model->workspace().cards()[0]->id());
    ASSERT_TRUE(model->commands().runCommand(QStringLiteral("card.newNote")));
    ASSERT_EQ(model->workspace().cards().size(), 3u);
    auto* fresh = dynamic_cast<NoteCardModel*>(&model->workspace().cards()[1]->model());
    ASSERT_TRUE(fresh) << "right after the focused card";
    EXPECT_TRUE(fresh->text().isEmpty());

    // Typed text reaches the box with the next save.
    fresh->setText(QStringLiteral("checked the cron"));
    // Lets the pending save run; the stored cards are read only afterwards, and they keep the
    // deck's order, with the new note at index 1.
    h.tick();
    const auto& saved = h.box->at(h.work).cards;
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[1].body.as<CardBody::Note>()->text, "checked the cron");
}

// The palette reads the window's own areas: its cards, the tables of its
// schemas, and a table chosen opens as a table card of its workspace.
TEST(AppModelCards, ThePaletteOffersTheWindowsCardsAndTablesAndOpensThere) {
    WindowHarness h;
    h.seedShop();
    // The project must name the connection for its tables to belong to this window; the connection
    // itself is supplied below.
    h.box->projects.front().connections = {"pg"};
    auto model = h.makeWindow();
    h.open(*model);
    DBConnection pg;
    pg.id = "pg";
    pg.name = "Shop";
    pg.kind = DBKind::postgres();
    model->projectList().setAllConnections({pg});
    DBSchema schema;
    DBTable orders;
    orders.schema = "public";
    orders.name = "orders";
    schema.tables = {orders};
    // The answer is set before the schema is asked for, since the run below needs it to finish.
    h.client->answer("schema", schema);
    h.run(model->connectionSchemas().ensureSchema("pg", true));

    const std::vector<PaletteItem> items = PaletteCatalogue::items(WindowAreas::palette(*model), nullptr, QString());
    const auto find = [&](const std::string& id) -> const PaletteItem* {
        for (const PaletteItem& item : items)
            if (item.id == id) return &item;
        return nullptr;
    };
    EXPECT_NE(find("w." + testing::cardId(1).text()), nullptr);
    // Table ids join the connection, schema and table names: pg, public and orders give
    // t.pg.public.orders.
    const PaletteItem* table = find("t.pg.public.orders");
    ASSERT_NE(table, nullptr);
    // The item acts at once, with no task to run, so the new card is expected to hold the focus
    // right away.
    table->run();
    const auto focused = model->workspace().focusedId();
    ASSERT_TRUE(focused.has_value());
    EXPECT_EQ(model->workspace().card(*focused)->model().kind(), CardKind::Table);
}

// The window rebuilds stored shell cards as shell cards, not typed here.
TEST(AppModelCards, StoredShellCardsComeBackAsShellCards) {
    WindowHarness h;
    auto model = h.makeWindow();
    CardBody body;
    body.value = CardBody::Shell{"web", "make", std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt};
    // The model is built straight from the body, so no stored workspace has to be seeded or
    // opened.
    auto made = model->makeCardModel(body);
    auto* shell = dynamic_cast<ShellCardModel*>(made.get());
    ASSERT_TRUE(shell);
    EXPECT_FALSE(shell->trust().typedHere);
}

}  // namespace
}  // namespace tolvan::ui

#include "TolvanUI/models/grid/GridCloseGuard.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"
#include "tests/TolvanUI/support/FakeCards.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui {
namespace {

using tolvan::ui::testing::FakeGridCard;
using tolvan::ui::testing::WindowHarness;
using Answer = GridCloseGuard::Answer;

// A window whose workspace holds the two seeded notes and one grid card.
std::unique_ptr<AppModel> gridCloseGuardWindow(WindowHarness& h, const QString& gridName, bool staged) {
    auto model = h.makeWindow();
    model->cardFactory().setCardBuilder(CardBody::Kind::Table,
                                        [](const CardBody& body) { return std::make_unique<FakeGridCard>(body); });
    h.open(*model);
    auto& grid = static_cast<FakeGridCard&>(model->workspace().cards().back()->model());
    grid.gridName = gridName;
    grid.staged = staged;
    grid.changes = 2;
    return model;
}

FakeGridCard& gridCloseGuardGrid(AppModel& model) {
    return static_cast<FakeGridCard&>(model.workspace().cards().back()->model());
}

void gridCloseGuardSeed(WindowHarness& h) {
    h.seedShop();
    Card table = tolvan::ui::testing::noteCard(5, "");
    table.body.value = CardBody::Table{"orders", "public", "items", {}, std::nullopt};
    h.box->at(h.work).cards.push_back(table);
}

GridCloseGuard::Window gridCloseGuardOf(AppModel& model) { return {&model.workspace(), &model.banners()}; }

// Answers every question with `answer`, noting its text.
GridCloseGuard::Asker gridCloseGuardAsker(Answer answer, std::vector<QString>& asked) {
    return [answer, &asked](GridCloseGuard::Question question) -> QCoro::Task<Answer> {
        asked.push_back(question.text);
        co_return answer;
    };
}

TEST(GridCloseGuard, WindowCloseSavesDiscardsOrStays) {
    const struct Case {
        const char* name;
        bool staged;
        Answer answer;
        bool previewWaits;
        bool ownAgrees;
        bool closes;
        int saves, discards, ownRuns;
        std::optional<QString> banner;
    } cases[] = {
        {"nothing staged: no question", false, Answer::Cancel, false, true, true, 0, 0, 1, std::nullopt},
        {"save writes everything", true, Answer::Save, false, true, true, 1, 0, 1, std::nullopt},
        {"save leaves a preview waiting", true, Answer::Save, true, true, false, 1, 0, 0,
         QString("Not closed: orders still has unsaved changes (preview waiting for Apply).")},
        {"discard", true, Answer::Discard, false, true, true, 0, 1, 1, std::nullopt},
        {"discard, the window refuses: edits kept", true, Answer::Discard, false, false, false, 0, 0, 1, std::nullopt},
        {"cancel", true, Answer::Cancel, false, true, false, 0, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHarness h;
        gridCloseGuardSeed(h);
        auto model = gridCloseGuardWindow(h, "orders", c.staged);
        FakeGridCard& grid = gridCloseGuardGrid(*model);
        grid.keepsEditsOnSave = c.previewWaits;
        std::vector<QString> asked;
        int ownRuns = 0;
        GridCloseGuard::Veto own = [&ownRuns, agrees = c.ownAgrees]() -> QCoro::Task<bool> {
            ++ownRuns;
            co_return agrees;
        };
        const bool closes = h.run(
            GridCloseGuard::windowShouldClose(gridCloseGuardOf(*model), gridCloseGuardAsker(c.answer, asked), own));
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(asked, c.staged ? std::vector<QString>{"2 unsaved changes in orders"} : std::vector<QString>{});
        EXPECT_EQ(grid.saves, c.saves);
        EXPECT_EQ(grid.discards, c.discards);
        EXPECT_EQ(ownRuns, c.ownRuns);
        EXPECT_EQ(model->banners().banner(), c.banner);
        if (c.banner) {
            EXPECT_EQ(model->workspace().focusedId(), model->workspace().cards().back()->id());
        }
    }
}

TEST(GridCloseGuard, QuitAsksOnceForEveryWindowsGrids) {
    const struct Case {
        const char* name;
        Answer answer;
        bool previewWaits;
        bool quits;
        int saves, discards;
    } cases[] = {
        {"save", Answer::Save, false, true, 1, 0},
        {"save, a preview waits", Answer::Save, true, false, 1, 0},
        {"discard", Answer::Discard, false, true, 0, 1},
        {"cancel", Answer::Cancel, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHarness h;
        gridCloseGuardSeed(h);
        auto first = gridCloseGuardWindow(h, "A", true);
        auto second = gridCloseGuardWindow(h, "B", true);
        auto clean = gridCloseGuardWindow(h, "C", false);
        gridCloseGuardGrid(*second).keepsEditsOnSave = c.previewWaits;
        GridCloseGuard guard;
        guard.registerWindow(gridCloseGuardOf(*second));
        guard.registerWindow(gridCloseGuardOf(*first));
        guard.registerWindow(gridCloseGuardOf(*clean));
        guard.registerWindow(gridCloseGuardOf(*second));  // again: listed once, at the end
        ASSERT_EQ(guard.windows().size(), 3u);
        std::vector<QString> asked;
        const bool quits = h.run(guard.shouldQuit(gridCloseGuardAsker(c.answer, asked)));
        EXPECT_EQ(quits, c.quits);
        EXPECT_EQ(asked, std::vector<QString>{"Unsaved changes in 2 grids: A, B"});
        for (AppModel* model : {first.get(), second.get()}) {
            EXPECT_EQ(gridCloseGuardGrid(*model).saves, c.saves);
            EXPECT_EQ(gridCloseGuardGrid(*model).discards, c.discards);
        }
        EXPECT_EQ(gridCloseGuardGrid(*clean).saves + gridCloseGuardGrid(*clean).discards, 0);
        EXPECT_EQ(second->banners().banner().has_value(), c.previewWaits);
        EXPECT_FALSE(first->banners().banner().has_value());
    }
    WindowHarness h;
    gridCloseGuardSeed(h);
    auto gone = gridCloseGuardWindow(h, "A", true);
    GridCloseGuard guard;
    guard.registerWindow(gridCloseGuardOf(*gone));
    gone.reset();
    std::vector<QString> asked;
    EXPECT_TRUE(h.run(guard.shouldQuit(gridCloseGuardAsker(Answer::Cancel, asked))));
    EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace tolvan::ui

/*
 * Drives the question asked about unsaved grid edits when one window closes or the whole
 * application quits. Each fixture window owns a workspace with a fake grid card and its banners,
 * and hands the guard pointers to both; a scripted asker supplies the answer and records the
 * question. The tests then read the counters on the fake card to see whether edits were saved or
 * discarded. Closing a window also runs that window's own veto, while quitting gathers the staged
 * grids of the registered windows into one question.
 */
#include "TolvanUI/models/grid/GridCloseGuard.h"

#include <memory>

#include <gtest/gtest.h>

#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/BoxHarness.h"
#include "tests/TolvanUI/support/FakeCards.h"
#include "tests/TolvanUI/support/FakeProjectScope.h"

namespace tolvan::ui {
namespace {

using tolvan::ui::testing::BoxHarness;
using tolvan::ui::testing::FakeGridCard;
using Answer = GridCloseGuard::Answer;

// A window as the guard sees it: a workspace holding two notes and one grid
// card, the first note focused, and the window's banners.
struct GridCloseGuardWindow {
    GridCloseGuardWindow(const QString& gridName, bool staged) {
        for (const char* text : {"one", "two"}) add(std::make_unique<StoredCardModel>(CardBody{CardBody::Note{text}}));
        auto table =
            std::make_unique<FakeGridCard>(CardBody{CardBody::Table{"orders", "public", "items", {}, std::nullopt}});
        table->gridName = gridName;
        table->staged = staged;
        table->changes = 2;
        // Taken before the move, which leaves table empty. The workspace holds the card from then
        // on, and this pointer only observes it.
        grid = table.get();
        add(std::move(table));
        workspace.setFocusedId(workspace.cards().front()->id());
    }
    void add(std::unique_ptr<CardModel> model) {
        workspace.insert(std::make_shared<WorkspaceCard>(Uuid::random(), std::move(model), std::nullopt, Timestamp{},
                                                         false, std::nullopt));
    }
    GridCloseGuard::Window guarded() { return {&workspace, &banners}; }

    // Declared before banners because members are built in this order and banners is constructed
    // with scope.
    testing::FakeProjectScope scope;
    Banners banners{scope, [] {}};
    Workspace workspace;
    FakeGridCard* grid = nullptr;
};

// Answers every question with `answer`, noting its text.
GridCloseGuard::Asker gridCloseGuardAsker(Answer answer, std::vector<QString>& asked) {
    // The captures live in the closure rather than in the coroutine, so the asker and the asked
    // vector must both outlast the task.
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
        BoxHarness h;
        GridCloseGuardWindow window("orders", c.staged);
        FakeGridCard& grid = *window.grid;
        grid.keepsEditsOnSave = c.previewWaits;
        std::vector<QString> asked;
        int ownRuns = 0;
        // The veto runs after a successful save but before a discard. When it refuses after
        // Discard, ownRuns is 1 and discards stays 0, so the edits survive; Cancel or an
        // unfinished save ends the close before it runs.
        GridCloseGuard::Veto own = [&ownRuns, agrees = c.ownAgrees]() -> QCoro::Task<bool> {
            ++ownRuns;
            co_return agrees;
        };
        const bool closes =
            h.run(GridCloseGuard::windowShouldClose(window.guarded(), gridCloseGuardAsker(c.answer, asked), own));
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(asked, c.staged ? std::vector<QString>{"2 unsaved changes in orders"} : std::vector<QString>{});
        EXPECT_EQ(grid.saves, c.saves);
        EXPECT_EQ(grid.discards, c.discards);
        EXPECT_EQ(ownRuns, c.ownRuns);
        EXPECT_EQ(window.banners.banner(), c.banner);
        if (c.banner) {
            // The grid card was added last and the first note had the focus, so this shows the
            // focus moving to the grid that kept the window open.
            EXPECT_EQ(window.workspace.focusedId(), window.workspace.cards().back()->id());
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
        BoxHarness h;
        GridCloseGuardWindow first("A", true);
        GridCloseGuardWindow second("B", true);
        GridCloseGuardWindow clean("C", false);
        second.grid->keepsEditsOnSave = c.previewWaits;
        GridCloseGuard guard;
        guard.registerWindow(second.guarded());
        guard.registerWindow(first.guarded());
        guard.registerWindow(clean.guarded());
        guard.registerWindow(second.guarded());  // again: listed once, at the end
        ASSERT_EQ(guard.windows().size(), 3u);
        std::vector<QString> asked;
        const bool quits = h.run(guard.shouldQuit(gridCloseGuardAsker(c.answer, asked)));
        EXPECT_EQ(quits, c.quits);
        // The repeated registration leaves the order first, clean, second; with the clean grid
        // skipped, that gives A, B.
        EXPECT_EQ(asked, std::vector<QString>{"Unsaved changes in 2 grids: A, B"});
        for (const GridCloseGuardWindow* window : {&first, &second}) {
            // Both grids are saved even when one keeps a preview waiting, and one such grid is
            // enough to stop the quit.
            EXPECT_EQ(window->grid->saves, c.saves);
            EXPECT_EQ(window->grid->discards, c.discards);
        }
        EXPECT_EQ(clean.grid->saves + clean.grid->discards, 0);
        EXPECT_EQ(second.banners.banner().has_value(), c.previewWaits);
        EXPECT_FALSE(first.banners.banner().has_value());
    }
    BoxHarness h;
    auto gone = std::make_unique<GridCloseGuardWindow>("A", true);
    GridCloseGuard guard;
    guard.registerWindow(gone->guarded());
    // The window goes away while still registered. Cancel would stop the quit if a question were
    // asked, so a true result also shows that the staged edits of a destroyed window raise none.
    gone.reset();
    std::vector<QString> asked;
    EXPECT_TRUE(h.run(guard.shouldQuit(gridCloseGuardAsker(Answer::Cancel, asked))));
    EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace tolvan::ui

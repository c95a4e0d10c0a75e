// A card of every kind open in each of two projects of one real window,
// switched between many times through the project picker while the refs
// change under the window and cards are clicked with the mouse, with the
// cards stacked and with a diff card alone in focus mode. A card's view
// must never outlive its card: one left behind hears the window's refs and
// active card and reads a model that is gone. So whenever a card's model
// goes, no view built on it is left, and each switch ends on the other
// project's cards, drawn whole.

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/workspace/CardView.h"
#include "tests/Tolvanbox/support/TwoProjectDesk.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::TwoProjectDesk;

// The kinds of the workspace's cards.
std::set<CardKind> projectSwitchKinds(Workspace& workspace) {
    std::set<CardKind> kinds;
    for (const auto& card : workspace.cards()) kinds.insert(card->model().kind());
    return kinds;
}

TEST(ProjectSwitchEndToEnd, EveryCardKindInTwoProjectsOutlivesNoSwitchWhileRefsChangeAndCardsAreClicked) {
    TwoProjectDesk desk;
    ASSERT_TRUE(desk.setUp()) << desk.why;
    ASSERT_EQ(desk.current(), 1);
    ASSERT_TRUE(desk.openEveryKind()) << desk.why;
    ASSERT_TRUE(desk.switchTo(0)) << desk.why;
    ASSERT_TRUE(desk.openEveryKind()) << desk.why;
    const std::set<CardKind> every = {CardKind::Note,  CardKind::Sql, CardKind::Diff, CardKind::File,
                                      CardKind::Table, CardKind::Log, CardKind::Shell};
    ASSERT_EQ(projectSwitchKinds(desk.model().workspace()), every);

    tolvan::testing::OutlivedViews watch(desk.model().workspace(), *desk.window());
    int clicks = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Workspace& workspace = desk.model().workspace();
        const int from = desk.current();
        ASSERT_GE(from, 0);
        ASSERT_EQ(projectSwitchKinds(workspace), every) << "the cards of " << desk.project(from).name;
        // Every other round leaves a diff card alone on screen: its number
        // key focuses it, the focus key shows it alone.
        const bool alone = round % 4 == 1 || round % 4 == 2;
        if (alone != workspace.focusMode()) {
            const auto& cards = workspace.cards();
            const auto diff = std::find_if(cards.begin(), cards.end(),
                                           [](const auto& card) { return card->model().kind() == CardKind::Diff; });
            ASSERT_NE(diff, cards.end());
            const int number = static_cast<int>(diff - cards.begin()) + 1;
            ASSERT_LE(number, 9);
            desk.press(Qt::Key(Qt::Key_0 + number), Qt::ControlModifier);
            ASSERT_EQ(workspace.focusedId(), (*diff)->id());
            desk.press(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
            ASSERT_EQ(workspace.focusMode(), alone);
        }
        QCoreApplication::processEvents();
        for (CardView* view : desk.shownCards())
            if (desk.clickCard(view)) ++clicks;
        // The refs of both repositories change while the switch runs, and
        // a card is clicked at every turn of the window's loop.
        desk.changeRefs(0);
        desk.changeRefs(1);
        std::vector<std::weak_ptr<WorkspaceCard>> leaving(workspace.cards().begin(), workspace.cards().end());
        ASSERT_TRUE(desk.switchTo(1 - from, [&] {
            const auto shown = desk.shownCards();
            if (!shown.empty() && desk.clickCard(shown[static_cast<std::size_t>(clicks) % shown.size()])) ++clicks;
        })) << desk.why;
        ASSERT_TRUE(watch.outlived.empty()) << watch.outlived.front();
        // Nothing of the window holds the cards of the project it left.
        EXPECT_TRUE(tolvan::testing::eventually(
            [&] {
                return std::all_of(leaving.begin(), leaving.end(), [](const auto& card) { return card.expired(); });
            },
            5'000))
            << "a card of " << desk.project(from).name << " is still held";
        // The project's cards come back whole, each drawn by a view of its own.
        ASSERT_TRUE(tolvan::testing::eventually([&] { return projectSwitchKinds(workspace) == every; }))
            << "the cards of " << desk.project(1 - from).name;
        desk.changeRefs(1 - from);
        for (CardView* view : desk.shownCards()) {
            EXPECT_TRUE(workspace.card(view->cardId())) << "a card view of a card that is not open";
            EXPECT_NE(view->content(), nullptr);
            if (desk.clickCard(view)) ++clicks;
        }
        QCoreApplication::processEvents();
    }
    EXPECT_GT(watch.ended, 12 * 7) << "the switches rebuilt the cards";
    EXPECT_GT(clicks, 24);
}

}  // namespace
}  // namespace tolvan::ui

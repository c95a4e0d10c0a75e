/*
 * Checks the rows and menus that RailPlan derives from a workspace, and the changes that click and
 * run make to it. Rows and menus are computed on each call, so after a click or a menu action the
 * tests ask for them again. Rows can also be given lookups that turn repository and checkout ids
 * into names, used to tell rows of the same title apart.
 */
#include "TolvanUI/models/workspace/RailPlan.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/workspace/CardChips.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/DeckCards.h"

namespace tolvan::ui {
namespace {

using testing::deckBody;
using testing::deckEntry;
using testing::deckId;
using A = RailMenuItem::Action;

// Keeps only the actions, so that one comparison covers which items a menu has, their order and
// the separators. Titles and the enabled state are checked separately.
std::vector<A> menuActions(const std::vector<RailMenuItem>& items) {
    std::vector<A> out;
    for (const auto& i : items) out.push_back(i.action);
    return out;
}

TEST(RailPlan, OneCard) {
    Workspace ws;
    ws.setCards({deckEntry(1)});
    const auto items = RailPlan::menu(ws, deckId(1));
    // The item keeps its place in the menu and is merely disabled, so the menu does not change
    // shape with the number of cards.
    ASSERT_EQ(items[0].action, A::OpenInSplit);
    EXPECT_FALSE(items[0].enabled);
    RailPlan::click(ws, deckId(1), true);  // Alt+click with nothing to split with
    EXPECT_EQ(ws.splitId(), std::nullopt);
    // The refused Alt+click does not turn into a plain click either: nothing gets the focus.
    EXPECT_EQ(ws.focusedId(), std::nullopt);
}

TEST(RailPlan, SplitRowsAndClicks) {
    Workspace ws;
    ws.setCards({deckEntry(1), deckEntry(2), deckEntry(3)});
    RailPlan::click(ws, deckId(2), true);
    EXPECT_EQ(ws.splitId(), deckId(2));
    const auto rows = RailPlan::rows(ws);
    EXPECT_TRUE(rows[1].split);
    // For the card in the split column the first item closes the split instead of opening one.
    EXPECT_EQ(menuActions(RailPlan::menu(ws, deckId(2))),
              (std::vector<A>{A::CloseSplit, A::ToggleFlag, A::Separator, A::Close}));
    RailPlan::click(ws, deckId(3), false);
    RailPlan::click(ws, deckId(2), true);  // Alt+click on the split card focuses it
    EXPECT_EQ(ws.focusedId(), deckId(2));
    EXPECT_EQ(ws.splitId(), deckId(2));  // it stays in the split column
    // The main card and the focused card can differ: mainId is 3 while focusedId is 2. Code that
    // needs the left column's card must ask for mainId.
    EXPECT_EQ(ws.mainId(), deckId(3));
}

TEST(RailPlan, SelectionFollowsTheActiveCard) {
    Workspace ws;
    ws.setCards({deckEntry(1), deckEntry(2)});
    ws.setFocusedId(deckId(1));
    // Cleared after setFocusedId, so that no active card is left and only the focus can select a
    // row. Focus mode uses it; the stack selects nothing, although card 1 still has the focus.
    ws.setActiveId(std::nullopt);
    ws.setFocusMode(true);
    EXPECT_TRUE(RailPlan::rows(ws)[0].selected);  // focus mode without a split: the focused card
    ws.setFocusMode(false);
    EXPECT_FALSE(RailPlan::rows(ws)[0].selected);
    // No card has id 9. An active id that matches no card selects no row and does not fall back to
    // the focused one.
    ws.setActiveId(deckId(9));
    for (const auto& row : RailPlan::rows(ws)) EXPECT_FALSE(row.selected);
}

TEST(RailPlan, OriginsRenumberingAndReopen) {
    Workspace ws;
    ws.setCards({deckEntry(1), deckEntry(2),
                 deckEntry(3, deckBody(CardBody::Kind::Note, "child"), CardOrigin{deckId(1), "orders"})});
    auto rows = RailPlan::rows(ws);
    EXPECT_TRUE(rows[2].indented);
    EXPECT_EQ(rows[2].toolTip, QStringLiteral("child\n↰ orders"));
    EXPECT_EQ(menuActions(RailPlan::menu(ws, deckId(1))).back(), A::Close);  // no closed card: no reopen item
    RailPlan::run(ws, deckId(1), A::Close);
    rows = RailPlan::rows(ws);
    ASSERT_EQ(rows.size(), 2u);
    // Numbers are places in the deck, not fixed to a card: card 3 moves up to number 2 once card 1
    // is gone.
    EXPECT_EQ(rows[1].number, 2);
    EXPECT_TRUE(rows[1].indented);  // still indented after its origin closed
    // The reopen item is about the closed card, not the one whose menu is open, so it also turns
    // up in the menu of card 2.
    const auto items = RailPlan::menu(ws, deckId(2));
    EXPECT_EQ(items.back().action, A::Reopen);
    EXPECT_EQ(items.back().title, QStringLiteral("Reopen Note"));
    RailPlan::run(ws, deckId(2), A::ToggleFlag);
    EXPECT_TRUE(ws.card(deckId(2))->flagged());
    EXPECT_EQ(RailPlan::menu(ws, deckId(2))[1].title, QStringLiteral("Unflag"));
}

// Every log is on the same branch, so the bodies differ only in the repository and the rows share
// the title "log".
CardBody railLog(const std::string& repo) {
    CardBody body;
    body.value = CardBody::Log{repo, "master", std::nullopt, std::nullopt};
    return body;
}

TEST(RailPlan, RowsOfOneTitleNameWhatEachWorksOnWhenThatDiffers) {
    Workspace ws;
    ws.setCards({deckEntry(1, railLog("express")), deckEntry(2, railLog("commander")),
                 deckEntry(3, railLog("express--wt")), deckEntry(4, railLog("express")),
                 deckEntry(5, deckBody(CardBody::Kind::Note, "todo")),
                 deckEntry(6, deckBody(CardBody::Kind::Note, "todo")),
                 deckEntry(7, deckBody(CardBody::Kind::Sql, "select 1"))});
    CardChipLookups lookups;
    // The name differs from the id, so a row that showed the raw id would fail. "express--wt" is
    // unknown here, which leaves the worktree lookup to name that checkout.
    lookups.repo = [](const std::string& id) -> std::optional<GitRepo> {
        if (id != "express" && id != "commander") return std::nullopt;
        GitRepo repo;
        repo.id = id;
        repo.name = id + "-app";
        return repo;
    };
    lookups.worktree = [](const std::string& checkout) -> std::optional<GitWorktree> {
        if (checkout != "express--wt") return std::nullopt;
        GitWorktree worktree;
        worktree.name = "router-work";
        return worktree;
    };
    const auto rows = RailPlan::rows(ws, &lookups);
    const struct Case {
        const char* qualifier;
        const char* toolTip;
    } cases[] = {
        {"express-app", "log · express-app"},
        {"commander-app", "log · commander-app"},
        {"router-work", "log · router-work"},  // a linked worktree by its own name
        {"express-app", "log · express-app"},  // the same log twice is still told from the others
        {"", "todo"},                          // notes work on nothing: two of one title stay as they are
        {"", "todo"},
        {"", "sql"},  // a title of its own needs nothing
    };
    // Stops the test on a wrong count, since the loop uses one index for both lists.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].qualifier, QString::fromUtf8(cases[i].qualifier));
        EXPECT_EQ(rows[i].toolTip, QString::fromUtf8(cases[i].toolTip));
    }

    // Two logs of one repository alone read the same and say nothing more;
    // without lookups nothing is qualified.
    ws.setCards({deckEntry(1, railLog("express")), deckEntry(4, railLog("express"))});
    // Both rows would read "express-app", which tells nothing apart, so the qualifier is left out.
    for (const auto& row : RailPlan::rows(ws, &lookups)) EXPECT_TRUE(row.qualifier.isEmpty());
    ws.setCards({deckEntry(1, railLog("express")), deckEntry(2, railLog("commander"))});
    // The repositories do differ here, but without lookups there is no name to show, and the raw
    // id is not used in its place.
    for (const auto& row : RailPlan::rows(ws)) EXPECT_TRUE(row.qualifier.isEmpty());
}

}  // namespace
}  // namespace tolvan::ui

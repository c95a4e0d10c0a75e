/*
 * Checks the deck that connects a real workspace to the card switcher. Recent cards flow from the
 * workspace to the switcher, and focus and close requests flow back through the deck. A close that
 * needs confirmation leaves a question pending, which the switcher asks about before it handles a
 * key.
 */
#include "TolvanUI/models/deck/WorkspaceDeck.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/deck/CardSwitcher.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/DeckCards.h"

namespace tolvan::ui {
namespace {

using testing::DeckCard;
using testing::deckEntry;
using testing::deckId;
using testing::deckModel;

// Cards A, B, C visited in the order C, B, A: the switcher lists A, B, C,
// opens on B, and a step more selects C.
TEST(WorkspaceDeck, TheSwitcherFollowsTheWorkspacesRecentCards) {
    Workspace workspace;
    workspace.setCards({deckEntry<DeckCard>(1), deckEntry<DeckCard>(2), deckEntry<DeckCard>(3)});
    // Focused in reverse, so card 1 is visited last and becomes both the most recent and the
    // current one.
    for (std::uint8_t n : {3, 2, 1}) workspace.focus(deckId(n));
    WorkspaceDeck deck(workspace);
    const auto rows = deck.recentCards();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, deckId(1));
    EXPECT_TRUE(rows[0].current);
    EXPECT_EQ(rows[1].id, deckId(2));
    // Positions count from 1, unlike the row index 2 used here.
    EXPECT_EQ(rows[2].position, 3);

    CardSwitcher switcher(deck);
    switcher.step(1);
    EXPECT_EQ(switcher.selectedIndex(3), 1);
    // The selection reaches the workspace as a focus change, and the switcher closes itself
    // afterwards.
    switcher.showSelected();
    EXPECT_EQ(workspace.focusedId(), deckId(2));
    EXPECT_FALSE(switcher.isOpen());
}

TEST(WorkspaceDeck, ClosingAsksWhenACardWouldLoseWork) {
    Workspace workspace;
    workspace.setCards({deckEntry<DeckCard>(1), deckEntry<DeckCard>(2)});
    // Only the second card has a warning, yet that is enough to raise a question for a request
    // that names both.
    deckModel<DeckCard>(workspace.cards()[1]).warning = CloseWarning{QStringLiteral("unsaved changes"), false};
    WorkspaceDeck deck(workspace);
    CardSwitcher switcher(deck);
    switcher.step(1);
    switcher.closeCards({deckId(1), deckId(2)});
    EXPECT_TRUE(deck.closeQuestionPending());
    EXPECT_FALSE(switcher.handleKey(Qt::Key_Escape, Qt::NoModifier, {}));  // the question takes every key
    EXPECT_TRUE(switcher.isOpen());
    // The marks are empty even though the question has not been answered yet.
    EXPECT_TRUE(switcher.marked().empty());
}

TEST(WorkspaceDeck, ActiveCardMovesThroughTheWorkspace) {
    Workspace workspace;
    workspace.setCards({deckEntry<DeckCard>(1), deckEntry<DeckCard>(2)});
    WorkspaceDeck deck(workspace);
    deck.setActive(deckId(2));
    EXPECT_EQ(deck.activeId(), deckId(2));
    // Clearing leaves no active card at all; it does not fall back to card 1.
    deck.clearActive();
    EXPECT_EQ(deck.activeId(), std::nullopt);
}

}  // namespace
}  // namespace tolvan::ui

/*
 * Sets up small workspaces and checks what CardHeaderPlan::of derives for one card's header: its
 * buttons, its frame and its origin chip. A plan is worked out from the workspace and three flags:
 * whether the card fills the area, whether it is rounded and whether the window is active.
 * CardHeaderActions then changes the workspace by card id or chip, and the tests read the result
 * back from the workspace. A plan or chip taken before such a change keeps its old content, so
 * expectations about the new state need a fresh call.
 */
#include "TolvanUI/models/workspace/CardHeaderPlan.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/DeckCards.h"

namespace tolvan::ui {
namespace {

using testing::deckBody;
using testing::deckEntry;
using testing::deckId;

TEST(CardHeaderPlan, ButtonsFollowTheCardsPlace) {
    Workspace one;
    one.setCards({deckEntry(1)});
    const auto alone = CardHeaderPlan::of(one, *one.cards()[0], false, true, true);
    EXPECT_FALSE(alone.split.shown);  // one card: nothing to split with
    EXPECT_TRUE(alone.focus.shown);

    Workspace ws;
    ws.setCards({deckEntry(1), deckEntry(2)});
    // The first id goes to the split column and the second stays in the main one, so cards()[1]
    // below is the split card.
    ws.split(deckId(2), deckId(1));
    const auto split = CardHeaderPlan::of(ws, *ws.cards()[1], true, true, true);
    EXPECT_TRUE(split.isSplit);
    EXPECT_EQ(split.split.symbol, QStringLiteral("rectangle.lefthalf.inset.filled"));
    EXPECT_TRUE(split.split.toolTip.startsWith(QStringLiteral("Back to the left column (")));
    EXPECT_FALSE(split.focus.shown);
    // Called on the card that is already split off, the toggle closes the split and clears
    // splitId.
    CardHeaderActions::toggleSplit(ws, deckId(2));
    EXPECT_EQ(ws.splitId(), std::nullopt);
}

// The flush look with its 30 pixel header needs focus mode, no split, a card that fills the area
// and square corners all at once. Rounding alone brings back 34, and so does a split. A card alone
// in focus mode does not show itself as active even in an active window, while a column of a split
// does, because there are two cards to tell apart.
TEST(CardHeaderPlan, FrameLook) {
    const struct Case {
        const char* name;
        bool focusMode;
        bool split;
        bool fills;
        bool rounded;
        bool windowActive;
        bool showsActive;
        bool flush;
        int header;
    } cases[] = {
        {"stack, active window", false, false, false, true, true, true, false, 34},
        {"stack, inactive window", false, false, false, true, false, false, false, 34},
        {"alone in focus, square", true, false, true, false, true, false, true, 30},
        {"alone in focus, rounded", true, false, true, true, true, false, false, 34},
        {"a column of a split", true, true, true, false, true, true, false, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.setCards({deckEntry(1), deckEntry(2)});
        ws.setFocusedId(deckId(1));
        if (c.split) ws.split(deckId(2), deckId(1));
        // Comes after split(), which moves the focus to card 2, so that card 1 is the active one
        // in every row. isActive then holds even where showsActive is false.
        ws.setActive(deckId(1));
        ws.setFocusMode(c.focusMode);
        const auto plan = CardHeaderPlan::of(ws, *ws.cards()[0], c.fills, c.rounded, c.windowActive);
        EXPECT_TRUE(plan.isActive);
        EXPECT_EQ(plan.showsActive, c.showsActive);
        EXPECT_EQ(plan.isFlush, c.flush);
        EXPECT_EQ(plan.headerHeight, c.header);
        // The radius follows the rounded flag alone: the square split column gets 0 although it is
        // not flush.
        EXPECT_EQ(plan.cornerRadius, c.rounded ? 9 : 0);
    }
}

TEST(CardHeaderPlan, TheOriginChipOfAClosedCardLeadsNowhere) {
    Workspace ws;
    ws.setCards(
        {deckEntry(1), deckEntry(2), deckEntry(3, deckBody(CardBody::Kind::Note), CardOrigin{deckId(1), "orders"})});
    ws.setFocusedId(deckId(3));
    auto chip = CardHeaderPlan::of(ws, *ws.cards()[2], false, true, true).origin;
    ASSERT_TRUE(chip.has_value());
    EXPECT_EQ(chip->label, QStringLiteral("orders"));
    EXPECT_EQ(chip->toolTip, QStringLiteral("Opened from card 1."));
    CardHeaderActions::followOrigin(ws, *chip);
    EXPECT_EQ(ws.focusedId(), deckId(1));

    // followOrigin has just moved the focus to card 1. Putting it back on card 3 lets the last
    // check show that the dead chip moves nothing.
    ws.setFocusedId(deckId(3));
    ws.close(deckId(1));
    // Closing card 1 shifts card 3 from index 2 to index 1. The chip is still there, since the
    // card keeps its origin, but its tooltip now says closed.
    chip = CardHeaderPlan::of(ws, *ws.cards()[1], false, true, true).origin;
    EXPECT_EQ(chip->toolTip, QStringLiteral("Opened from card (closed)."));
    CardHeaderActions::followOrigin(ws, *chip);
    EXPECT_EQ(ws.focusedId(), deckId(3));
    // A chip shown before its origin closed does nothing either.
    ws.setCards({deckEntry(2), deckEntry(3, deckBody(CardBody::Kind::Note), CardOrigin{deckId(2), "x"})});
    // The chip is copied out while card 2 is open, so followOrigin has to look the origin up in
    // the workspace when it runs and cannot rely on what the chip says.
    const auto stale = CardHeaderPlan::of(ws, *ws.cards()[1], false, true, true).origin;
    ws.close(deckId(2));
    CardHeaderActions::followOrigin(ws, *stale);
    EXPECT_EQ(ws.focusedId(), deckId(3));
}

// The separator stays at the front of the second part, so joining both parts gives the title back.
// A separator counts only with text on both sides: " → b" has none before it and gives no split at
// all.
TEST(CardHeaderPlan, TitlesSplitAtTheLastSeparatorThatCounts) {
    const struct Case {
        QString title;
        std::optional<TitleSplit> split;
    } cases[] = {
        {"main → feature", TitleSplit{"main", " → feature"}},
        {"a → b → c", TitleSplit{"a → b", " → c"}},
        {"x vs y → ", TitleSplit{"x", " vs y → "}},  // a trailing arrow does not count; " vs " does
        {"a vs b vs c", TitleSplit{"a vs b", " vs c"}},
        {" → b", std::nullopt},
        {"plain", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(CardHeaderPlan::splitTitle(c.title), c.split);
    }
}

TEST(CardHeaderPlan, TheFocusButtonTogglesFocusModeOnTheCard) {
    Workspace ws;
    ws.setCards({deckEntry(1), deckEntry(2)});
    ws.setFocusedId(deckId(2));
    // Card 2 has the focus here, so the button must both turn focus mode on and move the focus to
    // the card it belongs to.
    CardHeaderActions::toggleFocus(ws, deckId(1));
    EXPECT_TRUE(ws.focusMode());
    EXPECT_EQ(ws.focusedId(), deckId(1));
    const auto plan = CardHeaderPlan::of(ws, *ws.cards()[0], true, true, true);
    EXPECT_TRUE(plan.focus.toolTip.startsWith(QStringLiteral("Back to the stack")));
}

}  // namespace
}  // namespace tolvan::ui

/*
 * Checks how ColumnPlan::of turns a workspace, a width in pixels and a rounding flag into the main
 * area, the split column and their margins, and how leftWidth and draggedFraction place the
 * divider. The workspace says which card is split off, and the width decides whether it gets a
 * column of its own. The margin test keeps changing one workspace, so its expectations depend on
 * the steps before them.
 */
#include "TolvanUI/models/workspace/ColumnPlan.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/DeckCards.h"

namespace tolvan::ui {
namespace {

using testing::deckEntry;
using testing::deckId;

// Shortens each id to its last byte, where the number given to deckId ends up. The order is kept,
// so a stack in the wrong order fails too.
std::vector<std::uint8_t> columnIds(const std::vector<Uuid>& ids) {
    std::vector<std::uint8_t> out;
    for (const Uuid& id : ids) out.push_back(id.bytes[15]);
    return out;
}

// At 679 pixels the split card falls back into its place in the stack, {1, 2, 3}; at 680 it leaves
// the stack for its own column. In focus mode the narrow plan shows card 2, which split() focused,
// while the wide plan shows card 3 with card 2 beside it.
TEST(ColumnPlan, TheSplitColumnNeedsSixHundredEightyPixels) {
    const struct Case {
        const char* name;
        bool focusMode;
        int width;
        ColumnPlan::Main main;
        std::optional<std::uint8_t> card;
        std::vector<std::uint8_t> stack;
        std::optional<std::uint8_t> split;
    } cases[] = {
        {"stack, narrow", false, 679, ColumnPlan::Main::Stack, std::nullopt, {1, 2, 3}, std::nullopt},
        {"stack, wide", false, 680, ColumnPlan::Main::Stack, std::nullopt, {1, 3}, 2},
        {"focus, narrow", true, 679, ColumnPlan::Main::Card, 2, {}, std::nullopt},
        {"focus, wide", true, 680, ColumnPlan::Main::Card, 3, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.setCards({deckEntry(1), deckEntry(2), deckEntry(3)});
        ws.setFocusedId(deckId(3));
        ws.split(deckId(2), deckId(3));  // focuses the split card
        ws.setFocusMode(c.focusMode);
        const ColumnPlan plan = ColumnPlan::of(ws, c.width, true);
        EXPECT_EQ(plan.main, c.main);
        EXPECT_EQ(plan.card, c.card ? std::optional(deckId(*c.card)) : std::nullopt);
        EXPECT_EQ(columnIds(plan.stack), c.stack);
        EXPECT_EQ(plan.split, c.split ? std::optional(deckId(*c.split)) : std::nullopt);
    }
}

TEST(ColumnPlan, MarginsFollowRoundingAndTheSplit) {
    Workspace ws;
    ws.setCards({deckEntry(1), deckEntry(2)});
    ws.setFocusedId(deckId(1));
    ws.setFocusMode(true);
    EXPECT_EQ(ColumnPlan::of(ws, 1000, false).cardMargins, (ColumnMargins{0, 0, 0, 0}));
    EXPECT_EQ(ColumnPlan::of(ws, 1000, true).cardMargins, (ColumnMargins{6, 6, 6, 6}));
    ws.split(deckId(2), deckId(1));
    const ColumnPlan split = ColumnPlan::of(ws, 1000, false);
    // With a split the margins are 6 even without rounding, except where the columns meet: the
    // third value is 0 for the main card and the first is 0 for the split column.
    EXPECT_EQ(split.cardMargins, (ColumnMargins{6, 6, 0, 6}));
    EXPECT_EQ(split.splitMargins, (ColumnMargins{0, 6, 6, 6}));
    ws.setFocusMode(false);
    const ColumnPlan stack = ColumnPlan::of(ws, 1000, true);
    EXPECT_EQ(stack.splitMargins, (ColumnMargins{0, 6, 14, 14}));
    // Only one outer margin of 14 comes off, because the side at the divider has none.
    EXPECT_EQ(stack.stackWidth, ColumnPlan::leftWidth(1000, ColumnPlan::kInitialFraction) - 14);
    ws.setSplitId(std::nullopt);
    // Without a split both sides lose 14: 1000 - 28 = 972. At a width of 20 the same sum would be
    // -8, and the plan gives 0 instead.
    EXPECT_EQ(ColumnPlan::of(ws, 1000, true).stackWidth, 972);
    EXPECT_EQ(ColumnPlan::of(ws, 20, true).stackWidth, 0);
}

TEST(ColumnPlan, NoCardsShowTheEmptyArea) {
    Workspace ws;
    EXPECT_EQ(ColumnPlan::of(ws, 1000, true).main, ColumnPlan::Main::Empty);
}

TEST(ColumnPlan, TheDividerStaysThreeHundredTwentyFromEitherEdge) {
    const struct Case {
        int width;
        // A fraction of 0.9 asks for 900 and is held at 1000 - 320 = 680; 0.1 asks for 100 and is
        // raised to 320. Below 640 both limits cannot hold, and the right one wins: 600 at 0.54
        // asks for 324 and gets 280. The order of the two limits matters there, and std::clamp is
        // undefined when the lower bound exceeds the upper.
        double fraction;
        int left;
    } cases[] = {{1000, 0.54, 540}, {1000, 0.1, 320}, {1000, 0.9, 680}, {1000, -3.0, 320}, {600, 0.54, 280}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " at " << c.fraction);
        EXPECT_EQ(ColumnPlan::leftWidth(c.width, c.fraction), c.left);
    }
    // A drag keeps moving the stored fraction past the limit; the drawn column stays put.
    const double past = ColumnPlan::draggedFraction(540, 400, 1000);
    // The arguments are the left width at the start of the drag, the distance moved and the full
    // width: (540 + 400) / 1000. On the way back the column stays at 680 until the distance drops
    // below 140; at 100 it is 640.
    EXPECT_DOUBLE_EQ(past, 0.94);
    EXPECT_EQ(ColumnPlan::leftWidth(1000, past), 680);
    EXPECT_EQ(ColumnPlan::leftWidth(1000, ColumnPlan::draggedFraction(540, 300, 1000)), 680);
    EXPECT_EQ(ColumnPlan::leftWidth(1000, ColumnPlan::draggedFraction(540, 100, 1000)), 640);
}

}  // namespace
}  // namespace tolvan::ui

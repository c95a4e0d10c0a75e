/*
 * Covers the card stack of a workspace and the ids that steer it: focused, active, main and split.
 * Setting the focus also updates the active and main card, splitting assigns the two columns, and
 * lookups fall back to another open card when an id names none. Inserting, stepping and the recent
 * list all work from the stack order and the focus visits so far. Setters report real changes
 * only. Time matters for the in-place mark alone, so that test drives a manual clock.
 */
#include "TolvanUI/models/workspace/Workspace.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanUI/models/runtime/Prefs.h"
#include "tests/TolvanUI/support/DeckCards.h"
#include "tests/TolvanUI/support/ManualClock.h"

namespace tolvan::ui {
namespace {

using testing::deckBody;
using testing::deckEntry;
using testing::deckId;

std::vector<std::uint8_t> stackOrder(const Workspace::CardList& cards) {
    std::vector<std::uint8_t> out;
    for (const auto& card : cards) out.push_back(card->id().bytes[15]);
    return out;
}

// A workspace holding cards with the given numbers, in that order.
void fill(Workspace& ws, std::initializer_list<std::uint8_t> numbers) {
    Workspace::CardList cards;
    for (auto n : numbers) cards.push_back(deckEntry(n));
    ws.setCards(std::move(cards));
}

// Lets the case tables use plain numbers; a missing number stays a missing id.
std::optional<Uuid> idOf(std::optional<std::uint8_t> n) { return n ? std::optional(deckId(*n)) : std::nullopt; }

// An empty workspace has no focused card at all. With cards open, an unknown id such as 9 still
// yields one, the last in the stack, so callers need a null check just for the empty case.
TEST(Workspace, FocusedCardFallsBackToTheLastCard) {
    Workspace ws;
    EXPECT_EQ(ws.focusedCard(), nullptr);
    fill(ws, {1, 2});
    ws.setFocusedId(deckId(9));  // a card that is not open
    ASSERT_NE(ws.focusedCard(), nullptr);
    EXPECT_EQ(ws.focusedCard()->id(), deckId(2));
}

// The new card, 24, goes behind its origin and the unbroken run of cards opened from that origin.
// After 1 it passes 2 and 3 and stops at 4. In the second case 4 comes from elsewhere and ends the
// run at once, so 2 is not reached although it was opened from A. An origin that is missing or not
// open means the end of the stack.
TEST(Workspace, InsertPlacesACardAfterItsOriginAndTheCardsOpenedFromIt) {
    const CardOrigin fromA{deckId(1), "A"};
    const CardOrigin fromZ{deckId(26), "Z"};
    const struct Case {
        const char* name;
        std::vector<std::pair<std::uint8_t, std::optional<CardOrigin>>> cards;
        std::optional<std::uint8_t> after;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {"after the cards opened from A", {{1, {}}, {2, fromA}, {3, fromA}, {4, {}}}, 1, {1, 2, 3, 24, 4}},
        {"a card from elsewhere stops the scan", {{1, {}}, {4, fromZ}, {2, fromA}}, 1, {1, 24, 4, 2}},
        {"after a card that is not open appends", {{1, {}}, {2, {}}}, 9, {1, 2, 24}},
        {"without after appends", {{1, {}}, {2, {}}}, std::nullopt, {1, 2, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        Workspace::CardList cards;
        for (const auto& [n, origin] : c.cards) cards.push_back(deckEntry(n, deckBody(CardBody::Kind::Note), origin));
        ws.setCards(std::move(cards));
        ws.insert(deckEntry(24), idOf(c.after));
        EXPECT_EQ(stackOrder(ws.cards()), c.expected);
        // Inserting also brings the card forward, so focus, active and main must agree on it.
        EXPECT_EQ(ws.focusedId(), deckId(24));
        EXPECT_EQ(ws.activeId(), deckId(24));
        EXPECT_EQ(ws.mainId(), deckId(24));
    }
}

// The step is taken modulo the number of cards. From card 1, index 0, five steps give 5 mod 3 = 2,
// which is card 3. From card 2, four steps back give -3, which wraps to index 0, card 1. Negative
// results need care because the C++ remainder of -1 by 3 is -1, not 2.
TEST(Workspace, StepWrapsAroundTheStack) {
    const struct Case {
        std::uint8_t from;
        int by;
        std::uint8_t to;
    } cases[] = {{3, 1, 1}, {1, -1, 3}, {1, 5, 3}, {2, -4, 1}, {2, 0, 2}};
    for (const Case& c : cases) {
        // The cast makes the number print as a number; a std::uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(::testing::Message() << int(c.from) << " by " << c.by);
        Workspace ws;
        fill(ws, {1, 2, 3});
        ws.setFocusedId(deckId(c.from));
        ws.step(c.by);
        EXPECT_EQ(ws.focusedId(), deckId(c.to));
    }
    Workspace empty;
    empty.step(1);  // nothing to step through
    EXPECT_EQ(empty.focusedId(), std::nullopt);
}

// In focus mode a single card fills the view, so it counts as active even without an active id. A
// split shows two cards, and guessing between them could send a command to the wrong one, so the
// result is null until the active id names one.
TEST(Workspace, ActiveCardFollowsFocusModeAndTheSplit) {
    Workspace ws;
    fill(ws, {1, 2, 3});
    ws.setFocusedId(deckId(2));
    ws.setActiveId(std::nullopt);  // the watcher saw focus leave every card
    ws.setFocusMode(true);
    ASSERT_NE(ws.activeCard(), nullptr);
    EXPECT_EQ(ws.activeCard()->id(), deckId(2));  // focus mode without a split: the focused card
    ws.setSplitId(deckId(3));
    EXPECT_EQ(ws.activeCard(), nullptr);  // with a split: only what the active id names
    ws.setActiveId(deckId(3));
    EXPECT_EQ(ws.activeCard()->id(), deckId(3));
}

TEST(Workspace, TheActiveHandlerHearsOnlyChanges) {
    Workspace ws;
    fill(ws, {1, 2});
    std::vector<std::optional<Uuid>> heard;
    // Set after the cards are filled in, so the list holds just what the five calls below cause.
    // Three of them change the active id; focusing 1 again and activating 1 while it is active do
    // not.
    ws.setActiveChanged([&](const std::optional<Uuid>& id) { heard.push_back(id); });
    ws.setFocusedId(deckId(1));
    ws.setFocusedId(deckId(1));  // the same value again: the rule runs, nobody hears it
    ws.setActiveId(deckId(1));
    ws.setActive(deckId(2));
    ws.setActiveId(std::nullopt);
    EXPECT_EQ(heard, (std::vector<std::optional<Uuid>>{deckId(1), deckId(2), std::nullopt}));
}

// The visits 2, 4, 2, 3 read backwards give 3, 2, 4, with the older visit to 2 dropped. Cards 5
// and 1 were not visited and follow in reverse stack order, so each open card appears once.
TEST(Workspace, RecentCardsListEachCardOnceMostRecentFirst) {
    Workspace ws;
    fill(ws, {1, 2, 3, 4, 5});
    for (std::uint8_t n : {2, 4, 2, 3}) ws.setFocusedId(deckId(n));
    // Visited newest first, then the cards never visited from the bottom up.
    EXPECT_EQ(stackOrder(ws.recentCards()), (std::vector<std::uint8_t>{3, 2, 4, 5, 1}));
}

// The mark is good for less than 500 ms: 499 still counts, 500 does not. Asking uses it up
// whatever the answer, so even a question about another card removes it.
TEST(Workspace, AnInPlaceClickCountsOnceAndOnlyWithinHalfASecond) {
    const struct Case {
        const char* name;
        std::uint8_t asked;
        int waitedMs;
        bool expected;
    } cases[] = {
        {"at once", 2, 0, true},
        {"just in time", 2, 499, true},
        {"too late", 2, 500, false},
        {"another card", 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        auto prefs = Prefs::inMemory();
        Workspace ws;
        ws.useSettings(&clock, prefs.get());
        fill(ws, {1, 2});
        // Puts focus elsewhere first, so the in-place activation of 2 is a real focus change.
        ws.setFocusedId(deckId(1));
        ws.activateInPlace(deckId(2));
        EXPECT_EQ(ws.focusedId(), deckId(2));
        clock.advance(std::chrono::milliseconds(c.waitedMs));
        EXPECT_EQ(ws.consumeInPlace(deckId(c.asked)), c.expected);
        EXPECT_FALSE(ws.consumeInPlace(deckId(2)));  // the mark is gone either way
    }
}

TEST(Workspace, NumberAndStackHeight) {
    Workspace ws;
    fill(ws, {1, 2});
    // Numbers count from one in stack order, so the card at index 1 is number 2. A card that is
    // not open has none.
    EXPECT_EQ(ws.number(deckId(2)), 2);
    EXPECT_EQ(ws.number(deckId(7)), std::nullopt);

    const std::string longLine(300, 'x');
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += "line\n";
    // Drops the last line break, which would otherwise start a twenty-first, empty line.
    twenty.pop_back();
    // A note's height comes from its text and ignores a height that was set, so 700 on an empty
    // note still gives 100. The long line has no break yet comes out taller than the empty note,
    // so wrapping is counted and not just line breaks. Other cards use a default for their kind,
    // 420 for a query and 480 for a file, unless a height was given.
    const struct Case {
        const char* name;
        CardBody body;
        std::optional<double> height;
        double expected;
    } cases[] = {
        {"empty note", deckBody(CardBody::Kind::Note, ""), std::nullopt, 100},
        {"one long note line", deckBody(CardBody::Kind::Note, longLine), std::nullopt, 117},
        {"twenty short lines", deckBody(CardBody::Kind::Note, twenty), std::nullopt, 253},
        {"a note ignores its height", deckBody(CardBody::Kind::Note, ""), 700.0, 100},
        {"a query card's default", deckBody(CardBody::Kind::Sql, "select 1"), std::nullopt, 420},
        {"a file card's default", deckBody(CardBody::Kind::File), std::nullopt, 480},
        {"a height the user gave", deckBody(CardBody::Kind::File), 333.0, 333},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto card = deckEntry(1, c.body);
        card->setHeight(c.height);
        EXPECT_EQ(card->stackHeight(), c.expected);
    }
}

// The main card is the one asked for, else the recorded main card, else a neighbour of the split
// card. A candidate equal to the split card is passed over, as one card cannot fill both columns.
// The neighbour is the card before: 3 takes 2. Card 1 has none before it and takes 2, the one
// after.
TEST(Workspace, SplitChoosesItsMainCard) {
    const struct Case {
        const char* name;
        std::uint8_t split;
        std::optional<std::uint8_t> beside;
        std::optional<std::uint8_t> focusedBefore;
        std::uint8_t main;
    } cases[] = {
        {"the card asked for", 3, 1, 2, 1},
        {"the recorded main card", 3, std::nullopt, 1, 1},
        {"beside itself falls back to the main card", 3, 3, 1, 1},
        {"the first card takes the second", 1, std::nullopt, std::nullopt, 2},
        {"another card takes the one before it", 3, std::nullopt, std::nullopt, 2},
        {"the main card itself takes the one before it", 3, std::nullopt, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        fill(ws, {1, 2, 3});
        // Focusing a card also records it as the main card, which the rows without a beside card
        // rely on.
        if (c.focusedBefore) ws.setFocusedId(deckId(*c.focusedBefore));
        ws.split(deckId(c.split), idOf(c.beside));
        EXPECT_EQ(ws.splitId(), deckId(c.split));
        EXPECT_EQ(ws.mainId(), deckId(c.main));
        EXPECT_EQ(ws.focusedId(), deckId(c.split));
        EXPECT_EQ(ws.activeId(), deckId(c.split));
    }
}

// With one card there is nothing to put beside it, and an unknown id names nothing to split. Both
// requests are ignored without touching the split.
TEST(Workspace, SplitNeedsTwoOpenCards) {
    Workspace ws;
    fill(ws, {1});
    ws.split(deckId(1));
    EXPECT_EQ(ws.splitId(), std::nullopt);
    fill(ws, {1, 2});
    ws.split(deckId(7));
    EXPECT_EQ(ws.splitId(), std::nullopt);
}

// Opening moves the active card into the split column, and the main column takes its neighbour.
// Closing keeps the card the user is in: after the click into the split column, 2 becomes the main
// card and 3 gives way, though 3 was main before.
TEST(Workspace, ToggleSplitOpensAndClosesTheSplitOfTheActiveCard) {
    Workspace ws;
    fill(ws, {1, 2});
    ws.setFocusedId(deckId(1));
    ws.toggleSplit();
    EXPECT_EQ(ws.splitId(), deckId(1));
    EXPECT_EQ(ws.mainId(), deckId(2));
    EXPECT_EQ(ws.activeId(), deckId(1));

    Workspace three;
    fill(three, {1, 2, 3});
    three.setFocusedId(deckId(3));
    three.split(deckId(2), deckId(3));
    three.setActive(deckId(2));  // the user clicked into the split column
    three.toggleSplit();
    EXPECT_EQ(three.splitId(), std::nullopt);
    EXPECT_EQ(three.focusedId(), deckId(2));
    EXPECT_EQ(three.mainId(), deckId(2));
}

TEST(Workspace, FocusingTheSplitCardSwapsTheColumns) {
    Workspace ws;
    fill(ws, {1, 2, 3});
    ws.setFocusedId(deckId(3));
    ws.split(deckId(1), deckId(3));
    // Moves focus back to the main column without changing the columns. focus() on the split card
    // then does more than the setter: the two cards trade places, so the card asked for becomes
    // the main one.
    ws.setFocusedId(deckId(3));
    ws.focus(deckId(1));
    EXPECT_EQ(ws.splitId(), deckId(3));
    EXPECT_EQ(ws.mainId(), deckId(1));
    EXPECT_EQ(ws.mainCard()->id(), deckId(1));
    EXPECT_EQ(ws.splitCard()->id(), deckId(3));
}

// Focus mode changes how the cards are shown, not which ones are chosen, so all three ids must
// come through the switch unchanged.
TEST(Workspace, TogglingFocusModeKeepsSplitMainAndFocus) {
    Workspace ws;
    fill(ws, {1, 2, 3});
    ws.split(deckId(2), deckId(3));
    const auto split = ws.splitId();
    const auto main = ws.mainId();
    const auto focused = ws.focusedId();
    ws.setFocusMode(!ws.focusMode());
    EXPECT_EQ(ws.splitId(), split);
    EXPECT_EQ(ws.mainId(), main);
    EXPECT_EQ(ws.focusedId(), focused);
}

// The recorded main id 9 is not open, and the last card, 3, already fills the split column. The
// lookup therefore goes one further up and finds 2, so the columns do not show the same card.
TEST(Workspace, MainCardSkipsTheSplitCardAndClosedCards) {
    Workspace ws;
    fill(ws, {1, 2, 3});
    ws.setSplitId(deckId(3));
    ws.setFocusedId(deckId(9));  // a main card that is not open
    ASSERT_NE(ws.mainCard(), nullptr);
    EXPECT_EQ(ws.mainCard()->id(), deckId(2));
    EXPECT_EQ(ws.splitCard()->id(), deckId(3));
}

// Setting the same value twice gives one signal. Focus mode is off in a new workspace, so
// switching it off gives none at all.
TEST(Workspace, SettersNotifyOnlyChanges) {
    Workspace ws;
    fill(ws, {1, 2});
    QSignalSpy focused(&ws, &Workspace::focusedIdChanged);
    QSignalSpy split(&ws, &Workspace::splitIdChanged);
    QSignalSpy mode(&ws, &Workspace::focusModeChanged);
    ws.setFocusedId(deckId(1));
    ws.setFocusedId(deckId(1));
    ws.setSplitId(deckId(2));
    ws.setSplitId(deckId(2));
    ws.setFocusMode(false);
    EXPECT_EQ(focused.count(), 1);
    EXPECT_EQ(split.count(), 1);
    EXPECT_EQ(mode.count(), 0);
}

}  // namespace
}  // namespace tolvan::ui

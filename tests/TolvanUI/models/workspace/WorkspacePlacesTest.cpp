/*
 * Tests the back and forward history of a workspace. Focusing a card or jumping far enough with
 * its caret records a place, and walking moves focus and asks the editor to reveal a position
 * without recording anything itself. The history merges places that lie close together, forgets
 * closed cards before a walk and holds at most a hundred entries. The caret of each card is the
 * link between both directions: its moves feed the history, and a walk sends its reveal requests
 * through it.
 */
#include "TolvanUI/models/workspace/Workspace.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "tests/TolvanUI/support/DeckCards.h"

namespace tolvan::ui {
namespace {

using testing::deckBody;
using testing::DeckCard;
using testing::deckEntry;
using testing::deckId;
using testing::deckModel;

// Lists the history oldest first as card numbers, read from the last byte of each id.
std::vector<std::uint8_t> placeCards(const Workspace& ws) {
    std::vector<std::uint8_t> out;
    for (const Place& p : ws.places().history().places()) out.push_back(p.card.bytes[15]);
    return out;
}

// Opening cards this way sets no focus and so records no place; each test starts from an empty
// history.
void openCards(Workspace& ws, std::initializer_list<std::uint8_t> numbers) {
    Workspace::CardList cards;
    for (auto n : numbers) cards.push_back(deckEntry<DeckCard>(n));
    ws.setCards(std::move(cards));
}

// Forty lines of text, so the caret can jump.
QString fortyLines() {
    QString text;
    for (int i = 0; i < 40; ++i) text += QStringLiteral("line %1\n").arg(i);
    return text;
}

// The offset of the start of line `n` in fortyLines().
std::int64_t lineStart(int n) {
    const QString text = fortyLines();
    std::int64_t at = 0;
    for (int i = 0; i < n; ++i) at = text.indexOf(QLatin1Char('\n'), at) + 1;
    return at;
}

// Both ends of the history are tried: going back at the oldest place and forward at the newest
// change nothing. After the walk the position is at 2, so focusing 4 replaces the forward entry 3
// instead of being added behind it.
TEST(WorkspacePlaces, BackAndForwardWalkTheFocusedCards) {
    Workspace ws;
    openCards(ws, {1, 2, 3, 4});
    for (std::uint8_t n : {1, 2, 3}) ws.setFocusedId(deckId(n));
    EXPECT_EQ(placeCards(ws), (std::vector<std::uint8_t>{1, 2, 3}));
    ws.places().goBack();
    EXPECT_EQ(ws.focusedId(), deckId(2));
    ws.places().goBack();
    EXPECT_EQ(ws.focusedId(), deckId(1));
    ws.places().goBack();  // the oldest place: nothing happens
    EXPECT_EQ(ws.focusedId(), deckId(1));
    ws.places().goForward();
    EXPECT_EQ(ws.focusedId(), deckId(2));
    EXPECT_EQ(ws.activeId(), deckId(2));
    EXPECT_EQ(ws.mainId(), deckId(2));
    // The walking state must end with the step; otherwise the next focus change would not be
    // recorded as a new place.
    EXPECT_FALSE(ws.places().walking());
    ws.setFocusedId(deckId(4));  // a new place drops the forward part
    EXPECT_EQ(placeCards(ws), (std::vector<std::uint8_t>{1, 2, 4}));
    ws.places().goForward();
    EXPECT_EQ(ws.focusedId(), deckId(4));
}

// The history holds 1 and 2 while focus is on 3. Going back must reach 2, not 1, and must remember
// 3 first, or forward would have nowhere to return to.
TEST(WorkspacePlaces, BackFromACardNotInTheHistoryKeepsItForForward) {
    Workspace ws;
    openCards(ws, {1, 2, 3});
    ws.setFocusedId(deckId(1));
    ws.setFocusedId(deckId(2));
    // Focus moved without being recorded (as when walking).
    ws.places().go(Place{deckId(3), std::nullopt, std::nullopt});
    ws.places().goBack();
    EXPECT_EQ(ws.focusedId(), deckId(2));
    ws.places().goForward();
    EXPECT_EQ(ws.focusedId(), deckId(3));
}

// Closing 2 leaves focus on 3, so a single step back has to pass over the closed card and reach 1.
TEST(WorkspacePlaces, ClosedCardsLeaveTheHistoryBeforeAWalk) {
    Workspace ws;
    openCards(ws, {1, 2, 3});
    for (std::uint8_t n : {1, 2, 3}) ws.setFocusedId(deckId(n));
    ws.close(deckId(2));
    ws.places().goBack();
    EXPECT_EQ(ws.focusedId(), deckId(1));
}

// A jump adds two places, where it left and where it landed, so the count goes from 1 to 3. The
// distance counts in both directions: 10 to 15 and 10 to 5 are recorded, 10 to 14 is not. Moves
// made while editing are not jumps, however long.
TEST(WorkspacePlaces, CaretJumpsOfFiveLinesOrMoreAreRecorded) {
    const struct Case {
        const char* name;
        int fromLine;
        int toLine;
        bool editing;
        std::size_t places;
    } cases[] = {
        {"four lines down", 10, 14, false, 1},
        {"five lines down", 10, 15, false, 3},
        {"five lines up", 10, 5, false, 3},
        {"twenty lines while typing", 10, 30, true, 1},
    };
    const QString text = fortyLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        openCards(ws, {1});
        ws.setFocusedId(deckId(1));  // the first place, at line 0
        EditorCaret* caret = ws.places().caret(deckId(1));
        ASSERT_NE(caret, nullptr);
        caret->move(lineStart(c.fromLine), text, true);  // placed while typing: no jump
        ASSERT_EQ(caret->line(), c.fromLine);
        caret->move(lineStart(c.toLine), text, c.editing);
        EXPECT_EQ(caret->line(), c.toLine);
        EXPECT_EQ(ws.places().history().places().size(), c.places);
        if (c.places == 3) {
            EXPECT_EQ(ws.places().history().places()[1].line, c.fromLine);
            EXPECT_EQ(ws.places().history().places()[2].line, c.toLine);
        }
    }
}

TEST(WorkspacePlaces, NearbyPlacesOfOneCardCollapse) {
    for (const auto& [apart, places] : {std::pair{2, 1u}, std::pair{3, 2u}}) {
        SCOPED_TRACE(apart);
        Workspace ws;
        openCards(ws, {1});
        // Each pair is an offset and a line, and the lines decide. Two lines apart merge into one
        // place, three stay separate. noteJump is called directly, so the five-line limit on caret
        // moves does not get in the way.
        ws.places().noteJump(deckId(1), {0, 10}, {0, 10 + apart});
        EXPECT_EQ(ws.places().history().places().size(), places);
    }
}

// The stored offset may come from a longer text: 120 in a text of 50 characters becomes 50, the
// end. Request ids count up, so asking twice for the same offset still gives the editor something
// new to act on.
TEST(WorkspacePlaces, WalkingBackRevealsTheCaretClampedIntoTheText) {
    Workspace ws;
    openCards(ws, {1, 2});
    auto& file = deckModel<DeckCard>(ws.cards()[0]);
    file.text = QString(50, QLatin1Char('x'));
    QSignalSpy requests(&file.caret(), &EditorCaret::requestChanged);
    ws.places().go(Place{deckId(1), 120, 0});
    EXPECT_EQ(ws.focusedId(), deckId(1));
    ASSERT_TRUE(file.caret().request().has_value());
    EXPECT_EQ(file.caret().request()->offset, 50);
    EXPECT_EQ(file.caret().request()->id, 1);
    EXPECT_TRUE(file.caret().pending());
    ws.places().go(Place{deckId(1), 120, 0});  // the same offset is a new request
    EXPECT_EQ(file.caret().request()->id, 2);
    EXPECT_EQ(requests.count(), 2);
    EXPECT_TRUE(ws.places().history().places().empty());  // walking records nothing
}

// An editor may carry a reveal out inside the change signal, as the code
// editor does: it must find the request, the caret and `pending` all set, and
// its clearing of `pending` must stand after the signal returns.
TEST(WorkspacePlaces, ARevealIsCompleteWhenItsSignalArrives) {
    EditorCaret caret;
    const QString text = fortyLines();
    struct Seen {
        bool pending = false;
        std::optional<EditorCaret::Reveal> request;
        std::int64_t line = -1;
    };
    std::vector<Seen> seen;
    // The slot runs inside reveal(), so it records the state exactly as a listener finds it, then
    // clears `pending` before reveal() returns.
    QObject::connect(&caret, &EditorCaret::requestChanged, [&] {
        seen.push_back({caret.pending(), caret.request(), caret.line()});
        caret.setPending(false);  // the move is applied here
    });
    caret.reveal(lineStart(30), text);
    caret.reveal(lineStart(30), text);
    ASSERT_EQ(seen.size(), 2u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(seen[i].pending);
        EXPECT_EQ(seen[i].request, (EditorCaret::Reveal{static_cast<std::int64_t>(i) + 1, lineStart(30)}));
        EXPECT_EQ(seen[i].line, 30);
    }
    EXPECT_FALSE(caret.pending());  // applied once, not waiting again
}

TEST(WorkspacePlaces, TheHundredAndFirstPlaceDropsTheOldest) {
    Workspace ws;
    openCards(ws, {1});
    // The 101 jumps would make 202 places. Neighbouring ones are five lines apart (5 to 10, 10 to
    // 15), too far to merge, so only the limit can bring the count down to 100.
    for (int i = 0; i <= 100; ++i) ws.places().noteJump(deckId(1), {0, i * 10}, {0, i * 10 + 5});
    EXPECT_EQ(ws.places().history().places().size(), 100u);
}

TEST(WorkspacePlaces, CaretsOfCardsThatLeftFindTheirCardGone) {
    Workspace ws;
    openCards(ws, {1, 2});
    // This handle keeps the card's model and caret alive after the close. The caret can still
    // move, and its 30-line jump must not bring a closed card back into the history.
    auto leaving = ws.cards()[0];
    ws.close(deckId(1));
    const std::size_t before = ws.places().history().places().size();
    deckModel<DeckCard>(leaving).caret().move(lineStart(30), fortyLines(), false);
    EXPECT_EQ(ws.places().history().places().size(), before);
}

}  // namespace
}  // namespace tolvan::ui

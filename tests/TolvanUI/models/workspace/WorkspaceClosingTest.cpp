/*
 * Exercises closing cards in a workspace: where focus and split go, what is remembered for
 * reopening, and when the user is asked first. A direct close acts at once, while closeCards first
 * collects what would be lost and, if there is anything, holds the whole batch behind a question.
 * An answer must hand back the question it was shown, and it works only while that question is
 * still pending. The tests keep their own handles to the cards, so saves and teardowns can be read
 * after a card has left the workspace.
 */
#include "TolvanUI/models/workspace/Workspace.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanUI/models/runtime/Prefs.h"
#include "tests/TolvanUI/support/DeckCards.h"
#include "tests/TolvanUI/support/FakeCards.h"
#include "tests/TolvanUI/support/ManualClock.h"

namespace tolvan::ui {
namespace {

using testing::deckBody;
using testing::DeckCard;
using testing::deckEntry;
using testing::deckId;
using testing::deckModel;
using testing::FakeGridCard;

// Turns cards back into the small numbers the tests use, which sit in the last byte of the id, so
// an order can be compared as a plain list.
std::vector<std::uint8_t> closingOrder(const Workspace::CardList& cards) {
    std::vector<std::uint8_t> out;
    for (const auto& card : cards) out.push_back(card->id().bytes[15]);
    return out;
}

Workspace::CardList deckCards(std::initializer_list<std::uint8_t> numbers) {
    Workspace::CardList cards;
    for (auto n : numbers) cards.push_back(deckEntry<DeckCard>(n));
    return cards;
}

// Runs a coroutine that never waits on anything but finished calls.
void finish(QCoro::Task<> task) {
    bool done = false;
    // The lambda captures nothing on purpose: it is a temporary that is gone after this statement,
    // and a suspended coroutine would lose its captures. Parameters live in the coroutine frame,
    // so the moved task stays alive until it ends.
    auto wrapper = [](QCoro::Task<> t, bool& flag) -> QCoro::Task<> {
        co_await std::move(t);
        flag = true;
    }(std::move(task), done);
    // Runs what the task left queued. A task still waiting afterwards fails the assertion instead
    // of hanging the test.
    ManualClock::drain();
    ASSERT_TRUE(done);
}

// Closing the focused card picks the next one, or the previous one at the end: in {1, 2, 3},
// closing 2 focuses 3 and closing 3 focuses 2. Closing another card leaves focus alone. With 3
// focused beside split 2, closing 3 must skip 2 and lands on 1. Once a single card is left it
// becomes the main card, so the split is cleared.
TEST(WorkspaceClosing, FocusMovesToTheNextCardAndTheSplitClears) {
    const struct Case {
        const char* name;
        std::uint8_t focused;
        std::optional<std::uint8_t> split;
        std::optional<std::uint8_t> closedFirst;
        std::uint8_t closing;
        std::optional<std::uint8_t> focus;
        std::optional<std::uint8_t> splitAfter;
    } cases[] = {
        {"focused middle card", 2, std::nullopt, std::nullopt, 2, 3, std::nullopt},
        {"focused last card", 3, std::nullopt, std::nullopt, 3, 2, std::nullopt},
        {"unfocused card", 1, std::nullopt, std::nullopt, 3, 1, std::nullopt},
        // The main card is chosen again, never the split card.
        {"focused main card beside the split", 3, 2, std::nullopt, 3, 1, 2},
        {"the split card", 2, 3, std::nullopt, 3, 2, std::nullopt},
        {"a close that leaves one card", 2, 3, 1, 2, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.setCards(deckCards({1, 2, 3}));
        ws.setFocusedId(deckId(c.focused));
        // Sets the split directly because split() would also move focus to the split card and undo
        // the line above.
        if (c.split) ws.setSplitId(deckId(*c.split));
        // Leaves two cards open before the close under test, so that one ends with a single card.
        if (c.closedFirst) ws.close(deckId(*c.closedFirst));
        ws.close(deckId(c.closing));
        EXPECT_EQ(ws.focusedId(), c.focus ? std::optional(deckId(*c.focus)) : std::nullopt);
        EXPECT_EQ(ws.splitId(), c.splitAfter ? std::optional(deckId(*c.splitAfter)) : std::nullopt);
    }
}

// Card 3 follows card 2 in the stack, yet focus goes to 1: when the split column closes, its main
// card wins over the next-card rule.
TEST(WorkspaceClosing, ClosingTheFocusedSplitCardFocusesTheMainCard) {
    Workspace ws;
    ws.setCards(deckCards({1, 2, 3}));
    ws.setFocusedId(deckId(1));
    ws.split(deckId(2), deckId(1));
    ws.close(deckId(2));
    EXPECT_EQ(ws.focusedId(), deckId(1));
    EXPECT_EQ(ws.splitId(), std::nullopt);
}

TEST(WorkspaceClosing, TheLastCloseResetsFocusModeFromTheDefault) {
    for (const bool startsInFocus : {false, true}) {
        SCOPED_TRACE(startsInFocus);
        // The clock and the preferences are handed over as plain pointers, so both are declared
        // before the workspace and outlive it.
        ManualClock clock;
        auto prefs = Prefs::inMemory();
        prefs->setBool(QStringLiteral("workspace.startsInFocus"), startsInFocus);
        Workspace ws;
        ws.useSettings(&clock, prefs.get());
        EXPECT_EQ(ws.focusMode(), startsInFocus);
        ws.setCards(deckCards({1}));
        ws.setFocusedId(deckId(1));
        // Moves the mode away from the default, otherwise the reset on the last close could not be
        // told from no change. Both defaults are tried, so a fixed value cannot pass.
        ws.setFocusMode(!startsInFocus);
        ws.close(deckId(1));
        EXPECT_EQ(ws.focusMode(), startsInFocus);
        EXPECT_EQ(ws.focusedId(), std::nullopt);
    }
}

// Eleven closes overflow the list of ten by one, so card 1 falls out and card 2 becomes the
// oldest. The teardown count must still be one for card 1 too: dropping its record must not tear
// it down again.
TEST(WorkspaceClosing, ClosedCardsAreKeptTenDeepAndTornDownOnce) {
    Workspace ws;
    Workspace::CardList cards;
    for (std::uint8_t n = 1; n <= 11; ++n) cards.push_back(deckEntry<DeckCard>(n));
    ws.setCards(cards);
    for (std::uint8_t n = 1; n <= 11; ++n) ws.close(deckId(n));
    ASSERT_EQ(ws.closing().closed().size(), 10u);
    EXPECT_EQ(ws.closing().closed().front().card.id, deckId(2));  // the oldest was dropped
    EXPECT_EQ(ws.closing().closed().back().card.id, deckId(11));
    // Cards are closed from the front, so each one stood at index 0 when it went, including card
    // 11, which was the last one open.
    EXPECT_EQ(ws.closing().closed().back().index, 0);
    for (const auto& card : cards) EXPECT_EQ(deckModel<DeckCard>(card).teardowns(), 1);
    ws.close(deckId(11));  // not open any more: nothing is recorded
    EXPECT_EQ(ws.closing().closed().size(), 10u);
}

// An index past the end is clamped: index 4 with one open card appends. If the card is already
// open, the index is ignored and no second copy is added; card 2 asked back at 0 stays where it
// is. In each case the card ends up focused.
TEST(WorkspaceClosing, ReinsertPutsACardBackAtItsPlaceOrOnlyFocusesIt) {
    const struct Case {
        const char* name;
        std::vector<std::uint8_t> open;
        std::uint8_t card;
        int index;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {"at its old index", {1, 3}, 2, 1, {1, 2, 3}},
        {"at the end when fewer cards are open", {1}, 2, 4, {1, 2}},
        {"already open again", {1, 2}, 2, 0, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        Workspace::CardList cards;
        for (auto n : c.open) cards.push_back(deckEntry<DeckCard>(n));
        ws.setCards(cards);
        ws.setFocusedId(deckId(1));
        ws.reinsert(deckEntry<DeckCard>(c.card), c.index);
        EXPECT_EQ(closingOrder(ws.cards()), c.expected);
        EXPECT_EQ(ws.focusedId(), deckId(c.card));
    }
}

// One card with a warning holds back the whole batch, so cards 1 and 3 stay open as well. The
// question keeps the requested order but leaves out 9, which is not open, and lists just card 2 as
// losing something.
TEST(WorkspaceClosing, CloseCardsAsksWhenACardWouldLoseSomething) {
    Workspace ws;
    ws.setCards(deckCards({1, 2, 3}));
    auto& warned = deckModel<DeckCard>(ws.cards()[1]);
    warned.name = QStringLiteral("notes.txt");
    warned.warning = CloseWarning{QStringLiteral("unsaved changes"), false};
    QSignalSpy asked(&ws.closing(), &WorkspaceClosing::closeQuestionChanged);
    ws.closing().closeCards({deckId(1), deckId(9), deckId(2), deckId(3)});
    EXPECT_EQ(ws.cards().size(), 3u);
    ASSERT_TRUE(ws.closing().closeQuestion().has_value());
    EXPECT_EQ(ws.closing().closeQuestion()->ids, (std::vector<Uuid>{deckId(1), deckId(2), deckId(3)}));
    ASSERT_EQ(ws.closing().closeQuestion()->lost.size(), 1u);
    EXPECT_EQ(ws.closing().closeQuestion()->lost[0].title, QStringLiteral("notes.txt"));
    EXPECT_FALSE(ws.closing().closeQuestion()->savable);  // a warning is not unsaved text
    EXPECT_EQ(asked.count(), 1);

    // The earlier question is still unanswered here; a batch without losses does not wait for it.
    ws.closing().closeCards({deckId(1)});  // nothing to lose: closes at once
    EXPECT_EQ(closingOrder(ws.cards()), (std::vector<std::uint8_t>{2, 3}));
}

// The first card has a warning but nothing to save, the second has staged edits. One savable card
// anywhere in the batch is enough, so a check that stopped at the first loss would fail.
TEST(WorkspaceClosing, SavableCountsEveryCardOfTheQuestion) {
    Workspace ws;
    Workspace::CardList cards = deckCards({1});
    cards.push_back(deckEntry<FakeGridCard>(2, deckBody(CardBody::Kind::Sql)));
    ws.setCards(cards);
    deckModel<DeckCard>(cards[0]).warning = CloseWarning{QStringLiteral("a running command"), false};
    deckModel<FakeGridCard>(cards[1]).staged = true;
    ws.closing().closeCards({deckId(1), deckId(2)});
    ASSERT_TRUE(ws.closing().closeQuestion().has_value());
    EXPECT_TRUE(ws.closing().closeQuestion()->savable);
}

// Two cards are open and the question is about the first, so a valid close or save leaves one and
// a cancel leaves two. In the stale rows both cards and the newer question must survive, whichever
// answer is given.
TEST(WorkspaceClosing, AnswersActOnlyOnThePresentedQuestionWhileItIsPending) {
    enum class Answer { Close, Save, Cancel };
    const struct Case {
        const char* name;
        Answer answer;
        bool stale;
        std::size_t openAfter;
        bool questionAfter;
    } cases[] = {
        {"close", Answer::Close, false, 1, false},
        {"save", Answer::Save, false, 1, false},
        {"cancel", Answer::Cancel, false, 2, false},
        {"close a replaced question", Answer::Close, true, 2, true},
        {"save a replaced question", Answer::Save, true, 2, true},
        {"cancel a replaced question", Answer::Cancel, true, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.setCards(deckCards({1, 2}));
        auto& first = deckModel<DeckCard>(ws.cards()[0]);
        first.warning = CloseWarning{QStringLiteral("unsaved changes"), false};
        // Gives the save answer something to save; the warning is what raises the question.
        first.dirty = true;
        ws.closing().closeCards({deckId(1)});
        // A copy, as a view would hold it: the workspace's own question is replaced or cleared
        // below. The replacement names the same card, so comparing ids would not be enough to spot
        // a stale answer.
        const CloseQuestion presented = *ws.closing().closeQuestion();
        if (c.stale) ws.closing().closeCards({deckId(1)});  // a newer question replaced it
        switch (c.answer) {
            case Answer::Close: ws.closing().closeWithoutSaving(presented); break;
            case Answer::Save: finish(ws.closing().saveAndClose(presented)); break;
            case Answer::Cancel: ws.closing().cancelCloseQuestion(presented); break;
        }
        EXPECT_EQ(ws.cards().size(), c.openAfter);
        EXPECT_EQ(ws.closing().closeQuestion().has_value(), c.questionAfter);
        // The same answer twice does nothing more.
        ws.closing().closeWithoutSaving(presented);
        EXPECT_EQ(ws.cards().size(), c.openAfter);
    }
}

// A failed save keeps its card open without holding up the others. Cards 2 and 5 save and close, 4
// has nothing to save and closes, 3 fails and stays. Focus then leaves card 1, although it is
// still open, and goes to 3, so the user sees what was not saved.
TEST(WorkspaceClosing, SaveClosesWhatSavedAndFocusesTheFirstCardKept) {
    Workspace ws;
    Workspace::CardList cards = deckCards({1, 2, 3, 4});
    cards.push_back(deckEntry<FakeGridCard>(5, deckBody(CardBody::Kind::Sql)));
    ws.setCards(cards);
    // These are list indexes, not card numbers: 1 and 2 are cards 2 and 3.
    for (std::uint8_t i : {1, 2}) {
        auto& file = deckModel<DeckCard>(cards[i]);
        file.dirty = true;
        file.warning = CloseWarning{QStringLiteral("unsaved changes"), false};
    }
    deckModel<DeckCard>(cards[2]).saveFails = true;
    auto& grid = deckModel<FakeGridCard>(cards[4]);
    grid.staged = true;
    ws.setFocusedId(deckId(1));
    ws.closing().closeCards({deckId(2), deckId(3), deckId(4), deckId(5)});
    finish(ws.closing().saveAndClose(*ws.closing().closeQuestion()));
    EXPECT_EQ(closingOrder(ws.cards()), (std::vector<std::uint8_t>{1, 3}));
    EXPECT_EQ(ws.focusedId(), deckId(3));
    EXPECT_EQ(deckModel<DeckCard>(cards[1]).saves, 1);
    EXPECT_EQ(deckModel<DeckCard>(cards[3]).saves, 0);  // nothing to save
    EXPECT_EQ(grid.saves, 1);
}

// Closed cards come back in reverse order, last closed first, and each pop removes its record. An
// empty list gives nullopt, so callers must check before reading the card.
TEST(WorkspaceClosing, PopClosedTakesTheNewest) {
    Workspace ws;
    ws.setCards(deckCards({1, 2}));
    ws.close(deckId(1));
    ws.close(deckId(2));
    EXPECT_EQ(ws.closing().popClosed()->card.id, deckId(2));
    EXPECT_EQ(ws.closing().popClosed()->card.id, deckId(1));
    EXPECT_EQ(ws.closing().popClosed(), std::nullopt);
}

}  // namespace
}  // namespace tolvan::ui

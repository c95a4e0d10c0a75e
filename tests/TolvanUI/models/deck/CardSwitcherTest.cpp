/*
 * Drives the card switcher with direct calls and key presses against a scripted deck held in
 * memory. The switcher reads its rows from the host and sends focus and close requests back to it,
 * so the tests look both at the switcher's own state (open or not, query, raw selection, marks)
 * and at the calls the deck recorded. The raw selection may lie outside the list; selectedIndex
 * wraps it over the number of rows given. Typing narrows the rows and moves the selection to the
 * first one, while marks outlive a change of query.
 */
#include "TolvanUI/models/deck/CardSwitcher.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

// A workspace as the switcher sees it: rows in recency order, closes that
// either happen or raise a question.
class ScriptedDeck final : public SwitcherHost {
public:
    std::vector<SwitcherCard> recentCards() const override { return cards; }
    void focusCard(const Uuid& id) override { focused.push_back(id); }
    void closeCards(const std::vector<Uuid>& ids) override {
        // Recorded before the early return, so a test can count the request even when no card goes
        // away.
        closeCalls.push_back(ids);
        // A deck that asks keeps its cards for now. It does not raise questionUp itself; the test
        // sets that by hand to choose the moment the question appears.
        if (asksBeforeClosing) return;
        std::erase_if(cards,
                      [&](const SwitcherCard& c) { return std::find(ids.begin(), ids.end(), c.id) != ids.end(); });
    }
    bool closeQuestionPending() const override { return questionUp; }
    bool hasCards() const override { return !cards.empty(); }

    // Cards are appended and recentCards returns them as stored, so the first card added counts as
    // the most recent. The id is random, hence returned for later comparison.
    Uuid add(const char* title, CardKind kind = CardKind::Note) {
        SwitcherCard card;
        card.id = Uuid::random();
        card.title = QString::fromUtf8(title);
        card.kind = kind;
        cards.push_back(card);
        return card.id;
    }

    std::vector<SwitcherCard> cards;
    std::vector<Uuid> focused;
    std::vector<std::vector<Uuid>> closeCalls;
    bool asksBeforeClosing = false;
    bool questionUp = false;
};

// The defaults let a test write {Qt::Key_Up} for a plain key that carries no text.
struct Key {
    int key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    QString text = {};
};

bool press(CardSwitcher& switcher, const Key& k) { return switcher.handleKey(k.key, k.mods, k.text); }

TEST(CardSwitcher, CommandsOpenOnThePreviousOrLastCardAndWrap) {
    ScriptedDeck deck;
    CardSwitcher switcher(deck);
    switcher.step(1);
    EXPECT_FALSE(switcher.isOpen());  // no card: nothing happens

    deck.add("A");
    switcher.step(-1);
    EXPECT_EQ(switcher.rawSelection(), 0);  // one card: opens on it either way
    // Closed first, because step on an open switcher moves the selection instead of choosing an
    // opening row.
    switcher.close();

    deck.add("B");
    deck.add("C");
    // Opening forwards skips row 0, the most recent card, and lands on row 1, the one before it.
    switcher.step(1);
    EXPECT_EQ(switcher.selectedIndex(3), 1);
    switcher.step(1);
    EXPECT_EQ(switcher.selectedIndex(3), 2);
    switcher.step(1);
    EXPECT_EQ(switcher.selectedIndex(3), 0);  // wraps to A
    switcher.close();
    // Opening backwards starts on the last row, here C at index 2.
    switcher.step(-1);
    EXPECT_EQ(switcher.selectedIndex(3), 2);
    EXPECT_TRUE(press(switcher, {Qt::Key_Up}));
    EXPECT_EQ(switcher.selectedIndex(3), 1);
}

TEST(CardSwitcher, SelectedIndexWrapsBothWays) {
    // An unset selection reads as row 0, and a count of 0 also gives 0 instead of dividing by
    // zero. Negative values need more than the % operator: -4 % 3 is -1 in C++, and adding 3 gives
    // the expected 2.
    const struct {
        std::optional<int> raw;
        int count;
        int expected;
    } cases[] = {{std::nullopt, 3, 0}, {0, 0, 0}, {5, 3, 2}, {-1, 3, 2}, {-4, 3, 2}, {3, 3, 0}, {2, 2, 0}};
    for (const auto& c : cases) {
        // -99 only labels the unset case in a failure message; no case uses it as a raw value.
        SCOPED_TRACE(c.raw.value_or(-99));
        EXPECT_EQ(CardSwitcher::selectedIndex(c.raw, c.count), c.expected);
    }
}

TEST(CardSwitcher, FilterKeepsRecencyOrderAndMatchesBytesInOrder) {
    auto card = [](const char* title, CardKind kind = CardKind::Sql) {
        SwitcherCard c;
        c.id = Uuid::random();
        c.title = QString::fromUtf8(title);
        c.kind = kind;
        return c;
    };
    // Query characters must appear in order but need not be neighbours: "sr" finds the s and the
    // later r in both "users by day" and "Straße", but not in "orders.sql", where no r follows an
    // s.
    const std::vector<SwitcherCard> recent = {card("users by day"), card("Log main", CardKind::Log), card("orders.sql"),
                                              card("Straße"), card("東京 notes")};
    const struct {
        const char* query;
        std::vector<int> expected;
    } cases[] = {
        {"", {0, 1, 2, 3, 4}}, {"  \t ", {0, 1, 2, 3, 4}},  // blank lists everything
        {"usd", {0}},          {"ORD", {2}},                // lower-cased on both sides
        {"log", {1}},                                       // the full title counts, "Log " included
        {"sr", {0, 3}},        {"ß", {3}},
        {"東京", {4}},         {"zz", {}},
        {"dy b", {}},  // order matters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto listed = CardSwitcher::filter(recent, QString::fromUtf8(c.query));
        // Listed cards are turned back into their indexes in the recent list, so comparing with
        // the expected list checks the order as well as the choice.
        std::vector<int> got;
        for (const auto& l : listed)
            got.push_back(static_cast<int>(std::find(recent.begin(), recent.end(), l) - recent.begin()));
        EXPECT_EQ(got, c.expected);
    }
    // The "Log " prefix is dropped from the row title only for a card of kind Log; a note that
    // happens to start with the same word keeps its full title.
    SwitcherCard log = card("Log feature/x", CardKind::Log);
    EXPECT_EQ(CardSwitcher::rowTitle(log), QStringLiteral("feature/x"));
    log.kind = CardKind::Note;
    EXPECT_EQ(CardSwitcher::rowTitle(log), QStringLiteral("Log feature/x"));
}

TEST(CardSwitcher, KeysByTable) {
    // Each row starts from three cards A, B, C (selection on B, query "x" typed
    // then removed) and presses one key.
    enum class Then { Same, Closed, QueryGrew, Passed };
    // For text keys the typed text decides, not the key code, which is 0 in several rows. U+F6FF
    // is still accepted while U+F704 is refused, and the emoji, a surrogate pair in a QString, is
    // refused too.
    const struct {
        const char* name;
        Key key;
        // Refused text still counts as handled, so it goes no further; false is expected just for
        // the Ctrl and Super chords, which are left to others.
        bool handled;
        Then then;
    } cases[] = {
        {"escape closes", {Qt::Key_Escape}, true, Then::Closed},
        {"left does nothing", {Qt::Key_Left}, true, Then::Same},
        {"tab does nothing", {Qt::Key_Tab}, true, Then::Same},
        {"ctrl chord passes on", {Qt::Key_C, Qt::ControlModifier, QStringLiteral("c")}, false, Then::Passed},
        {"super chord passes on", {Qt::Key_E, Qt::MetaModifier, QStringLiteral("e")}, false, Then::Passed},
        {"letter grows the query", {Qt::Key_B, Qt::NoModifier, QStringLiteral("b")}, true, Then::QueryGrew},
        {"alt letter is typed", {Qt::Key_B, Qt::AltModifier, QStringLiteral("b")}, true, Then::QueryGrew},
        {"accented letter is typed", {0, Qt::NoModifier, QString::fromUtf8("\xC3\xA9")}, true, Then::QueryGrew},
        {"last before the function keys is typed", {0, Qt::NoModifier, QString(QChar(0xF6FF))}, true, Then::QueryGrew},
        {"emoji is refused", {0, Qt::NoModifier, QString::fromUtf8("\xF0\x9F\x98\x80")}, true, Then::Same},
        {"fullwidth is refused", {0, Qt::NoModifier, QString::fromUtf8("\xEF\xBC\xA1")}, true, Then::Same},
        {"cjk compatibility is refused", {0, Qt::NoModifier, QString::fromUtf8("\xEF\xA4\x80")}, true, Then::Same},
        {"function-key private use is refused", {Qt::Key_F1, Qt::NoModifier, QString(QChar(0xF704))}, true, Then::Same},
        {"control character is refused", {0, Qt::NoModifier, QString(QChar(0x1B))}, true, Then::Same},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDeck deck;
        deck.add("A");
        deck.add("B");
        deck.add("C");
        CardSwitcher switcher(deck);
        switcher.step(1);
        switcher.panelShown();
        EXPECT_EQ(press(switcher, c.key), c.handled);
        switch (c.then) {
            case Then::Closed: EXPECT_FALSE(switcher.isOpen()); break;
            case Then::QueryGrew:
                EXPECT_EQ(switcher.query(), c.key.text);
                EXPECT_EQ(switcher.rawSelection(), 0);  // typing selects the first row
                break;
            case Then::Same:
            case Then::Passed:
                // Same and Passed leave the switcher in the same state and differ only in the
                // handled result checked above.
                EXPECT_TRUE(switcher.query().isEmpty());
                EXPECT_EQ(switcher.rawSelection(), 1);
                break;
        }
        EXPECT_TRUE(deck.closeCalls.empty());
    }
}

TEST(CardSwitcher, BackspaceShortensTheQueryThenClosesTheSelectedCard) {
    ScriptedDeck deck;
    const Uuid a = deck.add("Alpha");
    deck.add("Beta");
    CardSwitcher switcher(deck);
    // Opens on Beta, row 1. The typing below moves the selection to row 0, and emptying the query
    // does not move it back, so the last Backspace closes Alpha.
    switcher.step(1);
    switcher.panelShown();
    press(switcher, {0, {}, QStringLiteral("a")});
    press(switcher, {0, {}, QString::fromUtf8("e\xCC\x81")});  // e + combining acute: one character
    press(switcher, {Qt::Key_Backspace});
    // One Backspace took away both the e and its combining accent. Removing a single code unit
    // would have left "ae".
    EXPECT_EQ(switcher.query(), QStringLiteral("a"));
    press(switcher, {Qt::Key_Backspace});
    EXPECT_TRUE(switcher.query().isEmpty());
    EXPECT_TRUE(deck.closeCalls.empty());
    press(switcher, {Qt::Key_Backspace});  // empty query: closes the selected row (row 0 after typing)
    ASSERT_EQ(deck.closeCalls.size(), 1u);
    EXPECT_EQ(deck.closeCalls[0], std::vector<Uuid>{a});
}

TEST(CardSwitcher, MarksExtendCloseAndCount) {
    ScriptedDeck deck;
    const Uuid a = deck.add("alpha");
    const Uuid b = deck.add("beta");
    const Uuid c = deck.add("gamma");
    CardSwitcher switcher(deck);
    // No step is needed here: setting a raw selection is enough for the keys below to act on the
    // list.
    switcher.setRawSelection(0);
    // Shift with an arrow marks the row it leaves as well as the row it reaches, so one press from
    // alpha marks two cards.
    press(switcher, {Qt::Key_Down, Qt::ShiftModifier});
    EXPECT_EQ(switcher.marked(), (std::set<Uuid>{a, b}));
    press(switcher, {Qt::Key_Down, Qt::ShiftModifier});
    EXPECT_EQ(switcher.marked(), (std::set<Uuid>{a, b, c}));
    press(switcher, {Qt::Key_Up, Qt::ShiftModifier});  // never unmarks
    EXPECT_EQ(switcher.marked().size(), 3u);

    switcher.setQuery(QStringLiteral("gam"));  // hides a and b
    // All three cards are still marked, but the query lists gamma alone, so the count is 1.
    EXPECT_EQ(switcher.markedListedCount(switcher.matches()), 1);
    // The wording of the first hint follows the number passed in: one gives the singular, two the
    // plural.
    EXPECT_EQ(CardSwitcher::footerHints(1).front().label, QStringLiteral("Close It"));
    EXPECT_EQ(CardSwitcher::footerHints(2).front().label, QStringLiteral("Close Them"));

    press(switcher, {Qt::Key_A, Qt::ControlModifier, QStringLiteral("a")});  // replaces marks by the listed
    EXPECT_EQ(switcher.marked(), (std::set<Uuid>{c}));
    switcher.setQuery(QStringLiteral("zzz"));
    press(switcher, {Qt::Key_A, Qt::ControlModifier, QStringLiteral("a")});
    EXPECT_TRUE(switcher.marked().empty());  // empty list clears every mark

    // All three titles contain an a, so every row is listed again and the row numbers passed to
    // click match the deck's order. The marks start out empty after the step above.
    switcher.setQuery(QStringLiteral("a"));
    switcher.click(b, 1, true);
    switcher.click(a, 0, true);
    switcher.setQuery(QStringLiteral("gam"));  // both marks hidden, yet Delete closes them
    EXPECT_EQ(switcher.markedListedCount(switcher.matches()), 0);
    // Marks win over the selection: gamma is the one listed row, yet it stays and the two hidden
    // cards are closed.
    press(switcher, {Qt::Key_Delete});
    ASSERT_EQ(deck.closeCalls.size(), 1u);
    // Compared as sets, so the test does not depend on the order in which the ids are handed over.
    EXPECT_EQ(std::set<Uuid>(deck.closeCalls[0].begin(), deck.closeCalls[0].end()), (std::set<Uuid>{a, b}));
    EXPECT_TRUE(switcher.marked().empty());
    // Gamma is still in the deck, so the switcher has something to show and stays open.
    EXPECT_TRUE(switcher.isOpen());
}

TEST(CardSwitcher, ClosingWrapsTheRawSelectionOverTheShorterList) {
    for (const int raw : {2, -1}) {
        SCOPED_TRACE(raw);
        ScriptedDeck deck;
        deck.add("a");
        deck.add("b");
        deck.add("c");
        CardSwitcher switcher(deck);
        switcher.setRawSelection(raw);  // the last row, reached downwards or upwards
        press(switcher, {Qt::Key_Delete});
        // The raw value is left as it was and simply wraps over the two remaining rows: 2 becomes
        // row 0, and -1 becomes row 1.
        EXPECT_EQ(switcher.rawSelection(), raw);
        EXPECT_EQ(switcher.selectedIndex(2), raw == 2 ? 0 : 1);
    }
    ScriptedDeck deck;
    deck.add("only");
    CardSwitcher switcher(deck);
    switcher.step(1);
    // Return focuses the card and closes the switcher but leaves the card in the deck, so the next
    // step can open on it again.
    press(switcher, {Qt::Key_Return});
    EXPECT_EQ(deck.focused.size(), 1u);
    EXPECT_FALSE(switcher.isOpen());
    switcher.step(1);
    press(switcher, {Qt::Key_Delete});
    EXPECT_FALSE(switcher.isOpen());  // the last card closed closes the switcher
}

TEST(CardSwitcher, EveryKeyGoesToAPendingCloseQuestion) {
    ScriptedDeck deck;
    deck.add("a");
    deck.add("b");
    deck.asksBeforeClosing = true;
    CardSwitcher switcher(deck);
    switcher.step(1);
    // The request reaches the deck, which keeps both cards because it is set to ask first.
    press(switcher, {Qt::Key_Delete});
    EXPECT_EQ(deck.closeCalls.size(), 1u);
    deck.questionUp = true;
    // False hands the key on to the question. If the switcher took it, Escape would close the
    // switcher and Delete would send a second close request.
    EXPECT_FALSE(press(switcher, {Qt::Key_Escape}));
    EXPECT_FALSE(press(switcher, {Qt::Key_Delete}));
    EXPECT_TRUE(switcher.isOpen());
    EXPECT_EQ(deck.closeCalls.size(), 1u);
}

TEST(CardSwitcher, EmptyListIgnoresShowAndMoves) {
    ScriptedDeck deck;
    deck.add("a");
    CardSwitcher switcher(deck);
    switcher.step(1);
    // No title contains two z's, so the list is empty although the deck still holds a card. Down
    // and Return then have no row to act on, and the switcher stays open.
    switcher.setQuery(QStringLiteral("zz"));
    press(switcher, {Qt::Key_Down});
    press(switcher, {Qt::Key_Return});
    EXPECT_TRUE(switcher.isOpen());
    EXPECT_TRUE(deck.focused.empty());
    // The heights fit 22 for a row plus 12. An empty list takes the 34 of one row, 16 rows take
    // 364, and 17 would need 386 but stop at 380.
    EXPECT_EQ(CardSwitcher::listHeight(0), 34);
    EXPECT_EQ(CardSwitcher::listHeight(16), 364);
    EXPECT_EQ(CardSwitcher::listHeight(17), 380);
}

}  // namespace
}  // namespace tolvan::ui

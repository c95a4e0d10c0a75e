#include "TolvanUI/views/deck/CardStack.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "TolvanUI/views/deck/CardCell.h"
#include "TolvanUI/views/deck/CellResizeHandle.h"
#include "tests/TolvanUI/views/deck/DeckFixture.h"

namespace tolvan::ui {
namespace {

using testing::DeckWindow;

int visibleHosts(const DeckWindow& deck) {
    int shown = 0;
    for (std::size_t i = 0; i < deck.input.cards.size(); ++i) {
        const CardCell* cell = deck.stack->host(deck.input.cards[i]->id());
        if (cell && !cell->isHidden()) ++shown;
    }
    return shown;
}

TEST(CardStack, BuildsHostsNearTheViewThenWarmsUpTheRestNearestFirst) {
    DeckWindow deck(12);
    const int viewport = deck.stack->viewport()->height();
    ASSERT_GT(viewport, 0);
    // Slots are 312 apart from 6; the near band reaches max(200, viewport) below the view.
    const double nearBottom = viewport + std::max(200, viewport);
    int expected = 0;
    for (int i = 0; i < 12; ++i)
        if (6 + 312 * i < nearBottom) ++expected;
    EXPECT_EQ(deck.stack->hostCount(), expected);
    EXPECT_TRUE(deck.stack->warmUpPending());

    deck.stack->warmUpNow();
    EXPECT_EQ(deck.stack->hostCount(), expected + 1);
    EXPECT_NE(deck.stack->host(deck.id(expected)), nullptr);  // the nearest missing one
    while (deck.stack->warmUpPending()) deck.stack->warmUpNow();
    EXPECT_EQ(deck.stack->hostCount(), 12);
    // Hosts beyond the far band were built hidden.
    EXPECT_TRUE(deck.stack->host(deck.id(11))->isHidden());
    EXPECT_FALSE(deck.stack->host(deck.id(0))->isHidden());
    EXPECT_EQ(deck.stack->widget()->height(), (6 + 312 * 11 + 306) + 8);  // last slot's bottom + 8
}

TEST(CardStack, BuildsNothingWhileScrolling) {
    DeckWindow deck(12);
    const int before = deck.stack->hostCount();
    deck.stack->verticalScrollBar()->setValue(10);
    ASSERT_TRUE(deck.stack->isScrolling());
    const int afterScroll = deck.stack->hostCount();
    deck.stack->warmUpNow();
    EXPECT_EQ(deck.stack->hostCount(), afterScroll);
    EXPECT_TRUE(deck.stack->warmUpPending());
    EXPECT_GE(afterScroll, before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !deck.stack->isScrolling(); }));
}

TEST(CardStack, FarHostsHideButAFocusedOneStays) {
    DeckWindow deck(12);
    while (deck.stack->warmUpPending()) deck.stack->warmUpNow();
    deck.inner(0)->setFocus();
    ASSERT_TRUE(deck.inner(0)->hasFocus());
    deck.stack->verticalScrollBar()->setValue(deck.stack->verticalScrollBar()->maximum());
    EXPECT_FALSE(deck.stack->host(deck.id(0))->isHidden());  // holds the key focus
    EXPECT_TRUE(deck.stack->host(deck.id(1))->isHidden());
    EXPECT_LT(visibleHosts(deck), 12);
}

TEST(CardStack, RemovingACardDropsItsHost) {
    DeckWindow deck(3);
    QPointer<CardCell> first = deck.stack->host(deck.id(0));
    ASSERT_TRUE(first);
    StackInput input = deck.input;
    input.cards.erase(input.cards.begin());
    input.heights.erase(input.heights.begin());
    deck.stack->setInput(input);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(deck.stack->hostCount(), 2);
    EXPECT_EQ(deck.stack->host(deck.id(1))->geometry().top(), 6);
}

// The sync builds a card anew under its id: the host of the card it
// replaced held that card, which is about to go.
TEST(CardStack, ACardReplacedUnderItsIdGetsAHostOfItsOwn) {
    DeckWindow deck(3);
    QPointer<CardCell> old = deck.stack->host(deck.id(1));
    ASSERT_TRUE(old);
    StackInput input = deck.input;
    CardBody body;
    body.value = CardBody::Note{"card 1, from the box"};
    input.cards[1] = std::make_shared<WorkspaceCard>(deck.id(1), std::make_unique<StoredCardModel>(std::move(body)),
                                                     std::nullopt, Timestamp{}, false, std::nullopt);
    deck.input.cards[1].reset();
    deck.stack->setInput(input);
    EXPECT_TRUE(old.isNull());
    ASSERT_NE(deck.stack->host(input.cards[1]->id()), nullptr);
    EXPECT_EQ(&deck.stack->host(input.cards[1]->id())->card(), input.cards[1].get());
    EXPECT_EQ(deck.stack->hostCount(), 3);
}

// Behind a card alone in the column the stack gets no input; the cards
// that leave meanwhile go with their hosts, the others stay as they were.
TEST(CardStack, KeepingOnlyTheOpenCardsLetsGoOfTheOthers) {
    DeckWindow deck(3);
    QPointer<CardCell> left = deck.stack->host(deck.id(0));
    QPointer<CardCell> kept = deck.stack->host(deck.id(2));
    ASSERT_TRUE(left && kept);
    std::weak_ptr<WorkspaceCard> leaving = deck.input.cards[0];
    const std::vector<std::shared_ptr<WorkspaceCard>> open = {deck.input.cards[1], deck.input.cards[2]};
    deck.input.cards.erase(deck.input.cards.begin());
    deck.stack->keepOnly(open);
    EXPECT_TRUE(left.isNull());
    EXPECT_TRUE(leaving.expired()) << "the stack still holds the card";
    EXPECT_EQ(deck.stack->host(deck.id(1)), kept.data());
    EXPECT_EQ(deck.stack->hostCount(), 2);
}

TEST(CardStack, FocusChangesScrollExceptToTheSplitCard) {
    DeckWindow deck(12);
    StackInput input = deck.input;
    const int largest = deck.stack->verticalScrollBar()->maximum();
    const struct {
        const char* name;
        int card;
        bool split;
        std::optional<int> target;
    } cases[] = {
        {"middle card", 5, false, 6 + 312 * 5 - 6},
        {"last card stops at the end", 11, false, largest},
        {"split card does not scroll", 3, true, std::nullopt},
        {"first card scrolls to 0", 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        input.current = deck.id(c.card);
        input.split = c.split ? input.current : std::nullopt;
        deck.stack->setInput(input);
        EXPECT_EQ(deck.stack->animationTarget(), c.target);
        if (c.target) {
            EXPECT_NE(deck.stack->host(deck.id(c.card)), nullptr);  // built before the move
        }
        deck.stack->finishAnimation();
    }
}

TEST(CardStack, ANewStackStartsAtTheFocusedCardWithoutAnimation) {
    QWidget window;
    window.resize(680, 640);
    auto* stack = new CardStack(testing::textCardView, &window);
    stack->resize(680, 640);
    window.show();
    StackInput input;
    for (int i = 0; i < 8; ++i) {
        input.cards.push_back(testing::noteCard("n"));
        input.heights.push_back(300);
    }
    input.width = 600;
    input.current = input.cards[4]->id();
    stack->setInput(input);
    EXPECT_EQ(stack->verticalScrollBar()->value(), 6 + 312 * 4 - 6);
    EXPECT_FALSE(stack->animationTarget().has_value());
}

// The place a stack was left at (a card and how far into it) is where the
// next stack of the same cards opens, as after a restart, while it lies in
// the focused card; a place in another card, or whose card is gone, leaves
// the focused card as the start: the stack always shows the card the window
// acts on.
TEST(CardStack, ANewStackOpensWhereTheLastOneWasLeft) {
    StackInput input;
    for (int i = 0; i < 8; ++i) {
        input.cards.push_back(testing::noteCard("n"));
        input.heights.push_back(300);
    }
    input.width = 600;
    input.current = input.cards[1]->id();
    const auto open = [&input](std::optional<CardStack::Place> start, QWidget& window) {
        window.resize(680, 640);
        auto* stack = new CardStack(testing::textCardView, &window);
        stack->resize(680, 640);
        stack->setStartPlace(std::move(start));
        window.show();
        stack->setInput(input);
        return stack;
    };
    QWidget first;
    CardStack* left = open(std::nullopt, first);
    left->verticalScrollBar()->setValue(6 + 312 * 5 + 40);
    const std::optional<CardStack::Place> place = left->place();
    ASSERT_TRUE(place);
    EXPECT_EQ(*place, (CardStack::Place{input.cards[5]->id(), 40}));

    const struct {
        const char* name;
        std::optional<CardStack::Place> start;
        int value;
    } cases[] = {
        {"the place it was left at, in the focused card", CardStack::Place{input.cards[1]->id(), 40}, 6 + 312 * 1 + 40},
        {"a place in another card", place, 6 + 312 * 1 - 6},
        {"a card that is gone", CardStack::Place{Uuid::random(), 40}, 6 + 312 * 1 - 6},
        {"no place kept", std::nullopt, 6 + 312 * 1 - 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        CardStack* stack = open(c.start, window);
        EXPECT_EQ(stack->verticalScrollBar()->value(), c.value);
        EXPECT_FALSE(stack->animationTarget().has_value());
    }

    // A stack laid out before its window shows, as the program's is, opens
    // at its focused card too when no place is kept.
    {
        QWidget hidden;
        hidden.resize(680, 640);
        auto* stack = new CardStack(testing::textCardView, &hidden);
        stack->resize(680, 640);
        StackInput late = input;
        late.current = input.cards[5]->id();
        stack->setInput(late);
        hidden.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(stack->verticalScrollBar()->value(), 6 + 312 * 5 - 6);
    }
    {
        QWidget hidden;
        hidden.resize(680, 640);
        auto* stack = new CardStack(testing::textCardView, &hidden);
        stack->resize(680, 640);
        stack->setStartPlace(CardStack::Place{input.cards[1]->id(), 40});
        stack->setInput(input);
        hidden.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(stack->verticalScrollBar()->value(), 6 + 312 * 1 + 40);
    }

    // A workspace that names its focused card only after the first layout
    // (as one read back at start does) leaves the reader where it was when
    // that card holds the place, and shows the card at once when it does not.
    for (const int focused : {5, 1}) {
        SCOPED_TRACE(focused);
        input.current.reset();
        QWidget later;
        CardStack* restored = open(place, later);
        EXPECT_EQ(restored->verticalScrollBar()->value(), 6 + 312 * 5 + 40);
        input.current = input.cards[static_cast<std::size_t>(focused)]->id();
        restored->setInput(input);
        EXPECT_FALSE(restored->animationTarget().has_value());
        EXPECT_EQ(restored->verticalScrollBar()->value(), focused == 5 ? 6 + 312 * 5 + 40 : 6 + 312 * 1 - 6);
        // The next focus is the user's: the stack goes there.
        input.current = input.cards[3]->id();
        restored->setInput(input);
        EXPECT_TRUE(restored->animationTarget().has_value());
    }
}

TEST(CardStack, CardClickedIntoWaitsInsteadOfScrolling) {
    DeckWindow deck(12);
    StackInput input = deck.input;
    input.current = deck.id(6);
    bool asked = false;
    deck.stack->setTakeInPlace([&](const Uuid& id) {
        asked = id == deck.id(6);
        return true;
    });
    deck.stack->setInput(input);
    EXPECT_TRUE(asked);
    // No button is held in the test, so the wait ends at once with an animated scroll.
    EXPECT_EQ(deck.stack->animationTarget(), 6 + 312 * 6 - 6);
}

TEST(CardCell, SizesTheCardAndPlacesTheHandle) {
    DeckWindow deck(1, 300);
    CardCell* cell = deck.stack->host(deck.id(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->size(), QSize(600, 306));
    EXPECT_EQ(cell->cardView()->geometry(), QRect(0, 0, 600, 300));
    EXPECT_EQ(cell->handle(), nullptr);  // a note card's height follows its text

    CardBody body;
    body.value = CardBody::Sql{"conn", "select 1", std::nullopt};
    StackInput input = deck.input;
    input.cards = {testing::storedCard(body)};
    deck.stack->setInput(input);
    CardCell* query = deck.stack->host(input.cards[0]->id());
    ASSERT_NE(query->handle(), nullptr);
    // The strip straddles the card's bottom edge: half on the card, half in the room under it.
    EXPECT_EQ(query->handle()->geometry(), QRect(0, 294, 600, 12));

    // Dragging far down stops at the query card's 900 pixels; a double click resets.
    CellResizeHandle* handle = query->handle();
    const QPoint middle = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, middle);
    QMouseEvent move(QEvent::MouseMove, QPointF(middle) + QPointF(0, 2000),
                     handle->mapToGlobal(QPointF(middle) + QPointF(0, 2000)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    EXPECT_EQ(input.cards[0]->height(), 900);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, middle);
    QTest::mouseDClick(handle, Qt::LeftButton, {}, middle);
    EXPECT_EQ(input.cards[0]->height(), std::nullopt);
}

TEST(CardCell, TheStripLeavesTheShownPartsOfTheControlsUnderItToThem) {
    CardBody body;
    body.value = CardBody::Sql{"conn", "select 1", std::nullopt};
    const auto card = testing::storedCard(body);
    QPushButton* low = nullptr;
    QPushButton* cut = nullptr;
    CardCell cell(*card, [&](WorkspaceCard&, QWidget* parent) {
        auto* view = new QWidget(parent);
        low = new QPushButton(QStringLiteral("Save"), view);
        low->setGeometry(10, 280, 80, 18);  // its last 4 rows lie under the strip
        // A button its box cuts off above the strip: only its shown part counts.
        auto* box = new QWidget(view);
        box->setGeometry(200, 250, 100, 40);
        cut = new QPushButton(QStringLiteral("Cut"), box);
        cut->setGeometry(0, 20, 100, 40);
        return view;
    });
    cell.setCardSize(600, 300);
    cell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cell));
    // What the window gives a press at `at` to, once the pointer came there.
    const auto under = [&](QPoint at) {
        QTest::mouseMove(cell.windowHandle(), QPoint(590, 10));
        QTest::mouseMove(cell.windowHandle(), at);
        return cell.childAt(at);
    };
    EXPECT_EQ(under({50, 296}), low);
    EXPECT_EQ(under({10, 297}), low);
    EXPECT_EQ(under({50, 299}), cell.handle());  // the card's border row, beside the button
    EXPECT_EQ(under({50, 303}), cell.handle());  // the room under the card
    EXPECT_EQ(under({250, 296}), cell.handle());
    EXPECT_EQ(under({450, 296}), cell.handle());

    // Controls that go, come or move take or give back their pixels at once.
    low->hide();
    EXPECT_EQ(under({50, 296}), cell.handle());
    low->show();
    low->move(400, 280);
    EXPECT_EQ(under({50, 296}), cell.handle());
    EXPECT_EQ(under({450, 296}), low);

    // A click there presses the button and leaves the height alone.
    int pressed = 0;
    QObject::connect(low, &QAbstractButton::clicked, [&] { ++pressed; });
    QTest::mouseClick(cell.windowHandle(), Qt::LeftButton, {}, QPoint(450, 296));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(card->height(), std::nullopt);

    // A drag from beside it resizes by the dragged amount.
    QTest::mousePress(cell.windowHandle(), Qt::LeftButton, {}, QPoint(50, 297));
    QTest::mouseMove(cell.windowHandle(), QPoint(50, 297 + 25));
    QTest::mouseRelease(cell.windowHandle(), Qt::LeftButton, {}, QPoint(50, 297 + 25));
    EXPECT_EQ(card->height(), 325);
    EXPECT_EQ(pressed, 1);
}

}  // namespace
}  // namespace tolvan::ui

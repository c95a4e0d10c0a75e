/*
 * Shows a real CardSwitcherPanel in a live window and drives it with keys, clicks and model calls,
 * against a host that only keeps lists. Input goes through the panel into CardSwitcher, which asks
 * the host for cards and hands back what to focus or close; the tests then read the result from
 * the panel, the model and the host. WindowPanels is the state shared between the switcher and the
 * palette, so opening the one can hide the other. Key focus is part of most checks, which is why
 * the window is made active before a test starts.
 */
#include "TolvanUI/views/deck/CardSwitcherPanel.h"

#include <functional>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "TolvanUI/models/deck/CardSwitcher.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/views/deck/SwitcherRows.h"
#include "TolvanUI/views/window/FloatingPanelLayer.h"

namespace tolvan::ui {
namespace {

// Plain public lists stand in for a workspace. Closing really takes the cards out, so the next
// recentCards() is shorter, while focusing only records the id and leaves the order and the
// current mark as they were.
class ListedDeck final : public SwitcherHost {
public:
    std::vector<SwitcherCard> recentCards() const override { return cards; }
    void focusCard(const Uuid& id) override { focused.push_back(id); }
    void closeCards(const std::vector<Uuid>& ids) override {
        std::erase_if(cards,
                      [&](const SwitcherCard& c) { return std::find(ids.begin(), ids.end(), c.id) != ids.end(); });
    }
    bool closeQuestionPending() const override { return false; }
    bool hasCards() const override { return !cards.empty(); }
    std::vector<SwitcherCard> cards;
    std::vector<Uuid> focused;
};

// Member order matters here: the switcher holds the deck by reference, and the layer and panel are
// built on the models and the window. Members go in reverse order, so the window takes its child
// widgets down while the panels, the switcher and the deck still exist.
struct SwitcherWindow {
    SwitcherWindow() {
        for (const char* title : {"users by day", "Log main", "orders.sql"}) {
            SwitcherCard c;
            c.id = Uuid::random();
            c.title = QString::fromUtf8(title);
            // Read before the push, so positions count from 1: the first card sees size 0 and gets
            // 1, the third gets 3.
            c.position = static_cast<int>(deck.cards.size()) + 1;
            deck.cards.push_back(c);
        }
        deck.cards[0].current = true;
        window.resize(900, 600);
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addStretch(1);
        layer = new FloatingPanelLayer(panels, &window);
        panel = CardSwitcherPanel::install(*layer, panels, switcher);
        // After the panel in the focus chain, where a hidden panel would
        // hand the focus on its own.
        layout->addWidget(new QLineEdit(&window));
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
    }
    // Asks both the layer's record and the widget itself, so a panel that is listed as shown but
    // not visible, or the reverse, does not pass.
    bool shown() const { return layer->isShown(FloatingPanel::Switcher) && panel->isVisible(); }
    ListedDeck deck;
    CardSwitcher switcher{deck};
    WindowPanels panels;
    QWidget window;
    QLineEdit* field = nullptr;
    FloatingPanelLayer* layer = nullptr;
    CardSwitcherPanel* panel = nullptr;
};

TEST(CardSwitcherPanel, OpensWithTheFocusAndTypesIntoItsQuery) {
    SwitcherWindow w;
    // A step on a closed switcher opens it, so no separate open call is needed.
    w.switcher.step(1);
    ASSERT_TRUE(w.shown());
    EXPECT_TRUE(w.panels.switcherOpen());
    CardSwitcherPanel* panel = w.panel;
    EXPECT_TRUE(panel->hasFocus());
    QTest::keyClicks(panel, QStringLiteral("ord"));
    EXPECT_EQ(panel->queryText(), QStringLiteral("ord"));
    // Of the three titles only "orders.sql" holds "ord", so one row is left and Return below must
    // pick cards[2].
    ASSERT_EQ(panel->rows()->listed().size(), 1u);
    EXPECT_EQ(panel->footerText(), QStringLiteral("Enter Show | Backspace Close | Ctrl+E Next"));
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_FALSE(w.shown());
    EXPECT_FALSE(w.panels.switcherOpen());
    ASSERT_EQ(w.deck.focused.size(), 1u);
    EXPECT_EQ(w.deck.focused[0], w.deck.cards[2].id);
}

// The key focus comes back to the field that had it, whichever way the
// panel leaves, and the field then takes the keys again.
TEST(CardSwitcherPanel, TheFocusGoesBackWhereItWas) {
    SwitcherWindow w;
    w.field->setFocus();
    ASSERT_TRUE(w.field->hasFocus());
    // The lambdas capture the window by reference and look up the panel and the dimming widget
    // only when called, since the table is built before the switcher is first opened.
    const struct {
        const char* name;
        std::function<void()> close;
    } ways[] = {
        {"escape", [&] { QTest::keyClick(w.panel, Qt::Key_Escape); }},
        {"dimming",
         [&] {
             QTest::mouseClick(w.layer->dimming(FloatingPanel::Switcher), Qt::LeftButton, {}, {5, 500});
         }},
        {"palette", [&] { w.panels.setPaletteOpen(true); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // The palette way leaves the palette open, and an open palette keeps the switcher hidden.
        // Shutting it first lets the ways stand in any order.
        w.panels.setPaletteOpen(false);
        w.switcher.step(1);
        ASSERT_TRUE(w.panel->hasFocus());
        way.close();
        EXPECT_FALSE(w.panel->isVisible());
        EXPECT_TRUE(w.field->hasFocus());
    }
    // The last way left the palette open with the switcher merely hidden behind it. Shutting the
    // palette brings the switcher back, so it has to be closed as well before the field can have
    // the keys for good.
    w.panels.setPaletteOpen(false);
    w.switcher.close();
    QTest::keyClicks(w.field, QStringLiteral("ok"));
    EXPECT_EQ(w.field->text(), QStringLiteral("ok"));
}

TEST(CardSwitcherPanel, ReadsOnlyItsOwnWindowsKeys) {
    SwitcherWindow a;
    SwitcherWindow b;
    a.switcher.step(1);
    ASSERT_TRUE(a.shown());
    b.window.activateWindow();
    (void)QTest::qWaitForWindowActive(&b.window);
    // Window a's switcher stays open while the keys go to b. If it listened to the whole
    // application, "xy" would land in its query and Escape would close it.
    b.field->setFocus();
    QTest::keyClicks(b.field, QStringLiteral("xy"));
    QTest::keyClick(b.field, Qt::Key_Escape);
    EXPECT_EQ(b.field->text(), QStringLiteral("xy"));
    EXPECT_TRUE(a.switcher.query().isEmpty());
    EXPECT_TRUE(a.switcher.isOpen());
}

TEST(CardSwitcherPanel, ChordsPassOnAndTheDimLayerCloses) {
    SwitcherWindow w;
    w.switcher.step(1);
    CardSwitcherPanel* panel = w.panel;
    // Qt sends ShortcutOverride before it matches shortcuts. Accepting it claims the key as
    // ordinary typing, so Ctrl+C has to be left unaccepted for the window's copy shortcut, while a
    // bare "c" is claimed for the query.
    QKeyEvent copy(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    QCoreApplication::sendEvent(panel, &copy);
    EXPECT_FALSE(copy.isAccepted());
    QKeyEvent typed(QEvent::ShortcutOverride, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    QCoreApplication::sendEvent(panel, &typed);
    EXPECT_TRUE(typed.isAccepted());

    // Ctrl+click marks a row; the footer counts it.
    QTest::mouseClick(panel->rows(), Qt::LeftButton, Qt::ControlModifier, panel->rows()->rowRect(1).center());
    EXPECT_TRUE(panel->footerText().startsWith(QStringLiteral("1 marked | Backspace Close It")));

    QTest::mouseClick(w.layer->dimming(FloatingPanel::Switcher), Qt::LeftButton, {}, {5, 500});
    EXPECT_FALSE(w.switcher.isOpen());
    EXPECT_FALSE(w.shown());
}

// The pointer leaving a row refreshes the panel while Qt is still sending
// enter events to the widgets under it, the footer's among them: a refresh
// keeps every footer widget alive and only changes what it shows.
TEST(CardSwitcherPanel, RefreshesKeepTheFootersWidgets) {
    SwitcherWindow w;
    w.switcher.step(1);
    QWidget* footer = w.panel->findChild<QWidget*>(QStringLiteral("switcherFooter"));
    ASSERT_NE(footer, nullptr);
    // A QPointer turns null when its widget is destroyed, so a footer that was rebuilt is noticed
    // even if the new widgets look the same.
    std::vector<QPointer<QWidget>> before;
    for (QWidget* child : footer->findChildren<QWidget*>()) before.emplace_back(child);
    ASSERT_FALSE(before.empty());
    const struct {
        const char* name;
        std::function<void()> act;
        const char* footerStart;
    } steps[] = {
        {"hover", [&] { w.switcher.setHovered(w.deck.cards[1].id); }, "Enter Show | Backspace Close"},
        {"leave", [&] { w.switcher.leaveRow(w.deck.cards[1].id); }, "Enter Show | Backspace Close"},
        {"mark", [&] { w.switcher.toggleMark(w.deck.cards[0].id); }, "1 marked | Backspace Close It"},
        {"close", [&] { w.switcher.closeMarkedOrSelected(); }, "Enter Show | Backspace Close"},
    };
    // The steps build on each other: the mark set on card 0 is what the close step then acts on,
    // after which the footer returns to its unmarked wording.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_TRUE(w.panel->footerText().startsWith(QString::fromUtf8(step.footerStart)));
        for (const auto& widget : before) EXPECT_FALSE(widget.isNull());
    }
    // Only the marked card went: three cards less one.
    EXPECT_EQ(w.deck.cards.size(), 2u);
}

TEST(CardSwitcherPanel, ThePaletteHidesItAndItComesBackWithAnEmptyQuery) {
    SwitcherWindow w;
    w.switcher.step(1);
    QTest::keyClicks(w.panel, QStringLiteral("lo"));
    // With three cards, 5 is past the end, and the raw value is kept unclamped. That it survives
    // the palette shows that hiding and coming back leaves the selection alone and clears only the
    // query.
    w.switcher.setRawSelection(5);
    w.panels.setPaletteOpen(true);
    EXPECT_FALSE(w.shown());
    EXPECT_EQ(w.switcher.rawSelection(), 5);
    w.panels.setPaletteOpen(false);
    EXPECT_TRUE(w.shown());
    EXPECT_TRUE(w.switcher.query().isEmpty());
    EXPECT_EQ(w.switcher.rawSelection(), 5);
}

}  // namespace
}  // namespace tolvan::ui

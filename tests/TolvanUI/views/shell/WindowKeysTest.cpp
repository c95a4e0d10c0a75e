/*
 * Sends key presses to a focused line edit while an AppKeyFilter sits on the application, and
 * checks what the filter makes of them. The filter turns a press into a command id and hands it to
 * a callback: in some tests the model's dispatcher, in others a stub that records or refuses ids.
 * What the callback returns decides whether the field still gets the key. Each filter is a local,
 * so it is taken off qApp before it goes out of scope. The last test sends nothing and asks
 * KeyPress for a chord's label directly.
 */
#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/workspace/Keymap.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/keys/AppCommands.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/keys/KeyPress.h"
#include "TolvanUI/views/shell/AppKeyFilter.h"
#include "tests/TolvanUI/support/HeaderFileCard.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui {
namespace {

using testing::cardId;
using testing::HeaderFileCard;
using testing::RecordingSystemActions;
using testing::WindowHarness;

// A key press anywhere in the program reaches the window's model the way the
// program wires it: the app-wide filter, then the model's command dispatcher.
// Keys are sent as an X11 keyboard sends them: with Shift held, Qt names the
// shifted character ("}" for Shift+]).
TEST(WindowKeys, EachWindowChordDoesItsCommandOnTheWorkspace) {
    // Each row is judged from the same start, card 1 focused with card 2 visited before it. From
    // there next, previous and back are all expected to land on card 2, while split and close act
    // on card 1.
    const struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<void(AppModel&)> check;
    } cases[] = {
        {"Ctrl+Shift+] next card", Qt::Key_BraceRight, Qt::ControlModifier | Qt::ShiftModifier,
         [](AppModel& m) { EXPECT_EQ(m.workspace().focusedId(), cardId(2)); }},
        {"Ctrl+Shift+[ previous card", Qt::Key_BraceLeft, Qt::ControlModifier | Qt::ShiftModifier,
         [](AppModel& m) { EXPECT_EQ(m.workspace().focusedId(), cardId(2)); }},
        {"Ctrl+Shift+Enter focus mode", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier,
         [](AppModel& m) { EXPECT_TRUE(m.workspace().focusMode()); }},
        {"Ctrl+Alt+Enter split", Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier,
         [](AppModel& m) { EXPECT_EQ(m.workspace().splitId(), cardId(1)); }},
        {"Ctrl+W close card", Qt::Key_W, Qt::ControlModifier,
         [](AppModel& m) { EXPECT_FALSE(m.workspace().isOpen(cardId(1))); }},
        {"Ctrl+Alt+- back", Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier,
         [](AppModel& m) { EXPECT_EQ(m.workspace().focusedId(), cardId(2)); }},
        {"Ctrl+T new SQL card asks for a connection", Qt::Key_T, Qt::ControlModifier,
         [](AppModel& m) { EXPECT_TRUE(m.workspace().asksForConnection()); }},
        {"Ctrl+Shift+/ shortcuts", Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier,
         [](AppModel& m) { EXPECT_TRUE(m.preferences().shortcutsOpen()); }},
    };
    // The harness and the model are made anew for each row, so a closed card or an open shortcuts
    // sheet does not leak into the next chord.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHarness h;
        h.seedShop();
        auto model = h.makeWindow();
        h.open(*model);
        // Card 2 was visited, then card 1: back returns to card 2.
        model->workspace().focus(cardId(2));
        model->workspace().focus(cardId(1));
        // The lambda borrows the model. The filter is declared after the model and so is destroyed
        // first, which keeps the pointer valid for as long as the filter can call it.
        AppModel* target = model.get();
        AppKeyFilter filter([target](const QString& id) { return target->commands().runCommand(id); });
        qApp->installEventFilter(&filter);
        QLineEdit field;
        field.show();
        field.setFocus();
        QTest::keyClick(&field, c.key, c.modifiers);
        qApp->removeEventFilter(&filter);
        // Checked only after draining, so that a command which finishes through queued work is
        // judged by its end state.
        h.drain();
        c.check(*model);
        EXPECT_TRUE(field.text().isEmpty());  // the field never saw the key
    }
}

// Shift tapped twice on its own runs the command the keymap binds to it
// (JetBrains: Search Everything); a key between the taps, or taps too far
// apart, run nothing.
TEST(WindowKeys, ShiftTappedTwiceRunsItsCommand) {
    // The keymap is reached through a shared pointer to a local store, so the preset has to be in
    // place before the first key and the pointer cleared at the end.
    auto prefs = Prefs::inMemory();
    KeymapStore store(prefs.get());
    store.save(Keymap{KeymapPreset::Jetbrains, {}});
    KeymapStore::setShared(&store);
    const struct Case {
        const char* name;
        // Each step pairs a key with its event timestamp in milliseconds. In the quick row the
        // second press comes 50 after the first release; in the slow row it comes 350 after. The
        // third row has the quick row's Shift times exactly, so only the letter can make the
        // difference.
        std::vector<std::pair<char, quint64>> steps;  // 'd' shift down, 'u' shift up, 'k' a letter
        QStringList ran;
    } cases[] = {
        {"two quick taps", {{'d', 1000}, {'u', 1050}, {'d', 1100}, {'u', 1200}}, {"go.search"}},
        {"too slow", {{'d', 1000}, {'u', 1050}, {'d', 1400}, {'u', 1450}}, {}},
        {"a letter between", {{'d', 1000}, {'u', 1050}, {'k', 1080}, {'d', 1100}, {'u', 1200}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList ran;
        // Records the id and claims it, so the list shows both which command ran and how often.
        AppKeyFilter filter([&ran](const QString& id) {
            ran << id;
            return true;
        });
        qApp->installEventFilter(&filter);
        QLineEdit field;
        field.show();
        field.setFocus();
        // The events are built by hand because their timestamps are the input here: the gaps are
        // exact and nothing has to sleep.
        for (const auto& [what, at] : c.steps) {
            const bool letter = what == 'k';
            // A 'k' step is a press with no release; the press alone has to break the pair of
            // taps.
            QKeyEvent event(what == 'u' ? QEvent::KeyRelease : QEvent::KeyPress, letter ? Qt::Key_A : Qt::Key_Shift,
                            what == 'd' ? Qt::ShiftModifier : Qt::NoModifier, letter ? QStringLiteral("a") : QString());
            event.setTimestamp(at);
            QApplication::sendEvent(&field, &event);
        }
        qApp->removeEventFilter(&filter);
        EXPECT_EQ(ran, c.ran);
    }
    // The store dies with this test, and later tests in the same process would otherwise read the
    // keymap through a dangling pointer.
    KeymapStore::setShared(nullptr);
}

// The callback refuses every id, so the change of window state has to come from the filter itself
// and not from a command that the callback ran.
TEST(WindowKeys, SuperCtrlFTogglesFullScreen) {
    AppKeyFilter filter([](const QString&) { return false; });
    qApp->installEventFilter(&filter);
    QLineEdit field;
    field.show();
    // The field has no parent and is therefore a window of its own: the one that is active and the
    // one whose full-screen state is read.
    QApplication::setActiveWindow(&field);
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_F, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_TRUE(field.isFullScreen());
    // The same chord again has to lead back, so the key is a toggle and not a one-way switch.
    QTest::keyClick(&field, Qt::Key_F, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_FALSE(field.isFullScreen());
    EXPECT_TRUE(field.text().isEmpty());
    qApp->removeEventFilter(&filter);
}

// Copy Path's key copies the active file card's path through the desktop's
// actions; with no path to copy the key is not the window's and the focused
// field gets it (a terminal's or editor's own copy key).
TEST(WindowKeys, CopyPathKeyCopiesTheActiveFilesPathOrLeavesTheKeyToTheField) {
    // An empty copied list stands for two expectations at once: nothing reaches the desktop's
    // actions, and the field gets the key.
    const struct Case {
        const char* name;
        bool fileCard;
        const char* style;  // the "copy.path" setting; null: none stored
        std::vector<QString> copied;
    } cases[] = {
        {"a file card, relative by default", true, nullptr, {QStringLiteral("src/app.ts")}},
        {"a file card, full", true, "full", {QStringLiteral("/home/you/web/src/app.ts")}},
        {"a note card has no path", false, "full", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHarness h;
        h.seedShop();
        auto model = h.makeWindow();
        h.open(*model);
        // The root's folder and the card's path join to the full form: /home/you/web and
        // src/app.ts give /home/you/web/src/app.ts. The relative form is the card's path alone.
        model->projectList().setAllRoots({FileRoot{"web", "web", "/home/you/web", false}});
        // Left unset in the first row, so that row tests the default and not a stored value.
        if (c.style) h.prefs->setString(QStringLiteral("copy.path"), QString::fromLatin1(c.style));
        if (c.fileCard) {
            // The facts are filled in before the card is moved into its workspace entry, since the
            // local pointer is empty afterwards. Their root id has to match the root set above for
            // a full path to be found.
            auto card = std::make_unique<HeaderFileCard>(CardBody{CardBody::File{"web", "src/app.ts"}});
            card->facts.rootId = "web";
            card->facts.path = "src/app.ts";
            auto entry = std::make_shared<WorkspaceCard>(Uuid::random(), std::move(card), std::nullopt, Timestamp{0},
                                                         false, std::nullopt);
            model->workspace().insert(entry);
            model->workspace().setActive(entry->id());
        } else {
            model->workspace().setActive(cardId(1));
        }
        RecordingSystemActions system;
        AppModel* target = model.get();
        // Passing the recorder makes the copy land in its list, where it can be compared, and the
        // dispatcher's answer goes back to the filter as the claim on the key.
        AppKeyFilter filter([target, &system](const QString& id) { return target->commands().runCommand(id, system); });
        qApp->installEventFilter(&filter);
        int fieldPresses = 0;
        QLineEdit field;
        // Qt runs filters on the application before those on the object, so this one sees only
        // presses that the app-wide filter let through. It checks for C because QTest also sends
        // presses for Ctrl and Shift themselves, and it returns false so that the field still gets
        // the event.
        struct Counter : QObject {
            int* presses;
            explicit Counter(int* p) : presses(p) {}
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_C) ++*presses;
                return false;
            }
        } counter(&fieldPresses);
        field.installEventFilter(&counter);
        field.show();
        field.setFocus();
        QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        qApp->removeEventFilter(&filter);
        EXPECT_EQ(system.copied, c.copied);
        // Either the path was copied and the field saw no C, or nothing was copied and the field
        // saw it exactly once.
        EXPECT_EQ(fieldPresses, c.copied.empty() ? 1 : 0);
    }
}

// With Shift held, a shifted character is named by the key it is printed on, as "!" becomes 1. A
// key that already arrives unshifted, such as "]", keeps its name, so both ways of reporting the
// same press give one label.
TEST(WindowKeys, ShiftedKeysNameTheirUnshiftedCharacter) {
    const struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* label;
    } cases[] = {
        {Qt::Key_BraceRight, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+]"},
        {Qt::Key_Underscore, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+-"},
        {Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+/"},
        {Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+1"},
        {Qt::Key_BracketRight, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+]"},
        // Without Shift the character is the key's own.
        {Qt::Key_Question, Qt::ControlModifier, "Ctrl+?"},
        {Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        const auto chord = KeyPress::chordOf(press);
        // Stops here when there is no chord, since the next line dereferences it.
        ASSERT_TRUE(chord.has_value());
        EXPECT_EQ(chord->label(), c.label);
    }
}

}  // namespace
}  // namespace tolvan::ui

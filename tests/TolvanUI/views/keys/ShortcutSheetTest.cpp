/*
 * Drives the shortcut sheet with real clicks and keys and checks that a recorded key reaches the
 * store, the stored settings, the chips and the menus. The fixture puts one sheet on one store
 * kept in memory; a click on a chip starts recording, the next key event sent to the sheet ends it
 * or is refused, and the rows then show the store's new state. The helpers look rows and chips up
 * by command id on each call, so no test depends on a row widget outliving a change. Events are
 * settled between an action and its check.
 */
#include "TolvanUI/views/keys/ShortcutSheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "TolvanCore/workspace/Keymap.h"
#include "TolvanUI/models/keys/ShortcutSheetModel.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"
#include "TolvanUI/models/shell/AppMenus.h"
#include "TolvanUI/models/shell/WindowCommands.h"
#include "TolvanUI/views/design/commands/MenuBarBuilder.h"
#include "TolvanUI/views/design/fields/PartForm.h"
#include "TolvanUI/views/keys/KeyChip.h"
#include "TolvanUI/views/keys/KeyRecorder.h"
#include "TolvanUI/views/keys/ShortcutsPanel.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"

namespace tolvan::ui {
namespace {

// The result is dereferenced unchecked, so a label has to be one that can be parsed.
KeyChord chordOf(const char* label) { return *KeyChord::fromLabel(label); }

struct SheetView : ::testing::Test {
    // The order of these members matters: the store keeps a pointer to the settings, and members
    // are destroyed in reverse, so the sheet and the store go before what they point to.
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    KeymapStore store{prefs.get()};
    std::unique_ptr<ShortcutSheet> sheet;

    void SetUp() override {
        // The store is shared before the sheet is built, so code that asks for the shared store
        // and the sheet itself work on the same keymap.
        KeymapStore::setShared(&store);
        sheet = std::make_unique<ShortcutSheet>(nullptr, &store);
        sheet->show();
        settle();
    }
    void TearDown() override {
        // The sheet goes first, while the store it uses is still the shared one. Clearing the
        // pointer afterwards keeps the next test from reaching a store that has been destroyed.
        sheet.reset();
        KeymapStore::setShared(nullptr);
    }
    void settle() {
        // Handling one event can queue another, such as a layout after a rebuilt row, so a few
        // passes are made.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // Finds a row by the command id it carries as a property. Returns null when no row has it, for
    // example when the filter hides the command.
    QWidget* rowOf(const char* id) const {
        for (QWidget* row : sheet->form()->findChildren<QWidget*>(QStringLiteral("commandRow")))
            if (row->property("shortcutCommand").toString() == QLatin1String(id)) return row;
        return nullptr;
    }
    // The list is empty both for a command without chips and for a missing row, so a comparison
    // with expected texts fails in either case without a crash.
    QStringList chipsOf(const char* id) const {
        QStringList texts;
        if (QWidget* row = rowOf(id))
            for (KeyChip* chip : row->findChildren<KeyChip*>()) texts << chip->text();
        return texts;
    }
    void clickChip(const char* id, int index) {
        QWidget* row = rowOf(id);
        // A fatal check in a helper leaves only the helper. The test goes on and fails at its next
        // expectation.
        ASSERT_NE(row, nullptr);
        const auto chips = row->findChildren<KeyChip*>();
        ASSERT_GT(chips.size(), index);
        QTest::mouseClick(chips[index], Qt::LeftButton);
        settle();
    }
    // Sends Shift with a chosen timestamp, so the time between two taps does not depend on how
    // fast the test runs. The release carries no modifier, as the key is already up.
    void sendShift(QEvent::Type type, quint64 ms) {
        QKeyEvent event(type, Qt::Key_Shift, type == QEvent::KeyPress ? Qt::ShiftModifier : Qt::NoModifier);
        event.setTimestamp(ms);
        QApplication::sendEvent(sheet.get(), &event);
    }
};

TEST_F(SheetView, AClickedChipRecordsTheNextKeyInItsPlace) {
    EXPECT_EQ(chipsOf("card.next"), QStringList{"Ctrl+Shift+]"});
    clickChip("card.next", 0);
    EXPECT_TRUE(store.recording());
    EXPECT_TRUE(sheet->recorder()->isActive());
    EXPECT_EQ(rowOf("card.next")->findChildren<KeyChip*>().front()->isActive(), true);
    QTest::keyClick(sheet.get(), Qt::Key_F9);
    settle();
    // F9 takes the place of the clicked key, so the command has one key and not two.
    EXPECT_EQ(store.chords("card.next"), std::vector<KeyChord>{chordOf("F9")});
    EXPECT_EQ(chipsOf("card.next"), QStringList{"F9"});
    EXPECT_FALSE(store.recording());
    EXPECT_FALSE(sheet->recorder()->isActive());
    // The key is stored.
    EXPECT_EQ(KeymapStore(prefs.get()).chords("card.next"), std::vector<KeyChord>{chordOf("F9")});
}

TEST_F(SheetView, EscapeStopsRecordingAndLeavesTheSheetOpen) {
    clickChip("go.file", 0);
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    settle();
    // While recording, Escape is used up by the recorder and must not reach the sheet.
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(store.recording());
    EXPECT_EQ(chipsOf("go.file"), QStringList{"Ctrl+Shift+O"});
    // Not recording, Escape closes the sheet.
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(SheetView, ARefusedKeyShowsWhyAndRecordingGoesOn) {
    clickChip("go.file", 0);
    QTest::keyClick(sheet.get(), Qt::Key_Q, Qt::ControlModifier);
    settle();
    // A refusal does not end recording, so the user can try another key without clicking the chip
    // again.
    EXPECT_TRUE(store.recording());
    QStringList lines;
    for (QLabel* label : rowOf("go.file")->findChildren<QLabel*>()) lines << label->text();
    EXPECT_TRUE(lines.contains("Ctrl+Q belongs to the system (quit).")) << lines.join("|").toStdString();
}

TEST_F(SheetView, ShiftTappedTwiceRecordsShiftShift) {
    QWidget* row = rowOf("go.back");
    ASSERT_NE(row, nullptr);
    // The button for adding a key shows while the pointer is over the row. The enter event is sent
    // by hand, so the test does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(row, &enter);
    auto* add = row->findChild<QAbstractButton*>(QStringLiteral("addKey"));
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->isVisibleTo(sheet.get()));
    QTest::mouseClick(add, Qt::LeftButton);
    settle();
    // Adding starts with a chip that holds only the prompt, since there is no earlier key to show.
    EXPECT_TRUE(chipsOf("go.back").contains(QString::fromUtf8("Type a key…")));
    // Two full taps: the first is held for 50 ms, and the second press comes 100 ms after the
    // first one.
    sendShift(QEvent::KeyPress, 1000);
    sendShift(QEvent::KeyRelease, 1050);
    sendShift(QEvent::KeyPress, 1100);
    sendShift(QEvent::KeyRelease, 1200);
    settle();
    // The new key stands beside the old one, because recording began with the add button and not
    // with a chip.
    EXPECT_EQ(chipsOf("go.back"), (QStringList{"Ctrl+Alt+-", "Shift Shift"}));
    EXPECT_FALSE(store.recording());
}

TEST_F(SheetView, PresetResetAndFilter) {
    // One changed command is enough for the reset button to appear.
    store.save(Keymap{KeymapPreset::Tolvanbox, {{"card.next", {chordOf("F9")}}}});
    settle();
    auto* reset = sheet->form()->findChild<QAbstractButton*>(QStringLiteral("resetChanges"));
    ASSERT_NE(reset, nullptr);
    QTest::mouseClick(reset, Qt::LeftButton);
    settle();
    EXPECT_TRUE(store.keymap().changes.empty());
    // With no changes left the button is gone, not just disabled.
    EXPECT_EQ(sheet->form()->findChild<QAbstractButton*>(QStringLiteral("resetChanges")), nullptr);
    sheet->filterField()->setText(QStringLiteral("no such thing"));
    settle();
    EXPECT_EQ(rowOf("card.next"), nullptr);
    QStringList lines;
    for (QLabel* label : sheet->form()->findChildren<QLabel*>()) lines << label->text();
    EXPECT_TRUE(lines.contains(QString::fromUtf8("No shortcut matches \u201cno such thing\u201d.")));
}

// The Card menu shows the key the keymap gives a command now.
TEST_F(SheetView, MenusShowTheKeymapsKeys) {
    QMenuBar bar;
    AppMenuState state;
    state.hasKeyProjectWindow = true;
    // The menu asks for its state through the first callback, which holds a reference to the local
    // state, so the state has to stay alive as long as the bar is used.
    MenuBarBuilder::install(
        &bar, [&state] { return AppMenus::menuBar(state); }, [](const QString&) {});
    QMenu* card = bar.findChild<QMenu*>(QStringLiteral("card"));
    ASSERT_NE(card, nullptr);
    const auto textOf = [card](const char* id) {
        // The menu takes its current keys when it is about to open. The signal stands for opening
        // it, and the action is looked up afterwards because an older pointer may no longer be
        // valid.
        Q_EMIT card->aboutToShow();
        auto* action = card->findChild<QAction*>(QString::fromLatin1(id));
        return action ? action->text() : QStringLiteral("(none)");
    };
    // In a menu text the part after the tab is the shortcut column.
    EXPECT_EQ(textOf(WindowCommands::kNewNote), "New Note\tCtrl+Shift+N");
    clickChip("card.newNote", 0);
    QTest::keyClick(sheet.get(), Qt::Key_F7);
    settle();
    EXPECT_EQ(textOf(WindowCommands::kNewNote), "New Note\tF7");
    // An empty list is a change of its own: it takes the command's key away instead of falling
    // back to the preset, so the text has no tab.
    store.save(Keymap{KeymapPreset::Tolvanbox, {{"card.newNote", {}}}});
    EXPECT_EQ(textOf(WindowCommands::kNewNote), "New Note");
}

// The panel a settings pane embeds records as the sheet does, and a pane put
// away mid-recording leaves the keys to the program.
TEST_F(SheetView, TheEmbeddedPanelRecordsAndStopsWhenHidden) {
    // The panel stands apart from the fixture's sheet but uses the same store, so its recording
    // can be read from there.
    ShortcutsPanel panel(true, &store);
    panel.show();
    settle();
    QWidget* row = nullptr;
    for (QWidget* candidate : panel.form()->findChildren<QWidget*>(QStringLiteral("commandRow")))
        if (candidate->property("shortcutCommand").toString() == "go.forward") row = candidate;
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->findChildren<KeyChip*>().front(), Qt::LeftButton);
    settle();
    QTest::keyClick(&panel, Qt::Key_F6);
    settle();
    EXPECT_EQ(store.chords("go.forward"), std::vector<KeyChord>{chordOf("F6")});
    // Starts recording through the model without a click, and no key follows, so hiding the panel
    // is the only thing that can stop it.
    panel.model().addKey("go.forward");
    EXPECT_TRUE(store.recording());
    panel.hide();
    EXPECT_FALSE(store.recording());
}

// Recording a key the system keeps: the row shows the prompt and the refusal
// under it, the changed key shows, and nothing is cut in either look.
TEST_F(SheetView, Screenshots) {
    // The preset key of one command is replaced before the shot, so the picture also contains a
    // changed key.
    store.save(Keymap{KeymapPreset::Tolvanbox, {{"card.newNote", {chordOf("F9")}}}});
    settle();
    clickChip("card.flag", 0);
    QTest::keyClick(sheet.get(), Qt::Key_Q, Qt::ControlModifier);
    settle();
    for (const testing::Shot& shot : testing::expectSoundShots(*sheet, QStringLiteral("sheet-shortcuts"),
                                                               QStringLiteral("recording"), [&] { settle(); })) {
        const QStringList lines = shot.lines(sheet.get(), sheet.get());
        EXPECT_EQ(lines.value(0), QStringLiteral("Keyboard Shortcuts"));
        EXPECT_TRUE(lines.contains(QStringLiteral("New Note F9")));
        // The row is found by its text, so the next two lines can be checked as the prompt and
        // then the refusal, in that order.
        const auto flag = lines.indexOf(QStringLiteral("Flag the Card Ctrl+D"));
        ASSERT_GE(flag, 0) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lines.value(flag + 1), QStringLiteral("Press the key. Esc stops, Backspace removes this key, Shift "
                                                        "twice records Shift Shift."));
        EXPECT_EQ(lines.value(flag + 2), QStringLiteral("Ctrl+Q belongs to the system (quit)."));
    }
}

}  // namespace
}  // namespace tolvan::ui

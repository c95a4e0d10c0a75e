/*
 * Drives the shortcut sheet's model over a KeymapStore with in-memory preferences, and checks both
 * what the sheet lists and what the store holds afterwards. A keymap is a preset plus a map of
 * changes to it: chords() gives the keys in effect, while keymap().changes holds the overrides
 * alone. Recording takes two steps: recordKey() or addKey() opens it, then take() receives the
 * pressed chord and either finishes or leaves it open with a note. The store's recording() flag
 * has to follow the sheet's own state, also when the sheet is destroyed halfway.
 */
#include "TolvanUI/models/keys/ShortcutSheetModel.h"

#include <gtest/gtest.h>

#include "TolvanCore/workspace/Keymap.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"

namespace tolvan::ui {
namespace {

// The parse result is dereferenced unchecked, so the label must be one that fromLabel() can read.
// Shift Shift is built with KeyChord::doubleShift() in these tests instead.
KeyChord sheetChord(const char* label) { return *KeyChord::fromLabel(label); }

// Keeps the order of the labels, which matters because the tests compare key lists as vectors: F6,
// F7 is not equal to F7, F6.
std::vector<KeyChord> sheetChords(std::initializer_list<const char*> labels) {
    std::vector<KeyChord> out;
    for (const char* label : labels) out.push_back(sheetChord(label));
    return out;
}

// The members depend on each other in declaration order: the store holds on to prefs and the sheet
// works on the store. Destruction runs in reverse, so the sheet goes first.
struct SheetFixture : ::testing::Test {
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    KeymapStore store{prefs.get()};
    ShortcutSheetModel sheet{store};
    void SetUp() override { KeymapStore::setShared(&store); }
    // Clears the shared pointer while the store is still alive; the members are destroyed after
    // TearDown(), and the pointer would otherwise dangle.
    void TearDown() override { KeymapStore::setShared(nullptr); }
};

QStringList sheetTitles(const std::vector<ShortcutCommandGroup>& groups) {
    QStringList titles;
    for (const auto& group : groups) titles << group.title;
    return titles;
}

TEST_F(SheetFixture, TheFilterMatchesTitlesKeysAndGroups) {
    // A search of blanks alone counts as no search, so all seven command groups and all seven
    // fixed groups are listed.
    sheet.setSearch(QStringLiteral("   "));
    EXPECT_EQ(sheetTitles(sheet.commandGroups()),
              (QStringList{"Cards", "Go", "Git", "Editors", "SQL and Changes", "Shell", "App"}));
    EXPECT_EQ(sheet.fixedGroups().size(), 7u);

    // Outer blanks are ignored when matching: " git " still finds the group titled "Git".
    sheet.setSearch(QStringLiteral(" git "));
    EXPECT_TRUE(sheetTitles(sheet.commandGroups()).contains("Git"));
    const auto fixed = sheet.fixedGroups();
    const auto git = std::find_if(fixed.begin(), fixed.end(), [](const auto& g) { return g.title == "Git"; });
    ASSERT_NE(git, fixed.end());
    EXPECT_EQ(git->rows.size(), 3u);  // the group's title matches: whole

    // A key label matches lower-cased; the palette's group is titled by its key.
    sheet.setSearch(QStringLiteral("ctrl+k"));
    const auto groups = sheet.commandGroups();
    ASSERT_EQ(sheetTitles(groups), QStringList{"Go"});
    // Go stays because of the key of one of its commands, and that command comes first in what is
    // left of the group.
    EXPECT_EQ(groups.front().commands.front().id, "go.search");
    const auto search = sheet.fixedGroups();
    ASSERT_FALSE(search.empty());
    EXPECT_EQ(search.front().title, "Ctrl+K Search");
    EXPECT_EQ(search.front().rows.size(), 6u);

    // A group name alone brings its commands.
    sheet.setSearch(QStringLiteral("shell"));
    const auto shell = sheet.commandGroups();
    ASSERT_TRUE(sheetTitles(shell).contains("Shell"));

    sheet.setSearch(QStringLiteral(" zzqq "));
    EXPECT_TRUE(sheet.commandGroups().empty());
    // The message quotes the search as typed, blanks included, although matching ignores them.
    EXPECT_EQ(sheet.noMatchText(), QString::fromUtf8("No shortcut matches \u201c zzqq \u201d."));
}

TEST_F(SheetFixture, SwitchingPresetsKeepsTheChangesThatStillDiffer) {
    // A: differs from both presets; B: what JetBrains gives anyway.
    store.save(Keymap{KeymapPreset::Tolvanbox,
                      {{"card.next", sheetChords({"F9"})}, {"go.search", {KeyChord::doubleShift()}}}});
    // Shift Shift differs from the Tolvanbox default, so it starts as a real change. Without this
    // check the drop below could pass for the wrong reason.
    EXPECT_TRUE(store.keymap().isChanged("go.search"));
    sheet.choosePreset(KeymapPreset::Jetbrains);
    EXPECT_EQ(store.keymap().preset, KeymapPreset::Jetbrains);
    // Two changes went in and one is left: go.search now equals the JetBrains default and is
    // dropped, while F9 on card.next differs there too.
    EXPECT_EQ(store.keymap().changes.size(), 1u);
    EXPECT_TRUE(store.keymap().changes.contains("card.next"));
    sheet.resetChanges();
    EXPECT_FALSE(sheet.hasChanges());
    // Resetting empties the changes but leaves the chosen preset alone.
    EXPECT_EQ(store.keymap().preset, KeymapPreset::Jetbrains);
}

TEST_F(SheetFixture, GoingBackDropsOneCommandsChange) {
    // An empty key list is a change in its own right: it takes the preset's key away from the
    // command, which is not the same as having no entry.
    store.save(Keymap{KeymapPreset::Tolvanbox, {{"card.newSQL", {}}, {"go.symbol", sheetChords({"F8"})}}});
    EXPECT_TRUE(store.keymap().isChanged("card.newSQL"));
    // Removing the entry lets the preset's Ctrl+T show through again. The change to go.symbol must
    // survive.
    sheet.goBack("card.newSQL");
    EXPECT_EQ(store.chords("card.newSQL"), sheetChords({"Ctrl+T"}));
    EXPECT_TRUE(store.keymap().changes.contains("go.symbol"));
}

// One recording: the command, the key replaced (none: added), the keymap
// before, the chord pressed, and what follows.
TEST_F(SheetFixture, ARecordedKeyChangesTheKeymapAsItShould) {
    // For example, F9 starts on card.next and, with F2, on card.newNote. Adding it to go.back
    // appends it after the default Ctrl+Alt+-, leaves card.next without a key and card.newNote
    // with F2, and the note names both losers. Ctrl+Enter shows the exception: changes.commit may
    // share it with sql.run, but shell.run takes it from both.
    const struct Case {
        const char* name;
        KeymapChanges before;
        const char* id;
        // Position of the key to replace, counted from 0; nullopt sends the case through addKey()
        // instead of recordKey().
        std::optional<std::size_t> index;
        KeyChord pressed;
        // Lists just the commands worth checking; a change to a command not named here goes
        // unnoticed by the case.
        std::vector<std::pair<const char*, std::vector<KeyChord>>> after;  // command: its keys after
        // True where the key is refused, as with Ctrl+Q: the keymap stays as it was and the sheet
        // waits for another key.
        bool stillRecording;
        std::optional<QString> note;
    } cases[] = {
        {"escape stops",
         {},
         "card.next",
         0,
         sheetChord("Esc"),
         {{"card.next", sheetChords({"Ctrl+Shift+]"})}},
         false,
         {}},
        {"ctrl+escape is a key",
         {},
         "card.next",
         0,
         sheetChord("Ctrl+Esc"),
         {{"card.next", sheetChords({"Ctrl+Esc"})}},
         false,
         {}},
        {"backspace removes the second key",
         {{"go.back", sheetChords({"F6", "F7"})}},
         "go.back",
         1,
         sheetChord("Backspace"),
         {{"go.back", sheetChords({"F6"})}},
         false,
         {}},
        {"backspace while adding removes nothing",
         {{"go.back", sheetChords({"F6", "F7"})}},
         "go.back",
         std::nullopt,
         sheetChord("Backspace"),
         {{"go.back", sheetChords({"F6", "F7"})}},
         false,
         {}},
        {"double shift on an editor command",
         {},
         "editor.find",
         0,
         KeyChord::doubleShift(),
         {{"editor.find", sheetChords({"Ctrl+F"})}},
         true,
         QStringLiteral("Shift Shift works for the app's commands only.")},
        {"double shift on an app command",
         {},
         "go.file",
         0,
         KeyChord::doubleShift(),
         {{"go.file", {KeyChord::doubleShift()}}},
         false,
         {}},
        {"a system key",
         {},
         "go.file",
         0,
         sheetChord("Ctrl+Q"),
         {{"go.file", sheetChords({"Ctrl+Shift+O"})}},
         true,
         QStringLiteral("Ctrl+Q belongs to the system (quit).")},
        {"a fixed key",
         {},
         "go.file",
         0,
         sheetChord("Ctrl+1"),
         {{"go.file", sheetChords({"Ctrl+Shift+O"})}},
         true,
         QStringLiteral("Ctrl+1 is fixed in Tolvanbox (card 1).")},
        {"a plain letter",
         {},
         "go.file",
         0,
         sheetChord("A"),
         {{"go.file", sheetChords({"Ctrl+Shift+O"})}},
         true,
         QStringLiteral("A types a character. Use Ctrl or Super with it, or an F key.")},
        {"a key two commands hold moves here",
         {{"card.next", sheetChords({"F9"})}, {"card.newNote", sheetChords({"F9", "F2"})}},
         "go.back",
         std::nullopt,
         sheetChord("F9"),
         {{"go.back", sheetChords({"Ctrl+Alt+-", "F9"})}, {"card.next", {}}, {"card.newNote", sheetChords({"F2"})}},
         false,
         QStringLiteral("F9 moved here from New Note, Next Card.")},
        {"a key moves between card commands",
         {},
         "changes.commit",
         0,
         sheetChord("Ctrl+R"),
         {{"changes.commit", sheetChords({"Ctrl+R"})}, {"sql.run", sheetChords({"Ctrl+Enter"})}, {"shell.run", {}}},
         false,
         QStringLiteral("Ctrl+R moved here from Run the Command (Again).")},
        {"commit keeps the key sql run has",
         {},
         "changes.commit",
         0,
         sheetChord("Ctrl+Enter"),
         {{"changes.commit", sheetChords({"Ctrl+Enter"})}, {"sql.run", sheetChords({"Ctrl+Enter"})}},
         false,
         {}},
        {"the shell takes the key sql run has",
         {},
         "shell.run",
         0,
         sheetChord("Ctrl+Enter"),
         {{"shell.run", sheetChords({"Ctrl+Enter"})}, {"sql.run", {}}, {"changes.commit", {}}},
         false,
         QStringLiteral("Ctrl+Enter moved here from Run the SQL, Commit, in the Changes Card.")},
        {"a card command has one key",
         {},
         "sql.history",
         std::nullopt,
         sheetChord("F4"),
         {{"sql.history", sheetChords({"F4"})}},
         false,
         {}},
        {"replacing the second key with the first",
         {{"go.back", sheetChords({"F6", "F7"})}},
         "go.back",
         1,
         sheetChord("F6"),
         {{"go.back", sheetChords({"F6"})}},
         false,
         {}},
        {"adding a key it has",
         {{"go.back", sheetChords({"F6", "F7"})}},
         "go.back",
         std::nullopt,
         sheetChord("F6"),
         {{"go.back", sheetChords({"F6", "F7"})}},
         false,
         {}},
        {"another scope keeps its key",
         {},
         "go.file",
         0,
         sheetChord("Ctrl+F"),
         {{"go.file", sheetChords({"Ctrl+F"})}, {"editor.find", sheetChords({"Ctrl+F"})}},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saving a whole keymap replaces what the previous case left, so the cases don't build on
        // each other's changes.
        store.save(Keymap{KeymapPreset::Tolvanbox, c.before});
        if (c.index) sheet.recordKey(c.id, *c.index);
        else sheet.addKey(c.id);
        EXPECT_TRUE(store.recording());
        sheet.take(c.pressed);
        for (const auto& [id, keys] : c.after) {
            SCOPED_TRACE(id);
            EXPECT_EQ(store.chords(id), keys);
        }
        EXPECT_EQ(sheet.recording().has_value(), c.stillRecording);
        EXPECT_EQ(store.recording(), c.stillRecording);
        // A note must not outlive its recording: the refused Shift Shift on editor.find leaves
        // one, and the next case, which succeeds, expects none.
        EXPECT_EQ(sheet.note() ? std::optional<QString>(sheet.note()->text) : std::nullopt, c.note);
        // Refused keys leave the recording open, so it is closed here before the next case begins.
        sheet.stopRecording();
    }
}

TEST_F(SheetFixture, AChangeThePresetMakesAnywayLeavesNoChange) {
    sheet.recordKey("go.back", 0);
    sheet.take(sheetChord("F6"));
    EXPECT_TRUE(sheet.hasChanges());
    sheet.recordKey("go.back", 0);
    // Ctrl+Alt+- is what the preset gives go.back, so recording it removes the entry left by F6
    // instead of storing an equal one.
    sheet.take(sheetChord("Ctrl+Alt+-"));
    EXPECT_FALSE(sheet.hasChanges());
}

TEST_F(SheetFixture, TheAddButtonAndTheHint) {
    EXPECT_FALSE(sheet.offersAdd("go.back", false));
    EXPECT_TRUE(sheet.offersAdd("go.back", true));
    EXPECT_FALSE(sheet.offersAdd("sql.run", true));  // a card command with its key
    sheet.addKey("go.back");
    EXPECT_FALSE(sheet.offersAdd("go.back", true));  // "Type a key…" shows instead
    EXPECT_EQ(sheet.recordingHint("go.back"),
              "Press the key. Esc stops, Backspace removes this key, Shift twice records Shift Shift.");
    EXPECT_EQ(sheet.recordingHint("go.file"), "");
    // Starts on another command without stopping the recording on go.back first; the hint follows
    // to sql.run.
    sheet.recordKey("sql.run", 0);
    // Shift Shift is left out of the hint here, since sql.run is a card command and that chord is
    // for the app's commands.
    EXPECT_EQ(sheet.recordingHint("sql.run"), "Press the key. Esc stops, Backspace removes this key.");
}

TEST(ShortcutSheetModel, GoingAwayWhileRecordingLetsKeysThrough) {
    auto prefs = Prefs::inMemory();
    KeymapStore store(prefs.get());
    {
        // The inner scope destroys the sheet while the store lives on, which the fixture can't do
        // because its sheet lasts as long as the test. The destructor has to end the recording, or
        // the store would go on reporting one.
        ShortcutSheetModel sheet(store);
        sheet.addKey("go.back");
        EXPECT_TRUE(store.recording());
    }
    EXPECT_FALSE(store.recording());
}

}  // namespace
}  // namespace tolvan::ui

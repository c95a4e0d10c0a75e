/*
 * Checks the store that keeps the person's keymap in the preferences and answers which command a
 * chord runs. A keymap is a preset plus changes per command; the store decodes it on construction,
 * and each save writes it back and renews the lookups. Lookups go by chord and scope, while the
 * text shown for a command goes through whichever store is currently shared. Two further tests
 * cover the steps before a binding is saved: turning a key press into a chord, and refusing chords
 * that are reserved.
 */
#include "TolvanUI/models/runtime/keys/KeymapStore.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/workspace/KeyReserved.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {
namespace {

// The label must parse: the result is dereferenced without a check, so a misspelt label here is
// undefined behaviour and not a failed expectation.
KeyChord storeChord(const char* label) { return *KeyChord::fromLabel(label); }

// Shares `store` for one test and gives the default one back after it.
struct SharedStore {
    // Only the address is kept, so the store has to outlive this guard. Declaring the guard after
    // the store ensures that, since locals are destroyed in reverse order.
    explicit SharedStore(KeymapStore& store) { KeymapStore::setShared(&store); }
    ~SharedStore() { KeymapStore::setShared(nullptr); }
};

TEST(KeymapStore, ReadsTheStoredKeymapOrStartsFromTheDefault) {
    const struct Case {
        const char* name;
        // No value means the preference is never set, which differs from bytes that fail to
        // decode, though both start from the default keymap.
        std::optional<QByteArray> stored;
        KeymapPreset preset;
        // Decoding is all or nothing for the changes: when they are absent or malformed the stored
        // "vscode" is dropped as well, and the default preset comes back with 0 changes. An
        // unknown preset name alone costs only the preset.
        std::size_t changes;
    } cases[] = {
        {"nothing stored", std::nullopt, KeymapPreset::Tolvanbox, 0},
        {"not JSON", "{nope", KeymapPreset::Tolvanbox, 0},
        {"no changes member", R"({"preset":"vscode"})", KeymapPreset::Tolvanbox, 0},
        {"malformed changes", R"({"preset":"vscode","changes":{"go.back":[{"key":1}]}})", KeymapPreset::Tolvanbox, 0},
        {"a stored keymap", R"({"preset":"jetbrains","changes":{"go.back":[{"key":"f9","modifiers":0}]}})",
         KeymapPreset::Jetbrains, 1},
        // A preset this version does not know keeps the person's changes.
        {"an unknown preset", R"({"preset":"emacs","changes":{"go.back":[{"key":"f9","modifiers":0}]}})",
         KeymapPreset::Tolvanbox, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto prefs = Prefs::inMemory();
        if (c.stored) prefs->setBytes(KeymapStore::kPrefsKey, *c.stored);
        KeymapStore store(prefs.get());
        EXPECT_EQ(store.keymap().preset, c.preset);
        EXPECT_EQ(store.keymap().changes.size(), c.changes);
        // Loading writes nothing back.
        EXPECT_EQ(prefs->bytesValue(KeymapStore::kPrefsKey), c.stored);
    }
}

TEST(KeymapStore, AnUnknownPresetsChangesSurviveTheNextSave) {
    auto prefs = Prefs::inMemory();
    prefs->setBytes(KeymapStore::kPrefsKey, R"({"preset":"emacs","changes":{"go.back":[{"key":"f9","modifiers":0}]}})");
    KeymapStore store(prefs.get());
    EXPECT_EQ(store.command(storeChord("F9"), KeyScope::App), "go.back");
    // Edits a copy of the loaded keymap, so the F9 change read under the unknown preset is carried
    // into the save beside the new F10 one.
    Keymap edited = store.keymap();
    edited.changes["go.forward"] = {storeChord("F10")};
    store.save(edited);
    // A second store on the same preferences shows what was really written, not what the first one
    // still holds in memory. The preset is now the default one.
    KeymapStore again(prefs.get());
    EXPECT_EQ(again.keymap().preset, KeymapPreset::Tolvanbox);
    EXPECT_EQ(again.keymap().chords("go.back"), std::vector<KeyChord>{storeChord("F9")});
    EXPECT_EQ(again.keymap().chords("go.forward"), std::vector<KeyChord>{storeChord("F10")});
}

TEST(KeymapStore, TheStoredJsonRoundTrips) {
    // Holds the cases easily lost in storage: several chords on one command in order, an empty
    // list that means unbound, and a command name that the catalogue need not know.
    Keymap keymap{KeymapPreset::Vscode,
                  {{"card.flag", {storeChord("Ctrl+Alt+K"), storeChord("F3")}},
                   {"go.back", {}},
                   {"future.command", {storeChord("F7")}}}};
    const QByteArray stored = KeymapStore::encode(keymap);
    // Either member may come first, so the order of the JSON members is not part of the format;
    // being on one line is.
    EXPECT_TRUE(stored.startsWith(R"({"changes":)") || stored.startsWith(R"({"preset":)"));
    EXPECT_FALSE(stored.contains('\n'));
    EXPECT_EQ(KeymapStore::decode(stored), keymap);
}

TEST(KeymapStore, TablesGiveAChordToTheFirstCommandOfItsScope) {
    auto prefs = Prefs::inMemory();
    KeymapStore store(prefs.get());
    // Two app commands list F9: the earlier one in the catalogue has it.
    store.save(
        Keymap{KeymapPreset::Tolvanbox, {{"card.next", {storeChord("F9")}}, {"card.newNote", {storeChord("F9")}}}});
    // The map lists card.next first, yet card.newNote wins, so the order comes from the catalogue
    // and not from the changes.
    EXPECT_EQ(store.command(storeChord("F9"), KeyScope::App), "card.newNote");
    // The text for a command comes from its own chord list, so card.next still shows F9 although
    // pressing F9 runs the other command.
    EXPECT_EQ(store.keyText("card.next"), "F9");
    EXPECT_EQ(store.keyText("card.newNote"), "F9");
    // One chord in two scopes is two bindings.
    EXPECT_EQ(store.command(storeChord("Ctrl+Enter"), KeyScope::Card), "sql.run");
    // The same chord must find nothing in a scope that does not bind it; lookups do not fall
    // through from one scope to another.
    EXPECT_EQ(store.command(storeChord("Ctrl+Enter"), KeyScope::App), std::nullopt);
    EXPECT_EQ(store.command(storeChord("Ctrl+F"), KeyScope::Editor), "editor.find");
}

TEST(KeymapStore, AnEmptyChangeUnbindsAndKeyTextFollowsTheSave) {
    auto prefs = Prefs::inMemory();
    KeymapStore store(prefs.get());
    // KeyText reads the shared store, so without this the expectations below would not see the
    // saves made here.
    SharedStore shared(store);
    EXPECT_EQ(KeyText::command("card.newSQL"), "Ctrl+T");
    // An empty list is a change of its own: it removes the preset's Ctrl+T, whereas a command
    // missing from the changes keeps the preset's key.
    store.save(Keymap{KeymapPreset::Tolvanbox, {{"card.newSQL", {}}}});
    EXPECT_EQ(KeyText::command("card.newSQL"), "");
    EXPECT_EQ(store.command(storeChord("Ctrl+T"), KeyScope::App), std::nullopt);
    // A save replaces the whole keymap. The unbinding from the save before is gone, and
    // card.newSQL takes the key of the new preset.
    store.save(Keymap{KeymapPreset::Jetbrains, {}});
    EXPECT_EQ(KeyText::command("card.newSQL"), "Super+Ctrl+T");
    EXPECT_EQ(KeyText::command("go.search"), "Shift Shift");
    EXPECT_EQ(store.command(KeyChord::doubleShift(), KeyScope::App), "go.search");
}

TEST(KeymapStore, SavingTheSameKeymapStoresButDoesNotAnnounce) {
    auto prefs = Prefs::inMemory();
    KeymapStore store(prefs.get());
    QSignalSpy changed(&store, &KeymapStore::keymapChanged);
    // Equal to the keymap already loaded, so nothing is announced, but the preference goes from
    // unset to set.
    store.save(Keymap{});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(prefs->bytesValue(KeymapStore::kPrefsKey).has_value());
    store.save(Keymap{KeymapPreset::Vscode, {}});
    EXPECT_EQ(changed.count(), 1);
    QSignalSpy recording(&store, &KeymapStore::recordingChanged);
    store.setRecording(true);
    // Setting the flag to the value it already has must not signal again, hence one signal for two
    // calls.
    store.setRecording(true);
    EXPECT_EQ(recording.count(), 1);
}

TEST(KeymapStore, KeyPressesBecomeChords) {
    const struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<std::string> label;
    } cases[] = {
        {"shifted digit", Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+1"},
        {"shifted letter", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+A"},
        {"shifted bracket", Qt::Key_BraceRight, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+]"},
        {"shifted quote", Qt::Key_QuoteDbl, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+'"},
        {"keypad enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, "Ctrl+Enter"},
        {"meta is super", Qt::Key_1, Qt::MetaModifier | Qt::ControlModifier, "Super+Ctrl+1"},
        {"function key", Qt::Key_F12, Qt::AltModifier, "Alt+F12"},
        {"lone shift", Qt::Key_Shift, Qt::ShiftModifier, std::nullopt},
        {"unknown key", Qt::Key_unknown, Qt::NoModifier, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No unshifted text is passed here, so the base key has to come from the key code:
        // Key_Exclam with Shift gives 1, and Key_BraceRight gives ]. The keypad flag leaves no
        // trace in the chord.
        const auto chord = KeyText::chordFromKeyPress(c.key, c.modifiers);
        ASSERT_EQ(chord.has_value(), c.label.has_value());
        if (chord) {
            EXPECT_EQ(chord->label(), *c.label);
        }
    }
}

TEST(KeymapStore, RefusedChordsSayWhy) {
    const struct Case {
        const char* label;
        // The exact message shown to the person, or no value when the chord may be bound. A
        // character key needs more than Shift, since Shift+A is ordinary typing, while F5 is
        // accepted bare.
        std::optional<std::string> refusal;
    } cases[] = {
        {"Ctrl+Q", "Ctrl+Q belongs to the system (quit)."},
        {"Ctrl+1", "Ctrl+1 is fixed in Tolvanbox (card 1)."},
        {"Shift+A", "Shift+A types a character. Use Ctrl or Super with it, or an F key."},
        {"F5", std::nullopt},
        {"Ctrl+Alt+J", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(KeyReserved::problem(storeChord(c.label)), c.refusal);
    }
    // Double Shift has no other key and no Ctrl or Super, yet it must pass, because a preset binds
    // it.
    EXPECT_EQ(KeyReserved::problem(KeyChord::doubleShift()), std::nullopt);
}

}  // namespace
}  // namespace tolvan::ui

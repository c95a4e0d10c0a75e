/*
 * Checks the keymap: a preset that supplies default chords for every command, plus a map of
 * changes that replace the defaults command by command. The tests cover its JSON form, the
 * contents of the preset tables, how changes act when the preset switches, and the two lookups
 * from a chord back to commands. Chords are written as labels and turned into values by the
 * helpers at the top. An empty list and a missing entry differ throughout: the first takes a
 * command's chords away, the second leaves the preset in charge.
 */
#include "TolvanCore/workspace/Keymap.h"

#include <set>

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/workspace/KeyCommands.h"
#include "TolvanCore/workspace/KeyReserved.h"

namespace tolvan {
namespace {

// ASSERT macros cannot be used in a function that returns a value, so a bad label records a
// failure and the test goes on with a default chord.
KeyChord chord(const char* label) {
    auto c = KeyChord::fromLabel(label);
    if (!c) ADD_FAILURE() << "unreadable label " << label;
    return c.value_or(KeyChord{});
}

// Keeps the order, which is part of a command's list, and lets a failed comparison print readable
// text.
std::vector<std::string> labels(const std::vector<KeyChord>& chords) {
    std::vector<std::string> out;
    for (const auto& c : chords) out.push_back(c.label());
    return out;
}

using Labels = std::vector<std::string>;

// The expected text is fixed because a round trip alone would still pass if writer and reader
// changed together. Ids come out sorted: go.file stands before go.search although it was added
// later.
TEST(KeymapCoding, RoundTripsAgainstGoldenText) {
    Keymap keymap;
    keymap.preset = KeymapPreset::Jetbrains;
    keymap.changes["go.search"] = {chord("Ctrl+K"), KeyChord::doubleShift()};
    keymap.changes["go.file"] = {};
    // An unknown id and its modifier bits must survive storage; 8 | 32 is the 40 in the text
    // below.
    keymap.changes["not.a.command"] = {KeyChord("x", KeyModifiers(8 | 32))};

    const std::string golden =
        R"({"changes":{"go.file":[],"go.search":[{"key":"k","modifiers":1},{"key":"shiftshift","modifiers":0}],)"
        R"("not.a.command":[{"key":"x","modifiers":40}]},"preset":"jetbrains"})";
    EXPECT_EQ(encodeJson(keymap), golden);
    EXPECT_EQ(decodeJson<Keymap>(golden), keymap);

    const Keymap values[] = {
        Keymap{},
        Keymap{KeymapPreset::Vscode, {}},
        Keymap{KeymapPreset::Tolvanbox, {{"sql.run", {chord("Super+Shift+Tab"), chord("F12")}}}},
    };
    for (const Keymap& v : values) {
        SCOPED_TRACE(encodeJson(v));
        EXPECT_EQ(decodeJson<Keymap>(encodeJson(v)), v);
        // The flag may change the text but not the value read from it.
        EXPECT_EQ(decodeJson<Keymap>(encodeJson(v, true)), v);
    }
    // Both members are written even for a default keymap, and they have to be, since the reader
    // refuses a text that lacks either.
    EXPECT_EQ(encodeJson(Keymap{}), R"({"changes":{},"preset":"tolvanbox"})");
}

// One bad chord, such as modifiers of 300, makes the whole keymap unreadable; the entry is not
// skipped. Preset names match in case, so "Tolvanbox" is refused where "tolvanbox" is read.
TEST(KeymapCoding, UnreadableKeymapsFailWhole) {
    const char* refused[] = {
        R"({"changes":{},"preset":"emacs"})",
        R"({"changes":{},"preset":"Tolvanbox"})",
        R"({"preset":"tolvanbox"})",
        R"({"changes":{}})",
        R"({"changes":{"go.file":[{"key":"o","modifiers":300}]},"preset":"tolvanbox"})",
        R"({"changes":{"go.file":[{"key":"o"}]},"preset":"tolvanbox"})",
        R"({"changes":{"go.file":{"key":"o","modifiers":1}},"preset":"tolvanbox"})",
        R"([])",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<Keymap>(text), DecodeError);
    }
    // Unknown members are ignored.
    EXPECT_EQ(decodeJson<Keymap>(R"({"changes":{},"preset":"vscode","extra":1})").preset, KeymapPreset::Vscode);
}

// With no changes stored, the answer is the preset's own list. A command without a chord and an id
// that does not exist both give an empty list, so chords() cannot tell the two apart.
TEST(KeymapPresets, ChordsInForce) {
    const Keymap tolvanbox;
    const Keymap jetbrains{KeymapPreset::Jetbrains, {}};
    const Keymap vscode{KeymapPreset::Vscode, {}};
    const struct {
        const Keymap* keymap;
        const char* id;
        Labels chords;
    } cases[] = {
        {&tolvanbox, "go.file", {"Ctrl+Shift+O"}},
        {&tolvanbox, "go.table", {}},
        {&tolvanbox, "card.newSQL", {"Ctrl+T"}},
        {&tolvanbox, "sidebar.repos", {"Super+Ctrl+1"}},
        {&tolvanbox, "go.back", {"Ctrl+Alt+-"}},
        {&tolvanbox, "no.such.command", {}},
        {&jetbrains, "go.search", {"Double Shift"}},
        {&jetbrains, "git.changes", {"Ctrl+K", "Ctrl+0"}},
        {&jetbrains, "card.newNote", {"Ctrl+Shift+N"}},  // same as the common list
        {&jetbrains, "go.actions", {"Ctrl+Shift+A"}},
        {&vscode, "go.back", {"Super+-", "Ctrl+Alt+-"}},
        {&vscode, "go.actions", {}},
        {&vscode, "card.split", {"Ctrl+\\", "Ctrl+Alt+Enter"}},
        {&vscode, "go.recent", {"Ctrl+Tab", "Ctrl+E"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(labels(c.keymap->chords(c.id)), c.chords);
    }
}

TEST(KeymapPresets, TablesAreWhole) {
    const auto& all = KeyCommands::all();
    // Asserted because front() and back() below need a list that is not empty.
    ASSERT_EQ(all.size(), 46u);
    EXPECT_EQ(all.front().id, "card.newSQL");
    EXPECT_EQ(all.back().id, "app.shortcuts");
    // The map holds one entry per id, so equal sizes mean that no two commands share an id.
    EXPECT_EQ(KeyCommands::byID().size(), all.size());
    EXPECT_EQ(KeyCommands::byID().at("editor.goToLine").scope, KeyScope::Editor);

    // Every command has a list in every preset, no label of a table was dropped,
    // and every default chord prints a label that reads back to it.
    const std::size_t expectedChords[] = {39, 46, 49};
    for (std::size_t p = 0; p < kKeymapPresets.size(); ++p) {
        SCOPED_TRACE(keymapPresetTitle(kKeymapPresets[p]));
        const KeyDefaults& defaults = keymapPresetDefaults(kKeymapPresets[p]);
        EXPECT_EQ(defaults.size(), all.size());
        std::size_t count = 0;
        for (const KeyCommand& c : all) {
            // Has to stop the test when an id is missing, since the next line fetches the list
            // with at().
            ASSERT_TRUE(defaults.contains(c.id)) << c.id;
            for (const KeyChord& k : defaults.at(c.id)) {
                ++count;
                EXPECT_EQ(KeyChord::fromLabel(k.label()), k) << c.id;
                // Defaults must pass the same tests as a user's choice: they have to be shortcuts
                // and must not be reserved.
                EXPECT_TRUE(k.isShortcut()) << c.id << " " << k.label();
                EXPECT_EQ(KeyReserved::problem(k), std::nullopt) << c.id;
            }
        }
        EXPECT_EQ(count, expectedChords[p]);

        // Within one scope only the shared pairs hold the same chord.
        const Keymap keymap{kKeymapPresets[p], {}};
        for (const KeyCommand& c : all)
            for (const KeyChord& k : keymap.chords(c.id))
                EXPECT_EQ(keymap.conflicts(k, c.id), std::vector<std::string>{}) << c.id << " " << k.label();
    }
    EXPECT_EQ(keymapPresetTitle(KeymapPreset::Vscode), "VS Code / Zed");
}

TEST(Keymap, ChangesReplaceDefaultsAndSurvivePresetSwitches) {
    Keymap keymap;
    // An empty list takes the command's chords away, and it must do so under each preset in turn.
    keymap.changes["go.file"] = {};
    for (KeymapPreset preset : kKeymapPresets) {
        keymap.preset = preset;
        SCOPED_TRACE(keymapPresetTitle(preset));
        EXPECT_EQ(keymap.chords("go.file"), std::vector<KeyChord>{});
        EXPECT_TRUE(keymap.isChanged("go.file"));
        EXPECT_FALSE(keymap.isChanged("go.search"));
    }

    // An entry that repeats the preset's list is no change, until the preset moves.
    keymap = Keymap{};
    // Ctrl+K is what the default preset already gives go.search, so this entry changes nothing
    // yet. Under Jetbrains the default is Double Shift, and the same stored entry then counts as a
    // change.
    keymap.changes["go.search"] = {chord("Ctrl+K")};
    EXPECT_FALSE(keymap.isChanged("go.search"));
    keymap.preset = KeymapPreset::Jetbrains;
    EXPECT_TRUE(keymap.isChanged("go.search"));
    EXPECT_EQ(labels(keymap.chords("go.search")), Labels{"Ctrl+K"});

    // Order counts.
    keymap.changes["git.changes"] = {chord("Ctrl+0"), chord("Ctrl+K")};
    EXPECT_TRUE(keymap.isChanged("git.changes"));
    keymap.changes["git.changes"] = {chord("Ctrl+K"), chord("Ctrl+0")};
    EXPECT_FALSE(keymap.isChanged("git.changes"));

    // An id the catalogue does not know is kept and counts as changed.
    keymap.changes["my.own"] = {};
    // The empty list equals what an unknown id would give anyway, yet the entry itself makes it
    // changed. Without an entry, as on the next line, an unknown id is unchanged.
    EXPECT_TRUE(keymap.isChanged("my.own"));
    EXPECT_FALSE(keymap.isChanged("other.unknown"));
}

// conflicts() names the other commands that hold the chord where it would clash with the given
// command. The command itself, the allowed pairs and unknown ids are left out, and an unknown
// command asking gets an empty list.
TEST(Keymap, ConflictsAndLookups) {
    Keymap changed;
    // Ctrl+K now belongs to an editor command, to go.file and, by default, to go.search. The rows
    // below show that editor.comment clashes only with the first and card.flag only with the other
    // two.
    changed.changes["editor.find"] = {chord("Ctrl+K")};
    changed.changes["go.file"] = {chord("Ctrl+K")};
    changed.changes["my.own"] = {chord("Ctrl+J")};
    const Keymap empty;
    const struct {
        const Keymap* keymap;
        const char* chord;
        const char* command;
        // Order is compared too: sql.run comes before changes.commit, and go.search before
        // go.file.
        std::vector<std::string> conflicts;
    } cases[] = {
        {&empty, "Ctrl+Enter", "sql.run", {}},         // shared pair
        {&empty, "Ctrl+Enter", "changes.commit", {}},  // either way round
        {&empty, "Ctrl+.", "shell.cancel", {}},
        {&empty, "Ctrl+Enter", "shell.run", {"sql.run", "changes.commit"}},
        {&empty, "Ctrl+K", "go.file", {"go.search"}},
        {&empty, "Ctrl+F", "go.findInFiles", {}},  // an editor chord
        {&empty, "Ctrl+K", "no.such.command", {}},
        {&empty, "Ctrl+K", "go.search", {}},  // the command itself
        {&changed, "Ctrl+K", "card.flag", {"go.search", "go.file"}},
        {&changed, "Ctrl+K", "editor.comment", {"editor.find"}},
        {&changed, "Ctrl+J", "go.file", {}},  // unknown ids are never in the way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chord) + " for " + c.command);
        EXPECT_EQ(c.keymap->conflicts(chord(c.chord), c.command), c.conflicts);
    }

    // sql.run and changes.commit share this chord, and the lookup gives the one that conflicts()
    // also names first. The next line shows that a lookup does not fall back to another scope.
    EXPECT_EQ(empty.command(chord("Ctrl+Enter"), KeyScope::Card), "sql.run");
    EXPECT_EQ(empty.command(chord("Ctrl+Enter"), KeyScope::App), std::nullopt);
    EXPECT_EQ(empty.command(chord("Ctrl+F"), KeyScope::Editor), "editor.find");
    EXPECT_EQ(empty.command(chord("Ctrl+Shift+F"), KeyScope::App), "go.findInFiles");
    // go.search holds Ctrl+K by default and go.file by a change; the change does not take
    // precedence.
    EXPECT_EQ(changed.command(chord("Ctrl+K"), KeyScope::App), "go.search");
    // The stored entry my.own holds Ctrl+J, but an id outside the catalogue is never given as an
    // answer.
    EXPECT_EQ(changed.command(chord("Ctrl+J"), KeyScope::App), std::nullopt);
    // A stored bit the model does not know makes a different chord.
    EXPECT_EQ(empty.command(KeyChord("k", KeyModifiers(1 | 16)), KeyScope::App), std::nullopt);
}

}  // namespace
}  // namespace tolvan

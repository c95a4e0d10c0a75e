/*
 * Decides whether a chord may be assigned and words the reason when it may not. Label tables are
 * parsed into chords once, then problem() searches the system table, the fixed table and finally
 * asks the chord itself whether it works as a shortcut. Matching is done on parsed chords, not on
 * label text.
 */
#include "TolvanCore/workspace/KeyReserved.h"

#include <string_view>

namespace tolvan {
namespace {

using LabelTable = std::vector<std::pair<std::string_view, std::string_view>>;

// A label that fromLabel() cannot read is skipped without a report, so a misspelt row reserves
// nothing.
KeyReserved::Table readTable(const LabelTable& labels) {
    KeyReserved::Table out;
    for (const auto& [label, name] : labels)
        if (auto chord = KeyChord::fromLabel(label)) out.emplace_back(std::move(*chord), std::string(name));
    return out;
}

// The returned pointer refers into the table, so the table must outlive it; both callers pass
// static ones. With duplicate chords the first row supplies the name.
const std::string* find(const KeyReserved::Table& table, const KeyChord& chord) {
    for (const auto& [reserved, name] : table)
        if (reserved == chord) return &name;
    return nullptr;
}

}  // namespace

// Shortcuts that GNOME, KDE and the X server or compositor take before a window
// sees them, plus the editing and quit keys every Linux program shares.
const KeyReserved::Table& KeyReserved::system() {
    static const Table table = readTable({
        {"Ctrl+Q", "quit"},
        {"Alt+F4", "close the window"},
        {"Alt+Tab", "app switcher"},
        {"Alt+Shift+Tab", "app switcher"},
        {"Super+Tab", "app switcher"},
        {"Super+Shift+Tab", "app switcher"},
        {"Super+`", "switch windows of an app"},
        {"Alt+F2", "run a command"},
        {"Super+Space", "switch the input source"},
        {"Super+L", "lock screen"},
        {"Ctrl+Alt+L", "lock screen"},
        {"Super+D", "show the desktop"},
        {"Super+Up", "maximize"},
        {"Super+Down", "restore the window"},
        {"Super+Left", "tile the window"},
        {"Super+Right", "tile the window"},
        {"Ctrl+Alt+T", "terminal"},
        {"Ctrl+Alt+Delete", "log out"},
        {"Ctrl+Alt+Left", "switch workspace"},
        {"Ctrl+Alt+Right", "switch workspace"},
        {"Ctrl+Alt+Up", "switch workspace"},
        {"Ctrl+Alt+Down", "switch workspace"},
        {"Ctrl+Alt+F1", "switch virtual terminal"},
        {"Ctrl+Alt+F2", "switch virtual terminal"},
        {"Ctrl+Alt+F3", "switch virtual terminal"},
        {"Ctrl+Alt+F4", "switch virtual terminal"},
        {"Ctrl+Alt+F5", "switch virtual terminal"},
        {"Ctrl+Alt+F6", "switch virtual terminal"},
        {"Print", "screenshot"},
        {"Shift+Print", "screenshot"},
        {"Alt+Print", "screenshot"},
        {"Ctrl+C", "copy"},
        {"Ctrl+V", "paste"},
        {"Ctrl+X", "cut"},
        {"Ctrl+A", "select all"},
        {"Ctrl+Z", "undo"},
        {"Ctrl+Shift+Z", "redo"},
    });
    return table;
}

const KeyReserved::Table& KeyReserved::fixed() {
    static const Table table = [] {
        Table out = readTable({
            {"Ctrl+W", "close the card"},
            {"Ctrl+Shift+W", "close the window"},
            {"Ctrl+S", "save the file"},
            {"Ctrl+N", "new window"},
        });
        // Adds Ctrl+1 to Ctrl+9, so '3' yields Ctrl+3 named "card 3". Ctrl+0 stays out of the
        // table, and two presets give it to "git.changes".
        for (char digit = '1'; digit <= '9'; ++digit)
            out.emplace_back(KeyChord(std::string(1, digit), {KeyModifier::Command}), std::string("card ") + digit);
        return out;
    }();
    return table;
}

std::optional<std::string> KeyReserved::problem(const KeyChord& chord) {
    // The tables are searched before the isShortcut() test because a reserved chord may fail that
    // test: Print has no modifier, and would otherwise be described as typing a character.
    if (const std::string* name = find(system(), chord))
        return chord.label() + " belongs to the system (" + *name + ").";
    if (const std::string* name = find(fixed(), chord))
        return chord.label() + " is fixed in Tolvanbox (" + *name + ").";
    // Chords such as "T", "Shift+T" or "Alt+J" get past both tables and are turned down here.
    if (chord.isShortcut()) return std::nullopt;
    return chord.label() + " types a character. Use Ctrl or Super with it, or an F key.";
}

}  // namespace tolvan

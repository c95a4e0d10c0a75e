#include "TolvanUI/models/shell/AppShortcuts.h"

#include <algorithm>

#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"
#include "TolvanUI/models/shell/AppMenus.h"
#include "TolvanUI/models/shell/WindowCommands.h"
#include "TolvanUI/models/shell/WorkspaceMenus.h"

namespace tolvan::ui {
namespace {

struct AppChord {
    const char* commandId;
    const char* key;
};

// Ctrl is the chord's Command modifier on this desktop.
constexpr AppChord kAppChords[] = {
    {AppMenus::kQuit, "q"},
    {AppMenus::kSettings, ","},
};

KeyChord chordOf(const AppChord& entry) { return KeyChord(entry.key, {KeyModifier::Command}); }

// Ctrl+1 to Ctrl+9 show the card of that number in the stack; they are fixed,
// so no keymap can give them to another command.
std::optional<QString> cardNumberCommand(const KeyChord& chord) {
    for (char digit = '1'; digit <= '9'; ++digit)
        if (chord == KeyChord(std::string_view(&digit, 1), {KeyModifier::Command}))
            return QString::fromLatin1(WorkspaceMenus::kCardNumberPrefix) + QLatin1Char(digit);
    return std::nullopt;
}

}  // namespace

std::optional<QString> AppShortcuts::commandFor(const KeyChord& chord) {
    for (const AppChord& entry : kAppChords)
        if (chordOf(entry) == chord) return QString::fromLatin1(entry.commandId);
    if (auto card = cardNumberCommand(chord)) return card;
    // The keymap's app commands, then the keys no keymap changes.
    if (const auto bound = KeymapStore::shared().command(chord, KeyScope::App)) return QString::fromStdString(*bound);
    return WindowCommands::commandFor(chord);
}

QString AppShortcuts::keyText(const QString& commandId) {
    for (const AppChord& entry : kAppChords)
        if (commandId == QLatin1String(entry.commandId)) return KeyText::chord(chordOf(entry));
    return WindowCommands::keyText(commandId);
}

}  // namespace tolvan::ui

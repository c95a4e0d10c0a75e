#include "TolvanUI/models/shell/AppShortcuts.h"

#include <algorithm>

#include "TolvanUI/models/runtime/KeyText.h"
#include "TolvanUI/models/runtime/KeymapStore.h"
#include "TolvanUI/models/shell/AppMenus.h"
#include "TolvanUI/models/shell/WindowCommands.h"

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

}  // namespace

std::optional<QString> AppShortcuts::commandFor(const KeyChord& chord) {
    for (const AppChord& entry : kAppChords)
        if (chordOf(entry) == chord) return QString::fromLatin1(entry.commandId);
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

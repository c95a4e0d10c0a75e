/*
 * Maps between window command ids, their keys and the chords pressed, with one constant table
 * deciding which ids count as window commands. Looking up a key goes from id to table row, then to
 * the row's fixed label or the shared keymap store. Looking up a pressed chord goes the other way,
 * asking the store first and the fixed labels second.
 */
#include "TolvanUI/models/shell/WindowCommands.h"

#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"

namespace tolvan::ui {
namespace {

// The order here is the order all() hands out. Close Card alone has a fixed key; the other rows
// leave it null and depend on the keymap.
constexpr WindowCommand kWindowCommandTable[] = {
    {WindowCommands::kNewSQLCard, "New SQL Card", WindowCommands::kCardMenu},
    {WindowCommands::kNewNote, "New Note", WindowCommands::kCardMenu},
    {WindowCommands::kNewShell, "New Shell Command\u2026", WindowCommands::kCardMenu},
    {WindowCommands::kCloseCard, "Close Card", WindowCommands::kCardMenu, "Ctrl+W"},
    {WindowCommands::kReopenCard, "Reopen Closed Card", WindowCommands::kCardMenu},
    {WindowCommands::kNextCard, "Next Card", WindowCommands::kCardMenu},
    {WindowCommands::kPreviousCard, "Previous Card", WindowCommands::kCardMenu},
    {WindowCommands::kFocusStack, "Focus One Card / Stack Them All", WindowCommands::kCardMenu},
    {WindowCommands::kSplit, "Open in Split / Back to One Column", WindowCommands::kCardMenu},
    {WindowCommands::kFlag, "Flag the Card", WindowCommands::kCardMenu},
    {WindowCommands::kCopyPath, "Copy Path", WindowCommands::kCardMenu},
    {WindowCommands::kRail, "Show / Hide the Cards List", WindowCommands::kCardMenu},
    {WindowCommands::kBack, "Back", WindowCommands::kGoMenu},
    {WindowCommands::kForward, "Forward", WindowCommands::kGoMenu},
    {WindowCommands::kFindInFiles, "Find in Files\u2026", WindowCommands::kGoMenu},
    {WindowCommands::kSidebarGit, "The Sidebar's Git Tab", WindowCommands::kGoMenu},
    {WindowCommands::kSidebarFiles, "The Sidebar's Files Tab", WindowCommands::kGoMenu},
    {WindowCommands::kSidebarTables, "The Sidebar's Tables Tab", WindowCommands::kGoMenu},
    {WindowCommands::kSidebarStack, "The Sidebar's Stack Tab (Compose)", WindowCommands::kGoMenu},
    {WindowCommands::kShortcuts, "Keyboard Shortcuts", WindowCommands::kHelpMenu},
};

// The result points into the constant table, so it stays valid for the whole run; null means the
// id is no window command.
const WindowCommand* findCommand(std::string_view id) {
    for (const WindowCommand& command : kWindowCommandTable)
        if (id == command.id) return &command;
    return nullptr;
}

}  // namespace

std::span<const WindowCommand> WindowCommands::all() { return kWindowCommandTable; }

bool WindowCommands::isWindowCommand(const QString& commandId) {
    return findCommand(commandId.toStdString()) != nullptr;
}

std::optional<KeyChord> WindowCommands::chord(std::string_view commandId) {
    const WindowCommand* command = findCommand(commandId);
    if (!command) return std::nullopt;
    // A fixed key bypasses the store: card.close gives Ctrl+W whatever the keymap holds for that
    // id.
    if (command->fixedKey) return KeyChord::fromLabel(command->fixedKey);
    return KeymapStore::shared().firstChord(commandId);
}

QString WindowCommands::keyText(const QString& commandId) {
    const auto found = chord(commandId.toStdString());
    return found ? KeyText::chord(*found) : QString();
}

// A chord the keymap binds in the App scope is settled there, even when its command is not in the
// table. If the keymap gives Ctrl+W to such a command, the answer is none and Close Card does not
// get the key. Unbound, Ctrl+W falls through to the loop and gives card.close.
std::optional<QString> WindowCommands::commandFor(const KeyChord& pressed) {
    // The keymap's own table decides which command owns a chord; the fixed
    // keys come after it.
    if (const auto bound = KeymapStore::shared().command(pressed, KeyScope::App))
        return findCommand(*bound) ? std::optional<QString>(QString::fromStdString(*bound)) : std::nullopt;
    for (const WindowCommand& command : kWindowCommandTable)
        if (command.fixedKey && KeyChord::fromLabel(command.fixedKey) == pressed)
            return QString::fromLatin1(command.id);
    return std::nullopt;
}

}  // namespace tolvan::ui

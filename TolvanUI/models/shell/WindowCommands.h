#pragma once
// The commands of a project window that menus and keys both reach: adding a
// SQL card, closing and reopening cards, stepping through them, focus mode
// and the split column, copying the active card's path, back and forward through the places visited, and
// the keyboard shortcuts sheet. Each has its first chord from the stored
// keymap, or a fixed one; the app-wide key filter turns a chord into the
// command. They read the keymap store: GUI thread only.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <QString>

#include "TolvanCore/workspace/KeyChord.h"

namespace tolvan::ui {

struct WindowCommand {
    const char* id;     // the keymap's command id, or an own id for a fixed key
    const char* title;  // as the menu shows it
    const char* menu;   // the id of the menu that lists it
    // The label of a key no keymap can change ("Ctrl+W"); null: the keymap's
    // first default chord.
    const char* fixedKey = nullptr;
};

class WindowCommands {
public:
    static constexpr const char* kNewSQLCard = "card.newSQL";
    static constexpr const char* kNewNote = "card.newNote";
    static constexpr const char* kNewShell = "card.newShell";
    static constexpr const char* kCloseCard = "card.close";
    static constexpr const char* kReopenCard = "card.reopen";
    static constexpr const char* kNextCard = "card.next";
    static constexpr const char* kPreviousCard = "card.previous";
    static constexpr const char* kFocusStack = "card.focusStack";
    static constexpr const char* kSplit = "card.split";
    static constexpr const char* kFlag = "card.flag";
    static constexpr const char* kCopyPath = "card.copyPath";
    static constexpr const char* kRail = "view.rail";
    static constexpr const char* kBack = "go.back";
    static constexpr const char* kForward = "go.forward";
    static constexpr const char* kFindInFiles = "go.findInFiles";
    static constexpr const char* kSidebarGit = "sidebar.repos";
    static constexpr const char* kSidebarFiles = "sidebar.files";
    static constexpr const char* kSidebarTables = "sidebar.connections";
    static constexpr const char* kSidebarStack = "sidebar.stack";
    static constexpr const char* kShortcuts = "app.shortcuts";

    static constexpr const char* kCardMenu = "card";
    static constexpr const char* kGoMenu = "go";
    static constexpr const char* kHelpMenu = "help";

    // In menu order.
    static std::span<const WindowCommand> all();
    static bool isWindowCommand(const QString& commandId);
    // The chord of a window command; none for another id.
    static std::optional<KeyChord> chord(std::string_view commandId);
    // Its key as menus and sheets write it; empty for another id.
    static QString keyText(const QString& commandId);
    // The window command a chord stands for.
    static std::optional<QString> commandFor(const KeyChord& chord);
};

}  // namespace tolvan::ui

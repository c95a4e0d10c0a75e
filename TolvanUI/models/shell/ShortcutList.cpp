/*
 * Builds the sheet's groups afresh on each call from three sources in turn: the keymap's commands,
 * the window commands with a fixed key, and two app entries. Rows land in the group of the same
 * title, which is created at first use.
 */
#include "TolvanUI/models/shell/ShortcutList.h"

#include "TolvanCore/workspace/KeyCommands.h"
#include "TolvanUI/models/runtime/KeyText.h"
#include "TolvanUI/models/shell/AppMenus.h"
#include "TolvanUI/models/shell/AppShortcuts.h"
#include "TolvanUI/models/shell/WindowCommands.h"

namespace tolvan::ui {
namespace {

// The reference points into the vector, so another call that adds a group may invalidate it; use
// it before calling again.
ShortcutGroup& groupNamed(std::vector<ShortcutGroup>& groups, const QString& title) {
    for (ShortcutGroup& group : groups)
        if (group.title == title) return group;
    groups.push_back({title, {}});
    return groups.back();
}

}  // namespace

std::vector<ShortcutGroup> ShortcutList::groups() {
    std::vector<ShortcutGroup> groups;
    for (const KeyCommand& command : KeyCommands::all()) {
        groupNamed(groups, QString::fromStdString(command.group))
            .rows.push_back({QString::fromStdString(command.title), KeyText::command(command.id)});
    }
    // Keys outside the keymap, so the sheet names every key the window takes.
    for (const WindowCommand& command : WindowCommands::all()) {
        // Commands without a fixed key are skipped here, which leaves Close Card.
        if (!command.fixedKey) continue;
        const QString id = QString::fromLatin1(command.id);
        groupNamed(groups, QStringLiteral("Cards"))
            .rows.push_back({QString::fromUtf8(command.title), WindowCommands::keyText(id)});
    }
    ShortcutGroup& app = groupNamed(groups, QStringLiteral("App"));
    app.rows.push_back({QStringLiteral("Settings"), AppShortcuts::keyText(QString::fromLatin1(AppMenus::kSettings))});
    app.rows.push_back({QStringLiteral("Quit Tolvanbox"), AppShortcuts::keyText(QString::fromLatin1(AppMenus::kQuit))});
    return groups;
}

}  // namespace tolvan::ui

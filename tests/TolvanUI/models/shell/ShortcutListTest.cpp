/*
 * Checks the shortcut list in two ways: sample rows against their literal key texts, and the whole
 * list against the commands in KeyCommands::all(). The second check needs no upkeep when a command
 * is added, while the sample table has to follow any change of a title, group or default key.
 */
#include "TolvanUI/models/shell/ShortcutList.h"

#include <gtest/gtest.h>

#include "TolvanCore/workspace/KeyCommands.h"

namespace tolvan::ui {
namespace {

// Returns the first match, or null when the group or title is not there. The pointer leads into
// groups, so that vector must outlive it.
const ShortcutRow* rowOf(const std::vector<ShortcutGroup>& groups, const QString& group, const QString& title) {
    for (const ShortcutGroup& g : groups)
        if (g.title == group)
            for (const ShortcutRow& row : g.rows)
                if (row.title == title) return &row;
    return nullptr;
}

TEST(ShortcutList, ListsEveryKeyTheWindowTakesWithItsText) {
    const auto groups = ShortcutList::groups();
    const struct Case {
        const char* group;
        const char* title;
        const char* key;
    } cases[] = {
        {"Cards", "New SQL Card", "Ctrl+T"},
        {"Cards", "Reopen the Last Closed Card", "Ctrl+Shift+T"},
        {"Cards", "Close Card", "Ctrl+W"},
        {"Cards", "Next Card", "Ctrl+Shift+]"},
        {"Go", "Back", "Ctrl+Alt+-"},
        {"Go", "Go to a Symbol (* in the Palette)", ""},  // listed, without a key
        {"App", "Keyboard Shortcuts", "Ctrl+Shift+/"},
        {"App", "Quit Tolvanbox", "Ctrl+Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const ShortcutRow* row = rowOf(groups, QString::fromUtf8(c.group), QString::fromUtf8(c.title));
        // Must be an ASSERT, since the row is dereferenced next.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->keyText, QString::fromUtf8(c.key));
    }
}

TEST(ShortcutList, KeepsTheKeymapsGroupsAndEachCommandOnce) {
    const auto groups = ShortcutList::groups();
    // Group names in order of first appearance. A group whose commands are scattered through the
    // keymap is still entered once.
    std::vector<QString> order;
    for (const KeyCommand& command : KeyCommands::all()) {
        const QString group = QString::fromStdString(command.group);
        if (std::find(order.begin(), order.end(), group) == order.end()) order.push_back(group);
        // Counted over all groups, so a command listed under two of them gives 2 and fails.
        int seen = 0;
        for (const ShortcutGroup& g : groups)
            for (const ShortcutRow& row : g.rows) seen += row.title == QString::fromStdString(command.title);
        EXPECT_EQ(seen, 1) << command.id;
    }
    // Equal sizes are required before the loop indexes both lists.
    ASSERT_EQ(groups.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(groups[i].title, order[i]);
}

}  // namespace
}  // namespace tolvan::ui

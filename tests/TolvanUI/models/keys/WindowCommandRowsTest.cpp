// The rows of the keymap's commands against what the menu bar, the keymap and
// the dispatcher make of them: a row that one of them missed would be a
// command with no menu item, no key or nothing behind its key.

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/workspace/KeyCommands.h"
#include "TolvanCore/workspace/KeymapPreset.h"
#include "TolvanUI/models/keys/CommandDispatcher.h"
#include "TolvanUI/models/shell/WorkspaceMenus.h"

namespace tolvan::ui {
namespace {

struct CommandRow {
    std::string id;
    std::string key;
    std::string menu;  // "" for a key command, "None" for a window command in no menu
};

std::vector<CommandRow> commandRows() {
    return {
#define TOLVAN_KEY_COMMAND(id, title, group, scope, key) {id, key, ""},
#define TOLVAN_WINDOW_COMMAND(id, title, group, key, menu, section, look, run) {id, key, #menu},
#include "TolvanCore/workspace/KeyCommandRows.inc"
#undef TOLVAN_KEY_COMMAND
#undef TOLVAN_WINDOW_COMMAND
    };
}

// The ids of each menu as the menu bar shows it outside a project window.
std::map<std::string, std::set<std::string>> menuBarIds() {
    const std::map<std::string, std::vector<MenuItemData>> menus = {
        {"Card", WorkspaceMenus::cardMenu(nullptr)},
        {"Go", WorkspaceMenus::goMenu(nullptr)},
        {"View", WorkspaceMenus::viewItems(nullptr, false)},
        {"Help", WorkspaceMenus::helpItems(nullptr)},
    };
    std::map<std::string, std::set<std::string>> ids;
    for (const auto& [menu, items] : menus)
        for (const MenuItemData& item : items)
            if (item.kind != MenuItemData::Kind::Separator) ids[menu].insert(item.id.toStdString());
    return ids;
}

TEST(WindowCommandRows, EveryRowIsOneCommandOfTheCatalogue) {
    const std::vector<CommandRow> rows = commandRows();
    std::set<std::string> ids;
    for (const CommandRow& row : rows) EXPECT_TRUE(ids.insert(row.id).second) << row.id << " has two rows";
    ASSERT_EQ(KeyCommands::all().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(KeyCommands::all()[i].id, rows[i].id);
}

TEST(WindowCommandRows, EveryDefaultKeyIsInTheKeymap) {
    const KeyDefaults& defaults = keymapPresetDefaults(KeymapPreset::Tolvanbox);
    for (const CommandRow& row : commandRows()) {
        SCOPED_TRACE(row.id);
        const auto it = defaults.find(row.id);
        ASSERT_NE(it, defaults.end());
        if (row.key.empty()) {
            EXPECT_TRUE(it->second.empty());
            continue;
        }
        // A key that did not read would be left out of the keymap silently.
        EXPECT_EQ(it->second, std::vector<KeyChord>{KeyChord::fromLabel(row.key).value_or(KeyChord())});
    }
}

TEST(WindowCommandRows, EveryWindowCommandIsDispatchedAndInItsMenu) {
    const auto menus = menuBarIds();
    std::set<std::string> listed;
    for (const auto& [menu, ids] : menus) listed.insert(ids.begin(), ids.end());
    for (const CommandRow& row : commandRows()) {
        SCOPED_TRACE(row.id);
        if (row.menu.empty()) continue;
        EXPECT_TRUE(CommandDispatcher::dispatches(QString::fromStdString(row.id)));
        if (row.menu == "None") {
            EXPECT_FALSE(listed.contains(row.id));
            continue;
        }
        ASSERT_TRUE(menus.contains(row.menu));
        EXPECT_TRUE(menus.at(row.menu).contains(row.id));
    }
}

}  // namespace
}  // namespace tolvan::ui

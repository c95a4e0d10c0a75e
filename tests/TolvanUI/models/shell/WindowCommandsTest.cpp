#include "TolvanUI/models/shell/WindowCommands.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "TolvanCore/workspace/KeyCommands.h"
#include "TolvanCore/workspace/KeyReserved.h"
#include "TolvanCore/workspace/KeymapPreset.h"
#include "TolvanUI/models/shell/AppMenus.h"
#include "TolvanUI/models/shell/AppShortcuts.h"

namespace tolvan::ui {
namespace {

TEST(WindowCommands, EveryCommandHasAKeyOfItsOwn) {
    // The app's own keys take part: a window command must not shadow Quit.
    std::map<std::string, std::string> owner = {
        {KeyChord("q", {KeyModifier::Command}).label(), AppMenus::kQuit},
        {KeyChord(",", {KeyModifier::Command}).label(), AppMenus::kSettings},
    };
    for (const WindowCommand& command : WindowCommands::all()) {
        SCOPED_TRACE(command.id);
        const auto chord = WindowCommands::chord(command.id);
        ASSERT_TRUE(chord.has_value());
        const QString text = WindowCommands::keyText(QString::fromLatin1(command.id));
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(text.toStdString(), chord->label());
        const auto [it, fresh] = owner.emplace(chord->label(), command.id);
        EXPECT_TRUE(fresh) << chord->label() << " is also " << it->second;
        // The desktop takes these before the window sees them.
        for (const auto& [reserved, name] : KeyReserved::system()) EXPECT_FALSE(reserved == *chord) << name;
        // The key reaches the command, through the same lookup the key filter uses.
        EXPECT_EQ(AppShortcuts::commandFor(*chord), QString::fromLatin1(command.id));
        // A command without a fixed key is one the keymap knows, so the
        // keymap settings can change it.
        if (!command.fixedKey) {
            EXPECT_TRUE(KeyCommands::byID().contains(command.id));
        }
    }
}

// The app-wide filter sees a key before the focused editor or card, so a
// window chord that an editor or a card also used would never reach them.
TEST(WindowCommands, NoWindowChordHidesAnEditorOrCardKey) {
    const KeyDefaults& defaults = keymapPresetDefaults(KeymapPreset::Tolvanbox);
    for (const KeyCommand& command : KeyCommands::all()) {
        if (command.scope == KeyScope::App) continue;
        const auto it = defaults.find(command.id);
        if (it == defaults.end()) continue;
        for (const KeyChord& chord : it->second) {
            SCOPED_TRACE(command.id + " " + chord.label());
            EXPECT_EQ(WindowCommands::commandFor(chord), std::nullopt);
        }
    }
}

TEST(WindowCommands, OtherIdsAndChordsAreNotWindowCommands) {
    EXPECT_FALSE(WindowCommands::isWindowCommand(QString::fromLatin1(AppMenus::kQuit)));
    EXPECT_EQ(WindowCommands::chord("go.search"), std::nullopt);
    EXPECT_TRUE(WindowCommands::keyText(QStringLiteral("go.search")).isEmpty());
    EXPECT_EQ(WindowCommands::commandFor(KeyChord("t", {})), std::nullopt);
    EXPECT_EQ(WindowCommands::commandFor(KeyChord("t", {KeyModifier::Command, KeyModifier::Option})), std::nullopt);
}

}  // namespace
}  // namespace tolvan::ui

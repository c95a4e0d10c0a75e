#include "TolvanUI/models/shell/AppShortcuts.h"

#include <gtest/gtest.h>

#include "TolvanCore/workspace/KeyChord.h"

namespace tolvan::ui {
namespace {

// The keys of the panels and cards run their commands; other keys pass.
TEST(AppShortcuts, PanelAndCardKeysNameTheirCommands) {
    const struct {
        const char* chord;
        const char* command;  // null: no app command
    } cases[] = {
        {"Ctrl+K", "go.search"},
        {"Ctrl+Shift+O", "go.file"},
        {"Ctrl+E", "go.recent"},
        {"Ctrl+Shift+E", "go.recentBack"},
        {"Ctrl+Shift+F", "go.findInFiles"},
        {"Ctrl+Shift+N", "card.newNote"},
        {"Ctrl+`", "card.newShell"},
        {"Ctrl+T", "card.newSQL"},
        {"Ctrl+D", "card.flag"},
        {"Ctrl+Q", "app.quit"},
        {"Ctrl+F", nullptr},  // the editor's find
        {"Ctrl+Shift+K", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chord);
        const auto chord = KeyChord::fromLabel(c.chord);
        ASSERT_TRUE(chord.has_value());
        const auto command = AppShortcuts::commandFor(*chord);
        EXPECT_EQ(command, c.command ? std::optional<QString>(QString::fromLatin1(c.command)) : std::nullopt);
    }
}

}  // namespace
}  // namespace tolvan::ui

#include "TolvanUI/models/shell/AppShortcuts.h"

#include <gtest/gtest.h>

#include "TolvanCore/workspace/KeyChord.h"

namespace tolvan::ui {
namespace {

// Keys of panels and cards not built yet are held back (they do nothing
// anywhere, though they name their command); the keys of built commands run
// them; other keys pass.
TEST(AppShortcuts, KeysOfPanelsAndCardsNotBuiltAreHeldBack) {
    const struct {
        const char* chord;
        bool heldBack;
        const char* command;  // null: no app command
    } cases[] = {
        {"Ctrl+K", false, "go.search"},     // the command palette, built
        {"Ctrl+Shift+O", false, "go.file"}, // a file in the palette
        {"Ctrl+E", true, "go.recent"},      // the card switcher
        {"Ctrl+Shift+E", true, "go.recentBack"},
        {"Ctrl+Shift+F", false, "go.findInFiles"},
        {"Ctrl+Shift+N", false, "card.newNote"},
        {"Ctrl+`", false, "card.newShell"}, // a shell card, built
        {"Ctrl+T", false, "card.newSQL"},
        {"Ctrl+D", false, "card.flag"},
        {"Ctrl+Q", false, "app.quit"},
        {"Ctrl+F", false, nullptr},         // the editor's find
        {"Ctrl+Shift+K", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chord);
        const auto chord = KeyChord::fromLabel(c.chord);
        ASSERT_TRUE(chord.has_value());
        EXPECT_EQ(AppShortcuts::isHeldBack(*chord), c.heldBack);
        const auto command = AppShortcuts::commandFor(*chord);
        EXPECT_EQ(command, c.command ? std::optional<QString>(QString::fromLatin1(c.command)) : std::nullopt);
    }
}

}  // namespace
}  // namespace tolvan::ui

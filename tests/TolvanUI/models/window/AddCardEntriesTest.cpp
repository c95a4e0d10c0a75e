#include "TolvanUI/models/window/AddCardEntries.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tolvan::ui {
namespace {

// Until a card (and the palette the pickers go through) lands, its entry is
// disabled and its tool tip says it is not in this version.
TEST(AddCardEntries, SixEntriesWithLinuxKeysInTheirHelpAndOnlyBuiltCardsEnabled) {
    const auto cards = AddCardEntries::cards(std::nullopt);
    ASSERT_EQ(cards.size(), 6u);
    const struct {
        CardKind kind;
        const char* title;
        const char* symbol;
        const char* help;
        AddCardAction action;
        const char* notBuilt;  // the disabled entry's tool tip; null: enabled, the help is the tip
    } expected[] = {
        {CardKind::Sql, "SQL", "chevron.left.forwardslash.chevron.right", "New SQL card (Ctrl+T).",
         AddCardAction::NewSql, nullptr},
        // Table cards are built; a table is picked in the palette.
        {CardKind::Table, "Table", "tablecells", "Open a table (Ctrl+K @).", AddCardAction::PickTable, nullptr},
        {CardKind::Diff, "Diff", "plus.forwardslash.minus", "Diff a branch (Ctrl+K :).", AddCardAction::PickBranch,
         "Diff cards are not in this version of Tolvanbox yet."},
        // File cards are built too; their file is picked in the palette.
        {CardKind::File, "File", "doc.text", "Open a file (Ctrl+K /).", AddCardAction::PickFile, nullptr},
        {CardKind::Note, "Note", "note.text", "New note after the current card (Ctrl+Shift+N).",
         AddCardAction::NewNote, nullptr},
        {CardKind::Shell, "Shell", "terminal",
         "New shell command on the box, with its output captured (Ctrl+`).", AddCardAction::NewShell, nullptr},
    };
    for (std::size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(cards[i].kind, expected[i].kind);
        EXPECT_EQ(cards[i].title, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(cards[i].symbol, QString::fromUtf8(expected[i].symbol));
        EXPECT_EQ(cards[i].help, QString::fromUtf8(expected[i].help));
        EXPECT_EQ(cards[i].action, expected[i].action);
        EXPECT_EQ(cards[i].enabled, expected[i].notBuilt == nullptr);
        EXPECT_EQ(cards[i].toolTip, QString::fromUtf8(expected[i].notBuilt ? expected[i].notBuilt : expected[i].help));
    }
}

TEST(AddCardEntries, FirstEntryNamesTheConnectionAndPickersSeedThePalette) {
    EXPECT_EQ(AddCardEntries::cards(QStringLiteral("shop db")).front().title, "SQL on shop db");
    EXPECT_EQ(AddCardEntries::paletteSeed(AddCardAction::PickTable), "@");
    EXPECT_EQ(AddCardEntries::paletteSeed(AddCardAction::PickBranch), ":");
    EXPECT_EQ(AddCardEntries::paletteSeed(AddCardAction::PickFile), "/");
    EXPECT_FALSE(AddCardEntries::paletteSeed(AddCardAction::NewShell).has_value());
}

}  // namespace
}  // namespace tolvan::ui

#include "TolvanUI/models/window/AddCardEntries.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tolvan::ui {
namespace {

TEST(AddCardEntries, SixEntriesWithLinuxKeysInTheirHelp) {
    const auto cards = AddCardEntries::cards(std::nullopt);
    ASSERT_EQ(cards.size(), 6u);
    const struct {
        CardKind kind;
        const char* title;
        const char* symbol;
        const char* help;
        AddCardAction action;
    } expected[] = {
        {CardKind::Sql, "SQL", "chevron.left.forwardslash.chevron.right", "New SQL card (Ctrl+T).",
         AddCardAction::NewSql},
        // A table, a branch and a file are picked in the palette.
        {CardKind::Table, "Table", "tablecells", "Open a table (Ctrl+K @).", AddCardAction::PickTable},
        {CardKind::Diff, "Diff", "plus.forwardslash.minus", "Diff a branch (Ctrl+K :).", AddCardAction::PickBranch},
        {CardKind::File, "File", "doc.text", "Open a file (Ctrl+K /).", AddCardAction::PickFile},
        {CardKind::Note, "Note", "note.text", "New note after the current card (Ctrl+Shift+N).",
         AddCardAction::NewNote},
        {CardKind::Shell, "Shell", "terminal", "New shell command on the box, with its output captured (Ctrl+`).",
         AddCardAction::NewShell},
    };
    for (std::size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(cards[i].kind, expected[i].kind);
        EXPECT_EQ(cards[i].title, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(cards[i].symbol, QString::fromUtf8(expected[i].symbol));
        EXPECT_EQ(cards[i].help, QString::fromUtf8(expected[i].help));
        EXPECT_EQ(cards[i].action, expected[i].action);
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

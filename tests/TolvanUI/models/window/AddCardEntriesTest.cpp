/*
 * Checks the entries of the menu that adds a card, first as a list and then kind by kind. The list
 * test pairs entries with expected rows by index, so an entry that moves fails even with its texts
 * unchanged. The second test asks for a kind's palette seed and its command in two separate calls
 * and compares both answers.
 */
#include "TolvanUI/models/window/AddCardEntries.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tolvan::ui {
namespace {

TEST(AddCardEntries, SixEntriesWithLinuxKeysInTheirHelp) {
    const auto cards = AddCardEntries::cards(std::nullopt);
    // Stops the test on a wrong count, because the loop indexes `expected` by the size of `cards`:
    // a seventh entry would read past the six rows.
    ASSERT_EQ(cards.size(), 6u);
    const struct {
        CardKind kind;
        const char* title;
        const char* symbol;
        const char* help;
    } expected[] = {
        {CardKind::Sql, "SQL", "chevron.left.forwardslash.chevron.right", "New SQL card (Ctrl+T)."},
        // A table, a branch and a file are picked in the palette.
        {CardKind::Table, "Table", "tablecells", "Open a table (Ctrl+K @)."},
        {CardKind::Diff, "Diff", "plus.forwardslash.minus", "Diff a branch (Ctrl+K :)."},
        {CardKind::File, "File", "doc.text", "Open a file (Ctrl+K /)."},
        {CardKind::Note, "Note", "note.text", "New note after the current card (Ctrl+Shift+N)."},
        {CardKind::Shell, "Shell", "terminal", "New shell command on the box, with its output captured (Ctrl+`)."},
    };
    for (std::size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(cards[i].kind, expected[i].kind);
        EXPECT_EQ(cards[i].title, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(cards[i].symbol, QString::fromUtf8(expected[i].symbol));
        EXPECT_EQ(cards[i].help, QString::fromUtf8(expected[i].help));
    }
}

// An entry either seeds the palette to pick the card's content or runs the
// command that adds its card at once; a kind the menu does not offer has
// neither.
TEST(AddCardEntries, FirstEntryNamesTheConnectionAndEachEntrySeedsOrRuns) {
    // With a connection name the first title becomes "SQL on shop db"; with nullopt, as in the
    // test above, it stays "SQL".
    EXPECT_EQ(AddCardEntries::cards(QStringLiteral("shop db")).front().title, "SQL on shop db");
    const struct {
        CardKind kind;
        std::optional<QString> seed;
        std::optional<QString> command;
    } cases[] = {
        {CardKind::Table, QStringLiteral("@"), std::nullopt},
        {CardKind::Diff, QStringLiteral(":"), std::nullopt},
        {CardKind::File, QStringLiteral("/"), std::nullopt},
        {CardKind::Sql, std::nullopt, QStringLiteral("card.newSQL")},
        {CardKind::Note, std::nullopt, QStringLiteral("card.newNote")},
        {CardKind::Shell, std::nullopt, QStringLiteral("card.newShell")},
        {CardKind::Log, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Both optionals are compared whole, so Table passes only with the seed "@" and no
        // command, and Log only with neither.
        EXPECT_EQ(AddCardEntries::paletteSeed(c.kind), c.seed);
        EXPECT_EQ(AddCardEntries::command(c.kind), c.command);
    }
}

}  // namespace
}  // namespace tolvan::ui

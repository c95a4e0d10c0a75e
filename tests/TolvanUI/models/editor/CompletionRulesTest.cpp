/*
 * Checks the decisions behind the completion list, without any widget. They follow the course of a
 * completion: asks and opens decide whether the list appears, keyFor and moved handle the keys
 * while it is open, and accept turns the chosen entry into an edit. The remaining tests cover how
 * the list looks: its height, the part of an entry that matches and the colour of that part.
 * Positions in the text are UTF-16 offsets, as QString counts them.
 */
#include "TolvanUI/models/editor/CompletionRules.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

using EntryKind = SQLCompletion::Entry::Kind;

// The entries are all alike because opens is tested for whether there are any and whether the
// answer is eager, not for what they say.
SQLCompletion::Result completionRulesAnswer(std::size_t entries, bool eager = false) {
    SQLCompletion::Result result;
    for (std::size_t i = 0; i < entries; ++i)
        result.entries.push_back(SQLCompletion::Entry::make("e", EntryKind::Keyword));
    result.eager = eager;
    return result;
}

TEST(CompletionRules, TheCharacterBeforeTheCaretDecidesWhetherTheListOpens) {
    struct Case {
        const char* name;
        QString text;
        qsizetype start, end;
        std::size_t entries;
        // After a space, either flag is enough to open a list that has entries. The last row sets
        // both with 0 entries and still expects it closed.
        bool eager, afterSpace;
        // Two stages: asks looks at the text and selection alone, before there is an answer, and
        // opens then weighs the answer. A space therefore asks even where the list will stay
        // closed.
        bool asks, opens;
    };
    const Case cases[] = {
        {"a word being typed", QStringLiteral("sel"), 3, 3, 3, false, false, true, true},
        {"an underscore and a digit keep completing", QStringLiteral("order_1"), 7, 7, 1, false, false, true, true},
        {"a dot opens whenever there are entries", QStringLiteral("o."), 2, 2, 2, false, false, true, true},
        {"the very start of the text", QStringLiteral("sel"), 0, 0, 3, false, false, false, false},
        {"a selection", QStringLiteral("select"), 1, 4, 3, false, false, false, false},
        {"a bracket closes", QStringLiteral("count("), 6, 6, 3, false, false, false, false},
        {"a non-ASCII letter closes", QStringLiteral("caf\u00e9"), 4, 4, 3, false, false, false, false},
        {"a line break closes", QStringLiteral("select\n"), 7, 7, 3, false, false, false, false},
        {"a space in the editor opens only an eager answer", QStringLiteral("from "), 5, 5, 3, false, false, true,
         false},
        {"an eager answer after a space", QStringLiteral("from "), 5, 5, 3, true, false, true, true},
        {"a field opens after a space whenever it has entries", QStringLiteral("id "), 3, 3, 2, false, true, true,
         true},
        {"an empty answer never opens", QStringLiteral("zzz"), 3, 3, 0, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompletionRules::asks(c.text, c.start, c.end), c.asks);
        // Where nothing is asked there is no answer to judge, so the opens value of those rows
        // goes unchecked.
        if (c.asks) {
            EXPECT_EQ(CompletionRules::opens(c.text, c.end, completionRulesAnswer(c.entries, c.eager), c.afterSpace),
                      c.opens);
        }
    }
}

TEST(CompletionRules, KeysMoveWithinTheListAcceptAndClose) {
    using Key = CompletionRules::Key;
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        // No action means that the list does not take the key and it goes on to the text or a
        // shortcut. Modifiers count: Return accepts, Ctrl+Return does not, but the keypad's own
        // modifier must not block Enter.
        std::optional<Key> action;
    };
    const Case cases[] = {
        {"down", Qt::Key_Down, Qt::NoModifier, Key::Down},
        {"up", Qt::Key_Up, Qt::NoModifier, Key::Up},
        {"tab", Qt::Key_Tab, Qt::NoModifier, Key::Accept},
        {"return", Qt::Key_Return, Qt::NoModifier, Key::Accept},
        {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, Key::Accept},
        {"escape", Qt::Key_Escape, Qt::NoModifier, Key::Close},
        {"ctrl+enter is the run key", Qt::Key_Return, Qt::ControlModifier, std::nullopt},
        {"shift+tab", Qt::Key_Backtab, Qt::ShiftModifier, std::nullopt},
        {"left goes to the text", Qt::Key_Left, Qt::NoModifier, std::nullopt},
        {"a letter goes to the text", Qt::Key_A, Qt::NoModifier, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompletionRules::keyFor(c.key, c.modifiers), c.action);
    }
    // The arguments are the key, the current row and the number of rows. Rows count from 0, so 2
    // is the last of 3, and moving does not wrap around.
    EXPECT_EQ(CompletionRules::moved(Key::Down, 2, 3), 2);  // stops on the last row
    EXPECT_EQ(CompletionRules::moved(Key::Down, 0, 3), 1);
    EXPECT_EQ(CompletionRules::moved(Key::Up, 0, 3), 0);  // and on the first
    EXPECT_EQ(CompletionRules::moved(Key::Up, 2, 3), 1);
}

// Both themes are checked because the role is one and the same, and its colour value depends on
// the dark flag.
TEST(CompletionRules, TheTypedPartIsMarkedInTheAccentTeal) {
    const struct {
        bool dark;
        std::uint32_t rgb;
    } cases[] = {{false, 0x0F9C74}, {true, 0x3EE6B0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dark ? "dark" : "light");
        EXPECT_EQ(PaletteColors::value(CompletionRules::matchRole(), c.dark).rgb, c.rgb);
    }
}

TEST(CompletionRules, AcceptingReplacesTheTypedWord) {
    auto column = SQLCompletion::Entry::make("status", EntryKind::Column);
    auto function = SQLCompletion::Entry::make("count", EntryKind::Function);
    function.insert = "count()";
    // Counts back from the end of the inserted text: "count()" is 7 long, so the caret lands at 6,
    // between the brackets.
    function.caretBack = 1;
    struct Case {
        const char* name;
        QString text;
        SQLRange range;
        SQLCompletion::Entry entry;
        // True stands for a field, false for the editor. The function row sets it too and gets no
        // space, which would otherwise end up behind the brackets.
        bool spaceAfterColumn;
        QString result;
        // Position in the text after the edit: start of the range plus inserted length, less
        // caretBack. For "select cou from t" that is 7 + 7 - 1 = 13; for a column in a field the
        // added space counts, so "status " gives 7.
        qsizetype caret;
    };
    const Case cases[] = {
        {"a keyword in place of its start",
         QStringLiteral("sel"),
         {0, 3},
         SQLCompletion::Entry::make("SELECT", EntryKind::Keyword),
         false,
         QStringLiteral("SELECT"),
         6},
        {"a column in the editor gets no space",
         QStringLiteral("where st"),
         {6, 2},
         column,
         false,
         QStringLiteral("where status"),
         12},
        {"a column in a field gets one space",
         QStringLiteral("st"),
         {0, 2},
         column,
         true,
         QStringLiteral("status "),
         7},
        {"only columns get the space", QStringLiteral("cou"), {0, 3}, function, true, QStringLiteral("count()"), 6},
        {"the caret steps back between the brackets",
         QStringLiteral("select cou from t"),
         {7, 3},
         function,
         false,
         QStringLiteral("select count() from t"),
         13},
        {"a range past the end is cut to the text",
         QStringLiteral("st"),
         {0, 9},
         column,
         false,
         QStringLiteral("status"),
         6},
        {"an empty word inserts at the caret",
         QStringLiteral("t."),
         {2, 0},
         column,
         false,
         QStringLiteral("t.status"),
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto edit = CompletionRules::accept(c.text, c.range, c.entry, c.spaceAfterColumn);
        QString after = c.text;
        // Applies the edit as an editor would. The range {0, 9} on the two characters of "st" must
        // still leave just "status", with the caret at 6.
        after.replace(edit.from, edit.removed, edit.inserted);
        EXPECT_EQ(after, c.result);
        EXPECT_EQ(edit.caret, c.caret);
    }
}

TEST(CompletionRules, ListHeightAndTheMatchedPart) {
    // The two heights are 154 apart for seven more visible rows, that is 22 a row, with 32 left
    // over beside the rows: 3 * 22 + 32 = 98 and 10 * 22 + 32 = 252.
    EXPECT_EQ(CompletionRules::listHeight(3), 98);
    EXPECT_EQ(CompletionRules::listHeight(15), 252);  // ten rows show, the rest scroll
    // Case is ignored, and the match may start inside the name. An empty search gives no match
    // rather than one at 0, so nothing is marked.
    EXPECT_EQ(CompletionRules::matchAt(QStringLiteral("order_items"), QStringLiteral("ITE")), 6);
    EXPECT_EQ(CompletionRules::matchAt(QStringLiteral("orders"), QString()), std::nullopt);
    EXPECT_EQ(CompletionRules::matchAt(QStringLiteral("orders"), QStringLiteral("x")), std::nullopt);
}

}  // namespace
}  // namespace tolvan::ui

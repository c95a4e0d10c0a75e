/*
 * Pins the exact wording of the grid's edit texts: buttons, hints, the question before edits are
 * dropped, and the sheet with the statements. The functions are called without any object and get
 * their inputs as arguments, so most tests are tables of inputs and expected strings. A change of
 * wording, plural or punctuation has to be made here as well.
 */
#include "TolvanUI/models/grid/GridEditTexts.h"

#include <gtest/gtest.h>

#include "TolvanCore/write/WriteResult.h"
#include "TolvanCore/write/WriteStatement.h"

namespace tolvan::ui {
namespace {

// Only Preview has its own button texts. ReadOnly shares those of Direct and differs just in the
// phrase inside the question.
TEST(GridEditTexts, ButtonsFollowTheConnectionsAccess) {
    const struct Case {
        DBAccess access;
        const char* save;
        const char* saveHelp;
        const char* askSave;
        const char* phrase;
    } cases[] = {
        {DBAccess::Preview, "Save: Preview", "Runs the changes and rolls them back. Apply writes them.",
         "Save (Preview First)", "preview first"},
        {DBAccess::Direct, "Save", "Writes the changes in one transaction.", "Save", "direct"},
        {DBAccess::ReadOnly, "Save", "Writes the changes in one transaction.", "Save", "read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save);
        EXPECT_EQ(GridEditTexts::saveTitle(c.access), QString::fromUtf8(c.save));
        EXPECT_EQ(GridEditTexts::saveHelp(c.access), QString::fromUtf8(c.saveHelp));
        EXPECT_EQ(GridEditTexts::askSaveTitle(c.access), QString::fromUtf8(c.askSave));
        // The action's name starts the sentence with a capital, and the access phrase goes into
        // the brackets: "sorting" on a Preview connection gives "Sorting would drop them. ...
        // (preview first), then goes on."
        EXPECT_EQ(GridEditTexts::askMessage(QStringLiteral("sorting"), c.access),
                  QStringLiteral("Sorting would drop them. Save writes them as the connection says (%1), then goes on.")
                      .arg(QString::fromUtf8(c.phrase)));
    }
}

TEST(GridEditTexts, QuestionUpperCasesOnlyTheFirstCharacter) {
    EXPECT_EQ(GridEditTexts::askMessage(QStringLiteral("reloading orders"), DBAccess::Direct),
              QStringLiteral("Reloading orders would drop them. Save writes them as the connection says (direct), "
                             "then goes on."));
    // Ten characters cover "A new run" and the space after it, so the check also shows that the
    // name is followed by the sentence.
    EXPECT_EQ(GridEditTexts::askMessage(QStringLiteral("a new run"), DBAccess::Direct).left(10),
              QStringLiteral("A new run "));
    // The first letter is outside ASCII and still has to be raised, while "ABC" must stay as it
    // is. Lowering the rest of the name would fail here.
    EXPECT_EQ(GridEditTexts::askMessage(QStringLiteral("élan ABC"), DBAccess::Direct).left(9),
              QStringLiteral("Élan ABC "));
}

TEST(GridEditTexts, KeysAreTheLinuxOnes) {
    EXPECT_EQ(GridEditTexts::saveKeyText(), QStringLiteral("Ctrl+S"));
    // The hint names Ctrl+N and Ctrl+Backspace, the same keys that GridKeys::decide turns into
    // AddRow and DeleteRows. Change a shortcut in both places.
    EXPECT_EQ(GridEditTexts::idleHint(),
              QStringLiteral("Double-click or Enter edits a cell · Ctrl+N new row · Ctrl+Backspace delete rows · "
                             "Ctrl+V pastes"));
}

// Each statement ends in a semicolon. If it has parameters, a comment line with their values
// follows. The empty line stands only between statements, so an empty list gives empty text and
// the last statement has nothing after it.
TEST(GridEditTexts, StatementsAreJoinedByOneEmptyLine) {
    // A quote inside a value is doubled, so O'Neil becomes 'O''Neil', and a missing value is
    // written as NULL without quotes. The row label at the end does not appear in the text.
    const WriteStatement named{"UPDATE t SET a = $1 WHERE id = $2", {"O'Neil", std::nullopt}, true, "row 3"};
    // Plain question marks have no numbers, so the comment line numbers them by position as ?1 and
    // ?2. The statement itself keeps its bare markers.
    const WriteStatement marked{"DELETE FROM t WHERE id = ? AND b = ?", {"7", "it's"}, true, "row 1"};
    // Without parameters there is no comment line at all, just the statement and its semicolon.
    const WriteStatement bare{"DELETE FROM t", {}, false, "all"};
    const struct Case {
        const char* name;
        std::vector<WriteStatement> statements;
        const char* text;
    } cases[] = {
        {"none", {}, ""},
        {"bare", {bare}, "DELETE FROM t;"},
        {"dollar markers", {named}, "UPDATE t SET a = $1 WHERE id = $2;\n-- $1 = 'O''Neil', $2 = NULL"},
        {"three",
         {marked, bare, named},
         "DELETE FROM t WHERE id = ? AND b = ?;\n-- ?1 = '7', ?2 = 'it''s'\n\nDELETE FROM t;\n\n"
         "UPDATE t SET a = $1 WHERE id = $2;\n-- $1 = 'O''Neil', $2 = NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GridEditTexts::statementsText(c.statements), QString::fromUtf8(c.text));
    }
}

// Title, summary and dismiss button change as soon as there is a result. Apply asks for more: the
// result must also carry a preview.
TEST(GridEditTexts, SheetTitleSummaryAndButtonsByState) {
    WriteResult previewed;
    previewed.durationMs = 42;
    // An empty preview is enough, since offersApply depends on its presence here and not on its
    // content.
    previewed.preview = WritePreview{};
    // Has a duration but no preview, so the texts are those of a finished run while Apply is not
    // offered.
    WriteResult committed;
    committed.durationMs = 9;
    const struct Case {
        const char* name;
        DBAccess access;
        std::size_t statements;
        std::optional<WriteResult> result;
        const char* title;
        const char* summary;
        const char* dismiss;
        bool apply;
    } cases[] = {
        {"statements, preview", DBAccess::Preview, 3, std::nullopt, "Save 3 changes",
         "Save runs these and rolls them back first. Apply writes them.", "Close", false},
        {"statements, direct", DBAccess::Direct, 1, std::nullopt, "Save 1 change",
         "Save runs these in one transaction and commits.", "Close", false},
        {"previewed, one", DBAccess::Preview, 1, previewed, "Apply 1 change",
         "Previewed: 1 statement ran and rolled back in 42 ms, every row checked. Apply runs them again and commits.",
         "Cancel", true},
        {"previewed, two", DBAccess::Preview, 2, previewed, "Apply 2 changes",
         "Previewed: 2 statements ran and rolled back in 42 ms, every row checked. Apply runs them again and commits.",
         "Cancel", true},
        {"result without preview", DBAccess::Preview, 2, committed, "Apply 2 changes",
         "Previewed: 2 statements ran and rolled back in 9 ms, every row checked. Apply runs them again and commits.",
         "Cancel", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool hasResult = c.result.has_value();
        EXPECT_EQ(GridEditTexts::sheetTitle(c.statements, hasResult), QString::fromUtf8(c.title));
        // Takes the result itself, not just the flag, because the text quotes its duration. The
        // statement count also picks the wording: 1 gives "1 statement ran", 2 gives "2 statements
        // ran".
        EXPECT_EQ(GridEditTexts::sheetSummary(c.access, c.statements, c.result), QString::fromUtf8(c.summary));
        EXPECT_EQ(GridEditTexts::sheetDismissTitle(hasResult), QString::fromUtf8(c.dismiss));
        EXPECT_EQ(GridEditTexts::offersApply(c.result), c.apply);
    }
}

}  // namespace
}  // namespace tolvan::ui

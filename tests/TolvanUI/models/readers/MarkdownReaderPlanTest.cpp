/*
 * Checks the decisions a Markdown reader makes before drawing: which code blocks get a command
 * header and whether its Run is enabled, how code is coloured, and how headings, list markers and
 * table cells look. A header starts from a block's language and text, from which the command is
 * extracted; Run then depends on that command's characters and on the permission passed in. The
 * results are plain values, so the tests need no widgets.
 */
#include "TolvanUI/models/readers/MarkdownReaderPlan.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

struct HeaderCase {
    const char* name;
    std::optional<std::string> language;
    std::string code;
    std::optional<QString> command;  // none: no header
};

TEST(MarkdownReaderPlan, ShellBlocksGetAHeaderWithTheirCommand) {
    // Prompts decide what is extracted. With a prompt present, the prompted lines and their
    // backslash continuations are kept without the $ or %, so the output line out disappears. A
    // bash block without prompts is taken whole, less its trailing newline, while a console block
    // without prompts is mere output and gets no header.
    const std::vector<HeaderCase> cases = {
        {"a bash script runs whole", "bash", "make\nmake test\n", QStringLiteral("make\nmake test")},
        {"capitals name a shell too", "BASH", "ls", QStringLiteral("ls")},
        {"a transcript keeps its prompts and continuations", "console", "$ ls\nout\n% cc a.c \\\n  -o a\n",
         QStringLiteral("ls\ncc a.c \\\n  -o a")},
        {"a transcript without prompts has no command", "console", "just output\n", std::nullopt},
        {"one prompt in a script runs only it", "bash", "$ make\nbuilding\n", QStringLiteral("make")},
        {"a python block is not shell", "python", "print(1)", std::nullopt},
        {"a block without a language is not shell", std::nullopt, "ls", std::nullopt},
        {"a blank shell block has no command", "sh", "  \n", std::nullopt},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The true offers the Run action, and the empty optional means that nothing turns it off.
        const auto header =
            MarkdownReaderPlan::commandHeader(MarkdownBlock::code(c.language, c.code), true, std::nullopt);
        // An assertion, because the expected command is dereferenced below once a header exists.
        ASSERT_EQ(header.has_value(), c.command.has_value());
        if (!header) continue;
        EXPECT_EQ(header->command, *c.command);
        EXPECT_TRUE(header->runEnabled);
        EXPECT_TRUE(header->offNote.isEmpty());
        // The tooltip holds the full command, so all lines that will run can be read before the
        // click.
        EXPECT_EQ(header->runToolTip,
                  QStringLiteral("Run this block in a new shell card, in this file's folder:\n") + *c.command);
    }
}

TEST(MarkdownReaderPlan, RunStatesFollowTheActionAndTheRootsPermission) {
    const MarkdownBlock block = MarkdownBlock::code("sh", "make");
    const QString off = QString::fromUtf8(MarkdownReaderPlan::kShellOffText);

    // The off text disables Run but keeps both the action and the command. offNote holds a short
    // sentence, while the two tooltips carry the full text.
    const auto shown = MarkdownReaderPlan::commandHeader(block, true, off);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->showsRun);
    EXPECT_FALSE(shown->runEnabled);
    EXPECT_EQ(shown->offNote, QStringLiteral("Run is off on this device."));
    EXPECT_EQ(shown->offToolTip, off);
    EXPECT_EQ(shown->runToolTip, off);
    EXPECT_EQ(shown->command, QStringLiteral("make")) << "Copy still copies the command";

    // Without the action Run is disabled as well as hidden, even though no off text is given.
    const auto noRun = MarkdownReaderPlan::commandHeader(block, false, std::nullopt);
    ASSERT_TRUE(noRun);
    EXPECT_FALSE(noRun->showsRun);
    EXPECT_FALSE(noRun->runEnabled);
}

TEST(MarkdownReaderPlan, RunRefusesCommandsThatCouldShowOneThingAndRunAnother) {
    struct RefusalCase {
        const char* name;
        QString command;
        bool refused;
    };
    // Refused are characters that can hide or reorder text: control codes other than tab and
    // newline, and Unicode direction embeddings, overrides and isolates. A lone carriage return,
    // for example, can make the part after it overwrite echo safe on screen, although the shell
    // receives both parts. Ordinary non-ASCII letters and symbols must still pass.
    const std::vector<RefusalCase> cases = {
        {"plain lines and tabs run", QStringLiteral("make\n\tmake test"), false},
        {"non-ASCII text runs", QStringLiteral("echo grüße ✓"), false},
        {"NUL", QStringLiteral("ls") + QChar(u'\0') + QStringLiteral("rm"), true},
        {"escape", QStringLiteral("echo \x1b[2Jhi"), true},
        {"a lone carriage return", QStringLiteral("echo safe\rrm -rf ~"), true},
        {"delete", QStringLiteral("a") + QChar(0x7F), true},
        {"a C1 control", QStringLiteral("a") + QChar(0x9B), true},
        {"right-to-left override", QStringLiteral("echo \u202Efdp.exe"), true},
        {"left-to-right embedding", QStringLiteral("echo \u202Ax"), true},
        {"first strong isolate", QStringLiteral("echo \u2068x\u2069"), true},
        {"left-to-right isolate", QStringLiteral("echo \u2066x"), true},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MarkdownReaderPlan::runRefusal(c.command).has_value(), c.refused);
        // The command goes through a block as well, to check that the header applies the same
        // refusal to the text it extracts.
        const auto header =
            MarkdownReaderPlan::commandHeader(MarkdownBlock::code("bash", c.command.toStdString()), true, std::nullopt);
        if (!header) continue;  // a NUL-only line may trim away; nothing to run then
        EXPECT_EQ(header->runEnabled, !c.refused);
        // The refusal text replaces the usual tooltip, so the command isn't quoted there.
        if (c.refused) {
            EXPECT_EQ(header->runToolTip, QString::fromUtf8(MarkdownReaderPlan::kRefusedText));
        }
    }
}

TEST(MarkdownReaderPlan, CodeColouring) {
    struct ColourCase {
        std::optional<std::string> language;
        qsizetype units;
        SyntaxLanguage expected;
    };
    // Expected values come from the file name lookup, so an alias such as golang must map to the
    // same language as x.go. The limit is inclusive: kColourLimit units are still coloured, and
    // one more falls back to Plain.
    const std::vector<ColourCase> cases = {
        {"golang", 10, syntaxLanguageForFileName(std::string_view("x.go"))},
        {"Python", 10, syntaxLanguageForFileName(std::string_view("x.py"))},
        {"rs", 10, syntaxLanguageForFileName(std::string_view("x.rs"))},
        {"nosuchlanguage", 10, SyntaxLanguage::Plain},
        {std::nullopt, 10, SyntaxLanguage::Plain},
        {"go", MarkdownReaderPlan::kColourLimit, syntaxLanguageForFileName(std::string_view("x.go"))},
        {"go", MarkdownReaderPlan::kColourLimit + 1, SyntaxLanguage::Plain},
    };
    // Anchors the table: were x.go itself Plain, the golang and limit rows would pass without any
    // colouring.
    EXPECT_EQ(syntaxLanguageForFileName(std::string_view("x.go")), SyntaxLanguage::Go);
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.language.value_or("(none)") + " " + std::to_string(c.units));
        EXPECT_EQ(MarkdownReaderPlan::codeLanguage(c.language, c.units), c.expected);
    }
}

TEST(MarkdownReaderPlan, HeadingsListsAndTables) {
    EXPECT_EQ(MarkdownReaderPlan::headingLook(1), (MarkdownHeadingLook{23.625, true, false, true, 8}));
    EXPECT_EQ(MarkdownReaderPlan::headingLook(4), (MarkdownHeadingLook{13.5, false, false, false, 4}));
    // Levels 4 and 6 differ in the third value alone.
    EXPECT_EQ(MarkdownReaderPlan::headingLook(6), (MarkdownHeadingLook{13.5, false, true, false, 4}));

    // The values are depth, number, task state and text. Depth changes the bullet, a number
    // replaces it, and a task drops the marker altogether, even with the number 3 set.
    EXPECT_EQ(MarkdownReaderPlan::listMarker({0, std::nullopt, std::nullopt, "a"}), QStringLiteral("\u2022"));
    EXPECT_EQ(MarkdownReaderPlan::listMarker({2, std::nullopt, std::nullopt, "a"}), QStringLiteral("\u25E6"));
    EXPECT_EQ(MarkdownReaderPlan::listMarker({0, 3, std::nullopt, "a"}), QStringLiteral("3."));
    EXPECT_EQ(MarkdownReaderPlan::listMarker({0, 3, MarkdownTask::Done, "a"}), QString());

    // The rows are uneven: the header has two cells and one alignment, and the widest row has four
    // cells. The column count follows the widest row, a column without an alignment gets Auto, and
    // a missing cell such as header column 3 reads as empty instead of going out of bounds.
    const MarkdownBlock table =
        MarkdownBlock::table({"a", "b"}, {MarkdownAlignment::Center}, {{"1", "2", "3", "4"}, {"x"}});
    EXPECT_EQ(MarkdownReaderPlan::tableColumns(table), 4u);
    EXPECT_EQ(MarkdownReaderPlan::columnAlignment(table, 0), MarkdownAlignment::Center);
    EXPECT_EQ(MarkdownReaderPlan::columnAlignment(table, 1), MarkdownAlignment::Auto);
    EXPECT_EQ(MarkdownReaderPlan::cell(table.header, 3), QString());
    EXPECT_EQ(MarkdownReaderPlan::cell(table.rows[1], 0), QStringLiteral("x"));
}

}  // namespace
}  // namespace tolvan::ui

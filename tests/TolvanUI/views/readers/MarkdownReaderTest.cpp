/*
 * Checks how Markdown text becomes a column of widgets, and what its buttons and links do. The rig
 * owns a reader and collects what leaves it: commands from Run, addresses from links, and copied
 * text in the recording system actions. A test shows a text, finds the resulting widgets by type
 * or object name, then clicks or emits a signal and reads those records. The tests that change the
 * application's look set it back to light at the end, because the look outlives the test.
 */
#include "TolvanUI/views/readers/MarkdownReader.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "TolvanUI/models/readers/MarkdownReaderPlan.h"
#include "TolvanUI/views/editor/SyntaxPainter.h"
#include "TolvanUI/views/readers/MarkdownCodeBlock.h"
#include "TolvanUI/views/readers/MarkdownText.h"
#include "TolvanUI/views/theme/Palette.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/views/theme/LookSwitch.h"

namespace tolvan::ui {
namespace {

// system stands before reader because reader is constructed from it, and members are built in the
// order they are declared.
struct ReaderRig {
    testing::RecordingSystemActions system;
    MarkdownReader reader{system};
    std::vector<QString> ran;
    std::vector<QUrl> links;

    // The two ways of having no Run differ: without withRun there is no callback and the reader
    // builds no button, while a runOff text keeps the button, disabled, with a note beside the
    // code.
    void show(const QString& text, bool withRun = true, std::optional<QString> runOff = std::nullopt) {
        MarkdownReader::Fields fields;
        fields.text = text;
        fields.open = [this](const QUrl& url) { links.push_back(url); };
        if (withRun) fields.run = [this](const QString& command) { ran.push_back(command); };
        fields.runOff = std::move(runOff);
        reader.show(std::move(fields));
        reader.resize(800, 600);
        // The reader's own show(Fields) hides the one inherited from QWidget, so the base class
        // has to be named to make the window visible.
        reader.QWidget::show();
    }
    // n counts code blocks alone, not the blocks of the column. Too large an n gives null, which a
    // test can assert on.
    MarkdownCodeBlock* code(int n = 0) const {
        const auto found = reader.findChildren<MarkdownCodeBlock*>();
        return n < found.size() ? found[n] : nullptr;
    }
};

TEST(MarkdownReader, BuildsOneViewPerBlock) {
    ReaderRig rig;
    rig.show(QString());
    EXPECT_TRUE(rig.reader.blocks().isEmpty()) << "an empty text renders an empty column";
    // The same reader is used again, so this also covers going from an empty column to a full one.
    rig.show(
        QStringLiteral("# Title\n\nSome *text*.\n\n- a\n  - b\n- [x] done\n\n> quoted\n\n"
                       "```go\nfunc main() {}\n```\n\n| a | b |\n|---|---|\n| 1 |\n\n---\n\n"
                       "<div>raw</div>\n"));
    const auto blocks = rig.reader.blocks();
    // The eight are heading, paragraph, list, quote, code, table, rule and raw HTML; the nested
    // item belongs to its list's block. This is an ASSERT because the lines below index into the
    // result.
    ASSERT_EQ(blocks.size(), 8);
    EXPECT_EQ(blocks[0]->objectName(), QStringLiteral("markdownHeading1"));
    EXPECT_EQ(blocks[2]->objectName(), QStringLiteral("markdownList"));
    EXPECT_EQ(blocks[3]->objectName(), QStringLiteral("markdownQuote"));
    EXPECT_EQ(blocks[4]->objectName(), QStringLiteral("markdownCode"));
    EXPECT_EQ(blocks[5]->objectName(), QStringLiteral("markdownTable"));
    EXPECT_EQ(blocks[5]->findChildren<QLabel*>(QStringLiteral("tableHeaderCell")).size(), 2);
    // The body row "| 1 |" has one cell under two columns, so the second cell must exist with
    // empty text.
    const auto cells = blocks[5]->findChildren<MarkdownText*>(QStringLiteral("tableCell"));
    ASSERT_EQ(cells.size(), 2) << "a short row still fills every column";
    EXPECT_EQ(cells[1]->plain(), QString());
    EXPECT_EQ(blocks[6]->objectName(), QStringLiteral("markdownRule"));
    EXPECT_EQ(blocks[7]->objectName(), QStringLiteral("markdownHtml"));
    EXPECT_FALSE(rig.code()->header()) << "Go code has no command header";
    EXPECT_FALSE(rig.code()->painter()->isPlain()) << "Go code is coloured";
    // findChildren searches at any depth, so the bullets of nested items are found along with the
    // outer ones.
    const auto markers = blocks[2]->findChildren<QLabel*>();
    QStringList texts;
    for (QLabel* l : markers) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("\u25E6"))) << "a nested item has the hollow bullet";
    EXPECT_EQ(blocks[2]->findChildren<QLabel*>(QStringLiteral("taskDone")).size(), 1);
}

// A reader open while the look changes shows every block as a reader built
// in the new look would, in both directions.
TEST(MarkdownReader, EveryBlockFollowsALookChangedWhileItIsOpen) {
    const QString text = QStringLiteral(
        "# Title\n\nSome *text*.\n\n- a\n- [x] done\n- [ ] open\n\n> quoted\n\n"
        "```sh\nmake test\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n---\n\n"
        "<div>raw</div>\n");
    for (const auto& [from, to] :
         {std::pair{Appearance::Light, Appearance::Dark}, std::pair{Appearance::Dark, Appearance::Light}}) {
        SCOPED_TRACE(to == Appearance::Dark ? "to dark" : "to light");
        testing::LookSwitch::set(from);
        // This reader is built in the old look and lives through the change. The one built after
        // the change is the reference it must match.
        ReaderRig switched;
        switched.show(text);
        testing::LookSwitch::set(to);
        ReaderRig fresh;
        fresh.show(text);
        // Lets restyling and layout that are still queued finish in both readers before they are
        // compared.
        QApplication::processEvents();
        EXPECT_EQ(testing::LookSwitch::differences(switched.reader, fresh.reader), std::vector<std::string>{});
    }
    testing::LookSwitch::set(Appearance::Light);
}

TEST(MarkdownReader, ATablesBorderIsDrawnInTheLinesColourInBothLooks) {
    // The border is the line colour, as the dividers between rows are, never
    // the text colour (which is bright white in the dark look).
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        SCOPED_TRACE(look == Appearance::Dark ? "dark" : "light");
        testing::LookSwitch::set(look);
        ReaderRig rig;
        rig.show(QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |\n"));
        QApplication::processEvents();
        QWidget* table = rig.reader.blocks().value(0);
        ASSERT_NE(table, nullptr);
        const QImage image = table->grab().toImage();
        // The divider between rows is recognised by its height of one pixel. Its drawn colour then
        // serves as the reference for the border, so the two are compared as painted.
        QWidget* divider = nullptr;
        for (QWidget* child : table->findChildren<QWidget*>())
            if (child->height() == 1) divider = child;
        ASSERT_NE(divider, nullptr);
        // The point is used as a pixel of the table's image, which relies on the divider being a
        // direct child of the table and on a device pixel ratio of one.
        const QRgb line = image.pixel(divider->geometry().center());
        // If the divider had the text colour, the comparison below could not tell a border in the
        // line colour from one in the text colour.
        EXPECT_NE(line, Palette::color(PaletteRole::Ink, table).rgb());
        // The middle of the top, left, right and bottom edge; the corners take no part.
        for (const QPoint point :
             {QPoint(image.width() / 2, 0), QPoint(0, image.height() / 2),
              QPoint(image.width() - 1, image.height() / 2), QPoint(image.width() / 2, image.height() - 1)}) {
            SCOPED_TRACE(std::to_string(point.x()) + "," + std::to_string(point.y()));
            EXPECT_EQ(QColor(image.pixel(point)).name().toStdString(), QColor(line).name().toStdString());
        }
    }
    testing::LookSwitch::set(Appearance::Light);
}

TEST(MarkdownReader, CopyAndRunHandTheCommandOn) {
    ReaderRig rig;
    // In a console block the lines with a "$ " prompt are commands and the others are output. Here
    // "building" is dropped and the prompts are cut off, which leaves "make" and "make test"
    // joined by a line break.
    rig.show(QStringLiteral("```console\n$ make\nbuilding\n$ make test\n```\n"));
    MarkdownCodeBlock* block = rig.code();
    ASSERT_TRUE(block && block->copyButton() && block->runButton());
    EXPECT_TRUE(block->runButton()->isEnabled());
    QTest::mouseClick(block->copyButton(), Qt::LeftButton);
    ASSERT_EQ(rig.system.copied.size(), 1u);
    EXPECT_EQ(rig.system.copied[0], QStringLiteral("make\nmake test")) << "the command, not the whole block";
    QTest::mouseClick(block->runButton(), Qt::LeftButton);
    ASSERT_EQ(rig.ran.size(), 1u);
    EXPECT_EQ(rig.ran[0], QStringLiteral("make\nmake test"));
}

TEST(MarkdownReader, RunStaysOffWhereItMayNotRun) {
    struct OffCase {
        const char* name;
        QString code;
        bool withRun;
        std::optional<QString> runOff;
        bool runShown;
        bool noteShown;
    };
    const QString off = QString::fromUtf8(MarkdownReaderPlan::kShellOffText);
    // U+202E turns the display direction of what follows, so the command a reader sees would
    // differ from the one that runs. The \x1b character starts a terminal escape sequence. Both
    // disable Run without a note; the note appears for the runOff text.
    const std::vector<OffCase> cases = {
        {"shell commands are off", QStringLiteral("ls"), true, off, true, true},
        {"a command with a hidden direction mark", QStringLiteral("echo \u202Etxt.exe"), true, std::nullopt, true,
         false},
        {"a command with an escape", QStringLiteral("printf '\x1b[2J'"), true, std::nullopt, true, false},
        {"no Run action", QStringLiteral("ls"), false, std::nullopt, false, false},
    };
    for (const OffCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRig rig;
        rig.show(QStringLiteral("```sh\n") + c.code + QStringLiteral("\n```\n"), c.withRun, c.runOff);
        MarkdownCodeBlock* block = rig.code();
        ASSERT_TRUE(block && block->copyButton());
        EXPECT_EQ(block->runButton() != nullptr, c.runShown);
        EXPECT_EQ(block->offNote() != nullptr, c.noteShown);
        if (block->runButton()) {
            EXPECT_FALSE(block->runButton()->isEnabled());
            // The disabled button is clicked all the same, to show that no command gets through to
            // the callback.
            QTest::mouseClick(block->runButton(), Qt::LeftButton);
        }
        EXPECT_TRUE(rig.ran.empty());
        QTest::mouseClick(block->copyButton(), Qt::LeftButton);
        EXPECT_EQ(rig.system.copied.size(), 1u) << "Copy always works";
    }
}

TEST(MarkdownReader, LinksGoToTheCardsHandler) {
    ReaderRig rig;
    rig.show(QStringLiteral("See [the guide](guide.md#setup) and <https://example.com>."));
    auto* text = rig.reader.findChild<MarkdownText*>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->plain(), QStringLiteral("See the guide and https://example.com."));
    // The signal is emitted directly, so the test need not know where the link lies in the
    // laid-out text. The address arrives relative and with its fragment; resolving it is left to
    // the handler.
    Q_EMIT text->linkActivated(QStringLiteral("guide.md#setup"));
    ASSERT_EQ(rig.links.size(), 1u);
    EXPECT_EQ(rig.links[0], QUrl(QStringLiteral("guide.md#setup")));
}

TEST(MarkdownReader, FileTextNeverBecomesMarkup) {
    const QString rich =
        MarkdownText::richText(QStringLiteral("<img src=x onerror=1> **<b>bold</b>** [a](\"><script>)"));
    EXPECT_FALSE(rich.contains(QStringLiteral("<img")));
    EXPECT_FALSE(rich.contains(QStringLiteral("<script")));
    // The Markdown "**" becomes a real bold tag, while the "<b>" typed inside it is escaped and
    // shows as plain characters.
    EXPECT_TRUE(rich.contains(QStringLiteral("<b>&lt;b&gt;bold&lt;/b&gt;</b>")));
}

}  // namespace
}  // namespace tolvan::ui

/*
 * Checks which colours SyntaxPainter lays on a QTextDocument and, through its paintedBlocks
 * counter, how little it repaints to get there. A first call to paint ties the painter to the
 * document; after that, edits made through a QTextCursor reach it without another call. The
 * counter only means something as a difference between two readings, except where it must stay at
 * zero. A text longer than the limit, or in the plain language, carries no colours and costs no
 * painting.
 */
#include "TolvanUI/views/editor/SyntaxPainter.h"

#include <gtest/gtest.h>

#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// The colour the painter gave the unit at `column` of block `n`; none for
// the plain text colour.
std::optional<QColor> colourAt(QTextDocument& document, int n, int column) {
    const QTextBlock block = document.findBlockByNumber(n);
    // The colours are looked up in the block layout's formats, which lie over the text and are not
    // part of the document's own character formats. A range starting at 0 with length 6 covers
    // columns 0 to 5, so column 6 is already outside.
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (column >= range.start && column < range.start + range.length) return range.format.foreground().color();
    return std::nullopt;
}

// As in an editor: edits are announced only to a document with a layout.
void painterLayout(QTextDocument& document) { document.setDocumentLayout(new QPlainTextDocumentLayout(&document)); }

// Each line ends in a newline, so the document gets one more block than count, and that last block
// is empty.
QString painterLines(int count) {
    QString text;
    for (int i = 0; i < count; ++i) text += QStringLiteral("select %1 from t;\n").arg(i);
    return text;
}

TEST(SyntaxPainter, ColoursTokensAndRepaintsOnlyEditedLines) {
    QTextDocument document(painterLines(50));
    painterLayout(document);
    SyntaxPainter painter;
    painter.paint(&document, SyntaxLanguage::Sql, {}, SQLDialect::postgres, 1'000'000);
    EXPECT_EQ(colourAt(document, 3, 0), Palette::color(PaletteRole::SyntaxKeyword, false));
    EXPECT_EQ(colourAt(document, 3, 7), Palette::color(PaletteRole::SyntaxNumber, false));
    EXPECT_EQ(colourAt(document, 3, 6), std::nullopt);

    const qint64 full = painter.paintedBlocks();
    painter.paint(&document, SyntaxLanguage::Sql, {}, SQLDialect::postgres, 1'000'000);
    EXPECT_EQ(painter.paintedBlocks(), full);  // the same inputs: no work

    QTextCursor typing(document.findBlockByNumber(10));
    // There is no call to paint here: the painter hears of the edit from the document itself.
    typing.insertText(QStringLiteral("x"));
    EXPECT_EQ(painter.paintedBlocks(), full + 1);  // just the edited line

    // An opening comment colours the following lines up to where the states
    // agree again: here the closing marker on line 20.
    QTextCursor close(document.findBlockByNumber(20));
    // The closing marker goes in before the opening one. In the other order the comment would
    // first run to the end of the document and all the lines below would be repainted.
    close.insertText(QStringLiteral("*/"));
    // Read after the closing marker was inserted, so that the difference counts the opening
    // marker's repaint alone.
    const qint64 before = painter.paintedBlocks();
    QTextCursor open(document.findBlockByNumber(15));
    open.insertText(QStringLiteral("/*"));
    EXPECT_EQ(colourAt(document, 17, 0), Palette::color(PaletteRole::SyntaxComment, false));
    EXPECT_EQ(painter.paintedBlocks() - before, 6);  // lines 15 to 20, and no further
    EXPECT_EQ(colourAt(document, 21, 0), Palette::color(PaletteRole::SyntaxKeyword, false));
}

TEST(SyntaxPainter, ATextOverTheLimitStaysPlainUntilItFitsAgain) {
    QTextDocument document(QStringLiteral("select 1;"));  // nine units
    painterLayout(document);
    SyntaxPainter painter;
    // The limit of 9 equals the text's length, and that still counts as fitting.
    painter.paint(&document, SyntaxLanguage::Sql, {}, SQLDialect::postgres, 9);
    EXPECT_FALSE(painter.isPlain());
    QTextCursor end(&document);
    end.movePosition(QTextCursor::End);
    // A tenth unit goes over the limit, and the colours vanish without a new call to paint.
    end.insertText(QStringLiteral(" "));
    EXPECT_TRUE(painter.isPlain());
    EXPECT_EQ(colourAt(document, 0, 0), std::nullopt);
    const qint64 plain = painter.paintedBlocks();
    painter.paint(&document, SyntaxLanguage::Sql, {}, SQLDialect::postgres, 9);
    EXPECT_EQ(painter.paintedBlocks(), plain);
    // Back at nine units the text is coloured again, also by the edit alone.
    end.deletePreviousChar();
    EXPECT_FALSE(painter.isPlain());
    EXPECT_EQ(colourAt(document, 0, 0), Palette::color(PaletteRole::SyntaxKeyword, false));
}

TEST(SyntaxPainter, APlainTextIsNeverPassedOverWhileOpeningOrTyping) {
    struct Case {
        const char* name;
        SyntaxLanguage language;
        // The limit is in units of text: 100 is far below what 200 generated lines hold.
        qsizetype limit;
    };
    const Case cases[] = {
        {"the plain language", SyntaxLanguage::Plain, 1'000'000},
        {"a text over the limit", SyntaxLanguage::Sql, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document(painterLines(200));
        painterLayout(document);
        SyntaxPainter painter;
        painter.paint(&document, c.language, {}, SQLDialect::postgres, c.limit);
        EXPECT_TRUE(painter.isPlain());
        QTextCursor typing(document.findBlockByNumber(100));
        for (int i = 0; i < 5; ++i) typing.insertText(QStringLiteral("x\n"));
        // A change of look repaints a coloured text; for a plain one there is nothing to redo.
        painter.setDark(true);
        // Zero from the start: the blocks were not visited even once, neither to look for tokens
        // nor to clear colours.
        EXPECT_EQ(painter.paintedBlocks(), 0);
        EXPECT_EQ(colourAt(document, 0, 0), std::nullopt);
    }
}

TEST(SyntaxPainter, AColouredTextGrowingOverTheLimitLosesEveryColour) {
    QTextDocument document(painterLines(20));
    painterLayout(document);
    SyntaxPainter painter;
    // characterCount includes the document's final paragraph separator, so one less is the text's
    // length, and the limit fits it exactly.
    painter.paint(&document, SyntaxLanguage::Sql, {}, SQLDialect::postgres, document.characterCount() - 1);
    EXPECT_EQ(colourAt(document, 19, 0), Palette::color(PaletteRole::SyntaxKeyword, false));
    // Seven more units break the limit. The check then looks at the first line, the edited one and
    // the last, since clearing the edited line alone would leave the others coloured.
    QTextCursor(document.findBlockByNumber(5)).insertText(QStringLiteral("select "));
    EXPECT_TRUE(painter.isPlain());
    for (int n : {0, 5, 19}) EXPECT_EQ(colourAt(document, n, 0), std::nullopt) << n;
    const qint64 plain = painter.paintedBlocks();
    QTextCursor(document.findBlockByNumber(8)).insertText(QStringLiteral("x"));
    EXPECT_EQ(painter.paintedBlocks(), plain);
}

TEST(SyntaxPainter, NewIdentifiersAndTheDarkLookRecolourEverything) {
    QTextDocument document(QStringLiteral("select name from people;\nselect 2;"));
    painterLayout(document);
    SyntaxPainter painter;
    painter.paint(&document, SyntaxLanguage::Sql, {}, SQLDialect::postgres, 1'000'000);
    EXPECT_EQ(colourAt(document, 0, 17), std::nullopt);
    // The text is the same and only the identifiers differ, which must be enough to repaint.
    // people starts at column 17, after "select name from ".
    painter.paint(&document, SyntaxLanguage::Sql, {{u"people", SyntaxToken::Kind::Type}}, SQLDialect::postgres,
                  1'000'000);
    EXPECT_EQ(colourAt(document, 0, 17), Palette::color(PaletteRole::SyntaxType, false));
    painter.setDark(true);
    EXPECT_EQ(colourAt(document, 0, 0), Palette::color(PaletteRole::SyntaxKeyword, true));
    EXPECT_EQ(colourAt(document, 1, 0), Palette::color(PaletteRole::SyntaxKeyword, true));
    painter.paint(&document, SyntaxLanguage::Plain, {}, SQLDialect::postgres, 1'000'000);
    EXPECT_TRUE(painter.isPlain());
    EXPECT_EQ(colourAt(document, 0, 0), std::nullopt);
}

}  // namespace
}  // namespace tolvan::ui

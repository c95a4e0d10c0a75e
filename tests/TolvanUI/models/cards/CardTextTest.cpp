/*
 * Checks the text helpers behind card titles, close warnings and error reports, mostly with tables
 * of input and expected result. The units differ and must not be mixed up: titles are cut and
 * shortened by grapheme, error positions count code points, and unsaved text is measured in bytes.
 * Note titles are also checked through StoredCardModel, which ties the first-line rule to what a
 * card returns as its title.
 */
#include "TolvanUI/models/cards/CardText.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "TolvanUI/models/cards/ErrorLocation.h"
#include "TolvanUI/models/cards/StoredCardModel.h"

namespace tolvan::ui {
namespace {

// Empty lines are skipped before trimming, so a line of spaces is still the first non-empty one;
// it trims to nothing and gives the fallback. The ellipsis comes on top of the limit: 60
// characters are kept and the result has 61. The family emoji takes eight UTF-16 units but counts
// as one, so 59 letters fit after it; counting units would leave 52.
TEST(CardText, FirstLineTakesTheFirstNonEmptyLineTrimmed) {
    const QString hundred(100, u'x');
    const struct {
        const char* name;
        QString text;
        QString expected;
    } cases[] = {
        {"leading empty lines", QStringLiteral("\n\n  \tTitle here \t\nsecond"), QStringLiteral("Title here")},
        {"blank first line wins over later text", QStringLiteral("   \nreal text"), QStringLiteral("fallback")},
        {"empty text", QString(), QStringLiteral("fallback")},
        {"cut to the limit, marked as cut", hundred, QString(60, u'x') + QStringLiteral("\u2026")},
        {"exactly the limit is not cut", QString(60, u'x'), QString(60, u'x')},
        // The title never reads as the statement "... id = 1".
        {"a cut number is never another number",
         QStringLiteral("select title, length from film where length > 120 and id = 123456789"),
         QStringLiteral("select title, length from film where length > 120 and id = 1\u2026")},
        {"carriage return ends the line", QStringLiteral("one\r\ntwo"), QStringLiteral("one")},
        {"line separator ends the line", QStringLiteral("one\u2028two"), QStringLiteral("one")},
        {"next line ends the line", QStringLiteral("one\u0085two"), QStringLiteral("one")},
        // A family emoji is one character for the limit, however many code units it takes.
        {"graphemes count as one",
         QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7") +
             QString(70, u'a'),
         QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7") +
             QString(59, u'a') + QStringLiteral("\u2026")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CardText::firstLine(c.text, QStringLiteral("fallback"), 60), c.expected);
    }
}

// The second note has a blank first line, so its title is the fallback "Note" and the text further
// down is not used.
TEST(CardText, NoteCardsAreTitledByTheirFirstLine) {
    CardBody body;
    body.value = CardBody::Note{"\n  Plan for today  \nmore"};
    EXPECT_EQ(StoredCardModel(body).title(), QStringLiteral("Plan for today"));
    body.value = CardBody::Note{"   \nhidden"};
    EXPECT_EQ(StoredCardModel(body).title(), QStringLiteral("Note"));
}

// The exception pointer hides the static type, so wrapping has to recover it. An APIError comes
// back equal, with its position and sqlstate; another exception gets the code "error" and its
// what() text, without a position.
TEST(CardText, WrappingKeepsAnAPIErrorWhole) {
    APIError original("syntax", "near x");
    original.position = 17;
    original.sqlstate = "42601";
    EXPECT_EQ(CardText::wrapping(std::make_exception_ptr(original)), original);

    const APIError wrapped = CardText::wrapping(std::make_exception_ptr(std::runtime_error("disk on fire")));
    EXPECT_EQ(wrapped.code, "error");
    EXPECT_EQ(wrapped.message, "disk on fire");
    EXPECT_FALSE(wrapped.position.has_value());
}

// The limit itself still allows reopening; one byte more changes both the flag and the wording.
TEST(CardText, UnsavedTextOverAMillionBytesCannotBeReopened) {
    EXPECT_EQ(CardText::unsavedChanges(1'000'000), (CloseWarning{QStringLiteral("unsaved changes"), false}));
    const CloseWarning big = CardText::unsavedChanges(1'000'001);
    EXPECT_TRUE(big.tooBigToReopen);
    EXPECT_EQ(big.text, QStringLiteral("unsaved changes, too big to reopen with Ctrl+Shift+T"));
}

TEST(CardText, DroppingTheLastCharacterRemovesAWholeGrapheme) {
    // The flag takes four UTF-16 units, so removing just the last unit would leave a broken
    // surrogate pair behind.
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xB8\xF0\x9F\x87\xAA");  // two regional indicators
    EXPECT_EQ(CardText::dropLastGrapheme(QStringLiteral("ab") + flag), QStringLiteral("ab"));
    EXPECT_EQ(CardText::dropLastGrapheme(QStringLiteral("e\u0301")), QString());
    EXPECT_EQ(CardText::dropLastGrapheme(QString()), QString());
}

// An arrow wins even when "vs" stands earlier. A separator with nothing before or after it does
// not split, and the title stays whole with its spaces. The last field is not simply "was split":
// the path has no second part and still sets it.
TEST(CardText, TitlesSplitAtAnArrowOrVersusInsideThem) {
    using P = CardText::TitleParts;
    const struct {
        QString title;
        P expected;
    } cases[] = {
        {QStringLiteral("main → feature/x"), P{QStringLiteral("main"), QStringLiteral("feature/x"), true}},
        {QStringLiteral("HEAD vs WORKTREE"), P{QStringLiteral("HEAD"), QStringLiteral("WORKTREE"), true}},
        {QStringLiteral("a vs b → c"), P{QStringLiteral("a vs b"), QStringLiteral("c"), true}},  // the arrow first
        {QStringLiteral(" → tail"), P{QStringLiteral(" → tail"), QString(), false}},             // at the start
        {QStringLiteral("head vs "), P{QStringLiteral("head vs "), QString(), false}},           // at the end
        {QStringLiteral("src/app/main.cpp"), P{QStringLiteral("src/app/main.cpp"), QString(), true}},
        {QStringLiteral("users by day"), P{QStringLiteral("users by day"), QString(), false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(CardText::titleParts(c.title), c.expected);
    }
}

TEST(ErrorLocation, CountsCodePointsAsTheDatabaseDoes) {
    const QString twoLines = QStringLiteral("select *\nfrom t where x = 1");
    // The f of "frm" is code point 12 but UTF-16 unit 13, so counting units would start the
    // excerpt one place early, at the space.
    const QString emoji = QString::fromUtf8("select '\xF0\x9F\x98\x80' frm t");  // the emoji is one code point
    // Fifty letters, ten more than the excerpt keeps.
    const QString forty = QString(50, u'a');
    const struct {
        const char* name;
        std::optional<QString> sql;
        std::optional<std::int64_t> position;
        std::optional<ErrorLocation> expected;
    } cases[] = {
        {"second line", twoLines, 17, ErrorLocation{2, 8, QStringLiteral("where x = 1")}},
        {"first character", twoLines, 1, ErrorLocation{1, 1, twoLines.left(40)}},
        {"last character", twoLines, 27, ErrorLocation{2, 18, QStringLiteral("1")}},
        {"after an emoji", emoji, 12, ErrorLocation{1, 12, QStringLiteral("frm t")}},
        {"excerpt is cut to forty", forty, 1, ErrorLocation{1, 1, QString(40, u'a')}},
        {"position zero", twoLines, 0, std::nullopt},
        {"beyond the end", twoLines, 28, std::nullopt},
        {"no statement", std::nullopt, 3, std::nullopt},
        {"no position", twoLines, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorLocation::locate(c.sql, c.position), c.expected);
    }
}

}  // namespace
}  // namespace tolvan::ui

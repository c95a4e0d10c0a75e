/*
 * Checks completion in a single-line field: accepting an entry, which returns the whole new text
 * with its caret, and finding the known names to colour.
 */
#include "TolvanUI/models/editor/FieldCompletion.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(FieldCompletion, AcceptingReplacesTheTypedWordAndPlacesTheCaret) {
    const struct Case {
        const char* name;
        const char* text;
        SQLRange range;
        SQLCompletion::Entry entry;
        const char* result;
        // The caret follows the inserted text, less the entry's step back: "lower()" at 5 gives 5
        // + 7 - 1 = 11. In the last row é is one UTF-16 unit, so x sits at 4; counted in UTF-8
        // bytes it would be 5.
        int caret;
    } cases[] = {
        {"word",
         "stat = 4",
         {0, 4},
         SQLCompletion::Entry::make("status", SQLCompletion::Entry::Kind::Column),
         "status = 4",
         6},
        {"caret back",
         "id = lo",
         {5, 2},
         SQLCompletion::Entry{"lower", SQLCompletion::Entry::Kind::Function, "", "", "lower()", 1},
         "id = lower()",
         11},
        {"range past the end",
         "ab",
         {1, 9},
         SQLCompletion::Entry::make("and", SQLCompletion::Entry::Kind::Keyword),
         "aand",
         4},
        {"non-ASCII before",
         "é = x",
         {4, 1},
         SQLCompletion::Entry::make("xy", SQLCompletion::Entry::Kind::Column),
         "é = xy",
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = FieldCompletion::accept(QString::fromUtf8(c.text), c.range, c.entry);
        EXPECT_EQ(got.text, QString::fromUtf8(c.result));
        EXPECT_EQ(got.caret, c.caret);
    }
}

TEST(FieldCompletion, ColoursOnlyKnownNamesOutsideStrings) {
    const FieldIdentifiers names = {{QStringLiteral("status"), FieldTokenKind::Attribute},
                                    {QStringLiteral("order id"), FieldTokenKind::Attribute}};
    // "Status" matches in spite of its capital. The name in single quotes is a string and is
    // skipped, and other is not a known name.
    const auto spans = FieldCompletion::identifierSpans(
        QStringLiteral("Status = 'status' and \"order id\" > 3 and other = 1"), names, SQLDialect::postgres);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0], (FieldCompletion::Span{0, 6, FieldTokenKind::Attribute}));
    // The span covers the double quotes: it starts at 22 and is 10 long for the 8 characters of
    // the name, while the key has no quotes.
    EXPECT_EQ(spans[1], (FieldCompletion::Span{22, 10, FieldTokenKind::Attribute}));
    EXPECT_TRUE(FieldCompletion::identifierSpans(QStringLiteral("status"), {}, SQLDialect::postgres).empty());
}

}  // namespace
}  // namespace tolvan::ui

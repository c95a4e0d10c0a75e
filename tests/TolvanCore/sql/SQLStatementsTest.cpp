/*
 * Checks how a text is cut into statements at semicolons, and that the cuts stay right while the
 * text is edited. An index holds the segments, the text length and at most one pending edit;
 * noteEdit records a change and update then applies it to the new text. Updated indexes are
 * compared with ones built afresh, so the plain splitting cases are what fixes the right answer
 * for both.
 */
#include "TolvanCore/sql/SQLStatements.h"

#include <gtest/gtest.h>

#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

using D = SQLDialect;
using Segment = SQLStatements::Segment;

// Segments as "start-end[trimmed text]", blank ones as "start-end[]".
std::string render(const SQLStatements::Index& index, std::u16string_view text) {
    std::string out;
    for (const Segment& s : index.segments()) {
        if (!out.empty()) out += " ";
        out += std::to_string(s.start) + "-" + std::to_string(s.end) + "[";
        if (s.trimmed) out += utf8FromUtf16(text.substr(s.trimmed->location, s.trimmed->length));
        out += "]";
    }
    return out;
}

TEST(SQLStatements, Splits) {
    const struct {
        const char* text;
        SQLDialect dialect;
        // The semicolon belongs to no segment: "select 1;" gives 0-8, then an empty one at 9-9.
        // Trimming drops leading comments but keeps trailing ones. A dollar-quoted body is one
        // statement in PostgreSQL and splits at its semicolons in MySQL.
        const char* segments;
    } cases[] = {
        {"", D::postgres, "0-0[]"},
        {"select 1;", D::postgres, "0-8[select 1] 9-9[]"},
        {"a;;b", D::postgres, "0-1[a] 2-2[] 3-4[b]"},
        {"select ';' ; x", D::postgres, "0-11[select ';'] 12-14[x]"},
        {"select \"a;b\"; x", D::postgres, "0-12[select \"a;b\"] 13-15[x]"},
        {"a /* ; */; b -- ;\n; c", D::postgres, "0-9[a /* ; */] 10-18[b -- ;] 19-21[c]"},
        {"do $$ a; b; $$; x", D::postgres, "0-14[do $$ a; b; $$] 15-17[x]"},
        {"do $$ a; b; $$; x", D::mysql, "0-7[do $$ a] 8-10[b] 11-14[$$] 15-17[x]"},
        {"select 'open; x; y", D::postgres, "0-18[select 'open; x; y]"},
        {"-- lead\n  select 1 -- trail\n;", D::sqlite, "0-28[select 1 -- trail] 29-29[]"},
        {"/* only */ ; -- comments", D::postgres, "0-11[] 12-24[]"},
        {"# c ;\nselect 1", D::mariadb, "0-14[select 1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::u16string text = utf16FromUtf8(c.text);
        const SQLStatements::Index index(text, c.dialect);
        EXPECT_EQ(render(index, text), c.segments);
        EXPECT_EQ(index.length(), text.size());
    }
}

TEST(SQLStatements, StatementUnderCaretOrSelection) {
    const struct {
        const char* text;
        // In the gap between two statements the line matters: caret 9 in "select 1; select 2"
        // still picks select 1, while caret 11 in "select 1;\n  select 2" is in the second line's
        // indent and picks select 2. A caret past the end acts as if at the end.
        std::size_t caret;
        // A selection that is not empty wins over the caret and is trimmed; one holding only
        // blanks gives nullopt, with no fallback to the caret. An empty one leaves the choice to
        // the caret.
        std::optional<SQLRange> selection;
        std::optional<const char*> statement;
    } cases[] = {
        {"", 0, std::nullopt, std::nullopt},
        {"select 1;", 9, std::nullopt, "select 1"},
        {"select 1;   ", 12, std::nullopt, "select 1"},
        {"select 1;\n", 10, std::nullopt, "select 1"},
        {"select 1; select 2", 9, std::nullopt, "select 1"},
        {"select 1; select 2", 10, std::nullopt, "select 2"},
        {"select 1; select 2", 11, std::nullopt, "select 2"},
        {"select 1;\nselect 2", 10, std::nullopt, "select 2"},
        {"select 1;\n  select 2", 11, std::nullopt, "select 2"},
        {"select 1; -- x\nselect 2", 12, std::nullopt, "select 1"},
        {"select 1; -- x\nselect 2", 15, std::nullopt, "select 2"},
        {"select 1;; select 2", 9, std::nullopt, "select 1"},
        {"select 1;\n\n;", 11, std::nullopt, "select 1"},
        {"  \n ", 2, std::nullopt, std::nullopt},
        {"select 1; select 2", 0, SQLRange{2, 6}, "lect 1"},
        {"select 1; \n select 2", 0, SQLRange{9, 3}, std::nullopt},
        {"select 1; select 2", 14, SQLRange{14, 0}, "select 2"},
        {"select 1", 3, SQLRange{5, 10}, "select 1"},  // a selection outside the text is ignored
        {"select 1", 99, std::nullopt, "select 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.caret));
        const auto got = SQLStatements::statement(utf16FromUtf8(c.text), c.caret, c.selection, D::postgres);
        // Must stop here on a mismatch, since the expected value is dereferenced below without a
        // check of its own.
        ASSERT_EQ(got.has_value(), c.statement.has_value());
        if (got) {
            EXPECT_EQ(utf8FromUtf16(*got), *c.statement);
        }
    }
}

TEST(SQLStatements, SegmentRangeAndCount) {
    const std::u16string text = u"a; b;c";
    const SQLStatements::Index index(text, D::postgres);
    // Unlike the segment itself, this range takes in the closing semicolon: "a;" is {0, 2}. Offset
    // 2, just after it, already belongs to the next range, and an offset past the end falls to the
    // last.
    EXPECT_EQ(index.segmentRange(0), (SQLRange{0, 2}));
    EXPECT_EQ(index.segmentRange(1), (SQLRange{0, 2}));
    EXPECT_EQ(index.segmentRange(2), (SQLRange{2, 3}));
    EXPECT_EQ(index.segmentRange(6), (SQLRange{5, 1}));
    EXPECT_EQ(index.segmentRange(60), (SQLRange{5, 1}));
    // No text has been given yet, so there is no segment at all; an empty text would have one,
    // 0-0.
    EXPECT_EQ(SQLStatements::Index(D::postgres).segmentRange(0), std::nullopt);

    const struct {
        const char16_t* text;
        std::size_t count;
    } counts[] = {{u"", 0}, {u" ; -- x", 0}, {u"a;", 1}, {u"a; b; c", 2}};
    for (const auto& c : counts) {
        SCOPED_TRACE(utf8FromUtf16(c.text));
        // The argument caps the count, so three statements report 2. Blank segments are not
        // counted.
        EXPECT_EQ(SQLStatements::Index(c.text, D::sqlite).statementCount(2), c.count);
    }
}

TEST(SQLStatements, DialectChangeAndMissedEdits) {
    SQLStatements::Index index(u"a; b", D::postgres);
    // Setting the same dialect keeps the segments; a different one drops them, as quoting rules
    // decide where the cuts fall.
    index.setDialect(D::postgres);
    EXPECT_EQ(index.segments().size(), 2u);
    index.setDialect(D::mysql);
    EXPECT_TRUE(index.segments().empty());
    EXPECT_EQ(index.length(), std::nullopt);
    index.noteEdit({0, 1}, 1);  // ignored while empty
    EXPECT_EQ(index.pending(), std::nullopt);

    const std::u16string text = u"a; b; c";
    index.update(text);
    EXPECT_EQ(index, SQLStatements::Index(text, D::mysql));
    // An edit that was never reported: the length disagrees, so it rebuilds.
    const std::u16string longer = u"a; bb; c; d";
    index.update(longer);
    EXPECT_EQ(index, SQLStatements::Index(longer, D::mysql));
}

TEST(SQLStatements, PendingEditsMerge) {
    SQLStatements::Index index(u"0123456789", D::postgres);
    index.noteEdit({5, 2}, 2);  // inserted "xx" at 5
    // A pending edit is a range in the text as it now stands, plus the change in length; the range
    // length minus that change is how many old units it replaces.
    EXPECT_EQ(index.pending(), (SQLStatements::PendingEdit{{5, 2}, 2}));
    index.noteEdit({1, 0}, -1);  // deleted one unit at 1, before the pending edit
    // The deletion shifts the earlier range from 5 to 4, so it spans 4 to 6. Joined with position
    // 1 that is 1 to 6, length 5, with a change of 2 - 1 = 1, standing for 4 old units.
    EXPECT_EQ(index.pending(), (SQLStatements::PendingEdit{{1, 5}, 1}));
    index.noteEdit({9, 1}, 1);  // inserted after it
    EXPECT_EQ(index.pending(), (SQLStatements::PendingEdit{{1, 9}, 2}));
}

// Every single-unit insertion and deletion, applied incrementally, must give
// the same index as splitting the edited text from scratch.
TEST(SQLStatements, IncrementalUpdateMatchesRebuildAtEveryPosition) {
    const struct {
        const char16_t* text;
        SQLDialect dialect;
    } texts[] = {
        {u"select 1; select 'a;b'; /* c; */ select 3;\nupdate t set x = 1; delete from u; -- end", D::postgres},
        {u"do $$ a; $$; b; $t$ ; $t$; c; d; e; f", D::postgres},
        {u"a; `b;`; 'c\\';'; # x;\n d; e", D::mysql},
        {u";;;;;", D::sqlite},
    };
    // Quotes, dollars, dashes, stars and slashes can open or close a construct, so a single unit
    // may move cuts far beyond the edit.
    const char16_t inserts[] = {u';', u'\'', u'x', u'$', u'-', u'\n', u'*', u'/'};
    for (const auto& t : texts) {
        const std::u16string base = t.text;
        for (std::size_t at = 0; at <= base.size(); ++at) {
            for (char16_t ch : inserts) {
                SCOPED_TRACE(utf8FromUtf16(base) + " insert " + utf8FromUtf16(std::u16string(1, ch)) + " at " +
                             std::to_string(at));
                SQLStatements::Index index(base, t.dialect);
                std::u16string edited = base;
                edited.insert(at, 1, ch);
                // Without this note the lengths would disagree and update would rebuild, leaving
                // the incremental path untried.
                index.noteEdit({at, 1}, 1);
                index.update(edited);
                EXPECT_EQ(index.segments(), SQLStatements::Index(edited, t.dialect).segments());
                // The update must use up the pending edit, or the next one would merge with a
                // stale range.
                EXPECT_EQ(index.pending(), std::nullopt);
            }
            if (at < base.size()) {
                SCOPED_TRACE(utf8FromUtf16(base) + " delete at " + std::to_string(at));
                SQLStatements::Index index(base, t.dialect);
                std::u16string edited = base;
                edited.erase(at, 1);
                index.noteEdit({at, 0}, -1);
                index.update(edited);
                EXPECT_EQ(index.segments(), SQLStatements::Index(edited, t.dialect).segments());
            }
        }
        // Two edits merged into one pending edit.
        for (std::size_t a = 0; a < base.size(); a += 3) {
            for (std::size_t b = 0; b + 2 <= base.size(); b += 5) {
                SCOPED_TRACE(utf8FromUtf16(base) + " two edits " + std::to_string(a) + "," + std::to_string(b));
                SQLStatements::Index index(base, t.dialect);
                std::u16string edited = base;
                edited.insert(a, u";'");
                index.noteEdit({a, 2}, 2);
                edited.erase(b, 2);
                // Here b counts in the text after the insertion. When a and b are both 0, the
                // deletion removes just what was inserted, so the text and its length are as
                // before although edits were noted.
                index.noteEdit({b, 0}, -2);
                index.update(edited);
                EXPECT_EQ(index.segments(), SQLStatements::Index(edited, t.dialect).segments());
            }
        }
    }
}

}  // namespace
}  // namespace tolvan

/*
 * Checks that rescanning after edits leaves the same line starts, line states and colours as
 * scanning the whole text afresh. FakeView holds the text and the colours painted on it; its
 * replace splices both and reports the edit to SyntaxLines, and its update then rescans and
 * repaints through a callback. Several edits may be reported before one update. The expected
 * values mostly come from a second view built from the final text.
 */
#include "TolvanCore/highlight/SyntaxLines.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// Stands in for a text view's storage: one colour per UTF-16 unit (-1 = none),
// spliced on every edit the way attributes move with their characters.
struct FakeView {
    std::u16string text;
    std::vector<int> colours;
    SyntaxLines lines;
    Highlighter highlighter{SyntaxLanguage::C};

    // The colours are sized from the member text, already filled from the parameter, so text must
    // stay declared before colours.
    explicit FakeView(std::u16string initial, SyntaxLanguage language = SyntaxLanguage::C)
        : text(std::move(initial)), colours(text.size(), -1), highlighter(language) {}

    SyntaxLines::Apply painter() {
        return [this](TextRange line, const std::vector<SyntaxToken>& tokens) {
            // Clears the whole line first, terminator included, so a colour from an earlier scan
            // cannot outlive its token. Token starts count from the line: a token at start 4 in a
            // line at 7 paints from unit 11.
            for (auto k = line.location; k < line.end(); ++k) colours[static_cast<std::size_t>(k)] = -1;
            for (const auto& t : tokens)
                for (int k = 0; k < t.length; ++k)
                    colours[static_cast<std::size_t>(line.location + t.start + k)] = static_cast<int>(t.kind);
        };
    }
    TextRange update() { return lines.update(text, highlighter, painter()); }
    // Colours are spliced exactly as the text is, so both keep the same indexes. The removed units
    // must lie within the text, because colours.erase does not clamp its end as text.replace does.
    void replace(std::size_t at, std::size_t removed, const std::u16string& inserted) {
        text.replace(at, removed, inserted);
        colours.erase(colours.begin() + static_cast<std::ptrdiff_t>(at),
                      colours.begin() + static_cast<std::ptrdiff_t>(at + removed));
        colours.insert(colours.begin() + static_cast<std::ptrdiff_t>(at), inserted.size(), -1);
        // The range is in coordinates of the text after the edit, and the second argument is the
        // change in length: replace(7, 2, u"") reports {7, 0} with -2.
        lines.noteEdit(TextRange{static_cast<std::int64_t>(at), static_cast<std::int64_t>(inserted.size())},
                       static_cast<std::int64_t>(inserted.size()) - static_cast<std::int64_t>(removed));
    }
};

void expectSameAsFullScan(FakeView& view) {
    FakeView fresh(view.text, view.highlighter.language);
    fresh.update();
    EXPECT_EQ(view.lines.starts, fresh.lines.starts);
    EXPECT_TRUE(view.lines.states == fresh.lines.states);
    EXPECT_EQ(view.colours, fresh.colours);
}

TEST(SyntaxLines, EmptyTextAndNothingPendingScanNothing) {
    FakeView view(u"");
    EXPECT_EQ(view.update(), (TextRange{0, 0}));
    EXPECT_TRUE(view.lines.valid);
    EXPECT_TRUE(view.lines.starts.empty());
    EXPECT_EQ(view.lines.lineIndex(5), 0u);

    view.replace(0, 0, u"a\n/* b");  // the first edit of a text that was empty
    EXPECT_EQ(view.update(), (TextRange{0, 6}));
    expectSameAsFullScan(view);

    FakeView text(u"int a;\nint b;\n");
    EXPECT_EQ(text.update(), (TextRange{0, 14}));
    EXPECT_EQ(text.lines.starts, (std::vector<std::int64_t>{0, 7}));
    EXPECT_EQ(text.update(), (TextRange{0, 0}));
}

TEST(SyntaxLines, RescansOnlyUntilTheStateMatchesAgain) {
    FakeView view(u"int a;\nint b;\nint c;\nint d;\n");
    view.update();
    view.replace(8, 0, u"x");  // inside line 2: rescans line 1 (edit at a line start rule) and line 2
    EXPECT_EQ(view.update(), (TextRange{7, 8}));
    expectSameAsFullScan(view);

    view.replace(7, 0, u"/*");  // opens a comment that runs to the end
    const TextRange scanned = view.update();
    EXPECT_EQ(scanned.end(), static_cast<std::int64_t>(view.text.size()));
    expectSameAsFullScan(view);
}

TEST(SyntaxLines, RemovingACommentEndScansOnPastTheEdit) {
    FakeView view(u"/* a\nb */ int x;\nint y;\nint z;\n");
    view.update();
    view.replace(7, 2, u"");  // drop "*/"
    // The second line used to end outside the comment; without the end mark the later lines start
    // inside it, so the scan must run to the last unit.
    const TextRange scanned = view.update();
    EXPECT_EQ(scanned.end(), static_cast<std::int64_t>(view.text.size()));
    expectSameAsFullScan(view);
}

TEST(SyntaxLines, CrLfLinesExcludeTheTerminatorFromTheLine) {
    FakeView view(u"// a\r\nint b;\r\n");
    std::vector<TextRange> ranges;
    view.lines.update(view.text, view.highlighter, [&](TextRange r, const std::vector<SyntaxToken>& tokens) {
        ranges.push_back(r);
        if (r.location == 0) {
            ASSERT_EQ(tokens.size(), 1u);
            EXPECT_EQ(tokens[0].length, 4);  // the comment stops before "\r\n"
        }
    });
    // The ranges do count the terminator: 4 + 2 units, then 6 + 2, so together they cover the text
    // without a gap.
    EXPECT_EQ(ranges, (std::vector<TextRange>{{0, 6}, {6, 8}}));
}

TEST(SyntaxLines, PendingEditsMergeAndHideTheLineIndex) {
    SyntaxLines lines;
    EXPECT_EQ(lines.noteEdit({3, 2}, 2), (TextRange{3, 2}));  // not valid: nothing recorded
    EXPECT_FALSE(lines.edited.has_value());
    EXPECT_FALSE(lines.lineIndex(0).has_value());

    FakeView view(u"aaaa\nbbbb\ncccc\n");
    view.update();
    // The lines start at 0, 5 and 10. Offset 5 gives 1 while 6 gives 2: the index is that of the
    // first line starting at or after the offset.
    EXPECT_EQ(view.lines.lineIndex(5), 1u);
    EXPECT_EQ(view.lines.lineIndex(6), 2u);
    view.lines.noteEdit({10, 2}, 2);                                // typed 2 units at 10
    // The union runs from 2 to 13, hence length 11, and the two deltas add up to 3.
    EXPECT_EQ(view.lines.noteEdit({2, 1}, 1), (TextRange{2, 11}));  // pending moves by 1 to 11..13
    EXPECT_EQ(view.lines.delta, 3);
    EXPECT_FALSE(view.lines.lineIndex(0).has_value());
    view.lines.reset();
    EXPECT_FALSE(view.lines.valid);
    EXPECT_TRUE(view.lines.starts.empty());
}

TEST(SyntaxLines, RandomEditsMatchAFullScan) {
    const std::u16string pieces[] = {u"/*", u"*/", u"\n", u"\"", u"int ", u"x", u"\r\n", u"'", u"// c", u" "};
    std::mt19937 rng(7);
    for (SyntaxLanguage language : {SyntaxLanguage::C, SyntaxLanguage::Python, SyntaxLanguage::Html}) {
        FakeView view(u"int a; /* one\ntwo */ char *s = \"x\";\n\nvoid f() {}\n", language);
        view.update();
        for (int round = 0; round < 300; ++round) {
            SCOPED_TRACE(round);
            const int edits = std::uniform_int_distribution<int>(1, 3)(rng);
            for (int e = 0; e < edits; ++e) {
                const std::size_t at = std::uniform_int_distribution<std::size_t>(0, view.text.size())(rng);
                // Clipped to what is left after at, so an edit at the very end removes nothing.
                const std::size_t removed =
                    std::min<std::size_t>(view.text.size() - at, std::uniform_int_distribution<std::size_t>(0, 3)(rng));
                // The bounds 0 and 9 must follow the size of pieces.
                view.replace(at, removed, pieces[std::uniform_int_distribution<std::size_t>(0, 9)(rng)]);
            }
            view.update();
            expectSameAsFullScan(view);
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace tolvan

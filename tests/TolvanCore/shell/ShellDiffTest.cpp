#include "TolvanCore/shell/ShellDiff.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/shell/ShellRun.h"

namespace tolvan {
namespace {

using Kind = GitDiffLine::Kind;

std::vector<ShellLine> linesOf(const std::vector<std::string>& texts) {
    std::vector<ShellLine> lines;
    for (const std::string& t : texts) lines.push_back({t, false});
    return lines;
}

// One row as text: "= n" for a fold, then " ", "-" or "+" with the text and
// the old and new numbers ("." for none).
std::string shown(const ShellDiff::Row& row) {
    if (const auto* fold = row.unchanged()) return "= " + std::to_string(fold->count);
    const GitDiffLine& line = *row.line();
    const char* mark = line.kind == Kind::Added ? "+" : line.kind == Kind::Removed ? "-" : " ";
    const auto number = [](const std::optional<std::int64_t>& n) { return n ? std::to_string(*n) : "."; };
    return mark + line.text + " " + number(line.oldLine) + " " + number(line.newLine);
}

std::vector<std::string> shown(const std::vector<ShellDiff::Row>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(shown(row));
    return out;
}

std::vector<std::string> letters(const std::string& text) {
    std::vector<std::string> out;
    for (char c : text) out.emplace_back(1, c);
    return out;
}

TEST(ShellDiff, RowsInTheMannerOfAUnifiedDiff) {
    const struct Case {
        const char* name;
        std::string older;
        std::string newer;
        std::vector<std::string> rows;
    } cases[] = {
        {"both empty", "", "", {}},
        {"all added", "", "abc", {"+a . 1", "+b . 2", "+c . 3"}},
        {"all removed", "abc", "", {"-a 1 .", "-b 2 .", "-c 3 ."}},
        {"one line changed in the middle",
         "abcdefghij",
         "abcdEfghij",
         {"= 1", " b 2 2", " c 3 3", " d 4 4", "-e 5 .", "+E . 5", " f 6 6", " g 7 7", " h 8 8", "= 2"}},
        {"six matched lines between changes show whole",
         "XabcdefY",
         "xabcdefy",
         {"-X 1 .", "+x . 1", " a 2 2", " b 3 3", " c 4 4", " d 5 5", " e 6 6", " f 7 7", "-Y 8 .", "+y . 8"}},
        {"seven fold one",
         "XabcdefgY",
         "xabcdefgy",
         {"-X 1 .", "+x . 1", " a 2 2", " b 3 3", " c 4 4", "= 1", " e 6 6", " f 7 7", " g 8 8", "-Y 9 .", "+y . 9"}},
        {"a change at the start has no leading fold",
         "Xabcdefg",
         "abcdefg",
         {"-X 1 .", " a 2 1", " b 3 2", " c 4 3", "= 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = ShellDiff::rows(linesOf(letters(c.older)), linesOf(letters(c.newer)));
        EXPECT_EQ(shown(rows), c.rows);
    }
}

TEST(ShellDiff, IdenticalOutputsFoldWholeAndStreamsDoNotCount) {
    std::vector<std::string> texts;
    for (int i = 0; i < 500; ++i) texts.push_back("line " + std::to_string(i));
    const auto rows = ShellDiff::rows(linesOf(texts), linesOf(texts));
    EXPECT_EQ(shown(rows), (std::vector<std::string>{"= 500"}));
    EXPECT_EQ(ShellDiff::counts(rows), (ShellDiff::Counts{0, 0}));

    // The same text moved from standard output to standard error.
    const std::vector<ShellLine> out = {{"warning", false}};
    const std::vector<ShellLine> err = {{"warning", true}};
    EXPECT_EQ(shown(ShellDiff::rows(out, err)), (std::vector<std::string>{"= 1"}));
}

TEST(ShellDiff, CountsOnlyAddedAndRemovedLines) {
    const auto rows = ShellDiff::rows(linesOf(letters("abcdXYefgh")), linesOf(letters("abcdPQRefgh")));
    EXPECT_EQ(ShellDiff::counts(rows), (ShellDiff::Counts{3, 2}));
}

TEST(ShellDiff, LongOutputsCompareInLinearSpace) {
    // Two 20,000-line outputs that share nothing but every other line: a
    // table of one cell per pair of lines would be 400 million cells.
    std::vector<std::string> a, b;
    for (int i = 0; i < 20000; ++i) {
        a.push_back(i % 2 ? "same " + std::to_string(i) : "old " + std::to_string(i));
        b.push_back(i % 2 ? "same " + std::to_string(i) : "new " + std::to_string(i));
    }
    const auto counts = ShellDiff::counts(ShellDiff::rows(linesOf(a), linesOf(b)));
    EXPECT_EQ(counts, (ShellDiff::Counts{10000, 10000}));
}

TEST(ShellDiffMemo, ComputesEachPairOfRunsOnce) {
    ShellRun older{.status = {.id = Uuid::random()}, .output = ShellOutput::fromLines(linesOf(letters("abc")))};
    ShellRun newer{.status = {.id = Uuid::random()}, .output = ShellOutput::fromLines(linesOf(letters("abd")))};
    ShellDiffMemo memo;
    const auto first = shown(memo.rows(older, newer));
    for (int redraw = 0; redraw < 5; ++redraw) {
        EXPECT_EQ(shown(memo.rows(older, newer)), first);
        EXPECT_EQ(memo.counts(older, newer), (ShellDiff::Counts{1, 1}));
    }
    EXPECT_EQ(memo.computed(), 1u);

    newer.output.append("e", false);  // the later run printed more
    EXPECT_EQ(ShellDiff::counts(memo.rows(older, newer)), (ShellDiff::Counts{2, 1}));
    EXPECT_EQ(memo.computed(), 2u);
    memo.rows(newer, older);  // another pair
    EXPECT_EQ(memo.computed(), 3u);
}

}  // namespace
}  // namespace tolvan

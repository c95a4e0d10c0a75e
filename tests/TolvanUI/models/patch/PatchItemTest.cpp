/*
 * Checks the list of items PatchDocument::makeItems builds from a diff, the folds and reveals in a
 * PatchState, and an optional copy of the file's lines. Hunks are written as text through the
 * fixture's hunk(), and the items go through describe(), so a whole layout is compared as one
 * string. Gap n lies before hunk n, and the gap numbered like the hunk count lies after the last
 * one. The later tests call gapBounds() directly and compare PatchState values by equality and
 * hash.
 */
#include "TolvanUI/models/patch/PatchItem.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/patch/ContextFile.h"
#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/patch/PatchSource.h"
#include "TolvanUI/models/patch/PatchState.h"
#include "tests/TolvanUI/models/patch/PatchFixture.h"

namespace tolvan::ui {
namespace {

using patchtest::describe;
using patchtest::hunk;
using Status = GitFileChange::Status;

ContextFile contextOf(int lines) {
    ContextFile file;
    for (const QString& line : patchtest::contextLines(lines)) {
        file.lines.push_back(line);
        // One token entry goes in per line, so an index into lines also fits tokens.
        file.tokens.emplace_back();
    }
    return file;
}

// Two hunks of a 60-line file: lines 10-12 (one changed) and 40-42 (one added).
GitFileDiff twoHunks() {
    // The second hunk adds a line, so after it new numbers run one ahead of old ones: the line
    // that follows is new 43, old 42.
    GitFileDiff file{"a.txt"};
    file.hunks = {hunk(10, 3, 10, 3, " a\n-b\n+B\n c\n"), hunk(40, 2, 40, 3, " x\n+y\n z\n")};
    return file;
}

// Gap sizes follow from new line numbers: 1-9 is 9, 13-39 is 27, and 43-60 is 18 once a 60-line
// context file gives the end. Without one the last gap has no size and is written "?".
TEST(PatchItems, LaysGapsContextAndExpandersAroundTheHunks) {
    const struct {
        const char* name;
        GitFileDiff file;
        Status status;
        std::optional<int> contextLines;
        // Keyed by gap, the number of lines shown from the gap's top: {1, 2} in the gap 13-39
        // shows 13 and 14.
        std::map<int, int> down;
        // Counted from the gap's bottom instead, so {1, 3} shows 37-39 and, with two lines down,
        // leaves 27 - 2 - 3 = 22 hidden. Reveals that overlap, such as 20 and 20 in 27 lines, must
        // show each line once and drop the expander.
        std::map<int, int> up;
        std::set<int> collapsed;
        const char* items;
    } cases[] = {
        {"no hunks", GitFileDiff{"a"}, Status::Modified, std::nullopt, {}, {}, {}, ""},
        {"no hunks, cut short",
         GitFileDiff{"a", std::nullopt, false, {}, true},
         Status::Modified,
         std::nullopt,
         {},
         {},
         {},
         "t"},
        {"gaps without a context file are one expander each; the end unknown",
         twoHunks(),
         Status::Modified,
         std::nullopt,
         {},
         {},
         {},
         "e0:9U h0 l0.0 l0.1 l0.2 l0.3 e1:27DU h1 l1.0 l1.1 l1.2 e2:?D"},
        {"revealing without a context file shows nothing",
         twoHunks(),
         Status::Modified,
         std::nullopt,
         {{1, 3}},
         {{1, 2}},
         {},
         "e0:9U h0 l0.0 l0.1 l0.2 l0.3 e1:27DU h1 l1.0 l1.1 l1.2 e2:?D"},
        {"context down and up inside a gap, old numbers shifted",
         twoHunks(),
         Status::Modified,
         60,
         {{1, 2}},
         {{1, 3}},
         {},
         "e0:9U h0 l0.0 l0.1 l0.2 l0.3 c13/13 c14/14 e1:22DU c37/37 c38/38 c39/39 h1 l1.0 l1.1 l1.2 e2:18D"},
        {"down on gap 0 and up on the last gap change nothing",
         twoHunks(),
         Status::Modified,
         60,
         {{0, 5}},
         {{2, 5}},
         {},
         "e0:9U h0 l0.0 l0.1 l0.2 l0.3 e1:27DU h1 l1.0 l1.1 l1.2 e2:18D"},
        {"up on gap 0 and down on the last gap",
         twoHunks(),
         Status::Modified,
         60,
         {{2, 2}},
         {{0, 2}},
         {},
         "e0:7U c8/8 c9/9 h0 l0.0 l0.1 l0.2 l0.3 e1:27DU h1 l1.0 l1.1 l1.2 c43/42 c44/43 e2:16D"},
        {"reveals that cover a gap join the hunks",
         twoHunks(),
         Status::Modified,
         60,
         {{1, 20}},
         {{1, 20}},
         {},
         "e0:9U h0 l0.0 l0.1 l0.2 l0.3 c13/13 c14/14 c15/15 c16/16 c17/17 c18/18 c19/19 c20/20 c21/21 c22/22 c23/23 "
         "c24/24 c25/25 c26/26 c27/27 c28/28 c29/29 c30/30 c31/31 c32/32 c33/33 c34/34 c35/35 c36/36 c37/37 c38/38 "
         "c39/39 h1 l1.0 l1.1 l1.2 e2:18D"},
        {"revealing more than the file's end stops at it",
         twoHunks(),
         Status::Modified,
         44,
         {{2, 50}},
         {},
         {},
         "e0:9U h0 l0.0 l0.1 l0.2 l0.3 e1:27DU h1 l1.0 l1.1 l1.2 c43/42 c44/43"},
        {"a collapsed hunk keeps its header and its gaps",
         twoHunks(),
         Status::Modified,
         std::nullopt,
         {},
         {},
         {0},
         "e0:9U h0c e1:27DU h1 l1.0 l1.1 l1.2 e2:?D"},
        {"an added file has hunks only",
         twoHunks(),
         Status::Added,
         60,
         {{1, 2}},
         {},
         {},
         "h0 l0.0 l0.1 l0.2 l0.3 h1 l1.0 l1.1 l1.2"},
        {"a deleted file has hunks only",
         twoHunks(),
         Status::Deleted,
         60,
         {},
         {},
         {},
         "h0 l0.0 l0.1 l0.2 l0.3 h1 l1.0 l1.1 l1.2"},
        {"a copied file has hunks only",
         twoHunks(),
         Status::Copied,
         60,
         {},
         {},
         {},
         "h0 l0.0 l0.1 l0.2 l0.3 h1 l1.0 l1.1 l1.2"},
        {"a renamed file has gaps",
         twoHunks(),
         Status::Renamed,
         std::nullopt,
         {},
         {},
         {},
         "e0:9U h0 l0.0 l0.1 l0.2 l0.3 e1:27DU h1 l1.0 l1.1 l1.2 e2:?D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PatchSource source{c.file, c.status};
        const PatchState state{c.collapsed, c.down, c.up, {}};
        // A row without a count builds an empty file here but passes null below, since an unknown
        // file is not the same as one of no lines.
        const ContextFile context = contextOf(c.contextLines.value_or(0));
        EXPECT_EQ(describe(PatchDocument::makeItems(source, state, c.contextLines ? &context : nullptr)), c.items);
    }
}

TEST(PatchItems, EdgesOfTheFile) {
    const struct {
        const char* name;
        std::vector<GitHunk> hunks;
        std::optional<std::int64_t> newLines;
        bool truncated;
        const char* items;
    } cases[] = {
        {"a hunk at line 1 has no gap before it",
         {hunk(1, 2, 1, 2, "-a\n+A\n b\n")},
         10,
         false,
         "h0 l0.0 l0.1 l0.2 e1:8D"},
        {"known line count sizes the last gap", {hunk(5, 1, 5, 1, "-a\n+A\n")}, 9, false, "e0:4U h0 l0.0 l0.1 e1:4D"},
        {"a hunk ending at the last line leaves no last gap",
         {hunk(5, 1, 5, 1, "-a\n+A\n")},
         5,
         false,
         "e0:4U h0 l0.0 l0.1"},
        {"no newline at the end: nothing after the last hunk",
         {hunk(5, 1, 5, 1, "-a\n+A\n\\\n")},
         std::nullopt,
         false,
         "e0:4U h0 l0.0 l0.1"},
        {"cut short: no gaps, the note last", {hunk(5, 1, 5, 1, "-a\n+A\n")}, 9, true, "h0 l0.0 l0.1 t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GitFileDiff file{"a.txt"};
        file.hunks = c.hunks;
        file.newLines = c.newLines;
        file.truncated = c.truncated;
        EXPECT_EQ(describe(PatchDocument::makeItems(PatchSource{file, Status::Modified}, PatchState{}, nullptr)),
                  c.items);
    }
}

TEST(PatchItems, GapBoundsAroundAPureDeletion) {
    // Two lines removed after new line 5: the gap before ends at 5, the one after starts at 6.
    const std::vector<GitHunk> hunks = {hunk(6, 2, 5, 0, "-a\n-b\n")};
    const auto before = PatchDocument::gapBounds(0, hunks, nullptr, 20);
    EXPECT_EQ(before.first, 1);
    EXPECT_EQ(before.last, 5);
    EXPECT_EQ(before.offset, 0);
    const auto after = PatchDocument::gapBounds(1, hunks, nullptr, 20);
    EXPECT_EQ(after.first, 6);
    EXPECT_EQ(after.last, 20);
    EXPECT_EQ(after.offset, 2);  // new line 6 is old line 8
}

// Equal states must hash alike to work as hash keys. Different hashes for different states are a
// stricter demand, made here so that a hash that leaves out a field or treats down and up alike
// fails.
TEST(PatchItems, StatesHashAndCompareOverEveryField) {
    const PatchState base{{1}, {{1, 20}}, {{2, 3}}, {GitStageCommand::Stage}};
    PatchState other = base;
    EXPECT_EQ(std::hash<PatchState>{}(base), std::hash<PatchState>{}(other));
    const std::vector<PatchState> changed = {
        {{2}, base.down, base.up, base.hunkActions},
        {base.collapsed, {{1, 40}}, base.up, base.hunkActions},
        {base.collapsed, base.down, {{1, 3}}, base.hunkActions},
        {base.collapsed, base.down, base.up, {GitStageCommand::Stage, GitStageCommand::Discard}},
        // The same counts under the other direction are another state.
        {base.collapsed, base.up, base.down, base.hunkActions},
    };
    for (const PatchState& s : changed) {
        EXPECT_NE(s, base);
        EXPECT_NE(std::hash<PatchState>{}(s), std::hash<PatchState>{}(base));
    }
}

}  // namespace
}  // namespace tolvan::ui

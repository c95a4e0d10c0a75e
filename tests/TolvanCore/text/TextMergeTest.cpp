/*
 * Checks a three-way line merge from its pieces up: splitting text into lines, finding hunks
 * between two sequences, and merging mine and theirs against a base. Merge results pass through
 * render, which flattens the chunks into one string with conflict markers, so a table row can
 * state the expected chunks as text. The hunk tests use plain ints in place of lines, first on
 * fixed rows and then on random sequences, where the hunks are replayed on the first sequence to
 * rebuild the second.
 */
#include "TolvanCore/text/TextMerge.h"

#include <random>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// Chunks as text: clean lines as they are, a conflict as
// "<<<" mine "|||" base "===" theirs ">>>" (each part's lines joined).
std::string render(const TextMerge::Result& r) {
    std::string out;
    for (const auto& chunk : r.chunks) {
        // The pointer from cleanLines() decides the case: null means a conflict. The dereference
        // of conflictValue() below has no check of its own and relies on a chunk being one or the
        // other.
        if (const auto* lines = chunk.cleanLines()) {
            for (const auto& l : *lines) out += l;
            continue;
        }
        const auto& c = *chunk.conflictValue();
        out += "<<<";
        for (const auto& l : c.mine) out += l;
        out += "|||";
        for (const auto& l : c.base) out += l;
        out += "===";
        for (const auto& l : c.theirs) out += l;
        out += ">>>";
    }
    return out;
}

TEST(TextMerge, Lines) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}}, {"a", {"a"}}, {"a\n", {"a\n"}}, {"a\r\nb", {"a\r\n", "b"}}, {"\n\n", {"\n", "\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Terminators stay on their lines and a final one opens no extra line: "\n\n" gives two
        // lines, not three. Joining the lines therefore restores the text, which is why render
        // adds no separators.
        EXPECT_EQ(TextMerge::lines(c.text), c.lines);
    }
}

TEST(TextMerge, Merges) {
    const struct {
        const char* name;
        const char* base;
        const char* mine;
        const char* theirs;
        const char* merged;  // rendered chunks
        std::size_t conflicts;
    } cases[] = {
        {"all empty", "", "", "", "", 0},
        {"mine unchanged", "a\nb\n", "a\nb\n", "a\nB\n", "a\nB\n", 0},
        {"theirs unchanged", "a\nb\n", "a\nx\nb\n", "a\nb\n", "a\nx\nb\n", 0},
        {"same change", "a\nb\nc\n", "a\nB\nc\n", "a\nB\nc\n", "a\nB\nc\n", 0},
        {"same deletion", "a\nb\nc\n", "a\nc\n", "a\nc\n", "a\nc\n", 0},
        {"separated edits", "1\n2\n3\n4\n5\n", "1\nX\n3\n4\n5\n", "1\n2\n3\nY\n5\n", "1\nX\n3\nY\n5\n", 0},
        {"adjacent edits", "1\n2\n3\n4\n5\n", "1\n2\nX\n4\n5\n", "1\n2\n3\nY\n5\n",
         "1\n2\n<<<X\n4\n|||3\n4\n===3\nY\n>>>5\n", 1},
        {"two insertions at one place", "a\nb\n", "a\nm\nb\n", "a\nt\nb\n", "a\n<<<m\n|||===t\n>>>b\n", 1},
        {"edit at the start", "a\nb\nc\n", "A\nb\nc\n", "a\nb\nC\n", "A\nb\nC\n", 0},
        {"insertions at both ends", "a\nb\n", "x\na\nb\n", "a\nb\ny\n", "x\na\nb\ny\n", 0},
        {"deleted on one side, edited on the other", "a\nb\nc\n", "a\nc\n", "a\nB\nc\n", "a\n<<<|||b\n===B\n>>>c\n", 1},
        {"empty base, equal versions", "", "x\ny\n", "x\ny\n", "x\ny\n", 0},
        {"empty base, differing versions", "", "x\n", "y\n", "<<<x\n|||===y\n>>>", 1},
        {"appending changes an unterminated last line", "a\nb", "a\nb\nc\n", "a\nB", "a\n<<<b\nc\n|||b===B>>>", 1},
        {"line ending conversion", "a\nb\nc\n", "a\r\nb\r\nc\r\n", "a\nB\nc\n",
         "<<<a\r\nb\r\nc\r\n|||a\nb\nc\n===a\nB\nc\n>>>", 1},
        {"composed and decomposed accents differ", "caf\xC3\xA9\n", "cafe\xCC\x81\n", "caf\xC3\xA9\n", "cafe\xCC\x81\n",
         0},
        {"accents apart, touching edits", "caf\xC3\xA9\n", "cafe\xCC\x81\n", "caf\xC3\xA9\nx\n",
         "<<<cafe\xCC\x81\n|||caf\xC3\xA9\n===caf\xC3\xA9\nx\n>>>", 1},
        {"same change twice, other edit apart", "1\n2\n3\n4\n5\n6\n", "1\nB\n3\n4\n5\nF\n", "1\nB\n3\n4\n5\n6\n",
         "1\nB\n3\n4\n5\nF\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextMerge::Result r = TextMerge::merge(c.base, c.mine, c.theirs);
        EXPECT_EQ(render(r), c.merged);
        EXPECT_EQ(r.conflictCount, c.conflicts);
        EXPECT_EQ(r.isClean, c.conflicts == 0);
        // A clean result renders without markers, so the same expected string also serves as the
        // merged text. One conflict is enough to leave no text at all.
        if (c.conflicts == 0) {
            EXPECT_EQ(r.text, std::optional<std::string>(c.merged));
        } else {
            EXPECT_EQ(r.text, std::nullopt);
        }
        // Chunks must be in their shortest form: no empty clean chunk, and no two clean chunks
        // side by side. For "all empty" this means no chunks at all.
        for (std::size_t i = 0; i < r.chunks.size(); ++i) {
            if (!r.chunks[i].isConflict()) {
                EXPECT_FALSE(r.chunks[i].cleanLines()->empty());
            }
            if (i > 0) {
                EXPECT_FALSE(!r.chunks[i].isConflict() && !r.chunks[i - 1].isConflict());
            }
        }
    }
}

TEST(TextMerge, ConflictDifferingOnlyInLineEndingsHasNoText) {
    // Lines are compared with their terminators, so "b\n" and "b\r\n" are two different changes to
    // the same base line.
    const TextMerge::Result r = TextMerge::merge("a\n", "b\n", "b\r\n");
    EXPECT_FALSE(r.isClean);
    EXPECT_EQ(r.text, std::nullopt);
    // Merging nothing counts as clean: the default Result equals one built from no chunks, and its
    // text is an empty string, not nullopt.
    EXPECT_EQ(TextMerge::Result(), TextMerge::Result(std::vector<TextMerge::Chunk>{}));
    EXPECT_EQ(TextMerge::Result().text, std::optional<std::string>(""));
}

TEST(TextMerge, Hunks) {
    const struct {
        std::vector<int> a, b;
        std::vector<TextMerge::Hunk> hunks;
    } cases[] = {
        {{}, {}, {}},
        {{1, 2}, {1, 2}, {}},
        {{}, {1}, {{{0, 0}, {0, 1}}}},
        {{1}, {}, {{{0, 1}, {0, 0}}}},
        {{1, 2, 3}, {1, 4, 3}, {{{1, 2}, {1, 2}}}},
        {{1, 2, 3, 4, 5}, {0, 1, 3, 4, 6}, {{{0, 0}, {0, 1}}, {{1, 2}, {2, 2}}, {{4, 5}, {4, 5}}}},
        {{1, 2, 1, 2}, {2, 1, 2, 1}, {{{0, 1}, {0, 0}}, {{4, 4}, {3, 4}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.a) + " -> " + ::testing::PrintToString(c.b));
        // Ranges are half-open, base first. For {1,2,1,2} to {2,1,2,1}, {0,1},{0,0} deletes the
        // leading 1 and {4,4},{3,4} appends the last element of b; the 2,1,2 between them is
        // matched.
        EXPECT_EQ(TextMerge::hunks(c.a, c.b), c.hunks);
    }
}

// Applying the hunks to A must give B, and unchanged lines must match, for
// random sequences of few distinct ids (many repeats stress the search).
TEST(TextMerge, HunksTransformBaseIntoOther) {
    // The fixed seed gives the same sequences on each run, so a failing round can be reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 0 to 29, so empty sequences can come up too.
        std::vector<int> a(rng() % 30), b(rng() % 30);
        for (int& v : a) v = static_cast<int>(rng() % 4);
        for (int& v : b) v = static_cast<int>(rng() % 4);
        const auto hunks = TextMerge::hunks(a, b);
        std::vector<int> rebuilt;
        std::size_t at = 0;
        std::size_t lastEnd = 0;
        for (std::size_t h = 0; h < hunks.size(); ++h) {
            const auto& hunk = hunks[h];
            if (h > 0) {
                // Strictly greater: hunks that touch would have to be reported as one. The first
                // hunk is exempt because it may start at 0.
                EXPECT_GT(hunk.base.lower, lastEnd);  // separated by an unchanged line
            }
            // Copy the unchanged run from a, then the replacement from b. Moving "at" to the end
            // of the base range drops the deleted elements, so a wrongly matched run shows up as a
            // difference from b.
            for (; at < hunk.base.lower; ++at) rebuilt.push_back(a[at]);
            rebuilt.insert(rebuilt.end(), b.begin() + static_cast<std::ptrdiff_t>(hunk.other.lower),
                           b.begin() + static_cast<std::ptrdiff_t>(hunk.other.upper));
            at = hunk.base.upper;
            lastEnd = hunk.base.upper;
        }
        // The tail after the last hunk is unchanged. With no hunks this copies all of a, so the
        // check below then demands that a equals b.
        for (; at < a.size(); ++at) rebuilt.push_back(a[at]);
        ASSERT_EQ(rebuilt, b) << ::testing::PrintToString(a) << " -> " << ::testing::PrintToString(b);
    }
}

}  // namespace
}  // namespace tolvan

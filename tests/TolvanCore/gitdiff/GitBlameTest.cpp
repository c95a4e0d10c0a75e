/*
 * Tests blame records, in which each run covers a stretch of consecutive lines from one commit:
 * their JSON form, the map from line number to run index, and the check for lines not yet
 * committed.
 */
#include "TolvanCore/gitdiff/GitBlame.h"

#include <gtest/gtest.h>

#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

// The short hash is the first eight characters; an empty hash is allowed, since taking a piece
// from position 0 of an empty string is valid.
GitBlameRun run(std::int64_t start, std::int64_t count, std::string hash = "1a2b3c4d") {
    return {hash, hash.substr(0, 8), "Ada", "2025-03-01T09:30:00Z", "fix", start, count};
}

TEST(GitBlame, WireText) {
    test::expectWireText(GitBlame{"INDEX", "a.txt", {run(1, 2)}, true},
                         R"({"path":"a.txt","ref":"INDEX","runs":[{"author":"Ada","count":2,)"
                         R"("date":"2025-03-01T09:30:00Z","hash":"1a2b3c4d","shortHash":"1a2b3c4d","start":1,)"
                         R"("summary":"fix"}],"truncated":true})");
    test::expectRoundTrips<GitBlame>({{"main", "b", {}, false}, {"HEAD", "c", {run(1, 1), run(2, 0, "")}, false}});
    test::expectRefused<GitBlame>({R"({"path":"a","ref":"main","runs":[]})",
                                   R"({"path":"a","ref":"main","runs":[{"hash":"h"}],"truncated":false})"});
}

TEST(GitBlame, MapsLinesToRuns) {
    using Map = std::map<std::int64_t, std::size_t>;
    EXPECT_EQ((GitBlame{"r", "p", {run(1, 2), run(3, 1)}, false}.runByLine()), (Map{{1, 0}, {2, 0}, {3, 1}}));
    EXPECT_EQ((GitBlame{"r", "p", {run(1, 3), run(2, 1)}, false}.runByLine()), (Map{{1, 0}, {2, 1}, {3, 0}}));
    // Runs with a zero or negative count cover no line and add no entry.
    EXPECT_EQ((GitBlame{"r", "p", {run(1, 0), run(5, -2)}, false}.runByLine()), Map{});
}

// An empty hash passes because it has no character other than zero. One "1" at the end or a space
// in the middle is enough to fail.
TEST(GitBlameRun, UncommittedMeansAllZeros) {
    EXPECT_TRUE(run(1, 1, std::string(40, '0')).isUncommitted());
    EXPECT_TRUE(run(1, 1, "").isUncommitted());
    EXPECT_FALSE(run(1, 1, std::string(39, '0') + "1").isUncommitted());
    EXPECT_FALSE(run(1, 1, "0000 000").isUncommitted());
}

}  // namespace
}  // namespace tolvan

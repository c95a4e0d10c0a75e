/*
 * Checks how the porcelain output of git blame becomes runs, each a stretch of neighbouring lines
 * from one commit. Two captured outputs show parse on real data, with and without uncommitted
 * lines, and small outputs built by a helper cover grouping, the line limit and malformed headers.
 * formatTime, which gives a run its date, is checked on its own at the end.
 */
#include "TolvanCore/gitparsers/GitBlameParser.h"

#include <gtest/gtest.h>

#include "tests/support/GitFixtures.h"

namespace tolvan {
namespace {

// Full ids of the commits in the captured outputs. They are compared whole, so capturing the
// fixtures again from a rebuilt repository means changing these as well.
const std::string kAdd = "ce6512186bcc16b6c9270baf412ea7514837d0a8";
const std::string kSide = "7308c706092aea091eda1e1e97a73aa00ff31289";
const std::string kMain = "f16027a5efa96170f82d703de57f21126a3aa3ae";
const std::string kLonger = "7b8c7095046601a36e1f5755b84309df01940451";

// A run reduced to its commit and its line range, so that the tables needn't repeat author, date
// and summary. Lines are counted from 1.
struct Span {
    std::string hash;
    std::int64_t start;
    std::int64_t count;
    bool operator==(const Span&) const = default;
};

std::vector<Span> runsOf(const GitBlame& blame) {
    std::vector<Span> out;
    for (const GitBlameRun& r : blame.runs) out.push_back({r.hash, r.start, r.count});
    return out;
}

TEST(GitBlameParser, ReadsARealBlameAtARef) {
    // Captured with "git blame --porcelain --no-textconv HEAD~2 -- letters.txt".
    const GitBlame blame =
        GitBlameParser::parse(testing::gitFixture("blame-at-ref.txt"), "HEAD~2", "letters.txt", 20000);
    EXPECT_EQ(blame.ref, "HEAD~2");
    EXPECT_EQ(blame.path, "letters.txt");
    EXPECT_FALSE(blame.truncated);
    EXPECT_EQ(runsOf(blame), (std::vector<Span>{{kAdd, 1, 2}, {kSide, 3, 1}, {kAdd, 4, 4}, {kMain, 8, 1}}));
    EXPECT_EQ(blame.runs[0],
              (GitBlameRun{kAdd, "ce651218", "Ada Lovelace", "2024-05-01T09:07:00Z", "Add letters and notes", 1, 2}));
    // A commit met again takes what its first key lines said.
    EXPECT_EQ(blame.runs[2].summary, "Add letters and notes");
    EXPECT_EQ(blame.runs[2].date, "2024-05-01T09:07:00Z");
    EXPECT_EQ(blame.runs[3].summary, "Main: \xC3\xA4ndert ein Zeichen");
}

TEST(GitBlameParser, ReadsUncommittedLinesOfTheWorkingTree) {
    const GitBlame blame =
        GitBlameParser::parse(testing::gitFixture("blame-worktree.txt"), "WORKTREE", "letters.txt", 20000);
    EXPECT_EQ(runsOf(blame), (std::vector<Span>{{kAdd, 1, 2},
                                                {kLonger, 3, 1},
                                                {kAdd, 4, 4},
                                                {kMain, 8, 1},
                                                {kLonger, 9, 11},
                                                {std::string(40, '0'), 20, 1}}));
    // Git gives lines that aren't committed yet an id of forty zeros.
    EXPECT_TRUE(blame.runs.back().isUncommitted());
    EXPECT_EQ(blame.runs.back().author, "Not Committed Yet");

    // The limit counts file lines, not runs. The first four runs take 2 + 1 + 4 + 1 = 8 lines,
    // which leaves two of the eleven in the fifth.
    const GitBlame cut =
        GitBlameParser::parse(testing::gitFixture("blame-worktree.txt"), "WORKTREE", "letters.txt", 10);
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(runsOf(cut),
              (std::vector<Span>{{kAdd, 1, 2}, {kLonger, 3, 1}, {kAdd, 4, 4}, {kMain, 8, 1}, {kLonger, 9, 2}}));
}

// Porcelain lines for one file line: the header, the key lines when given,
// then the line itself behind a tab.
std::string line(const std::string& hash, int own, int final, const std::string& keys = "") {
    return hash + " " + std::to_string(own) + " " + std::to_string(final) + "\n" + keys + "\tx\n";
}

TEST(GitBlameParser, GroupsLinesIntoRuns) {
    const std::string a(40, 'a');
    const std::string b(40, 'b');
    const std::string sha256(64, 'c');
    const std::string aKeys = "author A\nauthor-time 1714554000\nsummary first\n";
    const struct {
        const char* name;
        std::string output;
        std::int64_t limit;
        std::vector<Span> runs;
        bool truncated;
    } cases[] = {
        {"empty", "", 10, {}, false},
        {"one commit in several groups", line(a, 1, 1, aKeys) + line(a, 2, 2) + line(a, 5, 3), 10, {{a, 1, 3}}, false},
        {"interleaved commits",
         line(a, 1, 1, aKeys) + line(a, 2, 2) + line(b, 1, 3, "author B\n") + line(a, 3, 4),
         10,
         {{a, 1, 2}, {b, 3, 1}, {a, 4, 1}},
         false},
        {"two of three lines", line(a, 1, 1) + line(a, 2, 2) + line(a, 3, 3), 2, {{a, 1, 2}}, true},
        {"three of three lines", line(a, 1, 1) + line(a, 2, 2) + line(a, 3, 3), 3, {{a, 1, 3}}, false},
        {"a short hash is no header", line(std::string(39, 'a'), 1, 1) + line(a, 2, 2), 10, {{a, 2, 1}}, false},
        {"a hash with a letter beyond f", line(std::string(39, 'a') + "g", 1, 1), 10, {}, false},
        {"a final number that is no number", a + " 1 x\n\tx\n", 10, {}, false},
        {"a SHA-256 hash", line(sha256, 1, 1), 10, {{sha256, 1, 1}}, false},
        {"a line without a header", "\tstray\n" + line(a, 1, 7), 10, {{a, 7, 1}}, false},
    };
    // Lines that a commit holds at 1, 2 and 5 still form one run when they end up at 1, 2 and 3. A
    // line under a malformed header is dropped and reading goes on. Reaching the limit isn't
    // truncation by itself: three lines with a limit of 3 are complete, with a limit of 2 they are
    // not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GitBlame blame = GitBlameParser::parse(c.output, "HEAD", "f", c.limit);
        EXPECT_EQ(runsOf(blame), c.runs);
        EXPECT_EQ(blame.truncated, c.truncated);
    }

    // Missing or unusable key lines don't cost the run: it is kept with empty texts, and the short
    // hash is eight characters for a 64-digit id too.
    const GitBlame odd = GitBlameParser::parse(line(sha256, 1, 1, "author-time soon\nsummary\n"), "HEAD", "f", 10);
    ASSERT_EQ(odd.runs.size(), 1u);
    EXPECT_EQ(odd.runs[0].shortHash, std::string(8, 'c'));
    EXPECT_EQ(odd.runs[0].date, "1970-01-01T00:00:00Z");  // a time that is no number
    EXPECT_EQ(odd.runs[0].summary, "");
    EXPECT_EQ(odd.runs[0].author, "");
}

// Fractions of a second are dropped and times before 1970 work. A value such as 1e300 fits no
// integer type, so it falls back to the epoch instead of being converted.
TEST(GitBlameParser, FormatsAuthorTimes) {
    EXPECT_EQ(GitBlameParser::formatTime(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(GitBlameParser::formatTime(1714555800), "2024-05-01T09:30:00Z");
    EXPECT_EQ(GitBlameParser::formatTime(1714555800.9), "2024-05-01T09:30:00Z");
    EXPECT_EQ(GitBlameParser::formatTime(-1), "1969-12-31T23:59:59Z");
    EXPECT_EQ(GitBlameParser::formatTime(1e300), "1970-01-01T00:00:00Z");
}

}  // namespace
}  // namespace tolvan

/*
 * Checks how a commit history is laid out as a graph of lanes, where each open lane waits for the
 * hash of a parent yet to come. Commits arrive with children normally above parents; each gets a
 * row with a column, a color and the line pieces drawn in it. Hand-made histories pin exact rows,
 * and further tests compare whole graphs built from pairs, from log commits, and page by page.
 * Paging depends on the open lanes and the next color being carried from one call to the next.
 */
#include "TolvanCore/gitparsers/CommitGraph.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using GraphKind = CommitGraph::Line::Kind;
using Line = CommitGraph::Line;
using Pairs = std::vector<std::pair<std::string, std::vector<std::string>>>;

// `Pass` lines belong to lanes that go by a row, `Into` lines end at its commit, and `Out` lines
// leave it towards a parent. `from` is the column at the top of the piece and `to` the one at the
// bottom.
Line pass(int from, int to, int color) { return {GraphKind::Pass, from, to, color}; }
Line into(int from, int to, int color) { return {GraphKind::Into, from, to, color}; }
Line out(int from, int to, int color) { return {GraphKind::Out, from, to, color}; }

struct ExpectedRow {
    std::string hash;
    int column;
    int color;
    int width;
    std::vector<Line> lines;
};

// The state after the last row is expected along with the rows, because later commits are laid out
// from it.
struct Expected {
    std::vector<ExpectedRow> rows;
    std::vector<std::string> openLanes;  // what the lanes left open wait for
    // Grows by one for each lane begun, and colors are not reused when a lane ends.
    int nextColor;
    int maxWidth;
};

void expectGraph(const CommitGraph& graph, const Expected& e) {
    // This has to stop the function on a mismatch, since the loop below indexes the graph's rows
    // by the expected count.
    ASSERT_EQ(graph.rows.size(), e.rows.size());
    for (std::size_t i = 0; i < e.rows.size(); ++i) {
        SCOPED_TRACE(e.rows[i].hash);
        const CommitGraph::Row& row = graph.rows[i];
        EXPECT_EQ(row.hash, e.rows[i].hash);
        EXPECT_EQ(row.column, e.rows[i].column);
        EXPECT_EQ(row.color, e.rows[i].color);
        EXPECT_EQ(row.width, e.rows[i].width);
        EXPECT_EQ(row.lines, e.rows[i].lines);
        // Together with the size check at the end, this shows that the index holds each row's hash
        // and no others.
        EXPECT_EQ(graph.index.at(row.hash), static_cast<std::int64_t>(i));
    }
    std::vector<std::string> open;
    // Lanes are collected from left to right, so their order is checked as well as what they wait
    // for.
    for (const auto& lane : graph.lanes) open.push_back(lane.waiting);
    EXPECT_EQ(open, e.openLanes);
    EXPECT_EQ(graph.nextColor, e.nextColor);
    EXPECT_EQ(graph.maxWidth, e.maxWidth);
    EXPECT_EQ(graph.index.size(), e.rows.size());
}

// A commit takes the leftmost lane waiting for it, and other lanes waiting for it end there. Its
// first parent stays in that lane even if another lane waits for the same hash; further parents
// join a waiting lane or open a new one. When R ends in lane 1 of three, lane 2 moves over as
// pass(2, 1, 2), keeping color 2, and the row is still 3 wide. A parent already laid out gets no
// line, so no lane waits for a hash that has gone by.
TEST(CommitGraph, LaysOutSmallHistories) {
    const struct {
        const char* name;
        Pairs commits;
        Expected expected;
    } cases[] = {
        {"empty", {}, {{}, {}, 0, 0}},
        {"a chain",
         {{"A", {"B"}}, {"B", {"C"}}, {"C", {}}},
         {{{"A", 0, 0, 1, {out(0, 0, 0)}},
           {"B", 0, 0, 1, {into(0, 0, 0), out(0, 0, 0)}},
           {"C", 0, 0, 1, {into(0, 0, 0)}}},
          {},
          1,
          1}},
        {"a chain whose root's parent is not loaded",
         {{"A", {"B"}}, {"B", {"C"}}, {"C", {"D"}}},
         {{{"A", 0, 0, 1, {out(0, 0, 0)}},
           {"B", 0, 0, 1, {into(0, 0, 0), out(0, 0, 0)}},
           {"C", 0, 0, 1, {into(0, 0, 0), out(0, 0, 0)}}},
          {"D"},
          1,
          1}},
        {"a merge at the top", {{"M", {"X", "Y"}}}, {{{"M", 0, 0, 2, {out(0, 0, 0), out(0, 1, 1)}}}, {"X", "Y"}, 2, 2}},
        {"two tips on one parent",
         {{"A", {"C"}}, {"B", {"C"}}, {"C", {}}},
         {{{"A", 0, 0, 1, {out(0, 0, 0)}},
           {"B", 1, 1, 2, {pass(0, 0, 0), out(1, 1, 1)}},
           {"C", 0, 0, 2, {into(0, 0, 0), into(1, 0, 1)}}},
          {},
          2,
          2}},
        {"a lane ending in the middle closes up",
         {{"A", {"X"}}, {"B", {"R"}}, {"C", {"Y"}}, {"R", {}}},
         {{{"A", 0, 0, 1, {out(0, 0, 0)}},
           {"B", 1, 1, 2, {pass(0, 0, 0), out(1, 1, 1)}},
           {"C", 2, 2, 3, {pass(0, 0, 0), pass(1, 1, 1), out(2, 2, 2)}},
           {"R", 1, 1, 3, {pass(0, 0, 0), into(1, 1, 1), pass(2, 1, 2)}}},
          {"X", "Y"},
          3,
          3}},
        {"a merge's second parent joins the lane that waits for it",
         {{"T", {"P"}}, {"M", {"Q", "P"}}, {"Q", {"P"}}, {"P", {}}},
         {{{"T", 0, 0, 1, {out(0, 0, 0)}},
           {"M", 1, 1, 2, {pass(0, 0, 0), out(1, 1, 1), out(1, 0, 0)}},
           {"Q", 1, 1, 2, {pass(0, 0, 0), into(1, 1, 1), out(1, 1, 1)}},
           {"P", 0, 0, 2, {into(0, 0, 0), into(1, 0, 1)}}},
          {},
          2,
          2}},
        {"the first parent never joins a waiting lane",
         {{"A", {"P"}}, {"B", {"Q"}}, {"Q", {"P"}}, {"P", {}}},
         {{{"A", 0, 0, 1, {out(0, 0, 0)}},
           {"B", 1, 1, 2, {pass(0, 0, 0), out(1, 1, 1)}},
           {"Q", 1, 1, 2, {pass(0, 0, 0), into(1, 1, 1), out(1, 1, 1)}},
           {"P", 0, 0, 2, {into(0, 0, 0), into(1, 0, 1)}}},
          {},
          2,
          2}},
        {"an octopus merge opens a lane per new parent",
         {{"O", {"A", "B", "C"}}},
         {{{"O", 0, 0, 3, {out(0, 0, 0), out(0, 1, 1), out(0, 2, 2)}}}, {"A", "B", "C"}, 3, 3}},
        {"a hash met twice keeps its first row",
         {{"A", {"B"}}, {"A", {"Z"}}, {"B", {}}},
         {{{"A", 0, 0, 1, {out(0, 0, 0)}}, {"B", 0, 0, 1, {into(0, 0, 0)}}}, {}, 1, 1}},
        {"a parent laid out above its child gets no line",
         {{"P", {}}, {"C", {"P"}}},
         {{{"P", 0, 0, 1, {}}, {"C", 0, 1, 1, {}}}, {}, 2, 1}},
        {"a merge parent repeated is one lane",
         {{"M", {"X", "Y", "Y"}}},
         {{{"M", 0, 0, 2, {out(0, 0, 0), out(0, 1, 1), out(0, 1, 1)}}}, {"X", "Y"}, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectGraph(CommitGraph(c.commits), c.expected);
    }
}

// Absent parents must behave as an empty list, so "B" closes its lane in both graphs. The unequal
// case leaves out B's row, which shows that the comparison notices an unfinished graph.
TEST(CommitGraph, BuildsFromLogCommitsAndComparesWhole) {
    const std::vector<GitCommit> log = {
        {"A", "A", "x", "x", "d", "s", std::vector<std::string>{"B"}},
        {"B", "B", "x", "x", "d", "s", std::nullopt},  // no parents read: a root
    };
    const CommitGraph fromLog(log);
    const Pairs pairs = {{"A", {"B"}}, {"B", {}}};
    EXPECT_EQ(fromLog, CommitGraph(pairs));
    EXPECT_NE(fromLog, CommitGraph(Pairs{{"A", {"B"}}}));
    EXPECT_EQ(CommitGraph(), CommitGraph(Pairs{}));
}

// Small pages cut the history while several lanes are open, for example right after the merge M,
// when lanes wait for A, B and C. The result must not depend on where the cut falls.
TEST(CommitGraph, AppendingPageByPageLaysOutAsOneBuild) {
    auto commit = [](std::string hash, std::vector<std::string> parents) {
        return GitCommit{hash, hash, "x", "x", "d", "s", std::move(parents)};
    };
    // Two branches merged, one that ends, a three-parent merge and a root.
    const std::vector<GitCommit> log = {
        commit("M", {"A", "B", "C"}), commit("A", {"D"}), commit("B", {"D"}), commit("C", {"E"}),
        commit("D", {"E"}),           commit("E", {"F"}), commit("X", {"F"}), commit("F", {}),
    };
    const CommitGraph whole(log);
    // Page sizes run from one commit at a time up to the whole log in a single call.
    for (std::size_t page = 1; page <= log.size(); ++page) {
        SCOPED_TRACE(page);
        CommitGraph paged;
        // The last page may be short: 8 commits in pages of 3 come as 3, 3 and 2. The smaller of
        // the two lengths is taken because a subspan must not reach past the end.
        for (std::size_t at = 0; at < log.size(); at += page)
            paged.append(std::span(log).subspan(at, std::min(page, log.size() - at)));
        // The comparison includes lanes, colors and widths, so a page that restarted any of them
        // would differ from the single build.
        EXPECT_EQ(paged, whole);
    }
}

}  // namespace
}  // namespace tolvan

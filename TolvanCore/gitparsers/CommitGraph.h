#pragma once
// Lays a list of commits, newest first, out in vertical lanes so a log view
// can draw beside each commit the line of its branch and the lines to its
// parents. Every placement decision is made here (column, which lane goes on,
// when lanes end and close up, colours); a view only draws the rows. Built
// once in one pass, then only read. Plain value; any thread.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "TolvanCore/git/log/GitCommit.h"

namespace tolvan {

struct CommitGraph {
    struct Line {
        // `Pass` runs through the row from `from` at the top edge to `to` at
        // the bottom edge; `Into` ends in the node (`to` is its column);
        // `Out` leaves the node (`from`) towards a parent, reaching `to` at
        // the bottom edge.
        enum class Kind : std::uint8_t { Pass, Into, Out };

        Kind kind = Kind::Pass;
        std::int32_t from = 0;
        std::int32_t to = 0;
        std::int32_t color = 0;

        bool operator==(const Line&) const = default;
    };

    struct Row {
        std::string hash;
        std::int32_t column = 0;
        std::int32_t color = 0;
        std::int32_t width = 0;
        // Per old lane in lane order (pass or into), then the out line to the
        // first parent, then those to the other parents in parent order.
        std::vector<Line> lines;

        bool operator==(const Row&) const = default;
    };

    // An open lane: the commit it runs towards and its colour.
    struct Lane {
        std::string waiting;
        std::int32_t color = 0;

        bool operator==(const Lane&) const = default;
    };

    // Looks hashes up by view, so a lookup makes no copy of the text.
    struct HashText {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using Index = std::unordered_map<std::string, std::int64_t, HashText, std::equal_to<>>;

    std::vector<Row> rows;
    Index index;  // hash -> position in rows
    std::int32_t maxWidth = 0;
    std::vector<Lane> lanes;  // open below the last row, left to right
    std::int32_t nextColor = 0;

    CommitGraph() = default;
    // (hash, parents) pairs, newest first; a hash met again is skipped.
    explicit CommitGraph(std::span<const std::pair<std::string, std::vector<std::string>>> commits);
    // The commits of an unfiltered log, in its order (no parents: a root).
    explicit CommitGraph(std::span<const GitCommit> commits);

    // Lays out the commits that come next in the same log (a later page),
    // going on from the open lanes; rows and index grow.
    void append(std::span<const GitCommit> commits);

    bool operator==(const CommitGraph&) const = default;

private:
    // Buffers one build reuses from commit to commit.
    struct Scratch {
        std::vector<const std::string*> kept;
        std::vector<Lane> next;
    };
    void add(std::string_view hash, std::span<const std::string> parents, Scratch& scratch);
};

}  // namespace tolvan

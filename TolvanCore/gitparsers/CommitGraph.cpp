/*
 * Lays commits out row by row from the lanes the row above left open. A commit takes the leftmost
 * lane waiting for its hash, or a new one at the right, hands it to its first parent, and joins or
 * opens lanes for the other parents. Lanes, next colour and hash index stay in the object between
 * calls, so a later page goes on where the last one stopped. Children must come before their
 * parents for the lines to connect.
 */
#include "TolvanCore/gitparsers/CommitGraph.h"

#include <algorithm>

namespace tolvan {

CommitGraph::CommitGraph(std::span<const std::pair<std::string, std::vector<std::string>>> commits) {
    rows.reserve(commits.size());
    index.reserve(commits.size());
    Scratch scratch;
    for (const auto& [hash, parents] : commits) add(hash, parents, scratch);
}

CommitGraph::CommitGraph(std::span<const GitCommit> commits) { append(commits); }

void CommitGraph::append(std::span<const GitCommit> commits) {
    rows.reserve(rows.size() + commits.size());
    index.reserve(index.size() + commits.size());
    Scratch scratch;
    for (const GitCommit& commit : commits) {
        if (commit.parents) add(commit.hash, *commit.parents, scratch);
        else add(commit.hash, {}, scratch);
    }
}

void CommitGraph::add(std::string_view hash, std::span<const std::string> parents, Scratch& scratch) {
    if (index.contains(hash)) return;

    const auto n = static_cast<std::int32_t>(lanes.size());
    std::int32_t column = n;
    for (std::int32_t j = 0; j < n; ++j) {
        if (lanes[static_cast<std::size_t>(j)].waiting == hash) {
            column = j;
            break;
        }
    }
    // When no lane waits, column stays n and the commit starts a line of its own; only then is a
    // new colour used up.
    const std::int32_t color = column < n ? lanes[static_cast<std::size_t>(column)].color : nextColor++;

    // Parents laid out already (out-of-order input) get no lane and no line.
    std::vector<const std::string*>& kept = scratch.kept;
    // The pointers refer to strings in `parents`, so they hold only for this call.
    kept.clear();
    for (const std::string& parent : parents)
        if (!index.contains(parent)) kept.push_back(&parent);

    Row row;
    row.hash.assign(hash);
    row.column = column;
    row.color = color;
    row.lines.reserve(lanes.size() + kept.size());
    std::vector<Lane>& next = scratch.next;
    next.clear();
    std::int32_t firstParentLane = -1;

    for (std::int32_t j = 0; j < n; ++j) {
        Lane& lane = lanes[static_cast<std::size_t>(j)];
        if (j == column) {
            row.lines.push_back({Line::Kind::Into, column, column, lane.color});
            if (!kept.empty()) {
                // The first parent goes on in this lane; its text takes the
                // place of the commit's own.
                firstParentLane = static_cast<std::int32_t>(next.size());
                lane.waiting.assign(*kept.front());
                lane.color = color;
                next.push_back(std::move(lane));
            }
        } else if (lane.waiting == hash) {
            // A second lane waiting for this commit ends in its node.
            row.lines.push_back({Line::Kind::Into, j, column, lane.color});
        } else {
            // The size of `next` is the lane's column below this row, so lanes slide left when one
            // before them ends: if lane 1 of three ends here, lane 2 is drawn from 2 to 1.
            row.lines.push_back({Line::Kind::Pass, j, static_cast<std::int32_t>(next.size()), lane.color});
            next.push_back(std::move(lane));
        }
    }
    if (column == n && !kept.empty()) {
        firstParentLane = static_cast<std::int32_t>(next.size());
        next.push_back({*kept.front(), color});
    }
    if (firstParentLane >= 0) row.lines.push_back({Line::Kind::Out, column, firstParentLane, color});

    for (std::size_t i = 1; i < kept.size(); ++i) {
        const std::string& parent = *kept[i];
        const auto existing =
            std::find_if(next.begin(), next.end(), [&](const Lane& l) { return l.waiting == parent; });
        // A lane already runs to this parent, so the line joins it in that lane's colour and no
        // second lane opens.
        if (existing != next.end()) {
            row.lines.push_back(
                {Line::Kind::Out, column, static_cast<std::int32_t>(existing - next.begin()), existing->color});
            continue;
        }
        const std::int32_t laneColor = nextColor++;
        row.lines.push_back({Line::Kind::Out, column, static_cast<std::int32_t>(next.size()), laneColor});
        next.push_back({parent, laneColor});
    }

    // Covers the lanes above, the lanes below and the node itself: a lone commit without parents
    // has no lanes on either side, yet column + 1 gives width 1.
    row.width = std::max({n, static_cast<std::int32_t>(next.size()), column + 1});
    maxWidth = std::max(maxWidth, row.width);
    // Must come before the push: it copies the hash before the row is moved away, and the current
    // size is the position the row will get.
    index.emplace(row.hash, static_cast<std::int64_t>(rows.size()));
    rows.push_back(std::move(row));
    // The old lanes' buffer becomes the next commit's scratch.
    std::swap(lanes, next);
}

}  // namespace tolvan

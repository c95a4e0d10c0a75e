#pragma once
// The rows a data grid has fetched, in chunks of consecutive rows (one chunk
// per fetched page). Chunks far from what is on screen drop their rows but
// keep their place and count, so memory stays bounded however far the user
// scrolls, and the grid fetches them again when the user comes near. A plain
// value owned by one grid; no locking.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tolvan {

struct GridRows {
    using Row = std::vector<std::optional<std::string>>;  // none is SQL NULL

    // Rows start (inclusive) up to end (exclusive).
    struct Range {
        std::int64_t start = 0;
        std::int64_t end = 0;
        bool operator==(const Range&) const = default;
    };

    struct Chunk {
        std::int64_t start = 0;
        std::int64_t count = 0;
        std::optional<std::vector<Row>> rows;  // exactly `count` rows; none when evicted

        Range span() const { return {start, start + count}; }
        bool operator==(const Chunk&) const = default;
    };

    // What the grid does before drawing: whether to trim, and which evicted ranges to fetch again.
    struct Plan {
        bool trim = false;
        std::vector<Range> fetch;
        bool operator==(const Plan&) const = default;
    };

    static constexpr std::int64_t pageSize = 500;      // rows per fetched page, the usual chunk size
    static constexpr std::int64_t retryDelay = 5;      // seconds before a failed page is fetched again
    static constexpr std::int64_t maxRetries = 2;      // a page retried more often is given up
    static constexpr std::int64_t trimMargin = 2500;   // rows kept on each side of the visible range
    static constexpr std::int64_t fetchMargin = 1000;  // rows fetched again on each side of it

    std::vector<Chunk> chunks;  // ascending, consecutive from 0
    std::int64_t count = 0;     // rows of the grid, loaded or not

    GridRows() = default;
    // One chunk at 0 holding all the rows; no chunk for an empty list.
    explicit GridRows(std::vector<Row> rows);

    // A new loaded chunk at the end; an empty list changes nothing.
    void append(std::vector<Row> rows);
    // Places for `rows` more rows at the end, not read yet: evicted chunks
    // of pageSize rows (the last one shorter), which the grid fetches like
    // any dropped page once they come near the view.
    void appendUnread(std::int64_t rows);
    bool isEmpty() const { return count == 0; }
    std::int64_t loadedCount() const;

    // Null when the number is outside the rows or its chunk is evicted.
    const Row* row(std::int64_t number) const;
    const Row* first() const { return row(0); }
    bool isLoaded(std::int64_t number) const { return row(number) != nullptr; }
    // The rows in the given order, each from its chunk or else from the extra
    // page stored under its chunk's start; rows found in neither are skipped.
    std::vector<Row> rows(const std::vector<std::int64_t>& numbers,
                          const std::map<std::int64_t, std::vector<Row>>& extra = {}) const;
    // False, changing nothing, when the row is not loaded.
    bool replace(std::int64_t number, Row row);
    // Loads the evicted chunk that starts exactly there, cut or padded with
    // empty rows to its count; false, changing nothing, otherwise.
    bool fill(std::int64_t start, std::vector<Row> rows);

    // The evicted chunks holding any of the numbers, each once, ascending.
    std::vector<Range> missingRanges(const std::set<std::int64_t>& numbers) const;
    std::vector<Range> missingRanges(const std::vector<std::int64_t>& numbers) const;
    // The evicted chunks that meet the visible range widened by the margin.
    std::vector<Range> missingRanges(std::int64_t first, std::int64_t pastLast, std::int64_t margin) const;
    bool needsTrim(std::int64_t first, std::int64_t pastLast, std::int64_t margin,
                   const std::set<std::int64_t>& keeping) const;
    // Evicts the loaded chunks away from the widened visible range that hold
    // no kept row, and answers their ranges in chunk order.
    std::vector<Range> trim(std::int64_t first, std::int64_t pastLast, std::int64_t margin,
                            const std::set<std::int64_t>& keeping);
    // (needsTrim with trimMargin, missingRanges with fetchMargin); nothing when not paged.
    Plan plan(std::int64_t first, std::int64_t pastLast, bool paged, const std::set<std::int64_t>& keeping) const;

    // The chunk of a row number inside 0 up to count (binary search).
    std::size_t chunkIndex(std::int64_t number) const;
    // Chunk indexes [from, to) of a row range; empty when either end lies outside the rows.
    std::pair<std::size_t, std::size_t> chunkSpan(std::int64_t first, std::int64_t pastLast) const;

    bool operator==(const GridRows&) const = default;

private:
    bool contains(std::int64_t number) const { return number >= 0 && number < count; }
    bool evicts(const Chunk& chunk, std::int64_t first, std::int64_t pastLast, std::int64_t margin,
                const std::set<std::int64_t>& keeping) const;
};

}  // namespace tolvan

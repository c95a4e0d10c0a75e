/*
 * Holds a grid's rows as consecutive chunks whose rows may be loaded or dropped. Lookups find a
 * chunk by binary search, which relies on the chunks running from 0 without gaps and on count
 * being the sum of their counts. append and appendUnread extend both together, while trim and fill
 * only change whether a chunk holds its rows, so row numbers stay stable. plan tells the grid
 * whether to call trim and which ranges to fetch, and fill takes each fetched page by its start.
 */
#include "TolvanCore/query/GridRows.h"

#include <algorithm>

namespace tolvan {

GridRows::GridRows(std::vector<Row> rows) { append(std::move(rows)); }

void GridRows::append(std::vector<Row> rows) {
    if (rows.empty()) return;
    // Taken before the rows are moved from, since the vector's size cannot be relied on
    // afterwards.
    const auto n = static_cast<std::int64_t>(rows.size());
    chunks.push_back(Chunk{count, n, std::move(rows)});
    count += n;
}

void GridRows::appendUnread(std::int64_t rows) {
    while (rows > 0) {
        // 1200 rows become chunks of 500, 500 and 200.
        const std::int64_t n = std::min(rows, pageSize);
        chunks.push_back(Chunk{count, n, std::nullopt});
        count += n;
        rows -= n;
    }
}

std::int64_t GridRows::loadedCount() const {
    std::int64_t n = 0;
    for (const Chunk& c : chunks)
        if (c.rows) n += c.count;
    return n;
}

// Finds the last chunk that starts at or before the number. Callers check contains first: with no
// chunks, size() - 1 would wrap to a huge index.
std::size_t GridRows::chunkIndex(std::int64_t number) const {
    std::size_t lo = 0;
    std::size_t hi = chunks.size() - 1;
    while (lo < hi) {
        // Rounds up so that the search ends: with lo 0 and hi 1, rounding down would give mid 0,
        // and lo = mid would repeat forever.
        const std::size_t mid = (lo + hi + 1) / 2;
        if (number < chunks[mid].start) hi = mid - 1;
        else lo = mid;
    }
    return lo;
}

std::pair<std::size_t, std::size_t> GridRows::chunkSpan(std::int64_t first, std::int64_t pastLast) const {
    if (!contains(first) || !contains(pastLast - 1) || pastLast <= first) return {0, 0};
    return {chunkIndex(first), chunkIndex(pastLast - 1) + 1};
}

const GridRows::Row* GridRows::row(std::int64_t number) const {
    if (!contains(number)) return nullptr;
    const Chunk& chunk = chunks[chunkIndex(number)];
    if (!chunk.rows) return nullptr;
    return &(*chunk.rows)[static_cast<std::size_t>(number - chunk.start)];
}

std::vector<GridRows::Row> GridRows::rows(const std::vector<std::int64_t>& numbers,
                                          const std::map<std::int64_t, std::vector<Row>>& extra) const {
    std::vector<Row> out;
    out.reserve(numbers.size());
    for (std::int64_t number : numbers) {
        if (!contains(number)) continue;
        const Chunk& chunk = chunks[chunkIndex(number)];
        const auto offset = static_cast<std::size_t>(number - chunk.start);
        if (chunk.rows) {
            // For row 730 in an evicted chunk starting at 500, the next branch takes offset 230 of
            // the page stored under 500. A page too short for that offset leaves the row out, so
            // the result can be shorter than the list of numbers.
            out.push_back((*chunk.rows)[offset]);
        } else if (const auto page = extra.find(chunk.start); page != extra.end() && offset < page->second.size()) {
            out.push_back(page->second[offset]);
        }
    }
    return out;
}

bool GridRows::replace(std::int64_t number, Row row) {
    if (!contains(number)) return false;
    Chunk& chunk = chunks[chunkIndex(number)];
    if (!chunk.rows) return false;
    (*chunk.rows)[static_cast<std::size_t>(number - chunk.start)] = std::move(row);
    return true;
}

bool GridRows::fill(std::int64_t start, std::vector<Row> rows) {
    if (!contains(start)) return false;
    Chunk& chunk = chunks[chunkIndex(start)];
    // A page that arrives a second time is refused, so it cannot overwrite rows that replace has
    // changed since.
    if (chunk.start != start || chunk.rows) return false;
    // Rows of a page always line up with the chunk's row numbers.
    rows.resize(static_cast<std::size_t>(chunk.count));
    chunk.rows = std::move(rows);
    return true;
}

std::vector<GridRows::Range> GridRows::missingRanges(const std::set<std::int64_t>& numbers) const {
    std::vector<Range> out;
    std::optional<std::size_t> last;
    // The set is ascending, so each chunk's numbers arrive together.
    for (std::int64_t number : numbers) {
        if (!contains(number)) continue;
        const std::size_t index = chunkIndex(number);
        // An empty optional equals no index, so the first chunk is not mistaken for a repeat.
        if (last == index) continue;
        last = index;
        if (!chunks[index].rows) out.push_back(chunks[index].span());
    }
    return out;
}

std::vector<GridRows::Range> GridRows::missingRanges(const std::vector<std::int64_t>& numbers) const {
    return missingRanges(std::set<std::int64_t>(numbers.begin(), numbers.end()));
}

std::vector<GridRows::Range> GridRows::missingRanges(std::int64_t first, std::int64_t pastLast,
                                                     std::int64_t margin) const {
    // Clamped because chunkSpan answers an empty span when either end lies outside the rows. Rows
    // 200 to 240 with a margin of 1000 would otherwise start at -800 and find nothing.
    const std::int64_t start = std::max<std::int64_t>(first - margin, 0);
    const std::int64_t end = std::min(pastLast + margin, count);
    std::vector<Range> out;
    // A reversed window (a reversed visible range, or one far past the rows) asks for nothing.
    if (end <= start) return out;
    const auto [from, to] = chunkSpan(start, end);
    for (std::size_t i = from; i < to; ++i)
        if (!chunks[i].rows) out.push_back(chunks[i].span());
    return out;
}

bool GridRows::evicts(const Chunk& chunk, std::int64_t first, std::int64_t pastLast, std::int64_t margin,
                      const std::set<std::int64_t>& keeping) const {
    if (!chunk.rows) return false;
    const std::int64_t windowStart = first - margin;
    const std::int64_t windowEnd = pastLast + margin;
    const Range span = chunk.span();
    // Both ranges exclude their end. With rows 4000 to 4040 visible and a margin of 2500 the
    // window starts at 1500, so a chunk covering 1000 to 1500 is not near. A reversed window is
    // near no chunk.
    const bool near = windowStart < windowEnd && chunk.count > 0 && span.start < windowEnd && windowStart < span.end;
    if (near) return false;
    // The smallest kept row at or after the chunk's start settles it: for chunk 500 to 1000 and
    // kept rows 100 and 1200 this finds 1200, past the end, so the chunk may go.
    const auto kept = keeping.lower_bound(span.start);
    return kept == keeping.end() || *kept >= span.end;
}

// Uses the same test as trim, so true means that trim with the same arguments would evict at least
// one chunk.
bool GridRows::needsTrim(std::int64_t first, std::int64_t pastLast, std::int64_t margin,
                         const std::set<std::int64_t>& keeping) const {
    return std::any_of(chunks.begin(), chunks.end(),
                       [&](const Chunk& c) { return evicts(c, first, pastLast, margin, keeping); });
}

std::vector<GridRows::Range> GridRows::trim(std::int64_t first, std::int64_t pastLast, std::int64_t margin,
                                            const std::set<std::int64_t>& keeping) {
    std::vector<Range> out;
    for (Chunk& chunk : chunks) {
        if (!evicts(chunk, first, pastLast, margin, keeping)) continue;
        // Only the rows go; start and count stay, so later chunks keep their numbers and fill can
        // restore this one.
        chunk.rows.reset();
        out.push_back(chunk.span());
    }
    return out;
}

GridRows::Plan GridRows::plan(std::int64_t first, std::int64_t pastLast, bool paged,
                              const std::set<std::int64_t>& keeping) const {
    if (!paged) return {};
    // The trim margin is wider than the fetch margin, so trimming never drops a chunk this window
    // asks for, and small scrolls do not drop and refetch the same page. The fetch list therefore
    // still holds after the trim.
    return {needsTrim(first, pastLast, trimMargin, keeping), missingRanges(first, pastLast, fetchMargin)};
}

}  // namespace tolvan

/*
 * Keeps a grid's columns, its paged rows and the set of clipped cells in step as pages are
 * appended, dropped, fetched back or overwritten. Clipped marks are keyed by absolute grid row and
 * follow the rows they belong to. A change in place ends with a new version stamp, while a page
 * that does not fit or a trim that drops nothing leaves the version alone. takeFrom differs: it
 * adopts the other grid's stamps, as the two are then equal.
 */
#include "TolvanUI/models/grid/GridData.h"

#include <algorithm>
#include <atomic>

namespace tolvan::ui {

namespace {

std::atomic<std::int64_t> gridDataStampCounter{0};

}  // namespace

std::int64_t GridData::nextStamp() {
    std::int64_t current = gridDataStampCounter.load();
    // A failed exchange loads the counter's present value into `current`, so the retry starts from
    // it: read 7, another thread makes it 8, the retry stores and returns 9. No two callers get
    // the same stamp, and the first is 1.
    while (!gridDataStampCounter.compare_exchange_weak(current, current + 1)) {}
    return current + 1;
}

GridData::GridData() {
    version = nextStamp();
    identity = nextStamp();
}

GridData::GridData(std::vector<QueryResult::Column> cols, std::vector<Row> initial, const std::vector<CellRef>& refs)
    : columns(std::move(cols)), rows(std::move(initial)) {
    for (const CellRef& ref : refs) clipped.insert({ref.row, ref.column});
    version = nextStamp();
    identity = nextStamp();
}

void GridData::appendPage(std::vector<Row> newRows, const std::vector<CellRef>& refs, std::int64_t base) {
    rows.append(std::move(newRows));
    // refs count rows from the start of the new page, the set from the start of the grid: with
    // base 1000, ref row 3 is stored as 1003.
    for (const CellRef& ref : refs) clipped.insert({base + ref.row, ref.column});
    version = nextStamp();
}

namespace {

// The fields of a GridData, so that one added there is not forgotten by takeFrom.
struct GridDataFields {
    std::vector<QueryResult::Column> columns;
    GridRows rows;
    GridData::ClippedSet clipped;
    std::int64_t version = 0;
    std::int64_t identity = 0;
    std::int64_t rowOffset = 0;
};
static_assert(sizeof(GridData) == sizeof(GridDataFields), "takeFrom must copy every field of GridData");

}  // namespace

void GridData::takeFrom(const GridData& other) {
    // Without this, moving out rows.chunks below would empty the very list being read.
    if (this == &other) return;
    columns = other.columns;
    clipped = other.clipped;
    version = other.version;
    identity = other.identity;
    rowOffset = other.rowOffset;
    rows.count = other.rows.count;
    std::vector<GridRows::Chunk> held = std::move(rows.chunks);
    rows.chunks.clear();
    rows.chunks.reserve(other.rows.chunks.size());
    std::size_t at = 0;  // both lists ascend by start
    for (const GridRows::Chunk& chunk : other.rows.chunks) {
        while (at < held.size() && held[at].start < chunk.start) ++at;
        GridRows::Chunk& next = rows.chunks.emplace_back();
        next.start = chunk.start;
        next.count = chunk.count;
        if (!chunk.rows) continue;
        GridRows::Chunk* mine = at < held.size() ? &held[at] : nullptr;
        // A held page is moved over only when start, count and row contents all match, since a
        // page fetched again may hold other values at the same place.
        if (mine && mine->start == chunk.start && mine->count == chunk.count && mine->rows &&
            *mine->rows == *chunk.rows)
            next.rows = std::move(mine->rows);
        else next.rows = chunk.rows;
    }
}

void GridData::appendUnread(std::int64_t more) {
    if (more <= 0) return;
    rows.appendUnread(more);
    version = nextStamp();
}

bool GridData::evictFarPages(std::int64_t lower, std::int64_t upper, const std::set<std::int64_t>& keep) {
    if (!rows.needsTrim(lower, upper, kDropMargin, keep)) return false;
    const std::vector<GridRows::Range> dropped = rows.trim(lower, upper, kDropMargin, keep);
    if (!clipped.empty()) {
        // `dropped` is in ascending chunk order, so a binary search finds the page of a key.
        std::erase_if(clipped, [&dropped](const CellKey& key) {
            // upper_bound finds the first range starting after the row, so the one before it is
            // the only candidate. With [0, 500) and [1000, 1500) dropped, row 1200 falls in the
            // second and loses its mark; row 700 is past the end of the first and keeps it.
            auto it = std::upper_bound(dropped.begin(), dropped.end(), key.row,
                                       [](std::int64_t row, const GridRows::Range& r) { return row < r.start; });
            return it != dropped.begin() && key.row < std::prev(it)->end;
        });
    }
    version = nextStamp();
    return true;
}

bool GridData::fillPage(std::int64_t start, std::vector<Row> pageRows, const std::vector<CellRef>& refs) {
    if (!rows.fill(start, std::move(pageRows))) return false;
    // Reached only when the page was taken, so a refused page leaves no marks. The rows are
    // already absolute here, unlike in appendPage.
    for (const CellRef& ref : refs) clipped.insert({ref.row, ref.column});
    version = nextStamp();
    return true;
}

std::int64_t GridData::applyWritten(const GridWritten& written) {
    for (const auto& [number, values] : written.updated) {
        if (!rows.replace(number, values)) continue;
        for (std::size_t c = 0; c < columns.size(); ++c) clipped.erase({number, static_cast<std::int64_t>(c)});
        version = nextStamp();
    }
    const std::int64_t base = rows.count;
    if (!written.inserted.empty()) appendPage(written.inserted, {}, base);
    return base;
}

const std::unordered_set<std::string_view>& GridData::numericTypeNames() {
    static const std::unordered_set<std::string_view> names = {
        "int2",   "int4",   "int8", "smallint",         "integer", "bigint",
        "float4", "float8", "real", "double precision", "oid",     "money"};
    return names;
}

bool GridData::isNumericType(std::string_view type) {
    // Tested first, as the prefix tests below would otherwise take "numeric(10,2)[]" for a number.
    if (type.ends_with(']')) return false;
    return numericTypeNames().contains(type) || type.starts_with("numeric") || type.starts_with("decimal") ||
           isMySQLNumericType(type);
}

bool GridData::isMySQLNumericType(std::string_view type) {
    // The MySQL family's own names, as its result columns and its catalogue
    // spell them (lower case, like every name of the rule): a display width
    // or precision in brackets and attributes may follow, as in "int(11)",
    // "bigint(20) unsigned zerofill" or "decimal(10,2) unsigned".
    std::string_view rest = type;
    const std::string_view name = rest.substr(0, rest.find_first_of(" ("));
    static const std::unordered_set<std::string_view> names = {"tinyint", "smallint", "mediumint", "int",  "integer",
                                                               "bigint",  "float",    "double",    "real", "decimal"};
    if (!names.contains(name)) return false;
    rest.remove_prefix(name.size());
    if (rest.starts_with('(')) {
        const std::size_t close = rest.find(')');
        if (close == std::string_view::npos) return false;
        for (const char c : rest.substr(1, close - 1))
            if (!(c >= '0' && c <= '9') && c != ',' && c != ' ') return false;
        rest.remove_prefix(close + 1);
    }
    while (!rest.empty()) {
        // Each attribute must follow exactly one space: "bigint(20) unsigned zerofill" arrives
        // here as " unsigned zerofill" and is used up in two rounds, while "double precision"
        // fails at "precision" and counts as numeric only through numericTypeNames.
        if (!rest.starts_with(' ')) return false;
        rest.remove_prefix(1);
        const std::string_view word = rest.substr(0, rest.find(' '));
        if (word != "unsigned" && word != "signed" && word != "zerofill") return false;
        rest.remove_prefix(word.size());
    }
    return true;
}

}  // namespace tolvan::ui

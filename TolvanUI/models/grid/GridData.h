#pragma once
// The rows one result grid shows (a table card's table or a query card's
// result), held in pages so the grid can know far more rows than it keeps:
// pages far from the view are dropped and fetched again when they come back.
// A value the card model stores and announces; every change in place takes a
// fresh `version` and keeps `identity`, and a new result gets a new identity.
// The clipboard texts of its rows are GridCopy's. GUI thread only, except the
// stamp counter, which is process-wide and atomic.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/query/CellRef.h"
#include "TolvanCore/query/GridRows.h"
#include "TolvanCore/query/QueryResult.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanUI/models/grid/GridPage.h"
#include "TolvanUI/models/grid/GridWritten.h"

namespace tolvan::ui {

class GridData {
public:
    using Row = GridRows::Row;

    struct CellKey {
        std::int64_t row = 0;
        std::int64_t column = 0;
        bool operator==(const CellKey&) const = default;
    };
    struct CellKeyHash {
        std::size_t operator()(const CellKey& k) const noexcept {
            return std::hash<std::int64_t>{}(k.row) * 1000003u ^ std::hash<std::int64_t>{}(k.column);
        }
    };
    using ClippedSet = std::unordered_set<CellKey, CellKeyHash>;

    // Fetches exactly the rows of a half-open range, or fails.
    using PageFetch = std::function<QCoro::Task<std::expected<GridPage, APIError>>(GridRows::Range)>;

    static constexpr std::int64_t kDropMargin = 2500;   // rows kept on each side of the visible rows
    static constexpr std::int64_t kFetchMargin = 1000;  // missing rows fetched on each side of them

    std::vector<QueryResult::Column> columns;
    GridRows rows;
    ClippedSet clipped;  // absolute grid rows
    std::int64_t version = 0;
    std::int64_t identity = 0;
    std::int64_t rowOffset = 0;  // result row number of grid row 0

    // Empty, with a fresh version and identity of its own.
    GridData();
    // One loaded page 0..<rows (no page for no rows); refs are grid rows.
    GridData(std::vector<QueryResult::Column> columns, std::vector<Row> rows, const std::vector<CellRef>& clipped);

    // The process-wide stamp counter: one more than the last stamp handed out.
    static std::int64_t nextStamp();

    std::int64_t rowCount() const { return rows.count; }
    // Null when the row is outside the grid or not in memory.
    const Row* row(std::int64_t number) const { return rows.row(number); }
    bool isClipped(std::int64_t row, std::int64_t column) const { return clipped.contains({row, column}); }

    // Appends rows as a new page at the row count; refs are offset by `base`.
    void appendPage(std::vector<Row> newRows, const std::vector<CellRef>& refs, std::int64_t base);
    // Makes room for `more` rows at the end that are read when they come near.
    void appendUnread(std::int64_t more);
    // Drops loaded pages away from lower..<upper that hold no kept row;
    // false, version unchanged, when nothing is dropped.
    bool evictFarPages(std::int64_t lower, std::int64_t upper, const std::set<std::int64_t>& keep);
    // Puts a fetched page back where a dropped page starts exactly at `start`;
    // anything else is ignored. Answers whether it was put in.
    bool fillPage(std::int64_t start, std::vector<Row> pageRows, const std::vector<CellRef>& refs);
    // Becomes equal to `other`, keeping the pages it holds that `other` holds
    // with the same rows, so a view's copy follows a dropped or fetched page
    // at the cost of that page rather than of every row in memory.
    void takeFrom(const GridData& other);
    // Puts written rows in place (rows not in memory are skipped) and appends
    // the new ones; answers the row count before the append.
    std::int64_t applyWritten(const GridWritten& written);

    // Exact type names, plus anything starting with "numeric" or "decimal",
    // plus the MySQL family's number types as it writes them ("int(11)",
    // "bigint unsigned");
    // never an array type (ending in "]").
    static bool isNumericType(std::string_view type);
    static bool isMySQLNumericType(std::string_view type);
    static const std::unordered_set<std::string_view>& numericTypeNames();

    bool operator==(const GridData&) const = default;
};

}  // namespace tolvan::ui

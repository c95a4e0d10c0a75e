#pragma once
// One batch of result rows packed for the road from a database session to
// its reader: every cell's text back to back in one string, one end offset
// per cell (top bit: SQL NULL) and one first-cell index per row. A session
// writes cells straight from its driver's buffer; a reader copies a row's
// text out in one piece, or asks for rows as records. Three allocations per
// batch instead of one per row and one per cell. Plain value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/query/QueryResult.h"

namespace tolvan {

class RowBatch {
public:
    static constexpr std::uint64_t kNullBit = std::uint64_t{1} << 63;

    RowBatch() = default;
    // The rows packed as they are (texts taken as given).
    RowBatch(const std::vector<QueryResult::Row>& rows);  // NOLINT: a batch is its rows

    // Building: a row, then its cells in column order.
    void reserve(std::size_t rows, std::size_t cells, std::size_t bytes);
    void beginRow() { rowStarts_.push_back(static_cast<std::uint32_t>(ends_.size())); }
    void addText(std::string_view text) {
        text_.append(text);
        ends_.push_back(text_.size());
    }
    // Valid UTF-8 passes unchanged, anything else gets U+FFFD per ill-formed part.
    void addValidText(std::string_view bytes);
    void addNull() { ends_.push_back(text_.size() | kNullBit); }
    void clear();
    // An empty batch with room for as many rows and cells as this one holds
    // and as much text, up to 1 MiB: the next batch of a run seldom grows.
    RowBatch emptyLike() const;

    std::size_t size() const { return rowStarts_.size(); }
    bool empty() const { return rowStarts_.empty(); }
    std::size_t cellCount() const { return ends_.size(); }
    std::size_t textBytes() const { return text_.size(); }

    // Row r's cells are the indices first(r)..<end(r) of the cell list.
    std::size_t first(std::size_t r) const { return rowStarts_[r]; }
    std::size_t end(std::size_t r) const { return r + 1 < rowStarts_.size() ? rowStarts_[r + 1] : ends_.size(); }
    bool isNull(std::size_t cell) const { return (ends_[cell] & kNullBit) != 0; }
    // Where cell `cell`'s text starts and ends in text().
    std::size_t cellStart(std::size_t cell) const { return cell == 0 ? 0 : ends_[cell - 1] & ~kNullBit; }
    std::size_t cellEnd(std::size_t cell) const { return ends_[cell] & ~kNullBit; }
    const std::string& text() const { return text_; }

    QueryResult::Cell cell(std::size_t cell) const;
    QueryResult::Row row(std::size_t r) const;
    std::vector<QueryResult::Row> toRows() const;

    bool operator==(const RowBatch&) const = default;

private:
    std::string text_;
    std::vector<std::uint64_t> ends_;
    std::vector<std::uint32_t> rowStarts_;
};

}  // namespace tolvan

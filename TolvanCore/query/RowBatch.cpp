/*
 * Packs result rows into one text buffer with two index lists, and unpacks them again cell by
 * cell, row by row or as a whole. Cell indices run over the whole batch, not within a row, so the
 * writer must begin a row before adding its cells.
 */
#include "TolvanCore/query/RowBatch.h"

#include <algorithm>

#include "TolvanCore/text/ValidUtf8.h"

namespace tolvan {
namespace {

// A batch of very long cells must not make every later batch as large.
constexpr std::size_t kTextRoom = 1 << 20;

}  // namespace

// Walks the rows twice: the first pass measures cells and text bytes, so that the second can fill
// buffers already reserved. NULL cells count as cells but add no bytes.
RowBatch::RowBatch(const std::vector<QueryResult::Row>& rows) {
    std::size_t cells = 0, bytes = 0;
    for (const auto& row : rows) {
        cells += row.size();
        for (const auto& c : row)
            if (c) bytes += c->size();
    }
    reserve(rows.size(), cells, bytes);
    for (const auto& row : rows) {
        beginRow();
        for (const auto& c : row) {
            if (c) addText(*c);
            else addNull();
        }
    }
}

void RowBatch::reserve(std::size_t rows, std::size_t cells, std::size_t bytes) {
    rowStarts_.reserve(rows);
    ends_.reserve(cells);
    text_.reserve(bytes);
}

// The end is taken from the buffer after appending, since replacing ill-formed parts can change
// the length.
void RowBatch::addValidText(std::string_view bytes) {
    appendValidUtf8(text_, bytes);
    ends_.push_back(text_.size());
}

void RowBatch::clear() {
    text_.clear();
    ends_.clear();
    rowStarts_.clear();
}

// A batch holding 5 MiB of text yields one with 1 MiB reserved; longer text still fits by growing.
RowBatch RowBatch::emptyLike() const {
    RowBatch next;
    next.reserve(size(), cellCount(), std::min<std::size_t>(textBytes(), kTextRoom));
    return next;
}

// Cells "ab", NULL, "c" give text "abc" and ends 2, 2 with the top bit, 3; cell 2 starts at 2 and
// reads "c".
QueryResult::Cell RowBatch::cell(std::size_t index) const {
    if (isNull(index)) return std::nullopt;
    const std::size_t start = cellStart(index);
    return text_.substr(start, cellEnd(index) - start);
}

QueryResult::Row RowBatch::row(std::size_t r) const {
    QueryResult::Row out;
    const std::size_t last = end(r);
    out.reserve(last - first(r));
    for (std::size_t i = first(r); i < last; ++i) out.push_back(cell(i));
    return out;
}

std::vector<QueryResult::Row> RowBatch::toRows() const {
    std::vector<QueryResult::Row> out;
    out.reserve(size());
    for (std::size_t r = 0; r < size(); ++r) out.push_back(row(r));
    return out;
}

}  // namespace tolvan

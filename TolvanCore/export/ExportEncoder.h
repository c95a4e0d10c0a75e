#pragma once
// Turns a result's column names and row batches into the bytes of a CSV or
// JSON file, one chunk per batch, so that no side holds the whole result.
// Output is always valid UTF-8 without a byte-order mark: bytes of a cell or
// name that are not valid UTF-8 are written as U+FFFD, one for each maximal
// ill-formed sequence. One encoder per export; not shared between threads.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/export/ExportFormat.h"
#include "TolvanCore/query/RowBatch.h"

namespace tolvan {

class ExportEncoder {
public:
    using Cell = std::optional<std::string>;  // none is SQL NULL
    using Row = std::vector<Cell>;

    ExportEncoder(ExportFormat format, std::vector<std::string> columns);

    // Emitted once, before any row: the CSV header line, or "[".
    std::string header() const;
    // The batch's rows in order; an empty batch gives an empty chunk.
    std::string encode(const std::vector<Row>& rows);
    // The same for a batch as a session sends it.
    std::string encodeBatch(const RowBatch& rows);
    // Emitted once, last: nothing for CSV; "]" and a line feed for JSON.
    std::string footer() const;

    // Quoted when it holds a comma, a double quote, LF or CR, or begins or
    // ends with a space; inner double quotes doubled.
    static std::string csvField(std::string_view text);
    // A JSON string literal: \t \n \r \" \\ short escapes, other controls as
    // \u00xx, everything else (solidus, DEL, non-ASCII) as itself.
    static std::string jsonString(std::string_view text);

    ExportFormat format() const { return format_; }
    const std::vector<std::string>& columns() const { return columns_; }
    // True until the first JSON row has been encoded.
    bool first() const { return first_; }

private:
    ExportFormat format_;
    std::vector<std::string> columns_;
    bool first_ = true;
    // Each column's JSON key with its colon, encoded once for every row.
    std::vector<std::string> jsonKeys_;
};

}  // namespace tolvan

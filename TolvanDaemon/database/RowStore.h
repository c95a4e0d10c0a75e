#pragma once
// The rows of one buffered result, kept in a few large memory mappings rather
// than one heap object per cell. Per segment: the cells' UTF-8 text back to
// back, one 32-bit end offset per cell (top bit: SQL NULL) and one 32-bit
// first-cell index per row. Rows are appended at the end and read by number;
// the store is emptied only as a whole. Segments grow from 64 KiB of text to
// 1 MiB so small results stay small and large ones need few mappings.
// Not thread-safe: the result buffer serializes every use.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/query/QueryResult.h"
#include "TolvanCore/query/RowBatch.h"
#include "TolvanDaemon/database/MappedBuffer.h"
#include "TolvanDaemon/database/MappingSource.h"

namespace tolvan {

class RowStore {
public:
    static constexpr std::uint32_t kNullBit = 0x80000000u;
    static constexpr std::int64_t kCellsPerSegment = 0x20000;  // cell ends, and row starts, per segment
    static constexpr std::int64_t kFirstSegmentBytes = 65536;
    static constexpr std::int64_t kMaxSegmentBytes = 0x80000000;  // offsets stay below the null bit

    struct Segment {
        std::shared_ptr<MappedBuffer<std::uint8_t>> bytes;
        std::shared_ptr<MappedBuffer<std::uint32_t>> ends;
        std::shared_ptr<MappedBuffer<std::uint32_t>> rowStarts;
        std::int64_t firstRow = 0;
    };

    // Where a row's cells are: indices first..<end of the segment's ends.
    struct Location {
        const Segment* segment = nullptr;
        std::int64_t first = 0;
        std::int64_t end = 0;
        std::int64_t cells() const { return end - first; }
    };

    explicit RowStore(MappingSource source = MappingSource::anonymous()) : source_(std::move(source)) {}

    // Appends one row whole or not at all. Throws MappingError when a new
    // segment cannot be mapped, and std::length_error for a row no segment
    // can hold (2 GiB of text or more, or more than 131072 cells).
    void append(const QueryResult::Row& row);
    // The same for row `r` of a batch: its text goes into the segment in one
    // copy.
    void append(const RowBatch& batch, std::size_t r);

    // 0 <= row < count().
    Location locate(std::int64_t row) const;
    // A cell's text, none for SQL NULL; invalid UTF-8 reads as U+FFFD.
    static QueryResult::Cell cell(const Segment& segment, std::int64_t index);
    QueryResult::Row row(std::int64_t row) const;

    // Gives the unused tail of the last segment's text mapping back.
    void trimLast();

    std::int64_t count() const { return count_; }
    const std::vector<Segment>& segments() const { return segments_; }

private:
    bool fits(const Segment& segment, std::int64_t rowBytes, std::int64_t cells) const;
    void addSegment(std::int64_t rowBytes);

    MappingSource source_;
    std::vector<Segment> segments_;
    std::int64_t count_ = 0;
};

}  // namespace tolvan

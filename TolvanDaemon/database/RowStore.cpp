/*
 * Packs rows into segments of three mappings and finds them again by number. An append checks the
 * row's size, opens a new segment when the last one cannot take the row, then writes the row
 * start, the text and the cell ends, so a row never spans two segments. Reading goes the other
 * way: a binary search finds the segment, the row start gives the range of cell ends, and
 * neighbouring ends bound each text.
 */
#include "TolvanDaemon/database/RowStore.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "TolvanCore/text/ValidUtf8.h"

namespace tolvan {

// A row without cells uses no ends but still one row start, so both are checked.
bool RowStore::fits(const Segment& segment, std::int64_t rowBytes, std::int64_t cells) const {
    return segment.bytes->room() >= rowBytes && segment.bytes->count() + rowBytes < kMaxSegmentBytes &&
           segment.ends->count() + cells <= kCellsPerSegment && segment.rowStarts->room() >= 1;
}

void RowStore::addSegment(std::int64_t rowBytes) {
    // The text size doubles per segment: 64, 128, 256, 512 KiB, then 1 MiB from the fifth on. A
    // row of 3 MiB gets a mapping of its own size.
    const auto k = static_cast<int>(std::min<std::size_t>(segments_.size(), 4));
    Segment segment;
    // Mapped before anything changes, so a refused mapping leaves the store as it was.
    segment.bytes = std::make_shared<MappedBuffer<std::uint8_t>>(std::max(rowBytes, kFirstSegmentBytes << k), source_);
    segment.ends = std::make_shared<MappedBuffer<std::uint32_t>>(kCellsPerSegment, source_);
    segment.rowStarts = std::make_shared<MappedBuffer<std::uint32_t>>(kCellsPerSegment, source_);
    segment.firstRow = count_;
    segments_.push_back(std::move(segment));
}

void RowStore::append(const QueryResult::Row& row) { append(RowBatch({row}), 0); }

void RowStore::append(const RowBatch& batch, std::size_t r) {
    const std::size_t first = batch.first(r);
    const std::size_t last = batch.end(r);
    // A null cell's end is the text written so far, so the row's text is the
    // one span from its first cell's start to its last cell's end.
    const std::size_t textStart = batch.cellStart(first);
    const std::size_t textEnd = first < last ? batch.cellEnd(last - 1) : textStart;
    const auto rowBytes = static_cast<std::int64_t>(textEnd - textStart);
    const auto cells = static_cast<std::int64_t>(last - first);
    if (rowBytes >= kMaxSegmentBytes)
        throw std::length_error("a row of " + std::to_string(rowBytes) + " bytes is too large to keep");
    if (cells > kCellsPerSegment)
        throw std::length_error("a row of " + std::to_string(cells) + " cells is too wide to keep");

    if (segments_.empty() || !fits(segments_.back(), rowBytes, cells)) addSegment(rowBytes);
    Segment& segment = segments_.back();
    // Taken before the row's ends are added, so it is the index of the row's first cell.
    segment.rowStarts->append(static_cast<std::uint32_t>(segment.ends->count()));
    // Offsets within the segment are below 2^31 (fits), so the shift from
    // the batch's offsets to the segment's stays in 32 bits.
    const auto shift = static_cast<std::uint32_t>(segment.bytes->count()) - static_cast<std::uint32_t>(textStart);
    segment.bytes->append(reinterpret_cast<const std::uint8_t*>(batch.text().data()) + textStart,
                          static_cast<std::size_t>(rowBytes));
    std::uint32_t* ends = segment.ends->extend(static_cast<std::size_t>(cells));
    for (std::size_t i = first; i < last; ++i) {
        // The shift may wrap below zero, and this sum wraps back: with 10 bytes in the segment and
        // the row's text starting at 100, a cell ending at 105 gets 15.
        const std::uint32_t end = static_cast<std::uint32_t>(batch.cellEnd(i)) + shift;
        *ends++ = batch.isNull(i) ? end | kNullBit : end;
    }
    ++count_;
}

RowStore::Location RowStore::locate(std::int64_t row) const {
    std::size_t lo = 0;
    // With no segments this would wrap to a huge index, so the row must exist.
    std::size_t hi = segments_.size() - 1;
    while (lo < hi) {
        // Rounding up keeps the loop moving: with lo 0 and hi 1, a mid of 0 would leave lo
        // unchanged for ever.
        const std::size_t mid = (lo + hi + 1) / 2;
        if (row < segments_[mid].firstRow) hi = mid - 1;
        else lo = mid;
    }
    const Segment& segment = segments_[lo];
    const std::int64_t local = row - segment.firstRow;
    const std::int64_t first = (*segment.rowStarts)[local];
    const std::int64_t end =
        local + 1 < segment.rowStarts->count() ? (*segment.rowStarts)[local + 1] : segment.ends->count();
    return {&segment, first, end};
}

QueryResult::Cell RowStore::cell(const Segment& segment, std::int64_t index) {
    const std::uint32_t e = (*segment.ends)[index];
    if (e & kNullBit) return std::nullopt;
    // A null neighbour's end still marks the right place once its top bit is cleared: for "ab",
    // NULL, "c" the ends are 2, 2 with the bit, and 3, so "c" starts at 2.
    const std::uint32_t start = index == 0 ? 0 : ((*segment.ends)[index - 1] & ~kNullBit);
    return withValidUtf8(std::string_view(reinterpret_cast<const char*>(segment.bytes->data()) + start,
                                          static_cast<std::size_t>(e - start)));
}

QueryResult::Row RowStore::row(std::int64_t row) const {
    const Location at = locate(row);
    QueryResult::Row out;
    out.reserve(static_cast<std::size_t>(at.cells()));
    for (std::int64_t i = at.first; i < at.end; ++i) out.push_back(cell(*at.segment, i));
    return out;
}

void RowStore::trimLast() {
    if (!segments_.empty()) segments_.back().bytes->trim();
}

}  // namespace tolvan

#pragma once
// A growing array of one element type in one memory mapping: bytes for cell
// texts, 32-bit numbers for cell ends and row starts. It never grows past the
// capacity it was made with; the caller checks room before appending.
// Pages are made ready a chunk ahead of the writes, one call per chunk: a
// first write to a fresh page costs a fault apiece, more than the copy itself.
// Unmapped when destroyed. Not thread-safe: its result buffer serializes use.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "TolvanDaemon/database/MappingSource.h"

namespace tolvan {

template <class T>
class MappedBuffer {
public:
    // Room for at least `capacity` elements (at least 1), rounded up to whole
    // pages. Throws MappingError when the system refuses the mapping or the
    // size cannot be expressed.
    MappedBuffer(std::int64_t capacity, const MappingSource& source) {
        const std::size_t page = MappingSource::pageSize();
        const auto n = static_cast<std::uint64_t>(capacity < 1 ? 1 : capacity);
        constexpr std::uint64_t kMaxBytes = std::numeric_limits<std::int64_t>::max() / 2;
        if (n > kMaxBytes / sizeof(T)) throw MappingError(static_cast<std::size_t>(-1));
        const std::size_t size = (static_cast<std::size_t>(n) * sizeof(T) + page - 1) / page * page;
        base_ = static_cast<T*>(source.map(size));
        mappedBytes_ = static_cast<std::int64_t>(size);
        capacity_ = mappedBytes_ / static_cast<std::int64_t>(sizeof(T));
    }
    ~MappedBuffer() {
        if (base_) ::munmap(base_, static_cast<std::size_t>(mappedBytes_));
    }
    MappedBuffer(const MappedBuffer&) = delete;
    MappedBuffer& operator=(const MappedBuffer&) = delete;

    void append(T value) {
        prepare(1);
        base_[count_++] = value;
    }
    void append(const T* values, std::size_t n) {
        if (n == 0) return;
        prepare(static_cast<std::int64_t>(n));
        std::memcpy(base_ + count_, values, n * sizeof(T));
        count_ += static_cast<std::int64_t>(n);
    }
    // Room for `n` more elements at the end, for the caller to fill.
    T* extend(std::size_t n) {
        prepare(static_cast<std::int64_t>(n));
        T* at = base_ + count_;
        count_ += static_cast<std::int64_t>(n);
        return at;
    }
    T operator[](std::int64_t index) const { return base_[index]; }
    const T* data() const { return base_; }

    // Gives the unused tail back to the system, keeping at least one page.
    void trim() {
        const auto page = static_cast<std::int64_t>(MappingSource::pageSize());
        const std::int64_t used = count_ * static_cast<std::int64_t>(sizeof(T));
        std::int64_t keep = (used + page - 1) / page * page;
        if (keep < page) keep = page;
        if (keep >= mappedBytes_) return;
        ::munmap(reinterpret_cast<char*>(base_) + keep, static_cast<std::size_t>(mappedBytes_ - keep));
        mappedBytes_ = keep;
        if (prepared_ > keep) prepared_ = keep;
        capacity_ = keep / static_cast<std::int64_t>(sizeof(T));
    }

    std::int64_t mappedBytes() const { return mappedBytes_; }
    std::int64_t capacity() const { return capacity_; }
    std::int64_t count() const { return count_; }
    std::int64_t room() const { return capacity_ - count_; }

private:
    static constexpr std::int64_t kPrefaultChunk = 65536;

    void prepare(std::int64_t n) {
        const std::int64_t end = (count_ + n) * static_cast<std::int64_t>(sizeof(T));
        if (end <= prepared_) return;
        std::int64_t upTo = (end + kPrefaultChunk - 1) / kPrefaultChunk * kPrefaultChunk;
        if (upTo > mappedBytes_) upTo = mappedBytes_;
        MappingSource::prefault(reinterpret_cast<char*>(base_) + prepared_, static_cast<std::size_t>(upTo - prepared_));
        prepared_ = upTo;
    }

    T* base_ = nullptr;
    std::int64_t mappedBytes_ = 0;
    std::int64_t capacity_ = 0;
    std::int64_t count_ = 0;
    std::int64_t prepared_ = 0;  // bytes from base_ made ready for writing
};

}  // namespace tolvan

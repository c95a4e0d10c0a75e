/*
 * Packs names one after another into shared chunks and hands out views into them. A chunk is never
 * resized or moved, so growing the pool leaves earlier views valid.
 */
#include "TolvanSymbols/index/NamePool.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tolvan {
namespace {

// Large enough that a root's names take few chunks, small enough that a copy
// that adds a handful of names wastes little.
constexpr std::size_t kNameChunkBytes = 64 * 1024;

}  // namespace

NamePool& NamePool::operator=(const NamePool& other) {
    if (this == &other) return *this;
    chunks_ = other.chunks_;
    bytes_ = other.bytes_;
    // With no free space of its own, this pool opens a new chunk at its next non-empty add and
    // never writes into one it shares.
    free_ = nullptr;
    left_ = 0;
    return *this;
}

NamePool::NamePool(NamePool&& other) noexcept
    : chunks_(std::move(other.chunks_)),
      free_(std::exchange(other.free_, nullptr)),
      left_(std::exchange(other.left_, 0)),
      bytes_(std::exchange(other.bytes_, 0)) {
    // A moved-from pool ends up empty and can be filled again.
    other.chunks_.clear();
}

NamePool& NamePool::operator=(NamePool&& other) noexcept {
    if (this == &other) return *this;
    chunks_ = std::move(other.chunks_);
    other.chunks_.clear();
    free_ = std::exchange(other.free_, nullptr);
    left_ = std::exchange(other.left_, 0);
    bytes_ = std::exchange(other.bytes_, 0);
    return *this;
}

std::string_view NamePool::add(std::string_view text) {
    if (text.empty()) return {};
    // A text that does not fit abandons the rest of the current chunk. One over 64 KiB, say
    // 100,000 bytes, gets a chunk of exactly its size.
    if (text.size() > left_) {
        const std::size_t size = std::max(kNameChunkBytes, text.size());
        chunks_.push_back(std::shared_ptr<char[]>(new char[size]));
        free_ = chunks_.back().get();
        left_ = size;
        bytes_ += size;
    }
    char* at = free_;
    std::memcpy(at, text.data(), text.size());
    free_ += text.size();
    left_ -= text.size();
    return {at, text.size()};
}

void NamePool::dropLast(std::string_view added) {
    // Only the text ending at the write position can be taken back; in a fresh copy `free_` is
    // null, so nothing is.
    if (added.empty() || added.data() + added.size() != free_) return;
    free_ -= added.size();
    left_ += added.size();
}

}  // namespace tolvan

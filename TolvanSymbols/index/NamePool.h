#pragma once
// Text bytes kept once for a symbol table's name keys, handed out as views
// that stay valid for the pool's life and the life of every copy of it.
//
// Thread rule: a pool is written by one thread. Copies share the filled
// chunks, which are never written again once shared: a copy starts a chunk
// of its own for what it adds, so the source and its copies never write the
// same bytes, and a published table's views stay valid after the working copy
// made from it is changed or dropped.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace tolvan {

class NamePool {
public:
    NamePool() = default;
    NamePool(const NamePool& other) : chunks_(other.chunks_), bytes_(other.bytes_) {}
    NamePool& operator=(const NamePool& other);
    NamePool(NamePool&& other) noexcept;
    NamePool& operator=(NamePool&& other) noexcept;

    // A stable copy of `text`.
    std::string_view add(std::string_view text);
    // Takes back the bytes of the latest add when it turned out not to be
    // needed; any other view is left alone.
    void dropLast(std::string_view added);
    // Bytes held by the chunks, written or not.
    std::size_t capacity() const { return bytes_; }

private:
    std::vector<std::shared_ptr<char[]>> chunks_;
    char* free_ = nullptr;  // the unwritten end of this pool's own last chunk
    std::size_t left_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace tolvan

#pragma once
// A fixed set of words (UTF-16) with fast membership tests: open addressing and
// a length mask that turns most misses away before hashing. Built once, then
// read-only, so any number of threads may read it.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

class WordSet {
public:
    WordSet() = default;
    explicit WordSet(const std::vector<std::u16string>& words);

    bool contains(std::u16string_view word) const;
    bool empty() const { return words_.empty(); }
    std::size_t size() const { return words_.size(); }

    // Splits a list written as "a, b, c" (ASCII) into words.
    static std::vector<std::u16string> splitList(std::string_view list);

private:
    static std::uint32_t hashOf(std::u16string_view word);

    std::vector<std::u16string> words_;
    std::vector<std::uint32_t> slots_;  // index + 1 into words_, 0 = empty
    std::uint32_t mask_ = 0;
    std::uint64_t lengths_ = 0;  // bit k: a word of length k (k < 63), bit 63: longer words
};

}  // namespace tolvan

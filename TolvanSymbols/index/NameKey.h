#pragma once
// A symbol name key prepared for the fuzzy symbol search: the lower-cased
// name stands in for a path and is scored with the file finder's rules. Its
// bytes live in the table's name pool; the word starts are worked out only
// for the names that pass the cheap checks of a query. A large root has
// millions of keys, so a key is 24 bytes: the places of its name part are
// kept in 16 bits and worked out again on use for the rare longer name.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "TolvanCore/files/FileFinder.h"

namespace tolvan {

class NameKey {
public:
    static constexpr std::size_t kMaxBytes = (std::size_t{1} << 30) - 1;

    NameKey() = default;
    // `pooled` holds the key's `length` bytes and, when `lowerFollows`, 4
    // bytes of the length of what the file finder's lower-casing makes of it
    // and then those bytes.
    NameKey(const char* pooled, std::size_t length, bool lowerFollows)
        : text_(pooled), bits_(static_cast<std::uint32_t>(length) | (lowerFollows ? kLowerFollows : 0)) {
        const std::string_view lowered = lower();
        mask_ = FileFinder::mask(lowered);
        const std::uint32_t start = FileFinder::nameStartOf(lowered);
        const std::uint32_t stem = FileFinder::stemEndOf(lowered, start);
        nameStart_ = start < kWide ? static_cast<std::uint16_t>(start) : kWide;
        stemEnd_ = stem < kWide ? static_cast<std::uint16_t>(stem) : kWide;
    }

    // The name key itself.
    std::string_view path() const { return {text_, bits_ & kLength}; }
    // What the file finder's lower-casing makes of it; the same bytes but for rare texts.
    std::string_view lower() const {
        if (!(bits_ & kLowerFollows)) return path();
        const char* at = text_ + (bits_ & kLength);
        std::uint32_t length = 0;
        std::memcpy(&length, at, sizeof length);
        return {at + sizeof length, length};
    }
    // The key's bytes in the pool, with those of `lower` when they follow.
    std::string_view pooled() const {
        if (!(bits_ & kLowerFollows)) return path();
        const std::string_view lowered = lower();
        return {text_, static_cast<std::size_t>(lowered.data() + lowered.size() - text_)};
    }
    bool lowerFollows() const { return (bits_ & kLowerFollows) != 0; }
    std::uint64_t mask() const { return mask_; }  // letter mask of `lower`
    std::uint32_t nameStart() const { return nameStart_ != kWide ? nameStart_ : FileFinder::nameStartOf(lower()); }
    std::uint32_t stemEnd() const { return stemEnd_ != kWide ? stemEnd_ : FileFinder::stemEndOf(lower(), nameStart()); }
    // Some symbol has this name; a dead key waits for compaction.
    bool live() const { return !(bits_ & kDead); }
    void setLive(bool live) { bits_ = live ? bits_ & ~kDead : bits_ | kDead; }

private:
    static constexpr std::uint32_t kLength = (1u << 30) - 1;
    static constexpr std::uint32_t kLowerFollows = 1u << 30;
    static constexpr std::uint32_t kDead = 1u << 31;
    static constexpr std::uint16_t kWide = 0xffff;

    const char* text_ = nullptr;
    std::uint64_t mask_ = 0;
    std::uint32_t bits_ = 0;
    std::uint16_t nameStart_ = 0;
    std::uint16_t stemEnd_ = 0;
};

}  // namespace tolvan
